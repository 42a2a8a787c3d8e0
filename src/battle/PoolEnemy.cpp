/*
 * Lends castle defenders to battles and takes them back for reuse. Start fills the pool;
 * spawnEnemy then draws a defender through HandOut, undoes what its last death switched off, and
 * returns its unit record, while deSpawnEnemy sends it back through GiveBack. Callers reach the
 * pool through the static Instance.
 */
#include "battle/PoolEnemy.h"

#include "level/BaseEnemyObj.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(PoolEnemy, enemyTemplate, isPreload, preloadSize)

namespace {
// The defender's hit collider (the one EnemyColliderHandle sits on): the
// first collider of its subtree.
eng::Collider* HitCollider(eng::GameObject& defender) {
    return defender.GetComponentInChildren<eng::Collider>(true);
}
}  // namespace

// The first pool to wake keeps Instance; a later one leaves it alone.
void PoolEnemy::Awake() {
    if (!Instance) {
        Instance = this;
    }
}

void PoolEnemy::Start() {
    preload();
}

// The comparison stops a second pool from clearing the first one's Instance when it is destroyed.
void PoolEnemy::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

BaseEnemyObj* PoolEnemy::spawnEnemy(const eng::Vec3& pos, eng::Transform* par) {
    eng::GameObject* defender = HandOut(pos, Turned180(), par);
    if (!defender) {
        return nullptr;
    }
    // A missing model child or collider is skipped without a log; only a missing record makes the
    // spawn fail.
    if (eng::Transform* model = defender->transform().Find(MESH_CHILD)) {
        model->gameObject().SetActive(true);
    }
    if (eng::Collider* hit = HitCollider(*defender)) {
        hit->SetEnabled(true);
    }
    auto* record = defender->GetComponent<BaseEnemyObj>();
    if (!record) {
        eng::Log::Error("PoolEnemy: defender '{}' has no BaseEnemyObj; returned to the pool",
                        defender->name);
        // `record` is null on this path, so the caller gets null and the defender does not stay
        // handed out with no owner.
        GiveBack(*defender);
    }
    return record;
}

void PoolEnemy::deSpawnEnemy(BaseEnemyObj& enemy) {
    GiveBack(enemy.gameObject());
}
