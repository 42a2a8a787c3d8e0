// The biggest castle battle: 300 crowd soldiers against 300 defenders and the
// boss (with the Gatling), deployed in their rows in front of Castle1, every
// soldier animated and shooting through the pooled bullets with muzzle
// flashes and blood. The figure is one frame of the fight (logic, physics,
// animation, tweens and particle submission; no drawing) on one core; the
// target is under 2 ms. BM_BattleRenderFrame draws the same fight on the
// window backend (run under `xvfb-run -a`) and reports its draw calls (target
// under 40) and the frame's CPU time with drawing.
//
// The soldiers' hit points are out of reach, so the battle stays at full
// strength while it is measured. Layers meet as the game's do (GameLayers):
// each side's bullets only the other side's soldiers, soldiers not the ground.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "battle/BattleController.h"
#include "battle/CharacterAnimator.h"
#include "battle/EndgameController.h"
#include "battle/EnemyTroopAnimator.h"
#include "battle/PoolEnemy.h"
#include "battle/PoolingBullet.h"
#include "crowd/AlliesController.h"
#include "game/GameLayers.h"
#include "level/BaseEnemyObj.h"
#include "level/LevelController.h"
#include "platform/backend/Backend.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SystemRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "sdk/PrefsUtil.h"

namespace {

using namespace eng;

constexpr int kSoldiers = 300;

// The crowd's hit handler (AllyCollidingHandler) hands an enemy bullet back to
// the pool at the first soldier it touches. Until that handler is in this tree
// this stands in for its bullet branch; it leaves alone a bullet the real one
// already took.
class BulletCatcher : public Component {
    ENG_COMPONENT(BulletCatcher)

  public:
    void OnTriggerEnter(Collider& other) override {
        GameObject& bullet = other.gameObject();
        if (bullet.layer() == GameLayers::ENEMY_BULLET && bullet.activeInHierarchy() &&
            PoolingBullet::Instance) {
            PoolingBullet::Instance->deSpawnEnemy(bullet);
        }
    }
};
constexpr float kOutOfReach = 1e9f;

// Builds the battle in the current engine and runs it until every soldier stands
// in its row and shoots. Returns false (with `why`) when the content is missing.
bool BuildBattle(Engine& engine, std::string* why) {
    Random::Seed(42);
    Random::SetFixedTimeSeed(42);
    tolvo::sdk::PrefsUtil::Level = 30;
    tolvo::sdk::PrefsUtil::memGunBoss = 3;  // the Gatling: the boss's busiest gun
    // The game's layer rules: soldiers meet what acts on them (the other side's
    // bullets; the crowd also its obstacles, track triggers and joining
    // soldiers), never the ground or the scenery.
    using L = GameLayers;
    Physics::SetLayerCollisionMask(L::ALLY, (1u << L::ALLY) | (1u << L::ENEMY_BULLET) |
                                                (1u << L::OBSTACLE) | (1u << L::TRACK_TRIGGER));
    Physics::SetLayerCollisionMask(L::ENEMY, 1u << L::ALLY_BULLET);
    Physics::SetLayerCollisionMask(L::ALLY_BULLET, 1u << L::ENEMY);
    Physics::SetLayerCollisionMask(L::ENEMY_BULLET, 1u << L::ALLY);

    GameObject* bulletTemplate = Prefabs::Get("prefabs/Bullet");
    GameObject* defenderTemplate = Prefabs::Get("prefabs/EndgameEnemy");
    GameObject* castleTemplate = Prefabs::Get("prefabs/castles/Castle1");
    GameObject* soldierTemplate = Prefabs::Get("prefabs/NeutralSoldier");
    GameObject* heroTemplate = Prefabs::Get("prefabs/MainPlayer");
    if (!bulletTemplate || !defenderTemplate || !castleTemplate || !soldierTemplate ||
        !heroTemplate) {
        *why = "the battle's prefabs did not load";
        return false;
    }
    // Each pool on an object of its own: a pool keeps its free objects as its children.
    GameObject* bulletPool = GameObject::Create("PoolingBullet");
    bulletPool->SetActive(false);
    bulletPool->AddComponent<PoolingBullet>()->bulletTemplate = bulletTemplate;
    bulletPool->SetActive(true);
    GameObject* enemyPool = GameObject::Create("PoolEnemy");
    enemyPool->SetActive(false);
    enemyPool->AddComponent<PoolEnemy>()->enemyTemplate = defenderTemplate;
    enemyPool->SetActive(true);
    if (!PoolingBullet::Instance || !PoolEnemy::Instance) {
        *why = "the pools do not register themselves in this tree";
        return false;
    }

    auto* endgame = GameObject::Create("GameMaster")->AddComponent<EndgameController>();
    GameObject* levelRoot = GameObject::Create("LevelRoot");
    auto* level = levelRoot->AddComponent<LevelController>();
    level->SetEnabled(false);  // its records only; the castle is placed here
    GameObject* records = GameObject::Create("Records");
    records->SetActive(false);
    for (int i = 0; i < kSoldiers; ++i) {
        auto* r = records->AddComponent<BaseEnemyObj>();
        r->blood = r->originBlood = kOutOfReach;
        r->power = 1;
        level->ListEnemys.emplace_back(r);
    }
    level->alliesInfo->blood = kOutOfReach;
    level->alliesInfo->power = 1;

    GameObject* crowdObject = GameObject::Create("Crowd");
    auto* crowd = crowdObject->AddComponent<AlliesController>();
    level->alliesController = crowd;
    for (int i = 0; i < kSoldiers; ++i) {
        GameObject* s =
            Instantiate(i == 0 ? *heroTemplate : *soldierTemplate, &crowdObject->transform());
        s->transform().SetPosition(
            {static_cast<float>(i % 20) - 9.5f, 0, -static_cast<float>(i / 20)});
        // The enemy troop's animator stands in for the crowd's own: the same
        // states, offsets and costs (the crowd's adds only its airborne check).
        if (auto* a = s->GetComponent<CharacterAnimator>()) {
            Destroy(a);
        }
        s->AddComponent<EnemyTroopAnimator>();
        // As members of the crowd: the join trigger went when the soldier joined,
        // and the standard collider is on the crowd's layer.
        if (Transform* join = s->transform().Find("JoinTrigger")) {
            join->gameObject().SetActive(false);
        }
        if (Transform* standard = s->transform().Find("StandardCollider")) {
            standard->gameObject().SetLayer(GameLayers::ALLY);
            standard->gameObject().AddComponent<BulletCatcher>();
        }
        // As members of the crowd: the join trigger went when the soldier joined,
        // and the standard collider is on the crowd's layer.
        if (Transform* join = s->transform().Find("JoinTrigger")) {
            join->gameObject().SetActive(false);
        }
        if (Transform* standard = s->transform().Find("StandardCollider")) {
            standard->gameObject().SetLayer(GameLayers::ALLY);
            standard->gameObject().AddComponent<BulletCatcher>();
        }
        crowd->alliesCrowd.emplace_back(&s->transform());
    }
    GameObject* castle = Instantiate(*castleTemplate, {0, 0, 0}, kIdentity);
    auto* battle = castle->GetComponent<BattleController>();
    endgame->battleController = battle;
    BaseEnemyObj bossRecord;
    bossRecord.typeEnemy = 1;
    bossRecord.blood = bossRecord.originBlood = kOutOfReach;
    bossRecord.power = 10;
    battle->SpawnBoss(bossRecord);
    engine.Step(1.0f / 60.0f);

    // The crowd runs into the castle's pre-battle and battle triggers.
    for (int i = 0; i < 120 && endgame->currentState != EndgameStates::DeployingStarted; ++i) {
        crowdObject->transform().Translate(Vec3(0, 0, 11.0f / 60.0f), true);
        engine.Step(1.0f / 60.0f);
    }
    if (endgame->currentState != EndgameStates::DeployingStarted) {
        *why = "the castle's triggers did not take the crowd";
        return false;
    }
    // Deployment (the last rows walk about 4 s), the feed of the fight, and the
    // first bullets' return: the pools are warm after this.
    for (int i = 0; i < 60 * 8; ++i) {
        engine.Step(1.0f / 60.0f);
    }
    if (endgame->currentState != EndgameStates::Fighting) {
        *why = "the battle is not fighting";
        return false;
    }
    return true;
}

int LiveBullets(int layer = -1) {
    int n = 0;
    for (const Transform* t : PoolingBullet::Instance->transform().children()) {
        n +=
            t->gameObject().activeSelf() && (layer < 0 || t->gameObject().layer() == layer) ? 1 : 0;
    }
    return n;
}

void BM_BattleFrame(benchmark::State& state) {
    Engine engine;
    InstallRegisteredSystems(engine, SystemFlags{true});
    std::string why;
    if (!BuildBattle(engine, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    int bullets = 0;
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
        bullets += LiveBullets();
    }
    state.counters["bullets_in_flight"] =
        benchmark::Counter(static_cast<double>(bullets) / static_cast<double>(state.iterations()));
    state.counters["objects"] = static_cast<double>(engine.scene().objectCount());
    const BattleController* battle = EndgameController::Instance->battleController.get();
    state.counters["crowd"] = static_cast<double>(battle->allyCrowd.size());
    state.counters["defenders"] = static_cast<double>(battle->enemyCrowd.size());
    state.counters["ally_bullets"] = LiveBullets(GameLayers::ALLY_BULLET);
    state.counters["enemy_bullets"] = LiveBullets(GameLayers::ENEMY_BULLET);
    state.counters["bullets_pooled"] =
        static_cast<double>(PoolingBullet::Instance->transform().childCount());
    Random::SetFixedTimeSeed(std::nullopt);
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_BattleRenderFrame(benchmark::State& state) {
    std::unique_ptr<Backend> backend = MakeSdlBackend();
    if (!backend) {
        state.SkipWithError("no display; run under xvfb-run -a");
        return;
    }
    Engine engine;
    if (!backend->Start(engine, BackendOptions{540, 960, "battle bench"})) {
        state.SkipWithError("the window backend did not start");
        return;
    }
    InstallRegisteredSystems(engine, SystemFlags{false});
    auto* look = GameObject::Create("Look")->AddComponent<RenderSettings>();
    look->fog = true;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({48, -40, 0});
    sun->AddComponent<Light>();
    GameObject* cam = GameObject::Create("Camera");
    cam->transform().SetPositionAndRotation({0, 24, 6}, Euler(38, 0, 0));
    cam->AddComponent<Camera>()->fieldOfView = 60;
    std::string why;
    if (!BuildBattle(engine, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    auto* renderer = engine.GetSystem<GlRenderer>();
    double stepSeconds = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine.Step(1.0f / 60.0f);
        auto t1 = std::chrono::steady_clock::now();
        renderer->Finish();
        stepSeconds += std::chrono::duration<double>(t1 - t0).count();
    }
    state.counters["step_ms"] =
        benchmark::Counter(stepSeconds * 1000.0 / static_cast<double>(state.iterations()));
    const RenderStats& s = renderer->stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["batches"] = s.meshBatches;
    state.counters["instances"] = s.meshInstances;
    Random::SetFixedTimeSeed(std::nullopt);
}
BENCHMARK(BM_BattleRenderFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
