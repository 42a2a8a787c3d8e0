/*
 * Checks which EndgameController is the shared Instance and how its two triggers move the state.
 * The fixture puts one controller in a bare engine, and its first frame sets the state to None, so
 * a test that looks at the triggers steps once before using them. OnPreBattle then comes before
 * OnBattleStart, with a castle, a final bonus or neither in the scene.
 */
#include <gtest/gtest.h>

#include "battle/BattleController.h"
#include "battle/EndgameController.h"
#include "bonus/FinalBonusCtr.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "sdk/PrefsUtil.h"

namespace {

using tolvo::sdk::PrefsUtil;

class Endgame : public ::testing::Test {
  protected:
    Endgame() {
        eng::GameObject* gm = eng::GameObject::Create("GameMaster");
        endgame = gm->AddComponent<EndgameController>();
        anchor = eng::GameObject::Create("CrowdAnchor");
    }
    eng::Engine engine;
    EndgameController* endgame = nullptr;
    eng::GameObject* anchor = nullptr;
};

TEST_F(Endgame, TheFirstControllerIsTheInstanceAndItsFirstFrameResetsTheState) {
    EXPECT_EQ(EndgameController::Instance.get(), endgame);
    // Written before the first frame, so the None read after the step can only come from the
    // reset.
    endgame->currentState = EndgameStates::Win;
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(endgame->CurrentState(), EndgameStates::None);

    eng::GameObject* second = eng::GameObject::Create("Second");
    second->AddComponent<EndgameController>();
    EXPECT_EQ(EndgameController::Instance.get(), endgame) << "the first stays";
    eng::Destroy(&endgame->gameObject());
    engine.Step(1.0f / 60.0f);
    // The second controller is still in the scene but does not take the first one's place.
    EXPECT_EQ(EndgameController::Instance, nullptr) << "cleared when it goes";
}

// The two triggers move the state on whether or not there is anything to hand over to.
TEST_F(Endgame, TheTriggersMoveTheStateOnBattleAndBonusLevels) {
    engine.Step(1.0f / 60.0f);
    struct Case {
        int bonusState;
        bool castle;
        bool finalBonus;
    };
    const Case cases[] = {
        {-2, true, false},
        {-2, false, false},
        {-1, false, true},
        {0, false, false},
    };
    for (const auto& c : cases) {
        PrefsUtil::memIdxbonusMap = c.bonusState;
        eng::GameObject* castle = nullptr;
        eng::GameObject* finalBonus = nullptr;
        if (c.castle) {
            castle = eng::GameObject::Create("Castle");
            endgame->battleController = castle->AddComponent<BattleController>();
        }
        if (c.finalBonus) {
            finalBonus = eng::GameObject::Create("FinalBonus");
            finalBonus->AddComponent<FinalBonusCtr>();
        }
        endgame->OnPreBattle();
        // The final bonus deploys the crowd at once, which sets Fighting.
        EXPECT_EQ(endgame->currentState,
                  c.finalBonus ? EndgameStates::Fighting : EndgameStates::Prebattle)
            << c.bonusState;
        endgame->OnBattleStart(anchor->transform());
        EXPECT_EQ(endgame->currentState, EndgameStates::DeployingStarted) << c.bonusState;
        // Both objects and the pointer go, and the step completes the destruction, so the next
        // case does not meet this one's castle or final bonus.
        eng::Destroy(castle);
        eng::Destroy(finalBonus);
        endgame->battleController = nullptr;
        engine.Step(1.0f / 60.0f);
    }
}

}  // namespace
