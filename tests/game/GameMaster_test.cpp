/*
 * Drives the scene that GameScene builds and checks what GameMaster does with it: which presses
 * start a run, how the camera, road length and progress bar are set, and what follows a reset, a
 * death or a bad saved level. Saved values and the screen size go into the GameScene constructor,
 * because start-up already acts on them; everything else is changed on the live scene. A tap on
 * the start area then measures the road, sends the play event and starts the camera move. The run
 * state is the static GameMaster::gameStates, which tests set by hand where they need a certain
 * state.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "bonus/BonusLevelController.h"
#include "sdk/remote/AnalyticCommonParam.h"
#include "ui/LosePanel.h"

using gametest::FixtureOptions;
using gametest::GameScene;
using tolvo::sdk::AnalyticCommonParam;
using tolvo::sdk::PrefsUtil;

namespace {

// Matches whole entries, so "loadGift:3" is not found in a longer string that merely contains it.
bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// A press on the start area starts a run only in the menu and outside the
// guard after a return to the menu.
TEST(GameMasterStart, ThePressOnTheStartAreaIsRefusedWhileGuardedOrRunning) {
    // All four pairs of guard and state; only an unguarded press in the menu may start a run.
    const struct {
        bool waitForNewPlay;
        GameStates state;
        bool starts;
    } cases[] = {
        {false, GameStates::MENU, true},
        {true, GameStates::MENU, false},
        {false, GameStates::INGAME, false},
        {true, GameStates::INGAME, false},
    };
    for (const auto& c : cases) {
        GameScene game;
        // Both values are set after the scene has started, so the tap meets exactly this pair.
        game.ui->isWait4NewPlay = c.waitForNewPlay;
        GameMaster::gameStates = c.state;
        game.TapStartArea();
        SCOPED_TRACE(testing::Message()
                     << "wait " << c.waitForNewPlay << " state " << static_cast<int>(c.state));
        EXPECT_EQ(Has(game.EventNames(), "level_001_play"), c.starts);
        // The first case raises this count to 1 and the refused ones expect 0, so each GameScene
        // has to begin with fresh preferences.
        EXPECT_EQ(AnalyticCommonParam::countPlayCurrLevel.get(), c.starts ? 1 : 0);
        EXPECT_EQ(game.ui->panelStart->gameObject().activeSelf(), !c.starts);
        EXPECT_EQ(game.endgame->CurrentState(),
                  c.starts ? EndgameStates::Ready4Play : EndgameStates::None);
    }
}

// The number is padded with zeros but never cut: 7 becomes 007, while 1234 keeps its four digits.
TEST(GameMasterStart, ThePlayEventCarriesTheLevelWithAtLeastThreeDigits) {
    const struct {
        int level;
        const char* event;
    } cases[] = {{7, "level_007_play"}, {42, "level_042_play"}, {1234, "level_1234_play"}};
    for (const auto& c : cases) {
        GameScene game(gametest::WithSaved([&] { PrefsUtil::Level = c.level; }));
        game.TapStartArea();
        EXPECT_TRUE(Has(game.EventNames(), c.event)) << c.event;
    }
    EXPECT_EQ(GameMaster::LevelEventName(3, "win"), "level_003_win");
    EXPECT_EQ(GameMaster::LevelEventName(100, "lose"), "level_100_lose");
}

// Between the two end poses, distance and angle move by the same share. For 2:1 that share is
// about 0.5747: -16 - 4 * 0.5747 = -18.2987 and 26 + 2 * 0.5747 = 27.1493. Ratios outside the
// range take the nearer end pose.
TEST(GameMasterStart, TheFirstFrameFitsTheCameraToTheScreenRatio) {
    const struct {
        int width, height;
        float camZ, camAngle;
    } cases[] = {
        {540, 960, -16.0f, 26.0f},          // 16:9
        {1080, 2340, -20.0f, 28.0f},        // 19.5:9, past the tallest ratio
        {1536, 2048, -16.0f, 26.0f},        // a tablet is wider than 16:9
        {1080, 2160, -18.2987f, 27.1493f},  // 2:1 lies in between
    };
    for (const auto& c : cases) {
        GameScene game(gametest::WithScreen(c.width, c.height));
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_NEAR(game.master->camZ, c.camZ, 1e-3f);
        EXPECT_NEAR(game.master->camAngle, c.camAngle, 1e-3f);
        game.master->Reset();
        EXPECT_NEAR(game.rig->followOffset.z, c.camZ, 1e-3f) << "the waiting pose uses the fit";
    }
}

// The track rows fit 6.25 per unit of lenght plus posStart: 4 + 5 + 3 + 2 = 14 gives 87.5, and 6 +
// 3 = 9 gives 56.25. The bonus rows fit 12.5 times half the last lenght, rounded down: 7 gives 3
// and 37.5, 8 gives 4 and 50, 3 gives 1 and 12.5.
TEST(GameMasterStart, RoadLengthFollowsTheModulesOfTheCurrentLevel) {
    const struct {
        const char* what;
        int bonusMap;                              // saved bonus-map state
        std::vector<std::pair<int, int>> modules;  // lenght, posStart
        float roadLength;
    } cases[] = {
        {"track", -2, {{4, 2}, {5, 0}, {3, 0}}, 87.5f},
        {"track of one module", -2, {{6, 3}}, 56.25f},
        {"bonus map due", -1, {{7, 2}}, 37.5f},
        {"bonus map chosen", 0, {{8, 2}}, 50.0f},
        {"bonus map, the last module stands", 1, {{10, 2}, {3, 2}}, 12.5f},
        {"no modules", -2, {}, 0.0f},
    };
    for (const auto& c : cases) {
        GameScene game(gametest::WithSaved([&] { PrefsUtil::memIdxbonusMap = c.bonusMap; }));
        for (auto [lenght, posStart] : c.modules) {
            // The modules must be in listCurr before the tap, because the road is measured when
            // the run starts.
            game.levels->listCurr.push_back(game.Module(lenght, posStart));
        }
        game.TapStartArea();
        EXPECT_FLOAT_EQ(game.master->roadLength, c.roadLength) << c.what;
    }
}

TEST(GameMasterRun, TheProgressBarFillsWithTheLeadMemberOnlyDuringARun) {
    GameScene game;
    for (int lenght : {4, 5, 3}) {
        game.levels->listCurr.push_back(game.Module(lenght));
    }
    game.TapStartArea();
    ASSERT_FLOAT_EQ(game.master->roadLength, 87.5f);
    GameMaster::gameStates = GameStates::INGAME;  // UIController.OpenIngameUI's part

    // With no lead member there is no position to measure, so this frame must pass without
    // touching the bar.
    game.crowd->alliesCrowd.clear();
    game.Frames(1);
    EXPECT_FLOAT_EQ(game.progressFill->fillAmount, 0.0f) << "an empty crowd leaves the bar";
    eng::Transform* lead = &game.hero->transform();
    lead->SetPosition({0.0f, 0.0f, 43.75f});
    game.crowd->alliesCrowd = {lead};
    game.Frames(1);
    // 43.75 of 87.5 is half the road.
    EXPECT_FLOAT_EQ(game.progressFill->fillAmount, 0.5f);

    GameMaster::gameStates = GameStates::ENDGAME;
    // At 80 the bar would show about 0.91 if it still followed the lead member.
    lead->SetPosition({0.0f, 0.0f, 80.0f});
    game.Frames(1);
    EXPECT_FLOAT_EQ(game.progressFill->fillAmount, 0.5f) << "not updated after the run";
}

TEST(GameMasterRun, TheTutorialHintShowsExactlyInTheMenu) {
    GameScene game;
    // MENU comes after INGAME and again after ENDGAME, so the hint has to come back each time and
    // not just start out shown.
    for (GameStates state :
         {GameStates::INGAME, GameStates::MENU, GameStates::ENDGAME, GameStates::MENU}) {
        GameMaster::gameStates = state;
        game.Frames(1);
        EXPECT_EQ(game.ui->tutorial->activeSelf(), state == GameStates::MENU);
    }
}

TEST(GameMasterRun, StartingARunRisesTheCameraToTheRunningPoseInOneSecond) {
    GameScene game(gametest::WithScreen(1080, 2340));  // camAngle 28
    game.master->Reset();
    ASSERT_NEAR(game.rig->localRotation().x, 10.0f, 1e-3f);
    ASSERT_FLOAT_EQ(game.rig->followOffset.y, 5.0f);

    // The press is made by hand instead of with TapStartArea so that the number of steps since it
    // is known exactly.
    game.input->PointerDown(game.StartAreaAt());
    game.engine->Step(GameScene::kDt);
    game.input->PointerUp(game.StartAreaAt());
    float lastPitch = 10.0f;
    for (int frame = 0; frame < 30; ++frame) {
        game.engine->Step(GameScene::kDt);
        float pitch = game.rig->localRotation().x;
        EXPECT_GT(pitch, lastPitch) << "frame " << frame;
        lastPitch = pitch;
    }
    // 31 steps have run, the one with the finger down and the 30 of the loop: 10 + 18 * 31 / 60 =
    // 19.3 degrees. One step is worth 0.3 degrees, so the tolerance of 0.05 also catches a move
    // that is one frame early or late.
    EXPECT_NEAR(lastPitch, 10.0f + 18.0f * 31.0f / 60.0f, 0.05f) << "linear over one second";

    game.Seconds(1.0f);
    // The move may stop up to one frame short of its end, which is 18 / 60 = 0.3 degrees here and
    // 9 / 60 = 0.15 in height below. It must not overshoot.
    EXPECT_NEAR(game.rig->localRotation().x, 28.0f, 0.31f);
    EXPECT_NEAR(game.rig->followOffset.y, 14.0f, 0.16f);
    EXPECT_LE(game.rig->localRotation().x, 28.0f + 1e-3f) << "never past camAngle";
    EXPECT_FLOAT_EQ(game.rig->followOffset.z, -20.0f) << "the distance stays";
    game.Seconds(0.5f);
    EXPECT_LE(game.rig->localRotation().x, 28.0f + 1e-3f);
}

TEST(GameMasterRun, ResetPutsTheSceneBackAndKeepsThePaletteAfterALostBattle) {
    for (int secondPlay : {0, 1}) {
        GameScene game;
        auto path = eng::Material::Create("Path", eng::ColorFromHex("#C8A165"));
        auto basePath = eng::Material::Create("BasePath", eng::ColorFromHex("#000000"));
        // With a single material in each list, the expected colour does not depend on which entry
        // is picked.
        game.themes->runningPathMaterials = {path};
        game.themes->fenceMaterials = {path};
        game.themes->baseRunningPathMaterial = basePath;
        PrefsUtil::IsSecondPlay = secondPlay;

        // Everything a run moves is put far from its waiting pose first, so each check below fails
        // if Reset leaves that value alone.
        game.target->transform().SetPosition({4.0f, 10.0f, 300.0f});
        game.background->transform().SetPosition({3.0f, 20.0f, 470.0f});
        game.rig->SetLocalRotation({28.0f, 0.0f, 0.0f});
        game.rig->fieldOfView = 90.0f;
        game.master->Reset();

        SCOPED_TRACE(testing::Message() << "second play " << secondPlay);
        // Only with IsSecondPlay at 0 does the base path take the theme's colour; at 1 it stays
        // black, which is the palette being kept.
        EXPECT_EQ(basePath->color == path->color, secondPlay == 0);
        EXPECT_EQ(game.target->transform().position(), eng::Vec3(0.0f));
        // Only z is reset on the background; x and y keep the values set above.
        EXPECT_EQ(game.background->transform().position(), eng::Vec3(3.0f, 20.0f, 160.0f));
        EXPECT_NEAR(game.rig->localRotation().x, 10.0f, 1e-3f);
        EXPECT_FLOAT_EQ(game.rig->fieldOfView, 60.0f);
        EXPECT_EQ(game.rig->followOffset, eng::Vec3(0.0f, 5.0f, -16.0f));
    }
}

TEST(GameMasterRun, ABonusLevelGetsItsOwnWaitingShot) {
    // The saved index of 0 and a module carrying a BonusLevelController together make this a bonus
    // level.
    GameScene game(gametest::WithSaved([] { PrefsUtil::memIdxbonusMap = 0; }));
    ItemMapModel* bonus = game.Module(6);
    bonus->gameObject().AddComponent<BonusLevelController>();
    game.levels->listCurr = {bonus};
    game.master->Reset();

    EXPECT_EQ(game.target->transform().position(), eng::Vec3(0.0f, 30.0f, -25.0f));
    EXPECT_NEAR(game.rig->localRotation().x, 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(game.rig->fieldOfView, 75.0f);
    EXPECT_EQ(game.rig->followOffset, eng::Vec3(0.0f, 14.0f, game.master->camZ))
        << "the running height, as after the run before it";
    game.Seconds(0.95f);
    EXPECT_EQ(game.target->transform().position(), eng::Vec3(0.0f, 30.0f, -25.0f))
        << "it holds for a second";
    // 4.1 seconds in all, which covers the one-second hold and the whole move down to the hero.
    game.Seconds(3.15f);
    const eng::Vec3 end = game.target->transform().position();
    EXPECT_NEAR(end.y, 5.5f, 1e-4f);
    EXPECT_NEAR(end.z, 4.0f, 1e-4f) << "back enough to show the hero's post";
}

TEST(GameMasterRun, DyingOnTheTrackEndsTheRunAndOpensTheLosePanelASecondLater) {
    GameScene game;
    eng::GameObject* lose = eng::GameObject::Create("LosePanel");
    // Hidden before it becomes the lose panel, so that seeing it active later can only come from
    // the game over.
    lose->SetActive(false);
    lose->AddComponent<LosePanel>();
    game.ui->losePanel = lose;
    game.audioManager->Play("Running", true);
    ASSERT_EQ(game.audio->music().clip(), "Running");

    game.master->OnGameOver();
    EXPECT_EQ(GameMaster::gameStates, GameStates::ENDGAME);
    EXPECT_FALSE(game.audio->music().playing()) << "the running loop stops at once";
    // The checks at 0.9 and 1.1 seconds enclose the one-second delay from both sides.
    game.Seconds(0.9f);
    EXPECT_FALSE(lose->activeSelf());
    game.Seconds(0.2f);
    EXPECT_TRUE(lose->activeSelf()) << "the lose panel opens one second after the crowd died";
}

TEST(GameMasterStart, TheFirstFrameAndTheStartPreloadAdsAndArmTheHero) {
    GameScene game(gametest::WithSaved([] {
        PrefsUtil::Level = 5;
        PrefsUtil::ATKLevel = 5;
        PrefsUtil::MusicSetting = 1;
    }));
    EXPECT_TRUE(Has(game.adCalls, "loadGift:3")) << "a rewarded ad for this turn";
    // A saved MusicSetting of 1 has to come out as audio turned off.
    EXPECT_FALSE(game.master->isTurnOnAudio);
    EXPECT_EQ(game.equipment->currentGun, HeroGuns::AUG);

    // Forget the calls of the first frame, or its loadGift would satisfy the check after the tap.
    game.adCalls.clear();
    game.TapStartArea();
    EXPECT_TRUE(Has(game.adCalls, "loadFull:3"));
    EXPECT_TRUE(Has(game.adCalls, "loadGift:3"));
}

TEST(GameMasterStart, ASavedLevelBelowOneIsRepairedWithOneLine) {
    for (int bad : {0, -3}) {
        // The capture must exist before the scene, since the repair is logged while the scene
        // starts.
        sdktest::LogCapture log;
        GameScene game(gametest::WithSaved([&] { PrefsUtil::Level = bad; }));
        const std::string text = log.Text();
        EXPECT_EQ(PrefsUtil::Level.get(), 1);
        EXPECT_NE(text.find("\"play_level\""), std::string::npos) << text;
        // The run has to use the repaired level and not the bad number it was started with.
        game.TapStartArea();
        EXPECT_TRUE(Has(game.EventNames(), "level_001_play"));
    }
}
