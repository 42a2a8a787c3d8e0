/*
 * Drives the UI controller through a canvas built in code and checks which panels are shown and
 * what state the game is in after each action. The fixture wires the controller while the canvas
 * is inactive, and Launch then wakes everything together and runs the first frame. Tests act
 * through taps, keys, simulated ad callbacks or direct calls, and mostly compare one text that
 * names the visible panels. Game state, player statistics and controller instances are static, so
 * the fixture sets them up and resets them. The last test wires a controller from scene JSON, with
 * an engine of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "UiTestKit.h"
#include "battle/EndgameController.h"
#include "bonus/BonusLevelController.h"
#include "crowd/KeyDisplay.h"
#include "game/GameMaster.h"
#include "game/PlayerStats.h"
#include "game/UIController.h"
#include "level/LevelController.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayoutGroup.h"
#include "sdk/PrefsUtil.h"
#include "sdk/lang/MutilLanguage.h"
#include "sdk/remote/AnalyticCommonParam.h"
#include "ui/CheckReward.h"
#include "ui/LosePanel.h"

using eng::Vec2;
using tolvo::sdk::AD_CLOSE;
using tolvo::sdk::AD_REWARD_OK;
using tolvo::sdk::AD_SHOW;
using tolvo::sdk::PrefsUtil;

namespace {

// The tests need a sprite that is not null and has a name; the 4 by 4 image is just enough to make
// one.
std::shared_ptr<eng::Sprite> MakeSprite(const char* name) {
    return eng::Sprite::FromImage(std::make_shared<eng::Image>(4, 4), name);
}

// The game's canvas as the UI controller addresses it: "MainMenu" (with the
// upgrade grid "GroupBtUpdate"), "EndgameUI" (the end-of-run panels),
// "OutfitMenu" with its "Panel", the in-run overlay, settings, and the
// full-screen start area drawn under the menu's buttons.
class UiControllerTest : public uitest::UiWorld {
  protected:
    uitest::AdsRig rig;
    std::vector<std::string> adCalls;
    eng::GameObject* look = eng::GameObject::Create("Look");
    eng::RenderSettings* settings = look->AddComponent<eng::RenderSettings>();
    eng::GameObject* endgameObject = eng::GameObject::Create("EndgameController");
    EndgameController* endgame = endgameObject->AddComponent<EndgameController>();
    // Not woken: its data is what the test sets.
    eng::GameObject* statsObject = nullptr;
    PlayerStats* stats = nullptr;

    eng::GameObject* canvas = nullptr;
    UIController* ctl = nullptr;
    eng::GameObject *mainMenu = nullptr, *endgameUi = nullptr, *outfitRoot = nullptr;
    eng::GameObject* grid = nullptr;
    ButtonController *start = nullptr, *settingBtn = nullptr, *outfitBtn = nullptr;
    ButtonController *skip = nullptr, *watch = nullptr, *next = nullptr;
    ButtonController *loseBack = nullptr, *giftBack = nullptr, *surpriseBack = nullptr,
                     *chestBack = nullptr, *closeRating = nullptr, *closeSettings = nullptr;
    CheckReward* reward = nullptr;
    LosePanel* lose = nullptr;
    eng::GameObject* keyRow = nullptr;
    int starts = 0;

    UiControllerTest() {
        // The fake network appends its calls to this list, which lets a test count a request such
        // as the banner's.
        rig.network->log = &adCalls;
        // The instance is filled in by hand only if adding the component has not already set it,
        // so an instance that registered itself is kept.
        if (!EndgameController::Instance) {
            EndgameController::Instance = endgame;
        }
        statsObject = eng::GameObject::Create("PlayerStats");
        // The object is switched off before the component is added, so the component does not wake
        // and cannot overwrite the test's data. For the same reason the instance has to be
        // assigned by hand below.
        statsObject->SetActive(false);
        stats = statsObject->AddComponent<PlayerStats>();
        // These 50 harvested coins are the base of the amounts that the reward and lose panels are
        // expected to show.
        stats->playerCoinHavest.value = 50;
        PlayerStats::Instance = stats;
        BuildCanvas();
    }
    // The static pointers outlive the fixture. Left as they are, they would lead the next test to
    // objects of a scene that is gone, and a leftover game state would change its first
    // screenshot.
    ~UiControllerTest() override {
        PlayerStats::Instance = nullptr;
        EndgameController::Instance = nullptr;
        LevelController::Instance = nullptr;
        GameMaster::Instance = nullptr;
        GameMaster::gameStates = GameStates::MENU;
    }

    eng::GameObject* Screen(const std::string& name, eng::GameObject* parent) {
        eng::GameObject* go = Panel(name, parent, true);
        // The panel's image must not take taps. It covers the start area, and a tap that hits none
        // of the panel's buttons has to reach what lies beneath.
        go->GetComponent<eng::UiImage>()->raycastTarget = false;
        return go;
    }
    // The end panels put their back buttons at the same place, which works because the tests have
    // one of these panels open at a time.
    ButtonController* Back(const std::string& name, eng::GameObject* panel) {
        ButtonController* b = MakeButton(name, panel, {210, 150});
        return b;
    }

    // Creation order matters here: the start area comes first, so it lies beneath the siblings
    // that follow. Objects are created first, then the controller gets its fields, and at the end
    // the panels that open later are hidden. The canvas is still inactive when this returns, so a
    // test can change settings before it calls Launch.
    void BuildCanvas(eng::CanvasScaleMode mode = eng::CanvasScaleMode::ConstantPixelSize) {
        canvas = PixelCanvas();
        canvas->GetComponent<eng::Canvas>()->scaleMode = mode;
        canvas->SetActive(false);  // wired first, woken together (as a loaded scene)

        start = Panel("PanelStart", canvas, true)->AddComponent<ButtonController>();
        mainMenu = Screen("MainMenu", canvas);
        grid = eng::CreateUiObject("GroupBtUpdate", &mainMenu->transform());
        auto* gridRect = grid->GetComponent<eng::RectTransform>();
        gridRect->anchorMin = Vec2(0.05f, 0.05f);
        gridRect->anchorMax = Vec2(0.95f, 0.25f);
        // With a zero size delta the grid's size comes from its anchors alone: 90 percent of the
        // menu's width and 20 percent of its height.
        gridRect->sizeDelta = Vec2(0.0f);
        grid->AddComponent<eng::GridLayoutGroup>()->cellSize = Vec2(100.0f, 100.0f);
        for (int i = 0; i < 3; ++i) {
            eng::CreateUiObject("Card" + std::to_string(i), &grid->transform());
        }
        settingBtn = MakeButton("SettingButton", mainMenu, {420, 860}, {100, 80});
        outfitBtn = MakeButton("OutfitButton", mainMenu, {20, 860}, {100, 80});
        keyRow = Box("KeysDisplay", mainMenu, {170, 860}, {200, 60}, false);
        for (int i = 0; i < 3; ++i) {
            // Slots are 50 wide and 60 apart, so they start at 0, 60 and 120 and the last one ends
            // at 170, inside the 200 wide row.
            auto* slot = Box("Key" + std::to_string(i + 1), keyRow, {i * 60.0f, 0}, {50, 50})
                             ->AddComponent<KeyDisplay>();
            slot->key = MakeSprite("key");
            slot->hideKey = MakeSprite("keyEmpty");
        }
        // The level title hangs on the canvas and not on the main menu, so it can stay visible
        // during a run while the menu is hidden.
        eng::Text* level = Label("LevelText", Box("LevelTitle", canvas, {170, 780}, {200, 60}));

        eng::GameObject* ingame = Screen("IngameUI", canvas);
        eng::GameObject* setting = Screen("SettingOption", canvas);
        closeSettings = MakeButton("CloseSettings", setting, {400, 800});
        outfitRoot = Panel("OutfitMenu", canvas);
        Screen("Panel", outfitRoot);

        // This parent is left active for good. The end panels below it are switched one by one,
        // and they could not show if it were off.
        endgameUi = Panel("EndgameUI", canvas);
        eng::GameObject* win = Screen("WinPanel", endgameUi);
        RewardParts parts = BuildRewardPanel(win);
        reward = parts.reward;
        skip = parts.skip;
        watch = parts.watch;
        next = parts.next;
        eng::GameObject* losePanel = Screen("LosePanel", endgameUi);
        lose = BuildLosePanel(losePanel);
        loseBack = Back("LoseBack", losePanel);
        eng::GameObject* gift = Screen("BonusGift", endgameUi);
        giftBack = Back("GiftBack", gift);
        eng::GameObject* surprise = Screen("SurpriseGift", endgameUi);
        surpriseBack = Back("SurpriseBack", surprise);
        eng::GameObject* chest = Screen("ChestPanel", endgameUi);
        chestBack = Back("ChestBack", chest);
        eng::GameObject* rating = Screen("RatingPanel", canvas);
        closeRating = MakeButton("CloseRating", rating, {420, 860}, {80, 80});
        eng::GameObject* spawn = Box("BtnSpawnAlly", canvas, {200, 100}, {140, 80});
        eng::GameObject* tutorial = Box("Tutorial", canvas, {200, 300}, {140, 80});
        tutorial->GetComponent<eng::UiImage>()->raycastTarget = false;  // a hint, not a button
        eng::GameObject* bar = Box("ProgressBar", ingame, {100, 880}, {340, 20});
        Box("Fill", bar, {0, 0}, {340, 20});

        ctl = canvas->AddComponent<UIController>();
        ctl->menuUI = mainMenu;
        ctl->ingameUI = ingame;
        ctl->settingOption = setting;
        ctl->outfitMenu = outfitRoot;
        ctl->winPanel = win;
        ctl->losePanel = losePanel;
        ctl->bonusGiftPanel = gift;
        ctl->surpriseGift = surprise;
        ctl->chestRewardPanel = chest;
        ctl->ratingPanel = rating;
        ctl->panelStart = start;
        ctl->tutorial = tutorial;
        ctl->levelDisplay = level;
        ctl->processLevelBar = bar;
        ctl->keysDisplay = keyRow;
        ctl->settingButton = settingBtn;
        ctl->outfitButton = outfitBtn;
        ctl->continueBtn = next;
        ctl->noThanksBtn = skip;
        // The four back buttons are handed over as one list. The tests press them by their own
        // pointers, so the order in the list is of no importance to them.
        ctl->backToMenuButton = {loseBack, giftBack, surpriseBack, chestBack};
        ctl->closeRatingPanelBtn = closeRating;
        ctl->closeSettingBtn = closeSettings;
        ctl->btnSpawnAlly = spawn;
        // What is not listed here starts visible once the canvas wakes: the start area, the menu,
        // the level title and the tutorial hint.
        for (eng::GameObject* p :
             {ingame, setting, outfitRoot, win, losePanel, gift, surprise, chest, rating, spawn}) {
            p->SetActive(false);
        }
    }

    // Wakes the canvas and runs the first frame (safe area, menu, banner);
    // then the start area gets its action, as the game master binds it (its
    // UI part: the start area goes, the run's overlay comes).
    void Launch() {
        canvas->SetActive(true);
        Frames();
        // The action counts its calls, so a test can tell whether a tap or key really started a
        // run. It does not look at the start guard; the guard test replaces it with an action that
        // does.
        start->CallFunc = [this] {
            ++starts;
            start->gameObject().SetActive(false);
            ctl->OpenIngameUI();
        };
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the test goes on and
    // reports its own mismatches too.
    void StartRun() {
        Tap(start->gameObject());
        ASSERT_EQ(Screenshot(), "level ingame | INGAME");
    }

    // The shown panels, in a fixed order, and the game state.
    std::string Screenshot() const {
        std::string out;
        const std::pair<const char*, eng::GameObject*> parts[] = {
            {"start", ctl->panelStart.get() ? &ctl->panelStart->gameObject() : nullptr},
            {"menu", ctl->menuUI.get()},
            {"level", ctl->levelDisplay.get() ? &ctl->levelDisplay->gameObject() : nullptr},
            {"ingame", ctl->ingameUI.get()},
            {"settings", ctl->settingOption.get()},
            {"outfit", ctl->outfitMenu.get()},
            {"reward", ctl->winPanel.get()},
            {"lose", ctl->losePanel.get()},
            {"gift", ctl->bonusGiftPanel.get()},
            {"surprise", ctl->surpriseGift.get()},
            {"chest", ctl->chestRewardPanel.get()},
            {"rating", ctl->ratingPanel.get()},
            {"spawn", ctl->btnSpawnAlly.get()},
        };
        for (const auto& [name, go] : parts) {
            // Visibility is asked of the whole hierarchy, so a panel that is switched on under a
            // hidden parent is not listed. Unassigned fields are null and are skipped.
            if (go && go->activeInHierarchy()) {
                out += std::string(out.empty() ? "" : " ") + name;
            }
        }
        // The state's numeric value is the index, so this list has to keep the order of the enum.
        static const char* kStates[] = {"MENU", "INGAME", "ENDGAME"};
        return out + " | " + kStates[static_cast<int>(GameMaster::gameStates)];
    }
    bool Shown(const ButtonController* b) const { return b->gameObject().activeInHierarchy(); }
    // Gives one character per slot from left to right, 'K' for a key and '.' for an empty slot, so
    // two keys read "KK.".
    std::string Keys() const {
        std::string out;
        for (eng::Transform* slot : keyRow->transform().children()) {
            out += slot->gameObject().GetComponent<KeyDisplay>()->isEmpty ? '.' : 'K';
        }
        return out;
    }
};

// --- the menu and the start guard ---

TEST_F(UiControllerTest, FirstFrameOpensTheMenuAsksForTheBannerAndBindsTheButtons) {
    // The level has to be set before Launch, because the first frame already writes the level
    // text.
    PrefsUtil::Level = 3;
    Launch();
    EXPECT_EQ(Screenshot(), "start menu level | MENU");
    // Just the last two characters are compared, so the check does not depend on the word that the
    // current language puts in front of the number.
    EXPECT_EQ(ctl->levelDisplay->text.substr(ctl->levelDisplay->text.size() - 2), " 3");
    EXPECT_FALSE(ctl->isWait4NewPlay) << "no start guard at app start";
    EXPECT_EQ(std::count(adCalls.begin(), adCalls.end(), "showBanner:3"), 1);
    EXPECT_TRUE(settings->fog);
    EXPECT_FLOAT_EQ(settings->fogStart, 70.0f);
    EXPECT_FLOAT_EQ(settings->fogEnd, 90.0f);

    Tap(settingBtn->gameObject());
    // Settings and the outfit menu hide the main menu and put the game state to INGAME although no
    // run has begun. Closing them brings back both the menu and the MENU state.
    EXPECT_EQ(Screenshot(), "start level settings | INGAME");
    Tap(closeSettings->gameObject());
    EXPECT_EQ(Screenshot(), "start menu level | MENU");
    Tap(outfitBtn->gameObject());
    EXPECT_EQ(Screenshot(), "start outfit | INGAME") << "the level text is hidden too";
    PressKey(eng::Key::Escape);
    EXPECT_EQ(Screenshot(), "start menu level | MENU");
    // The start area stays up behind the settings and fills the screen, so this shows that none of
    // the taps above fell through to it.
    EXPECT_EQ(starts, 0);
}

TEST_F(UiControllerTest, StartsAreRefusedForAFifthOfASecondAfterReturningToTheMenu) {
    Launch();
    struct Press {
        float at;  // seconds after OpenMenuUI(false)
        bool guarded;
    };
    ctl->OpenMenuUI(false);
    StartClock();
    EXPECT_EQ(endgame->CurrentState(), EndgameStates::None);
    std::vector<bool> seen;  // the guard as the start action saw it
    // A tap still calls the start action while the guard is up, so the action itself has to read
    // the flag. Recording what it saw gives true, true and false for presses at 0.05, 0.18 and
    // 0.25 seconds.
    start->CallFunc = [&] { seen.push_back(ctl->isWait4NewPlay); };
    for (const Press p : {Press{0.05f, true}, Press{0.18f, true}, Press{0.25f, false}}) {
        Until(p.at);
        EXPECT_EQ(ctl->isWait4NewPlay, p.guarded) << p.at;
        Tap(start->gameObject());
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));

    // Enter is refused during the guard and starts a run after it.
    ctl->OpenMenuUI(false);
    // The Enter key behaves differently from a tap: during the guard the action is not called at
    // all, so the list stays empty and holds no true.
    seen.clear();
    PressKey(eng::Key::Enter);
    EXPECT_TRUE(seen.empty());
    Wait(0.25f);
    PressKey(eng::Key::Enter);
    EXPECT_EQ(seen, std::vector<bool>{false});
}

TEST_F(UiControllerTest, AReturnDuringTheGuardRestartsIt) {
    Launch();
    ctl->OpenMenuUI(false);
    Wait(0.15f);
    ctl->OpenMenuUI(false);
    Wait(0.1f);  // 0.25 s after the first return, 0.1 s after the second
    EXPECT_TRUE(ctl->isWait4NewPlay);
    // This makes 0.25 seconds since the second return, past the fifth of a second. A guard still
    // timed from the first return would have ended before the check above.
    Wait(0.15f);
    EXPECT_FALSE(ctl->isWait4NewPlay);
}

TEST_F(UiControllerTest, LevelTextIsTheLocalisedWordAndTheLevelOrTheBonusTitle) {
    auto& lang = tolvo::sdk::MutilLanguage::Instance();
    // The language table belongs to a singleton that other tests share, so this copy is put back
    // at the end. The loop uses expectations that do not abort the test, so the restore is reached
    // even when a row fails.
    const auto saved = lang.dicStringCurr;
    struct Case {
        const char* word;  // the table's "_level", or none
        int level, bonusMap;
        std::string text;
    };
    // Without a table entry a built-in word is used, and a word from the table gets a capital
    // first letter, as "niveau" becomes "Niveau". A bonus map index of -2 stands for an ordinary
    // level; -1 and 0 give the bonus title without a number.
    const Case cases[] = {
        {nullptr, 3, -2, "关卡 3"},
        {"niveau", 12, -2, "Niveau 12"},
        {"level", 7, -1, "关卡奖金"},  // a bonus map is due
        {"level", 7, 0, "关卡奖金"},   // a bonus map is chosen
    };
    for (const Case& c : cases) {
        lang.dicStringCurr.clear();
        if (c.word) {
            lang.dicStringCurr["_level"] = c.word;
        }
        PrefsUtil::Level = c.level;
        PrefsUtil::memIdxbonusMap = c.bonusMap;
        EXPECT_EQ(UIController::LevelText(), c.text);
    }
    lang.dicStringCurr = saved;
    // The level number is padded to three digits and longer numbers are kept whole: 7 becomes 007,
    // while 1234 stays 1234.
    EXPECT_EQ(GameMaster::LevelEventName(7, "win"), "level_007_win");
    EXPECT_EQ(GameMaster::LevelEventName(42, "lose"), "level_042_lose");
    EXPECT_EQ(GameMaster::LevelEventName(1234, "win"), "level_1234_win");
}

// --- the end of a run ---

TEST_F(UiControllerTest, PanelOrderAfterAWinATrackLossAndALostBattle) {
    eng::GameObject* masterObject = eng::GameObject::Create("GameMaster");
    // The master is kept inactive so that it does not wake and take over the start area. Its
    // instance is assigned by hand, since the UI controller reports the end of a run through it.
    masterObject->SetActive(false);
    GameMaster* master = masterObject->AddComponent<GameMaster>();
    GameMaster::Instance = master;
    PrefsUtil::Level = 2;  // below the interstitials' start level
    Launch();

    struct Step {
        std::function<void()> act;
        std::string after;
    };
    struct Scenario {
        const char* name;
        std::vector<Step> steps;
    };
    // Makes a step that waits up to 600 frames for a button to appear and then taps it. If the
    // button does not show up the tap happens anyway, and the screenshot comparison after the step
    // fails. The pointer is captured by copy, because the step runs long after this call has
    // returned.
    auto tapWhenUp = [this](ButtonController* b) {
        return [this, b] {
            for (int i = 0; i < 600 && !Shown(b); ++i) {
                Frames();
            }
            Tap(b->gameObject());
        };
    };
    // A won and a lost battle pass through the same two panels, reward and then gift. A death on
    // the track shows the lose panel instead and goes from there straight to the menu.
    const Scenario scenarios[] = {
        {"win",
         {{[this] { ctl->OpenEndGamePanel(true); }, "level ingame reward | INGAME"},
          {tapWhenUp(skip), "level gift | INGAME"},
          {tapWhenUp(giftBack), "start menu level | MENU"}}},
        {"death on the track",
         {{[this] { GameMaster::gameStates = GameStates::ENDGAME; }, "level ingame | ENDGAME"},
          {[this] { ctl->OnGameOver(); }, "level ingame lose | ENDGAME"},
          {tapWhenUp(loseBack), "start menu level | MENU"}}},
        {"lost battle",
         {{[this] { ctl->OpenEndGamePanel(false); }, "level ingame reward | INGAME"},
          {tapWhenUp(skip), "level gift | INGAME"},
          {tapWhenUp(giftBack), "start menu level | MENU"}}},
    };
    for (const Scenario& s : scenarios) {
        StartRun();
        // Cleared before the steps, so finding it true after the loop shows that the return to the
        // menu set it again.
        master->isPlayNewGame = false;
        for (const Step& step : s.steps) {
            step.act();
            EXPECT_EQ(Screenshot(), step.after) << s.name;
        }
        EXPECT_TRUE(ctl->isWait4NewPlay) << s.name << ": back through OpenMenuUI(false)";
        EXPECT_EQ(endgame->CurrentState(), EndgameStates::None) << s.name;
        // Waits longer than the guard of a fifth of a second, so the next scenario starts with the
        // guard down.
        Wait(0.3f);
    }
    EXPECT_TRUE(master->isPlayNewGame);
    EXPECT_EQ(rig.Count("level_002_win"), 1);
    // Two of the three runs end in a loss, yet one lose event and a lose count of one are
    // expected. Reporting both of those losses would fail here.
    EXPECT_EQ(rig.Count("level_002_lose"), 1);
    EXPECT_EQ(tolvo::sdk::AnalyticCommonParam::levelLose.get(), 1);
}

// The reward panel serves both outcomes. The loop opens it for a win and then for a loss, so text
// or a title left over from the win would show up in the second round.
TEST_F(UiControllerTest, RewardPanelIsDressedForAWinOrALoss) {
    Launch();
    struct Case {
        bool win;
        bool title;
        const char* skipText;
        const char* bonusLabel;  // coin harvest 50 + 200 or + 100
    };
    for (const Case c :
         {Case{true, true, "不了,谢谢", "+250"}, Case{false, false, "TRY AGAIN", "+150"}}) {
        ctl->OpenEndGamePanel(c.win);
        EXPECT_EQ(reward->winTitle->activeSelf(), c.title);
        EXPECT_EQ(skip->transform().GetChild(0)->gameObject().GetComponent<eng::Text>()->text,
                  c.skipText);
        EXPECT_EQ(reward->bonusCoinDisplay->text, c.bonusLabel);
        EXPECT_FALSE(Shown(skip)) << "the opening hides it for 4 s";
        // Closes the reward panel again, so the next opening starts from the menu.
        ctl->OpenMenuUI(false);
    }
    // The lose panel has its own amounts: with 50 coins harvested it shows a bonus of 50 and a
    // total of 100.
    ctl->OnGameOver();
    EXPECT_EQ(endgame->CurrentState(), EndgameStates::Lose);
    EXPECT_EQ(lose->bonusCoinsText->text, "+50");
    EXPECT_EQ(lose->totalCoinsText->text, "+100");
}

TEST_F(UiControllerTest, TheBonusGiftPanelWaitsForAShownInterstitialToClose) {
    PrefsUtil::Level = 6;  // opportunities at level 5 may show one
    Launch();
    struct Case {
        bool ready;
        bool giftAtOnce;
    };
    // Without a loaded ad the gift panel opens right after the skip. With one it stays closed
    // while the ad is being shown and opens at the close callback; opening it at the show callback
    // would put it up behind the ad.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        rig.clock.Advance(60'000);
        rig.ads->deltaloverCountFull = 1;  // this opportunity is the second one
        rig.network->fullReady = c.ready;
        rig.network->lastFullShow = nullptr;
        StartRun();
        ctl->OpenEndGamePanel(true);
        // The opening animation hides the skip button for four seconds, so frames are run until it
        // appears. The loop stops after 300 frames so that a button that stays hidden cannot hang
        // the test.
        for (int i = 0; i < 300 && !Shown(skip); ++i) {
            Frames();
        }
        Tap(skip->gameObject());
        EXPECT_EQ(ctl->bonusGiftPanel->activeSelf(), c.giftAtOnce) << c.ready;
        if (c.ready) {
            rig.Interstitial(AD_SHOW);
            EXPECT_FALSE(ctl->bonusGiftPanel->activeSelf());
            rig.Interstitial(AD_CLOSE);
            EXPECT_EQ(Screenshot(), "level gift | INGAME");
        }
        // Goes back to the menu and lets the guard run out, since the next case begins with a tap
        // on the start area.
        ctl->OpenMenuUI(false);
        Wait(0.3f);
    }
}

TEST_F(UiControllerTest, ContinueToWatchAdReturnsToTheMenuWithOrWithoutAnAd) {
    PrefsUtil::Level = 6;
    Launch();
    stats->currentKeys = 3;
    ctl->OpenChestRewardUI();  // the chest panel, whose button is bound in the scene
    ASSERT_EQ(Screenshot(), "start menu level chest | ENDGAME");
    // The keys are used up before leaving, as the chest panel would do it; the real panel is not
    // part of this canvas.
    stats->currentKeys = 0;
    rig.ads->deltaloverCountFull = 1;
    rig.network->fullReady = true;
    ctl->ContinueToWatchAd();
    // With an ad ready the call itself does not yet return to the menu. The guard, which
    // OpenMenuUI(false) raises, goes up at the show callback.
    EXPECT_FALSE(ctl->isWait4NewPlay) << "the interstitial is on screen";
    rig.Interstitial(AD_SHOW);
    EXPECT_EQ(Screenshot(), "start menu level | MENU");
    EXPECT_TRUE(ctl->isWait4NewPlay);
    // Letting the guard run out first is what makes the next check work: a second return at the
    // close callback would raise it again and be caught.
    Wait(0.3f);
    rig.Interstitial(AD_CLOSE);  // the same turn: the menu is not rebuilt twice
    EXPECT_FALSE(ctl->isWait4NewPlay);

    rig.network->fullReady = false;
    // With no ad ready there is no callback to wait for, so the return to the menu happens within
    // the call.
    ctl->ContinueToWatchAd();
    EXPECT_TRUE(ctl->isWait4NewPlay);
}

TEST_F(UiControllerTest, AGiftPickupShowsTheSurpriseGiftFirstThenTheChestPanel) {
    Launch();
    struct Case {
        int keys, gift;
        std::string first, second;  // after one and after two back presses
    };
    // Leaving the gift panel first looks for a surprise gift and then for keys. Three keys lead on
    // to the chest panel and two do not, so two keys and a gift show the surprise and then the
    // menu.
    const Case cases[] = {
        {3, 1, "level surprise | ENDGAME", "level chest | ENDGAME"},
        {3, 0, "level chest | ENDGAME", ""},
        {2, 1, "level surprise | ENDGAME", "start menu level | MENU"},
        {0, 0, "start menu level | MENU", ""},
    };
    for (const Case& c : cases) {
        StartRun();
        // Opens the bonus gift panel directly, without passing the reward panel or an ad, so the
        // table starts at the back button under test.
        ctl->aftershowfullendgame();
        stats->currentKeys = c.keys;
        stats->currentSurpriseGift = c.gift;
        Tap(giftBack->gameObject());
        EXPECT_EQ(Screenshot(), c.first) << c.keys << " keys, gift " << c.gift;
        // The pickup is used up by the first back press. If it stayed at 1, the second press would
        // show the surprise gift again.
        EXPECT_EQ(stats->currentSurpriseGift, 0);
        if (!c.second.empty()) {
            Tap(surpriseBack->gameObject());
            EXPECT_EQ(Screenshot(), c.second) << c.keys << " keys, gift " << c.gift;
        }
        ctl->OpenMenuUI(false);
        Wait(0.3f);
    }
}

// --- rating ---

TEST_F(UiControllerTest, RatingPanelOpensOnceAtTheConfiguredLevels) {
    PrefsUtil::levelShowRating1 = 5;  // remote values
    PrefsUtil::levelShowRating2 = 25;
    Launch();
    struct Case {
        int level;
        bool shown;
        int isShowRateAfter;
    };
    // Rows run in order and share the saved flag. The first visit to level 5 shows the panel and
    // sets the flag to 1, which keeps it closed for the second visit and for level 25.
    const Case cases[] = {
        {4, false, 0}, {5, true, 1}, {5, false, 1}, {7, false, 1}, {25, false, 1},
    };
    for (const Case& c : cases) {
        PrefsUtil::Level = c.level;
        ctl->OpenMenuUI(false);
        EXPECT_EQ(ctl->ratingPanel->activeSelf(), c.shown) << c.level;
        EXPECT_EQ(PrefsUtil::isShowRate.get(), c.isShowRateAfter) << c.level;
        // Hidden by hand, so that a panel left open by one row cannot pass as opened by the next.
        ctl->ratingPanel->SetActive(false);
    }
    // Reaching level 7 first means the later level never shows it.
    PrefsUtil::isShowRate = 0;
    PrefsUtil::Level = 7;
    ctl->OpenMenuUI(false);
    PrefsUtil::Level = 25;
    ctl->OpenMenuUI(false);
    EXPECT_FALSE(ctl->ratingPanel->activeSelf());
}

TEST_F(UiControllerTest, ClosingTheRatingPanelRebuildsTheLevel) {
    PrefsUtil::levelShowRating1 = 3;
    // The level equals the first rating level, so the launch itself opens the panel.
    PrefsUtil::Level = 3;
    Launch();
    EXPECT_TRUE(ctl->ratingPanel->activeSelf());
    // The Win state serves as a marker. Returning through OpenMenuUI(false) resets it to None, so
    // None after the tap shows that the level was rebuilt and the panel not merely hidden.
    endgame->SetCurrentState(EndgameStates::Win);
    Tap(closeRating->gameObject());
    EXPECT_EQ(Screenshot(), "start menu level | MENU");
    EXPECT_TRUE(ctl->isWait4NewPlay) << "through OpenMenuUI(false)";
    EXPECT_EQ(endgame->CurrentState(), EndgameStates::None);

    ctl->ratingPanel->SetActive(true);  // Escape closes it too
    endgame->SetCurrentState(EndgameStates::Win);
    // The tap above raised the guard. Waiting it out keeps the Escape check apart from that
    // earlier return.
    Wait(0.3f);
    PressKey(eng::Key::Escape);
    EXPECT_FALSE(ctl->ratingPanel->activeSelf());
    EXPECT_EQ(endgame->CurrentState(), EndgameStates::None);
}

// --- a bonus map ---

TEST_F(UiControllerTest, ABonusLevelGoesStraightToTheRun) {
    eng::GameObject* levelObject = eng::GameObject::Create("LevelRoot");
    // The level root is inactive, so neither the level controller nor the module below it wakes.
    // The UI controller just reads the module list through the instance assigned below.
    levelObject->SetActive(false);
    auto* levels = levelObject->AddComponent<LevelController>();
    eng::GameObject* module = eng::GameObject::Create("BonusLevel", &levelObject->transform());
    auto* item = module->AddComponent<ItemMapModel>();
    module->AddComponent<BonusLevelController>();
    levels->listCurr = {item};
    LevelController::Instance = levels;
    // Index 0 means that a bonus map is chosen. Together with a first module that carries a bonus
    // level controller, it makes the launch skip the menu.
    PrefsUtil::memIdxbonusMap = 0;
    Launch();
    EXPECT_EQ(Screenshot(), "start ingame spawn | INGAME");
    // The run on a bonus level uses a nearer fog start, 60 where the menu has 70, while the fog
    // end stays at 90.
    EXPECT_FLOAT_EQ(settings->fogStart, 60.0f);
    EXPECT_FLOAT_EQ(settings->fogEnd, 90.0f);
    // The title object is not shown here, as the screenshot above tells, but its text is written
    // all the same.
    EXPECT_EQ(ctl->levelDisplay->text, "关卡奖金");

    // A bonus map whose first module is no bonus level (the final bonus) waits for a press.
    module->GetComponent<BonusLevelController>()->SetEnabled(false);
    eng::Destroy(module->GetComponent<BonusLevelController>());
    // A frame has to pass so that the destroyed component is gone before the menu examines the
    // module again.
    Frames();
    ctl->OpenMenuUI(true);
    EXPECT_EQ(Screenshot(), "start menu level | MENU");
    EXPECT_FLOAT_EQ(settings->fogStart, 70.0f);
}

// --- keys and the safe area ---

TEST_F(UiControllerTest, KeyDisplayShowsTheHeldKeys) {
    Launch();
    struct Case {
        int keys;
        const char* row;
    };
    // The order of the rows matters. Five keys fill just the three slots there are, and -1 leaves
    // the row untouched, so it still reads "KK." from the row with two keys before it.
    const Case cases[] = {{0, "..."}, {1, "K.."}, {2, "KK."}, {3, "KKK"},
                          {5, "KKK"}, {2, "KK."}, {-1, "KK."}};
    for (const Case& c : cases) {
        stats->currentKeys = c.keys;
        ctl->DisplayCurrentKey();
        EXPECT_EQ(Keys(), c.row) << c.keys;
    }
    // The count is changed without calling DisplayCurrentKey, so the new row can come from nowhere
    // but the opening of the overlay.
    stats->currentKeys = 1;
    ctl->OpenIngameUI();
    EXPECT_EQ(Keys(), "K..") << "the run's overlay refreshes the row";
}

// Adds nothing to the fixture; the separate type gives the layout test a suite name of its own.
class UiControllerSafeArea : public UiControllerTest {};

TEST_F(UiControllerSafeArea, PanelsClearTheNotchAndTabletsGetSmallerCards) {
    struct Case {
        int width, height;
        float notch;  // --safe-area-top
        bool tablet;
    };
    const Case cases[] = {
        {540, 960, 0, false},
        {1080, 2340, 120, false},
        {540, 960, 48, false},
        {1536, 2048, 40, true},
    };
    for (const Case& c : cases) {
        // Each case replaces the whole canvas, because the safe area is applied in the first frame
        // after waking. Screen size and insets therefore have to be set before Launch.
        eng::Destroy(canvas);
        Frames();
        engine.SetScreenSize(c.width, c.height);
        engine.SetSafeAreaInsets(c.notch, 0.0f);
        BuildCanvas(eng::CanvasScaleMode::ScaleWithScreenSize);  // 1080 x 1920, match 0.5
        Launch();
        // The outfit menu starts hidden, so it is switched on and the layout is run at once; its
        // panel's rectangle is measured along with the others.
        outfitRoot->SetActive(true);
        ui->LayoutNow();
        // Screen y grows upwards, so the notch takes its space from the top edge: 2340 minus 120
        // leaves 2220. The bottom edge stays at 0, as the bottom inset is zero.
        const float top = static_cast<float>(c.height) - c.notch;
        for (const char* path : {"MainMenu", "EndgameUI", "OutfitMenu/Panel"}) {
            eng::UiRect r = canvas->transform()
                                .Find(path)
                                ->gameObject()
                                .GetComponent<eng::RectTransform>()
                                ->GetScreenRect();
            EXPECT_NEAR(r.y + r.height, top, 0.5f) << path << " " << c.width << "x" << c.height;
            EXPECT_NEAR(r.y, 0.0f, 0.5f) << path << " " << c.width << "x" << c.height;
        }
        const Vec2 cell = grid->GetComponent<eng::GridLayoutGroup>()->cellSize;
        if (c.tablet) {
            const float scale = canvas->GetComponent<eng::Canvas>()->scaleFactor();
            // The cell is in canvas units, and the scale factor turns it into pixels. For the 1536
            // wide tablet the expected height is 0.2 * 1536 = 307.2 pixels, and the width follows
            // from the 318 to 408 card shape.
            EXPECT_NEAR(cell.y * scale, 0.2f * c.width, 0.5f);  // anchors 0.05..0.25
            EXPECT_NEAR(cell.x / cell.y, 318.0f / 408.0f, 1e-4f);
        } else {
            // On the phone sizes the grid keeps the cell that BuildCanvas gave it.
            EXPECT_EQ(cell, Vec2(100.0f, 100.0f));
        }
    }
}

// --- the keyboard path through the end panels ---

TEST_F(UiControllerTest, EnterPressesThePrimaryButtonOfEachEndPanel) {
    // Walks through the end panels with Enter and Escape alone where it can, so a player without a
    // pointer is not stuck on a panel. The counter of started runs is checked along the way,
    // because Enter also starts a run in the menu.
    Launch();
    PressKey(eng::Key::Enter);
    EXPECT_EQ(starts, 1) << "Enter in the menu starts a run";
    EXPECT_EQ(Screenshot(), "level ingame | INGAME");
    PressKey(eng::Key::Enter);
    EXPECT_EQ(starts, 1) << "not during a run";

    ctl->OpenEndGamePanel(true);
    PressKey(eng::Key::Enter);
    EXPECT_EQ(Screenshot(), "level ingame reward | INGAME")
        << "nothing to press before the skip button is up";
    // Just over the four seconds for which the opening hides the skip button.
    Wait(4.1f);
    PressKey(eng::Key::Enter);
    EXPECT_EQ(Screenshot(), "level gift | INGAME") << "skip";
    PressKey(eng::Key::Escape);
    EXPECT_EQ(Screenshot(), "start menu level | MENU") << "the gift panel's back button";

    // After an ad reward the continue button is the one.
    Wait(0.3f);
    StartRun();
    ctl->OpenEndGamePanel(true);
    rig.network->giftReady = true;
    Tap(watch->gameObject());
    // The reward callback swaps the buttons, so the same key now has to press continue where it
    // pressed skip before.
    rig.Rewarded(AD_REWARD_OK);
    PressKey(eng::Key::Enter);
    EXPECT_EQ(Screenshot(), "level gift | INGAME") << "continue";

    stats->currentKeys = 3;
    // Enter presses the gift panel's back button here, and with three keys held that leads to the
    // chest panel and not to the menu.
    PressKey(eng::Key::Enter);
    EXPECT_EQ(Screenshot(), "level chest | ENDGAME");
    stats->currentKeys = 0;  // the chest panel takes the keys
    PressKey(eng::Key::Enter);
    EXPECT_EQ(Screenshot(), "start menu level | MENU");

    Wait(0.3f);
    StartRun();
    ctl->OnGameOver();
    PressKey(eng::Key::Escape);
    EXPECT_EQ(Screenshot(), "start menu level | MENU") << "the lose panel's back button";
    // One start came from the first Enter and two from StartRun. A higher count would mean that a
    // key press on an end panel had also reached the start area.
    EXPECT_EQ(starts, 3);
}

// --- a scene that wires nothing ---

TEST_F(UiControllerTest, AnUnwiredControllerSkipsEveryPartAndLogsEachOnce) {
    eng::GameObject* bare = eng::GameObject::Create("Bare");
    // Adding the component to an inactive object delays its waking until the log capture exists,
    // so messages from the first frame are caught as well.
    bare->SetActive(false);
    auto* empty = bare->AddComponent<UIController>();
    sdktest::LogCapture log;
    bare->SetActive(true);
    Frames();
    // Called twice on purpose: the same missing fields are met again, which is what the check for
    // a single log line needs.
    empty->OpenMenuUI(false);
    empty->OpenMenuUI(false);
    empty->OpenIngameUI();
    empty->OnGameOver();
    empty->OpenEndGamePanel(true);
    empty->OpenBonusGiftWithAd();
    empty->OpenChestRewardUI();
    empty->ContinueToWatchAd();
    empty->CloseRatingPanel();
    empty->DisplayCurrentKey();
    empty->setSafeArea();
    // The keys take their own path to the panels and buttons, so they are tried with empty fields
    // too.
    PressKey(eng::Key::Enter);
    PressKey(eng::Key::Escape);
    Frames(20);
    const std::string text = log.Text();
    for (const char* field : {"menuUI", "winPanel", "losePanel", "levelDisplay", "keysDisplay"}) {
        const std::string line = std::string("ui controller: ") + field + " is not in the scene";
        const size_t first = text.find(line);
        EXPECT_NE(first, std::string::npos) << field;
        // The second search begins one character after the first hit, so it finds a repeat of the
        // same message and not the first one again.
        EXPECT_EQ(text.find(line, first + 1), std::string::npos) << field << " logged twice";
    }
}

}  // namespace

namespace {

// The fields as a scene file wires them (paths from a root's name).
TEST(UiControllerSceneFile, LoadsItsWiringFromJson) {
    test::TempDir dir;
    // The directory is declared before the engine and so is destroyed after it, which keeps the
    // files in place for as long as the engine lives.
    eng::Engine engine{uitest::ConfigFor(dir)};
    engine.AddSystem(std::make_unique<eng::UiSystem>(false));
    // Paths start at the root's own name and may point to objects that come later in the text, so
    // they can be resolved only once the tree exists. The field type decides what a path yields:
    // the object itself, or a component on it.
    const std::string scene = R"({"objects": [{
      "name": "Canvas",
      "components": [
        {"type": "RectTransform"}, {"type": "Canvas"},
        {"type": "UIController", "menuUI": "Canvas/MainMenu", "panelStart": "Canvas/Start",
         "winPanel": "Canvas/EndgameUI/Win", "levelDisplay": "Canvas/MainMenu/Level",
         "keysDisplay": "Canvas/MainMenu/Keys", "noThanksBtn": "Canvas/EndgameUI/Win/Skip",
         "backToMenuButton": ["Canvas/EndgameUI/Win/Skip", "Canvas/EndgameUI/Win/Offer"]}
      ],
      "children": [
        {"name": "Start", "components": [{"type": "RectTransform"}, {"type": "ButtonController"}]},
        {"name": "MainMenu", "components": [{"type": "RectTransform"}], "children": [
          {"name": "Level", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
          {"name": "Keys", "components": [{"type": "RectTransform"}], "children": [
            {"name": "Key1", "components": [{"type": "RectTransform"}, {"type": "UiImage"},
              {"type": "KeyDisplay", "key": "Images/Showcase/Hills", "hideKey": null}]}]}]},
        {"name": "EndgameUI", "components": [{"type": "RectTransform"}], "children": [
          {"name": "Win", "active": false, "components": [{"type": "RectTransform"},
            {"type": "CanvasGroup"},
            {"type": "CheckReward", "skipButton": "Canvas/EndgameUI/Win/Skip",
             "watchAdsButton": "Canvas/EndgameUI/Win/Offer", "canvasGroup": "Canvas/EndgameUI/Win",
             "duration": 1.5}],
           "children": [
            {"name": "Skip", "components": [{"type": "RectTransform"}, {"type": "UiImage"},
              {"type": "ButtonController"}]},
            {"name": "Offer", "components": [{"type": "RectTransform"}, {"type": "UiImage"},
              {"type": "ButtonController", "buttonType": "ADs"}]}]}]}
      ]}]})";
    std::string error;
    ASSERT_TRUE(eng::LoadSceneText(scene, "ui.json", engine.scene(), &error)) << error;
    UIController* ctl = UIController::Instance.get();
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->panelStart->gameObject().name, "Start");
    EXPECT_EQ(ctl->levelDisplay->gameObject().name, "Level");
    // The size is asserted before the second entry is read by index.
    ASSERT_EQ(ctl->backToMenuButton.size(), 2u);
    EXPECT_EQ(ctl->backToMenuButton[1]->buttonType, ButtonType::ADs);
    // No step has run yet at this point, so the button's action must have been bound during
    // loading and not in a first frame.
    EXPECT_TRUE(ctl->noThanksBtn->CallFunc) << "bound at creation";
    auto* reward = ctl->winPanel->GetComponent<CheckReward>();
    EXPECT_FLOAT_EQ(reward->duration, 1.5f);
    // The path names the same object that carries the reward component, so the reference resolves
    // to a sibling component. This works although "Win" is inactive.
    EXPECT_EQ(reward->canvasGroup->gameObject().name, "Win");
    auto* key = ctl->keysDisplay->transform().GetChild(0)->gameObject().GetComponent<KeyDisplay>();
    EXPECT_NE(key->key, nullptr);
    // An explicit null in the file leaves the sprite empty and is not a load error.
    EXPECT_EQ(key->hideKey, nullptr);
    engine.Step(uitest::kDt);
    EXPECT_EQ(GameMaster::gameStates, GameStates::MENU);
    eng::Destroy(&ctl->gameObject());
    // The destroyed object needs one more step to go away, and after it the static instance must
    // be empty so that later code does not find a dead controller.
    engine.Step(uitest::kDt);
    EXPECT_FALSE(UIController::Instance) << "cleared with its object";
}

}  // namespace
