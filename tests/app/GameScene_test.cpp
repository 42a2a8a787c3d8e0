// The game scene's contract with the code: the objects, names, child indices
// and references the controllers address, the clips the game asks for, and a
// menu that fits every screen shape and lets a press on the track start a run.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "TempDir.h"
#include "battle/EndgameController.h"
#include "battle/PoolEnemy.h"
#include "battle/PoolingBullet.h"
#include "crowd/AlliesController.h"
#include "crowd/BloodFXDelayer.h"
#include "crowd/ButtonController.h"
#include "crowd/KeyDisplay.h"
#include "game/AudioManager.h"
#include "game/BackgroundMover.h"
#include "game/CameraController.h"
#include "game/GameMaster.h"
#include "game/PlayerStats.h"
#include "game/UIController.h"
#include "level/LevelController.h"
#include "platform/core/Engine.h"
#include "platform/core/SystemRegistry.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "sdk/SdkWiring.h"
#include "sdk/device/MainThreadDispatcher.h"
#include "ui/CheckReward.h"
#include "ui/LosePanel.h"
#include "ui/ThemesController.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class GameScene : public ::testing::Test {
  protected:
    test::TempDir data;
    std::unique_ptr<Engine> engine;

    // Returns void because the ASSERT macros need that, and leaves its result in ui. A test may
    // call it again with another screen size; pointers taken from the earlier scene must then be
    // fetched afresh.
    void Load(int width = 540, int height = 960) {
        // The old engine is destroyed before the new one is built. Relying on the assignment below
        // would have both alive at once, as the new engine is constructed before the old one is
        // released.
        engine.reset();
        EngineConfig config;
        config.dataDir = data.str();
        config.screenWidth = width;
        config.screenHeight = height;
        engine = std::make_unique<Engine>(config);
        engine->settings().LoadFile(engine->assetsDir() + "/settings.json");
        // Set after the file is loaded so that it overrides whatever the file says, and before the
        // systems and the service layer are put in, so they start with the offline setting in
        // place.
        engine->settings().Set("offline", true);
        InstallRegisteredSystems(*engine, SystemFlags{true});
        tolvo::sdk::WireServiceLayer();
        std::string error;
        ASSERT_TRUE(LoadSceneFile(engine->assetsDir() + "/scene.json", engine->scene(), &error))
            << error;
        // Three frames pass before any check, so the tests see the scene after its components have
        // started and updated, not just the state written in the file.
        engine->Run(3);
        ui = FindObjectOfType<UIController>();
        ASSERT_NE(ui, nullptr);
    }
    void SetUp() override { Load(); }
    // Takes the engine down while the data folder still exists; the folder goes later, with the
    // fixture's members.
    void TearDown() override { engine.reset(); }

    // Paths start below the UIController's object, so "MainMenu" is its direct child and
    // "OutfitMenu/Panel" a grandchild. Renaming or moving an object on such a path breaks the
    // lookup.
    Transform* At(const std::string& path) { return ui->transform().Find(path); }

    UIController* ui = nullptr;
};

TEST_F(GameScene, TheControllersHaveTheObjectsTheyAddressByName) {
    // These are ASSERTs because the anchor loop further down looks the same paths up again and
    // dereferences the results without another check.
    ASSERT_NE(At("MainMenu"), nullptr);
    ASSERT_NE(At("EndgameUI"), nullptr);
    ASSERT_NE(At("OutfitMenu/Panel"), nullptr);
    Transform* grid = At("MainMenu/GroupBtUpdate");
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->gameObject().GetComponent<GridLayoutGroup>(), nullptr);
    // The safe-area fit moves these three with offsets: they stretch over the canvas.
    for (const char* p : {"MainMenu", "EndgameUI", "OutfitMenu/Panel"}) {
        auto* rt = At(p)->gameObject().GetComponent<RectTransform>();
        // Anchors at 0 and 1 tie the edges to the parent's edges, so the rectangle follows the
        // canvas to any screen size.
        EXPECT_EQ(rt->anchorMin, Vec2(0.0f)) << p;
        EXPECT_EQ(rt->anchorMax, Vec2(1.0f)) << p;
    }
    ASSERT_NE(ui->gameObject().GetComponent<Canvas>(), nullptr) << "the UI root is the canvas";
}

// What PlayerStats writes: child 0 the level text, child 3 the currency icon,
// child 4 the price, on each button and on its disabled twin.
TEST_F(GameScene, UpgradeButtonsAndTheirTwinsKeepTheirChildIndices) {
    // The label beside each object is there for the failure messages, which would otherwise not
    // tell a button from its twin.
    const std::pair<const char*, GameObject*> faces[] = {
        {"attack", ui->upgradeATKbutton.get()},
        {"defence", ui->upgradeDEFbutton.get()},
        {"coin harvest", ui->upgradeCoinHavest.get()},
        {"attack twin", ui->upgradeATKbuttonDisable.get()},
        {"defence twin", ui->upgradeDEFbuttonDisable.get()},
        {"coin harvest twin", ui->upgradeCoinbuttonDisable.get()},
    };
    for (const auto& [name, face] : faces) {
        ASSERT_NE(face, nullptr) << name;
        Transform& t = face->transform();
        // Index 4 is the highest one read below, so at least five children must exist before
        // GetChild is called. Further children may follow, but inserting one ahead of these shifts
        // the indices and breaks the contract.
        ASSERT_GE(t.childCount(), 5u) << name;
        EXPECT_NE(t.GetChild(0)->gameObject().GetComponent<Text>(), nullptr) << name;
        EXPECT_NE(t.GetChild(3)->gameObject().GetComponent<UiImage>(), nullptr) << name;
        EXPECT_NE(t.GetChild(4)->gameObject().GetComponent<Text>(), nullptr) << name;
    }
    // Just the three live buttons are asked for a ButtonController; the twins are left out of this
    // check.
    for (GameObject* b :
         {ui->upgradeATKbutton.get(), ui->upgradeDEFbutton.get(), ui->upgradeCoinHavest.get()}) {
        EXPECT_NE(b->GetComponent<ButtonController>(), nullptr) << b->name;
    }
    // The twin covers the button: same rectangle, drawn after it.
    Transform* card = ui->upgradeATKbutton->transform().parent();
    // The sibling indices compared next mean something only under one shared parent: there the
    // later sibling is drawn on top.
    EXPECT_EQ(ui->upgradeATKbuttonDisable->transform().parent(), card);
    EXPECT_GT(ui->upgradeATKbuttonDisable->transform().GetSiblingIndex(),
              ui->upgradeATKbutton->transform().GetSiblingIndex());
    // The progress bar's first child is the fill; each key slot is a KeyDisplay.
    auto* fill = ui->processLevelBar->transform().GetChild(0)->gameObject().GetComponent<UiImage>();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->type, ImageType::Filled);
    Transform& keys = ui->keysDisplay->transform();
    // Exactly three slots. ASSERT stops the test on another count, so the loop does not run over
    // an unexpected layout.
    ASSERT_EQ(keys.childCount(), 3u);
    for (size_t i = 0; i < keys.childCount(); ++i) {
        auto* slot = keys.GetChild(i)->gameObject().GetComponent<KeyDisplay>();
        ASSERT_NE(slot, nullptr) << "slot " << i;
        EXPECT_TRUE(slot->key && slot->hideKey && slot->image) << "slot " << i;
    }
    // The skip and ad buttons carry their labels as first children.
    auto* reward = ui->winPanel->GetComponent<CheckReward>();
    // The CheckReward sits on the win panel itself and holds both buttons as objects, whose labels
    // are found by position, not by name.
    ASSERT_NE(reward, nullptr);
    for (GameObject* b : {reward->skipButton.get(), reward->watchAdsButton.get()}) {
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b->transform().GetChild(0)->gameObject().GetComponent<Text>(), nullptr);
    }
}

// Most fields are tested just for being set. Where two controllers must agree on one object, the
// pointers themselves are compared.
TEST_F(GameScene, EveryReferenceTheControllersUseIsSet) {
    auto* gm = FindObjectOfType<GameMaster>();
    ASSERT_NE(gm, nullptr);
    // Compared with the controller the fixture found, so a reference to some other UIController
    // would fail although it is set.
    EXPECT_EQ(gm->uiController.get(), ui);
    EXPECT_TRUE(gm->alliesController && gm->cameraController && gm->backgroundMover);
    // These three must sit on the GameMaster's own object; having them elsewhere in the scene is
    // not enough.
    EXPECT_NE(gm->gameObject().GetComponent<ThemesController>(), nullptr);
    EXPECT_NE(gm->gameObject().GetComponent<EndgameController>(), nullptr);
    EXPECT_NE(gm->gameObject().GetComponent<BloodFXDelayer>(), nullptr);
    auto* stats = FindObjectOfType<PlayerStats>();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->uIController.get(), ui);
    EXPECT_TRUE(stats->iconVideo && stats->iconCoin);
    auto* cam = FindObjectOfType<CameraController>();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->virtualCamera && cam->followingTarget && cam->alliesController);
    auto* level = FindObjectOfType<LevelController>();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->alliesController);
    // Checked on the scene as loaded and run for three frames: the level's object must already
    // have a child by then.
    ASSERT_GT(level->transform().childCount(), 0u) << "the permanent start ground";
    EXPECT_NE(FindObjectOfType<PoolEnemy>(), nullptr);
    EXPECT_NE(FindObjectOfType<PoolingBullet>(), nullptr);
    EXPECT_NE(FindObjectOfType<tolvo::sdk::MainThreadDispatcher>(), nullptr);
    EXPECT_NE(FindObjectOfType<RenderSettings>(), nullptr);

    // Each reference is turned into a bool beside its field name. The loop uses EXPECT, so one run
    // reports all the unset fields instead of stopping at the first.
    const std::pair<const char*, bool> uiFields[] = {
        {"menuUI", bool(ui->menuUI)},
        {"ingameUI", bool(ui->ingameUI)},
        {"settingOption", bool(ui->settingOption)},
        {"outfitMenu", bool(ui->outfitMenu)},
        {"winPanel", bool(ui->winPanel)},
        {"losePanel", bool(ui->losePanel)},
        {"bonusGiftPanel", bool(ui->bonusGiftPanel)},
        {"surpriseGift", bool(ui->surpriseGift)},
        {"chestRewardPanel", bool(ui->chestRewardPanel)},
        {"ratingPanel", bool(ui->ratingPanel)},
        {"panelStart", bool(ui->panelStart)},
        {"tutorial", bool(ui->tutorial)},
        {"levelDisplay", bool(ui->levelDisplay)},
        {"processLevelBar", bool(ui->processLevelBar)},
        {"keysDisplay", bool(ui->keysDisplay)},
        {"coinDisplay", bool(ui->coinDisplay)},
        {"coinDisplayShop", bool(ui->coinDisplayShop)},
        {"settingButton", bool(ui->settingButton)},
        {"outfitButton", bool(ui->outfitButton)},
        {"continueBtn", bool(ui->continueBtn)},
        {"noThanksBtn", bool(ui->noThanksBtn)},
        {"closeRatingPanelBtn", bool(ui->closeRatingPanelBtn)},
        {"notificationUpgradeATK", bool(ui->notificationUpgradeATK)},
        {"notificationUpgradeDEF", bool(ui->notificationUpgradeDEF)},
        {"notificationUpgradeCOIN", bool(ui->notificationUpgradeCOIN)},
        {"upgradeATKFX", bool(ui->upgradeATKFX)},
        {"upgradeDEFFX", bool(ui->upgradeDEFFX)},
        {"upgradeCOINFX", bool(ui->upgradeCOINFX)},
        {"btnSpawnAlly", bool(ui->btnSpawnAlly)},
    };
    for (const auto& [name, set] : uiFields) {
        EXPECT_TRUE(set) << "UIController." << name;
    }
    // The lose panel's retry and the continue and skip buttons of the gift, surprise and chest
    // panels.
    ASSERT_EQ(ui->backToMenuButton.size(), 7u);
    for (const auto& b : ui->backToMenuButton) {
        EXPECT_TRUE(b);
    }
    // The reward panels' own references, and the buttons the flow binds.
    auto* reward = ui->winPanel->GetComponent<CheckReward>();
    EXPECT_TRUE(reward->skipButton && reward->watchAdsButton && reward->continueButton &&
                reward->winTitle && reward->bonusCoinDisplay && reward->totalCoinDisplay &&
                reward->canvasGroup);
    // The win panel holds objects while the UIController holds components, so the comparison goes
    // through gameObject(). Both sides must mean the same button, or the flow would bind one and
    // the panel would show another.
    EXPECT_EQ(reward->continueButton.get(), &ui->continueBtn->gameObject());
    EXPECT_EQ(reward->skipButton.get(), &ui->noThanksBtn->gameObject());
    auto* lose = ui->losePanel->GetComponent<LosePanel>();
    ASSERT_NE(lose, nullptr);
    EXPECT_TRUE(lose->bonusCoinsText && lose->totalCoinsText && lose->canvasGroup);
}

// Every name of the sound table is listed on its player and has a clip file.
TEST_F(GameScene, EveryClipTheGameAsksForIsListedAndShipped) {
    // Works in two directions: the names written out here must be in the player's lists, and the
    // names in those lists must have a file. A listed clip without a file fails even if no name
    // here asks for it.
    auto* audio = FindObjectOfType<AudioManager>();
    ASSERT_NE(audio, nullptr);
    // Copied into sets for lookup by name. The two lists stay apart, so an effect listed under the
    // music does not count as found.
    const std::set<std::string> fx(audio->soundsFX.begin(), audio->soundsFX.end());
    const std::set<std::string> music(audio->musics.begin(), audio->musics.end());
    for (const char* name :
         {"Running", "BeforeTheFight", "FinishWinApplause", "FireworksApplause", "FillProgress"}) {
        EXPECT_TRUE(music.count(name)) << name << " on the music player";
    }
    for (const char* name :
         {"Upgrade",       "Death",         "Explosion",       "ExplosionWood", "ConnectAllies",
          "Boost",         "Jump",          "ButtonTrigger",   "KeyUP",         "CoinUP",
          "SurpriseBoxUP", "LoseWithLaugh", "winning",         "WinningBonus",  "PistolSound1",
          "PistolSound2",  "PistolSound3",  "RifleBurst",      "RifleBurst1",   "MachineGunSound",
          "ShotGunSound",  "MissileLaunch", "RocketExplosion", "OpenChest",     "Star Collect",
          "SkinSelect",    "UnlockSkin"}) {
        EXPECT_TRUE(fx.count(name)) << name << " on the effects player";
    }
    for (const auto* list : {&audio->soundsFX, &audio->musics}) {
        for (const std::string& name : *list) {
            // The file name is the clip name as it stands, with its case and spaces: "Star
            // Collect" needs sounds/Star Collect.wav.
            EXPECT_TRUE(fs::exists(fs::path(engine->assetsDir()) / "sounds" / (name + ".wav")))
                << name;
        }
    }
}

// The menu is what shows before any controller runs, and a press on the open
// track reaches the start area while the buttons keep their own presses.
TEST_F(GameScene, TheMenuShowsFirstAndPressesReachTheRightTargets) {
    // activeSelf reads the menu's own switch, while activeInHierarchy also needs the parents to be
    // on. The hint and the start area must therefore really be showing.
    EXPECT_TRUE(ui->menuUI->activeSelf());
    EXPECT_TRUE(ui->tutorial->activeInHierarchy());
    EXPECT_TRUE(ui->panelStart->gameObject().activeInHierarchy());
    // For these it does not matter whether the object itself or a parent is switched off, as long
    // as it does not show.
    for (GameObject* hidden :
         {ui->ingameUI.get(), ui->winPanel.get(), ui->losePanel.get(), ui->bonusGiftPanel.get(),
          ui->surpriseGift.get(), ui->chestRewardPanel.get(), ui->ratingPanel.get(),
          ui->settingOption.get(), ui->outfitMenu.get(), ui->btnSpawnAlly.get()}) {
        EXPECT_FALSE(hidden->activeInHierarchy()) << hidden->name;
    }
    UiSystem* uis = UiSystem::Current();
    // The layout is brought up to date before the rectangles are read, since the centres taken
    // from them are the points pressed below.
    uis->LayoutNow();
    auto centre = [](GameObject* go) {
        return go->GetComponent<RectTransform>()->GetScreenRect().center();
    };
    GameObject* start = &ui->panelStart->gameObject();
    struct Case {
        const char* name;
        Vec2 at;  // screen pixels, origin bottom left
        GameObject* expect;
    };
    // The first four points lie on the open track or on decoration that must let the press through
    // to the start area; the last two must stay with their own buttons. The fixed point is for the
    // default 540 by 960 screen: x 270 is half the width.
    const Case cases[] = {
        {"the track under the hint", Vec2(270, 560), start},
        {"the hand of the hint", centre(&ui->tutorial->transform().Find("Hand")->gameObject()),
         start},
        {"the level title", centre(&ui->levelDisplay->gameObject()), start},
        {"the coin counter", centre(&ui->coinDisplay->gameObject()), start},
        {"the settings button", centre(&ui->settingButton->gameObject()),
         &ui->settingButton->gameObject()},
        {"the outfit button", centre(&ui->outfitButton->gameObject()),
         &ui->outfitButton->gameObject()},
    };
    for (const Case& c : cases) {
        GameObject* hit = uis->Raycast(c.at);
        ASSERT_NE(hit, nullptr) << c.name;
        // The press goes to the hit object or the nearest ancestor with a button.
        Transform* t = &hit->transform();
        // Climbs from the hit object, which counts itself, until a ButtonController is found. With
        // none up to the root, t ends null and the case fails, as no case expects null. The start
        // area therefore needs a ButtonController of its own.
        while (t && !t->gameObject().GetComponent<ButtonController>()) {
            t = t->parent();
        }
        EXPECT_EQ(t ? &t->gameObject() : nullptr, c.expect) << c.name << " hit " << hit->name;
    }
    // A card is its own target: the disabled twin takes the press before the start area.
    GameObject* hit = uis->Raycast(centre(ui->upgradeATKbutton.get()));
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit, start);
}

// Phone, tall phone and tablet: the menu's parts stay on screen and apart.
TEST_F(GameScene, TheMenuFitsPhoneTallAndTabletScreens) {
    // Width over height is about 0.56, 0.46 and 0.75, so the menu is tried both narrower and wider
    // than the default shape.
    const std::pair<int, int> screens[] = {{540, 960}, {1080, 2340}, {1536, 2048}};
    for (auto [w, h] : screens) {
        // Replaces the engine, the scene and ui that SetUp made. The parts are collected inside
        // the loop for that reason: objects from the round before are gone.
        Load(w, h);
        UiSystem::Current()->LayoutNow();
        std::vector<std::pair<std::string, UiRect>> parts;
        auto add = [&](const char* name, GameObject* go) {
            parts.emplace_back(name, go->GetComponent<RectTransform>()->GetScreenRect());
        };
        add("title", &ui->levelDisplay->gameObject());
        // The parent is measured, as with the upgrade cards below, so the whole frame around the
        // counter has to fit and not just its text.
        add("coins", &ui->coinDisplay->transform().parent()->gameObject());
        add("keys", ui->keysDisplay.get());
        add("settings", &ui->settingButton->gameObject());
        add("outfits", &ui->outfitButton->gameObject());
        add("attack", &ui->upgradeATKbutton->transform().parent()->gameObject());
        add("defence", &ui->upgradeDEFbutton->transform().parent()->gameObject());
        add("coin harvest", &ui->upgradeCoinHavest->transform().parent()->gameObject());
        // Limits are inclusive: a part may touch the screen's edge. At 540 wide, x 500 with width
        // 40 ends at 540 and passes.
        for (const auto& [name, r] : parts) {
            EXPECT_GE(r.x, 0.0f) << w << "x" << h << " " << name;
            EXPECT_GE(r.y, 0.0f) << w << "x" << h << " " << name;
            EXPECT_LE(r.x + r.width, static_cast<float>(w)) << w << "x" << h << " " << name;
            EXPECT_LE(r.y + r.height, static_cast<float>(h)) << w << "x" << h << " " << name;
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            // Starting at i + 1 tests each pair once and no part against itself: eight parts make
            // 28 pairs.
            for (size_t j = i + 1; j < parts.size(); ++j) {
                const UiRect &a = parts[i].second, &b = parts[j].second;
                // Two rectangles overlap when their spans cross on both axes. The strict
                // comparison lets neighbours touch: spans 0 to 100 and 100 to 200 fail 100 < 100
                // and count as apart.
                bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                               b.y < a.y + a.height;
                EXPECT_FALSE(overlap) << w << "x" << h << ": " << parts[i].first << " and "
                                      << parts[j].first << " overlap";
            }
        }
    }
}

}  // namespace
