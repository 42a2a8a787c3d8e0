// The game scene played end to end, headless, through the input system: the
// menu, a run that dies on the track, the lose panel and back to the menu with
// the coins saved; and a run that wins its battle, the reward panel, the end
// panels and the next level in the menu. What the battle decides comes from
// the calls it makes when it ends (LevelController::OnWinning, then
// UIController::OpenEndGamePanel); everything else is the real scene.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "battle/EndgameController.h"
#include "crowd/AlliesController.h"
#include "crowd/ButtonController.h"
#include "game/GameMaster.h"
#include "game/PlayerStats.h"
#include "game/UIController.h"
#include "level/ItemMapModel.h"
#include "level/LevelController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SystemRegistry.h"
#include "platform/input/Input.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/Camera.h"
#include "platform/storage/PrefStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "sdk/PrefsUtil.h"
#include "sdk/SdkWiring.h"
#include "ui/CheckReward.h"
#include "ui/LosePanel.h"

using tolvo::sdk::PrefsUtil;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class GameFlow : public ::testing::Test {
  protected:
    test::TempDir data;
    std::unique_ptr<eng::Engine> engine;
    eng::InputSystem* input = nullptr;
    UIController* ui = nullptr;

    // Starts the app on the game scene, as `siegerun` does (offline: no ads).
    void Launch() {
        engine.reset();
        eng::EngineConfig config;
        config.dataDir = data.str();
        config.screenWidth = 540;
        config.screenHeight = 960;
        engine = std::make_unique<eng::Engine>(config);
        engine->settings().LoadFile(engine->assetsDir() + "/settings.json");
        engine->settings().Set("offline", true);
        eng::InstallRegisteredSystems(*engine, eng::SystemFlags{true});
        tolvo::sdk::WireServiceLayer();
        std::string error;
        ASSERT_TRUE(
            eng::LoadSceneFile(engine->assetsDir() + "/scene.json", engine->scene(), &error))
            << error;
        input = eng::InputSystem::Current();
        ASSERT_NE(input, nullptr);
        Seconds(0.5f);
        ui = UIController::Instance.get();
        ASSERT_NE(ui, nullptr);
    }
    void TearDown() override { engine.reset(); }

    void Frames(int n) { engine->Run(n, kDt); }
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
    // Runs frames until `done` holds, at most `limit` seconds; false on the limit.
    template <class F>
    bool Within(float limit, F done) {
        for (float t = 0.0f; t < limit; t += kDt) {
            if (done()) {
                return true;
            }
            Frames(1);
        }
        return done();
    }

    // A finger down and up on `go` (at its centre, or at `at`, screen pixels
    // from the bottom left), after checking that the UI would give the press
    // to it (not to something drawn over it).
    void Tap(eng::GameObject& go, std::optional<eng::Vec2> at = std::nullopt) {
        eng::UiSystem* uis = eng::UiSystem::Current();
        uis->LayoutNow();
        eng::Vec2 c = at ? *at : go.GetComponent<eng::RectTransform>()->GetScreenRect().center();
        eng::GameObject* hit = uis->Raycast(c);
        ASSERT_NE(hit, nullptr) << go.name;
        eng::Transform* t = &hit->transform();
        while (t && !t->gameObject().GetComponent<ButtonController>()) {
            t = t->parent();
        }
        ASSERT_EQ(t ? &t->gameObject() : nullptr, &go)
            << "a press on " << go.name << " lands on " << hit->name;
        eng::Vec2 topLeft{c.x, static_cast<float>(engine->screenHeight()) - c.y};
        input->PointerDown(topLeft);
        Frames(1);
        input->PointerUp(topLeft);
        Frames(1);
    }

    // The first shown back-to-menu button, or null.
    ButtonController* ShownBackButton() {
        for (const auto& b : ui->backToMenuButton) {
            if (b && b->gameObject().activeInHierarchy()) {
                return b.get();
            }
        }
        return nullptr;
    }

    void StartRunFromTheMenu() {
        ASSERT_EQ(GameMaster::gameStates, GameStates::MENU);
        ASSERT_TRUE(ui->menuUI->activeInHierarchy());
        // The open track under the hint, where a player puts a finger.
        Tap(ui->panelStart->gameObject(), eng::Vec2(270.0f, 560.0f));
        ASSERT_EQ(GameMaster::gameStates, GameStates::INGAME);
        EXPECT_TRUE(ui->ingameUI->activeInHierarchy());
        EXPECT_FALSE(ui->menuUI->activeInHierarchy());
        ASSERT_NE(EndgameController::Instance, nullptr);
        EXPECT_EQ(EndgameController::Instance->CurrentState(), EndgameStates::Ready4Play);
    }

    // What a hazard does to every member: the crowd's own death path.
    void KillTheCrowd() {
        AlliesController* crowd = GameMaster::Instance->alliesController.get();
        ASSERT_NE(crowd, nullptr);
        ASSERT_FALSE(crowd->alliesCrowd.empty());
        std::vector<eng::Ref<eng::Transform>> members = crowd->alliesCrowd;
        for (const auto& m : members) {
            if (m) {
                crowd->KillAnAlly(*m);
            }
        }
    }

    // What the preference file holds now, read beside the running game.
    int SavedInt(const char* key, int fallback) const {
        eng::PrefStore onDisk(data.str() + "/prefs.db");
        return onDisk.GetInt(key, fallback);
    }
};

TEST_F(GameFlow, ARunLostOnTheTrackPaysOnTheLosePanelAndReturnsToTheSameLevel) {
    Launch();
    ASSERT_TRUE(ui->menuUI->activeInHierarchy());
    EXPECT_FALSE(ui->losePanel->activeInHierarchy());
    LevelController* levels = LevelController::Instance.get();
    ASSERT_NE(levels, nullptr);
    ASSERT_FALSE(levels->listCurr.empty()) << "the first frame built a track";
    const int coinsBefore = PrefsUtil::CurrentCoinPlayer;
    const std::string trackBefore = PrefsUtil::MemMapgen;

    StartRunFromTheMenu();
    Seconds(0.5f);
    KillTheCrowd();
    EXPECT_EQ(GameMaster::gameStates, GameStates::ENDGAME);
    Seconds(0.9f);
    EXPECT_FALSE(ui->losePanel->activeInHierarchy()) << "the lose panel waits a second";
    ASSERT_TRUE(Within(0.3f, [&] { return ui->losePanel->activeInHierarchy(); }));
    EXPECT_EQ(EndgameController::Instance->CurrentState(), EndgameStates::Lose);

    // The panel pays at once and counts its total up to the pay.
    auto* lose = ui->losePanel->GetComponent<LosePanel>();
    ASSERT_NE(lose, nullptr);
    const int paid = lose->totalcoins;
    EXPECT_GT(paid, 0);
    EXPECT_EQ(SavedInt("Current_Coin_Player", -1), coinsBefore + paid)
        << "the pay is written at once";
    ASSERT_TRUE(
        Within(6.0f, [&] { return lose->totalCoinsText->text == "+" + std::to_string(paid); }))
        << "the count ends on the pay; it shows " << lose->totalCoinsText->text;

    ButtonController* back = ShownBackButton();
    ASSERT_NE(back, nullptr) << "the lose panel offers a way back";
    Tap(back->gameObject());
    ASSERT_TRUE(Within(3.0f, [&] { return GameMaster::gameStates == GameStates::MENU; }));
    EXPECT_TRUE(ui->menuUI->activeInHierarchy());
    EXPECT_FALSE(ui->losePanel->activeInHierarchy());
    EXPECT_EQ(EndgameController::Instance->CurrentState(), EndgameStates::None);
    EXPECT_EQ(PrefsUtil::Level.get(), 1);
    EXPECT_EQ(std::string(PrefsUtil::MemMapgen), trackBefore) << "a loss keeps the level";
    EXPECT_FALSE(levels->listCurr.empty()) << "the menu rebuilt the track";
    EXPECT_NE(ui->coinDisplay->text.find(std::to_string(coinsBefore + paid)), std::string::npos)
        << "the counter shows " << ui->coinDisplay->text;

    // The start guard, then a new run starts from the same menu.
    Seconds(0.3f);
    StartRunFromTheMenu();

    // A restart of the app keeps the coins and the level.
    Launch();
    EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), coinsBefore + paid);
    EXPECT_EQ(std::string(PrefsUtil::MemMapgen), trackBefore);
    EXPECT_EQ(GameMaster::gameStates, GameStates::MENU);
}

TEST_F(GameFlow, AWonBattleShowsTheRewardPanelThenTheNextLevelInTheMenu) {
    Launch();
    LevelController* levels = LevelController::Instance.get();
    ASSERT_NE(levels, nullptr);
    const std::string firstTitle = ui->levelDisplay->text;
    EXPECT_NE(firstTitle.find('1'), std::string::npos) << firstTitle;
    const int coinsBefore = PrefsUtil::CurrentCoinPlayer;

    StartRunFromTheMenu();
    Seconds(0.5f);
    // The battle's decision and its hand-over to the panels.
    levels->OnWinning();
    ui->OpenEndGamePanel(true);
    EXPECT_EQ(PrefsUtil::Level.get(), 2) << "a win moves to the next level";
    ASSERT_TRUE(ui->winPanel->activeInHierarchy());

    // The reward panel offers its skip once it has counted; the skip leads
    // through the end panels, each left by its back button, to the menu.
    int presses = 0;
    while (GameMaster::gameStates != GameStates::MENU && presses < 6) {
        ButtonController* next = nullptr;
        ASSERT_TRUE(Within(8.0f,
                           [&] {
                               if (GameMaster::gameStates == GameStates::MENU) {
                                   return true;
                               }
                               auto* reward = ui->winPanel->GetComponent<CheckReward>();
                               if (ui->winPanel->activeInHierarchy() && reward &&
                                   reward->skipButton && reward->skipButton->activeInHierarchy()) {
                                   next = reward->skipButton->GetComponent<ButtonController>();
                               } else {
                                   next = ShownBackButton();
                               }
                               return next != nullptr;
                           }))
            << "an end panel without a way on after " << presses << " presses";
        if (GameMaster::gameStates == GameStates::MENU) {
            break;
        }
        Seconds(0.2f);
        Tap(next->gameObject());
        ++presses;
        Seconds(0.5f);
    }
    ASSERT_TRUE(Within(3.0f, [&] { return GameMaster::gameStates == GameStates::MENU; }))
        << "still not in the menu after " << presses << " presses";
    EXPECT_TRUE(ui->menuUI->activeInHierarchy());
    EXPECT_FALSE(ui->winPanel->activeInHierarchy());
    EXPECT_GT(PrefsUtil::CurrentCoinPlayer.get(), coinsBefore) << "the reward was paid";
    EXPECT_EQ(SavedInt("play_level", -1), 2);
    EXPECT_NE(ui->levelDisplay->text, firstTitle);
    EXPECT_NE(ui->levelDisplay->text.find('2'), std::string::npos) << ui->levelDisplay->text;
    ASSERT_FALSE(levels->listCurr.empty());
    ASSERT_GE(levels->mapStart.size(), 2u);
    EXPECT_EQ(levels->listCurr.front().get(), levels->mapStart[1].get())
        << "level 2 is the second handmade track";
    Seconds(0.3f);
    StartRunFromTheMenu();
}

// A coin picked on the track flies into the coin counter at the top of the
// screen, in the real scene's layout, following the camera that runs on.
TEST_F(GameFlow, APickedCoinFliesIntoTheCoinCounter) {
    Launch();
    StartRunFromTheMenu();
    eng::GameObject* tmpl = eng::Prefabs::Get("prefabs/pickups/Coin");
    ASSERT_NE(tmpl, nullptr);
    eng::Camera* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr);
    const eng::Vec3 ahead = cam->transform().position() + cam->transform().forward() * 12.0f;
    eng::GameObject* coin =
        eng::Instantiate(*tmpl, {ahead.x, 0.0f, ahead.z}, eng::Quat(1, 0, 0, 0));
    eng::Transform* grab = coin->transform().Find("GrabEffect");
    ASSERT_NE(grab, nullptr);
    eng::Transform* flying = grab->Find("FlyingCoin");
    ASSERT_NE(flying, nullptr);
    eng::Ref<eng::GameObject> flyer(&flying->gameObject());

    eng::GameObject* target = eng::FindWithTag("Pos_Coin");
    ASSERT_NE(target, nullptr);
    eng::UiSystem::Current()->LayoutNow();
    const eng::Vec2 counter = target->GetComponent<eng::RectTransform>()->GetScreenRect().center();
    EXPECT_GT(counter.y, 960.0f * 0.85f) << "the counter sits at the top";

    eng::Log::SetLevel(eng::Log::Level::Debug);
    eng::Log::BeginCapture();
    grab->gameObject().SetActive(true);  // what the pickup does on contact
    // Where it was last seen on screen, frame by frame until it is removed.
    eng::Vec3 last = cam->WorldToScreenPoint(flyer->transform().position());
    int frames = 0;
    for (; flyer && frames < 120; ++frames) {
        last = cam->WorldToScreenPoint(flyer->transform().position());
        Frames(1);
    }
    const std::string log = eng::Log::EndCapture();
    eng::Log::SetLevel(eng::Log::Level::Info);
    EXPECT_EQ(log.find("rising instead"), std::string::npos) << log;
    EXPECT_FALSE(flyer) << "removed on arrival";
    EXPECT_LE(frames, 65) << "a flight of 1 s";
    EXPECT_NEAR(last.x, counter.x, 20.0f);
    EXPECT_NEAR(last.y, counter.y, 20.0f);
}

}  // namespace
