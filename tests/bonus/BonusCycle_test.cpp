// A whole bonus cycle on the game scene, headless, for every bonus map: level
// 3 is won, the panels lead back to the menu, the bonus map that is due is
// played to its end (the defence level by sending defenders, the bonus track
// by running the crowd into the final bonus), and the panels lead to level 4
// in the menu with the bonus-map state back at -2.
//
// The defence levels are played with taps on the scene's spawn button, and
// every enemy dies of the defenders' bullets.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BonusFixture.h"
#include "TempDir.h"
#include "game/UIController.h"
#include "level/LevelController.h"
#include "platform/core/Random.h"
#include "platform/core/SystemRegistry.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "sdk/SdkWiring.h"

using tolvo::sdk::PrefsUtil;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class BonusCycle : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        eng::Random::SetFixedTimeSeed(5);
        eng::EngineConfig config;
        config.dataDir = data.str();
        engine = std::make_unique<eng::Engine>(config);
        engine->settings().LoadFile(engine->assetsDir() + "/settings.json");
        engine->settings().Set("offline", true);
        eng::InstallRegisteredSystems(*engine, eng::SystemFlags{true});
        tolvo::sdk::WireServiceLayer();
        eng::Random::Seed(5);
        PrefsUtil::Level = 3;
        std::string error;
        ASSERT_TRUE(
            eng::LoadSceneFile(engine->assetsDir() + "/scene.json", engine->scene(), &error))
            << error;
        Frames(3);
        input = engine->GetSystem<eng::InputSystem>();
        ASSERT_NE(input, nullptr);
        ASSERT_NE(UIController::Instance.get(), nullptr);
        ASSERT_NE(LevelController::Instance.get(), nullptr);
    }
    void TearDown() override {
        engine.reset();
        eng::Random::SetFixedTimeSeed(std::nullopt);
    }

    void Frames(int n) { engine->Run(n, kDt); }
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
    void Press(eng::Key key) {
        input->KeyDown(key);
        Frames(1);
        input->KeyUp(key);
        Frames(1);
    }

    // Enter on every panel (the keyboard path of the panels) until `done`.
    template <class F>
    bool Through(F&& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.5f) {
            if (done()) {
                return true;
            }
            Press(eng::Key::Enter);
            Seconds(0.5f);
        }
        return done();
    }

    // A tap at the centre of a UI element, as a finger gives it.
    void Tap(const eng::GameObject& element) {
        eng::UiSystem::Current()->LayoutNow();
        const eng::UiRect r = element.GetComponent<eng::RectTransform>()->GetScreenRect();
        const eng::Vec2 at{r.center().x, static_cast<float>(engine->screenHeight()) - r.center().y};
        input->PointerDown(at);
        Frames(1);
        input->PointerUp(at);
        Frames(1);
    }

    bool EndPanelOpen() const {
        eng::GameObject* win = UIController::Instance->winPanel.get();
        return win && win->activeInHierarchy();
    }
    const ItemMapModel* FirstModule() const {
        const auto& list = LevelController::Instance->listCurr;
        return list.empty() ? nullptr : list.front().get();
    }

    test::TempDir data;
    std::unique_ptr<eng::Engine> engine;
    eng::InputSystem* input = nullptr;
};

TEST_P(BonusCycle, LevelThreeWonThenTheBonusMapThenLevelFourInTheMenu) {
    const int map = GetParam();
    LevelController& levels = *LevelController::Instance;
    ASSERT_LT(static_cast<size_t>(map), levels.mapItemBonus.size());
    const ItemMapModel* bonusMap = levels.mapItemBonus[static_cast<size_t>(map)].get();
    ASSERT_NE(bonusMap, nullptr);
    const bool defence = bonusMap->GetComponent<BonusLevelController>() != nullptr;

    // Level 3 won: the battle records it and opens the reward panel.
    levels.OnWinning();
    UIController::Instance->OpenEndGamePanel(true);
    ASSERT_EQ(static_cast<int>(PrefsUtil::Level), 4);
    ASSERT_EQ(static_cast<int>(PrefsUtil::memIdxbonusMap), -1) << "a bonus map is due";
    PrefsUtil::memIdxbonusMap = map;  // this case's bonus map, as if the draw chose it

    ASSERT_TRUE(Through([&] { return FirstModule() == bonusMap; }, 60.0f))
        << "back in the menu with the bonus map built";
    EXPECT_EQ(UIController::LevelText(), UIController::kBonusLevelText);

    if (defence) {
        ASSERT_NE(BonusLevelController::Instance.get(), nullptr);
        EXPECT_EQ(GameMaster::gameStates, GameStates::INGAME) << "a bonus level starts at once";
        BonusLevelController& bonus = *BonusLevelController::Instance;
        eng::GameObject* button = UIController::Instance->btnSpawnAlly.get();
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->activeInHierarchy()) << "the spawn button is shown";
        auto* spawn = button->GetComponent<ButtonSpawnAlly>();
        ASSERT_NE(spawn, nullptr) << "the scene's spawn button sends defenders";
        ASSERT_TRUE(spawn->callFunc) << "bound by the bonus level";
        Tap(*button);
        EXPECT_EQ(bonus.allyCount, 1) << "a tap on the button sends a defender";
        EXPECT_GT(bonus.CooldownLeft(), 0.0f);
        for (float t = 0.0f; t < 150.0f && GameMaster::gameStates != GameStates::ENDGAME;
             t += 1.1f) {
            Seconds(1.1f);
            Tap(*button);
        }
        ASSERT_EQ(GameMaster::gameStates, GameStates::ENDGAME);
        EXPECT_EQ(bonus.enemyDeathCount, 0) << "won: every enemy is dead";
    } else {
        Press(eng::Key::Enter);  // the start area
        ASSERT_EQ(GameMaster::gameStates, GameStates::INGAME);
        input->KeyDown(eng::Key::Space);  // a held finger: the crowd runs
        for (float t = 0.0f; t < 60.0f && !FinalBonusCtr::Instance; t += 0.5f) {
            Seconds(0.5f);
        }
        ASSERT_NE(FinalBonusCtr::Instance.get(), nullptr);
        for (float t = 0.0f; t < 60.0f && FinalBonusCtr::Instance->alliesCrowd.empty(); t += 0.5f) {
            Seconds(0.5f);
        }
        input->KeyUp(eng::Key::Space);
        ASSERT_FALSE(FinalBonusCtr::Instance->alliesCrowd.empty()) << "the crowd reached the chest";
    }
    for (float t = 0.0f; t < 15.0f && !EndPanelOpen(); t += 0.25f) {
        Seconds(0.25f);
    }
    ASSERT_TRUE(EndPanelOpen());
    EXPECT_EQ(static_cast<int>(PrefsUtil::memIdxbonusMap), -2);
    EXPECT_EQ(static_cast<int>(PrefsUtil::Level), 4) << "a bonus map does not change the level";

    ASSERT_TRUE(Through(
        [&] {
            return GameMaster::gameStates == GameStates::MENU && FirstModule() &&
                   FirstModule() == levels.mapStart[3].get();
        },
        60.0f))
        << "back in the menu with level 4 built";
    EXPECT_EQ(UIController::LevelText().find(UIController::kBonusLevelText), std::string::npos);
    EXPECT_NE(UIController::LevelText().find('4'), std::string::npos) << UIController::LevelText();
    EXPECT_EQ(BonusLevelController::Instance.get(), nullptr);
    EXPECT_EQ(FinalBonusCtr::Instance.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryBonusMap, BonusCycle, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Map" + std::to_string(info.param);
                         });

}  // namespace
