/*
 * Routes the pre-battle trigger to the castle or the final bonus, and the battle start to the
 * castle. Each handler sets currentState before it forwards, so the receiver already sees the new
 * state, and the state holds even when there is no receiver.
 */
#include "battle/EndgameController.h"

#include "battle/BattleController.h"
#include "bonus/FinalBonusCtr.h"
#include "platform/prefab/ComponentRegistry.h"
#include "sdk/PrefsUtil.h"

ENG_REGISTER_COMPONENT(EndgameController, battleController, currentState)

using tolvo::sdk::PrefsUtil;

void EndgameController::Awake() {
    // The first instance keeps the slot; a later one leaves it alone.
    if (!Instance) {
        Instance = this;
    }
}

void EndgameController::Start() {
    currentState = EndgameStates::None;
}

void EndgameController::OnDestroy() {
    // Destroying a duplicate must not clear the slot of the instance that holds it.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void EndgameController::OnPreBattle() {
    // For the test below, an index of -2 leads to the castle, while -1 or 0 leads to the final
    // bonus.
    currentState = EndgameStates::Prebattle;
    // Below -1 no bonus map is due: this is a battle level.
    if (PrefsUtil::memIdxbonusMap < -1) {
        if (BattleController* battle = battleController.get()) {
            battle->OnPreBattle();
        } else {
            eng::Log::Warn("EndgameController: pre-battle without a castle; nothing to fight");
        }
        return;
    }
    if (FinalBonusCtr* finalBonus = FinalBonusCtr::Instance.get()) {
        finalBonus->DeployAlly();
    } else {
        eng::Log::Warn("EndgameController: pre-battle on a bonus map without a final bonus");
    }
}

void EndgameController::OnBattleStart(eng::Transform& allyCrowdAnchor) {
    currentState = EndgameStates::DeployingStarted;
    BattleController* battle = battleController.get();
    if (!battle) {
        eng::Log::Warn("EndgameController: battle start without a castle; nothing to fight");
        return;
    }
    battle->UpdateTargetsAlly();
    battle->UpdateTargetsEnemy();
    battle->OnBattleStart(allyCrowdAnchor);
}
