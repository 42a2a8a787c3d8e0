/*
 * Sets up a castle battle from the component's own fields, then drives the crowd into it. Start
 * links the crowd, castle and camera, fills the level controller's enemy list with records it
 * builds itself, and collects the crowd's members; running_ then lets Update move the crowd. The
 * end-of-level state is the hand-over signal: Start sets it to Ready4Play, and Update lets go once
 * it reaches DeployingStarted.
 */
#include "battle/BattleStage.h"

#include "battle/BattleController.h"
#include "battle/EndgameController.h"
#include "crowd/AlliesController.h"
#include "game/CameraController.h"
#include "game/Utilities.h"
#include "level/BaseEnemyObj.h"
#include "level/LevelController.h"
#include "platform/core/Time.h"
#include "platform/prefab/ComponentRegistry.h"
#include "sdk/PrefsUtil.h"

ENG_REGISTER_COMPONENT(BattleStage, crowd, castle, level, cameraController, defenders,
                       defenderStrength, allyStrength, boss, bossStrength, bossGun)

namespace {
// Spreads one strength vector over a record: x is blood, y power, z armour. The default boss
// vector (200, 30, 2) gives blood and originBlood 200, power 30 and armour 2.
void Give(BaseEnemyObj& r, const eng::Vec3& s, int type) {
    r.typeEnemy = type;
    r.blood = r.originBlood = s.x;
    r.power = s.y;
    r.armor = s.z;
}
}  // namespace

void BattleStage::Start() {
    LevelController* lc = level.get();
    BattleController* battle = castle.get();
    AlliesController* allies = crowd.get();
    if (!lc || !battle || !allies) {
        eng::Log::Error("BattleStage: the stage needs its level controller, castle and crowd");
        return;
    }
    if (EndgameController* endgame = EndgameController::Instance.get()) {
        endgame->battleController = battle;
        endgame->currentState = EndgameStates::Ready4Play;
    }
    battle->cameraController = cameraController;
    lc->alliesController = allies;
    // Must be written before SpawnBoss below, because BossEquipment reads memGunBoss when it
    // chooses its gun. A negative bossGun leaves the saved value as it is.
    if (bossGun >= 0) {
        tolvo::sdk::PrefsUtil::memGunBoss = bossGun;
    }
    // The records live on this object, inactive children of the stage.
    eng::GameObject* records = eng::GameObject::Create("Records", &transform());
    records->SetActive(false);
    lc->ListEnemys.clear();
    for (int i = 0; i < defenders; ++i) {
        auto* r = records->AddComponent<BaseEnemyObj>();
        Give(*r, defenderStrength, 0);
        lc->ListEnemys.emplace_back(r);
    }
    // The boss record goes in last, after the regular ones: with the defaults the list holds 24
    // records of type 0, then one of type 1.
    if (boss) {
        auto* r = records->AddComponent<BaseEnemyObj>();
        Give(*r, bossStrength, 1);
        lc->ListEnemys.emplace_back(r);
        battle->SpawnBoss(*r);
    }
    if (BaseEnemyObj* a = lc->alliesInfo.get()) {
        Give(*a, allyStrength, 0);
    }
    allies->alliesCrowd.clear();
    for (eng::Transform* member : allies->transform().children()) {
        allies->alliesCrowd.emplace_back(member);
    }
    // Set last, so the early return above leaves Update idle.
    running_ = true;
}

void BattleStage::Update() {
    if (!running_) {
        return;
    }
    const EndgameController* endgame = EndgameController::Instance.get();
    // Relies on the order of the EndgameStates values: a later state ends the run too, even if
    // DeployingStarted itself was never seen by a frame.
    if (endgame && endgame->currentState >= EndgameStates::DeployingStarted) {
        running_ = false;
        return;
    }
    if (AlliesController* allies = crowd.get()) {
        allies->transform().Translate(
            eng::Vec3(0.0f, 0.0f, Utilities::CROWDS_STANDARD_MOVING_SPEED * eng::Time::deltaTime()),
            true);
        if (CameraController* cam = cameraController.get(); cam && cam->followingTarget) {
            cam->followingTarget->transform().SetPosition(
                {0.0f, 0.0f, allies->transform().position().z});
        }
    }
}
