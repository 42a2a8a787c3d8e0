/*
 * Constructing a GameScene starts an engine, replaces the analytics and attribution services,
 * applies the saved keys, builds ads, UI and world in that order, and steps one frame. A test then
 * moves time with Frames, Seconds or Tap and reads the results through the public pointers. The
 * clock, the services and LevelController::Instance are shared by the whole process, so one scene
 * must be gone before the next is built. The FixtureOptions helpers each change one aspect and
 * leave the other defaults.
 */
#pragma once
// A small game scene built in code: the game master (with themes and the
// end-game controller), the crowd with its hero, the follow-camera rig and its
// controller, the background, the level controller, the audio manager, the
// player's stats, the ads helper on a scripted adapter, and a 540 x 960 pixel
// UI canvas with the start area, tutorial hint, progress bar, coin texts and
// the three upgrade buttons laid out as the game addresses them.
//
// Objects are built switched off and switched on in scene order, so every
// Awake sees its references set. The engine runs headless on a temporary data
// folder with a manual clock; analytics and attribution are recorded.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "battle/EndgameController.h"
#include "battle/HeadHolderSlot.h"
#include "battle/HeroAnimator.h"
#include "battle/HeroEquipment.h"
#include "crowd/AlliesController.h"
#include "crowd/ButtonController.h"
#include "game/AudioManager.h"
#include "game/BackgroundMover.h"
#include "game/CameraController.h"
#include "game/GameMaster.h"
#include "game/PlayerStats.h"
#include "game/SoldierModel.h"
#include "game/UIController.h"
#include "level/LevelController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFollow.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "sdk/PrefsUtil.h"
#include "sdk/SdkFakes.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/AdsTestKit.h"
#include "ui/ThemesController.h"

namespace gametest {

using tolvo::sdk::PrefsUtil;

// The defaults give the screen size that the upgrade card positions are computed for.
struct FixtureOptions {
    int width = 540;
    int height = 960;
    // Writes saved keys before any component wakes (a returning player).
    std::function<void()> saved;
    // When false no ads helper is built and GameScene::adapter stays null.
    bool ads = true;
    // The data folder of an earlier run (a restart of the app); empty: a fresh one.
    std::string dataDir;
};

inline FixtureOptions WithSaved(std::function<void()> saved) {
    FixtureOptions o;
    o.saved = std::move(saved);
    return o;
}
inline FixtureOptions WithScreen(int width, int height) {
    FixtureOptions o;
    o.width = width;
    o.height = height;
    return o;
}
// Meant for a second scene that reads what an earlier one saved; the folder has to exist for as
// long as this scene runs.
inline FixtureOptions InDataDir(std::string dataDir) {
    FixtureOptions o;
    o.dataDir = std::move(dataDir);
    return o;
}

// The raw pointers are views into objects held by the engine and the services, so they are valid
// for the life of the scene and must not be deleted.
class GameScene {
  public:
    static constexpr float kDt = 1.0f / 60.0f;

    // Declared before the engine, so the folder object is destroyed after it.
    test::TempDir dir;
    eng::ManualClock clock{eng::UtcMs(2026, 3, 10, 12)};
    // Optional so that the constructor can set the clock and fill in the configuration first, and
    // the destructor can end the engine at a chosen moment.
    std::optional<eng::Engine> engine;
    eng::InputSystem* input = nullptr;
    eng::AudioSystem* audio = nullptr;
    sdktest::FakeEngineAnalytics* analytics = nullptr;
    sdktest::FakeAttribution* attribution = nullptr;
    // The scripted adapter writes here through a pointer. The destructor resets the engine in its
    // body, before this member goes away, so the pointer does not outlive the list.
    std::vector<std::string> adCalls;
    adstest::ScriptedAds* adapter = nullptr;

    GameMaster* master = nullptr;
    ThemesController* themes = nullptr;
    EndgameController* endgame = nullptr;
    AlliesController* crowd = nullptr;
    eng::GameObject* hero = nullptr;
    HeroEquipment* equipment = nullptr;
    HeadHolderSlot* headSlot = nullptr;
    CameraController* cameraController = nullptr;
    eng::CameraFollow* rig = nullptr;
    eng::GameObject* target = nullptr;
    BackgroundMover* background = nullptr;
    LevelController* levels = nullptr;
    AudioManager* audioManager = nullptr;
    PlayerStats* stats = nullptr;
    UIController* ui = nullptr;
    eng::UiImage* progressFill = nullptr;

    explicit GameScene(FixtureOptions options = {}) {
        // Set before the engine exists, so whatever reads the time during startup already gets the
        // manual clock.
        eng::Clock::SetCurrent(&clock);
        eng::EngineConfig cfg;
        cfg.dataDir = options.dataDir.empty() ? dir.str() : options.dataDir;
        cfg.screenWidth = options.width;
        cfg.screenHeight = options.height;
        engine.emplace(cfg);
        engine->AddSystem(std::make_unique<eng::UiSystem>());
        input = engine->AddSystem(std::make_unique<eng::InputSystem>());
        audio = engine->AddSystem(
            std::make_unique<eng::AudioSystem>(*engine, eng::AudioOptions{false, 16}));
        engine->AddSystem(std::make_unique<eng::RenderWorld>());
        auto& services = eng::Services::Current();
        services.engineAnalytics = std::make_unique<sdktest::FakeEngineAnalytics>();
        // The service owns the fake; this typed pointer is good until engineAnalytics is replaced.
        analytics = static_cast<sdktest::FakeEngineAnalytics*>(services.engineAnalytics.get());
        services.attribution = std::make_unique<sdktest::FakeAttribution>();
        attribution = static_cast<sdktest::FakeAttribution*>(services.attribution.get());
        engine->settings().Set("attribution_token_upgrade", "upg001");
        // Runs after the engine has its data folder and before any component is built, so
        // components find the saved keys when they wake. An empty function is skipped.
        if (options.saved) {
            options.saved();
        }
        if (options.ads) {
            BuildAds();
        }
        BuildUi();
        BuildWorld();
        engine->Step(kDt);  // the first frame: every Start
    }
    ~GameScene() {
        // BuildWorld sets this by hand, so it is cleared by hand; otherwise the next scene would
        // start with a level controller from a destroyed engine.
        LevelController::Instance = nullptr;
        // The engine goes while the manual clock is still current, so teardown code can still read
        // the time.
        engine.reset();
        // The clock is a member of this scene and must not stay current after it.
        eng::Clock::SetCurrent(nullptr);
    }
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    void Frames(int n) { engine->Run(n, kDt); }
    // Rounds to the nearest frame: 1.6 s becomes 96 frames even if the float division lands just
    // below 96, where truncation would give 95.
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

    // A press and release of the pointer at a top-left pixel, through the input system.
    void Tap(eng::Vec2 topLeft) {
        // Press and release get a frame each, so the input system sees the pointer go down before
        // it comes up. A tap therefore moves the game on by two frames.
        input->PointerDown(topLeft);
        engine->Step(kDt);
        input->PointerUp(topLeft);
        engine->Step(kDt);
    }
    void TapStartArea() { Tap(StartAreaAt()); }
    eng::Vec2 StartAreaAt() const {
        // On the default screen this is (270, 384), which is 576 up from the bottom: above the
        // tutorial box and the cards and below the progress bar, so nothing else built by BuildUi
        // covers it.
        return {engine->screenWidth() * 0.5f, engine->screenHeight() * 0.4f};
    }

    // Where the upgrade button of `stat` (0 attack, 1 defence, 2 coin) sits, top-left pixels.
    static eng::Vec2 UpgradeButtonAt(int stat) { return {90.0f + 180.0f * stat, 880.0f}; }

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& [name, params] : analytics->events) {
            names.push_back(name);
        }
        return names;
    }

    // A template module record for the level's current list.
    ItemMapModel* Module(int lenght, int posStart = 2) {
        // Made as a child of the level root but not added to any list; the caller puts the
        // returned module where the level looks for it.
        eng::GameObject* go = eng::GameObject::Create("Module", &levels->transform());
        // Switched off before the component is added, so the record never wakes.
        go->SetActive(false);
        auto* m = go->AddComponent<ItemMapModel>();
        m->lenght = lenght;
        m->posStart = posStart;
        return m;
    }

  private:
    // Components added to the result wait to wake until the caller switches the object on, which
    // leaves time to set their references.
    static eng::GameObject* Off(const std::string& name, eng::Transform* parent = nullptr) {
        eng::GameObject* go = eng::GameObject::Create(name, parent);
        go->SetActive(false);
        return go;
    }

    // A UI element anchored at the canvas's bottom left; `pos` its bottom-left corner.
    static eng::GameObject* Box(const std::string& name, eng::GameObject* parent, eng::Vec2 pos,
                                eng::Vec2 size) {
        eng::GameObject* go = eng::CreateUiObject(name, &parent->transform());
        auto* rt = go->GetComponent<eng::RectTransform>();
        // With both anchors on one point sizeDelta is the element's actual size, and the zero
        // pivot makes anchoredPosition its bottom-left corner.
        rt->anchorMin = rt->anchorMax = eng::Vec2(0.0f);
        rt->pivot = eng::Vec2(0.0f);
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }

    ButtonController* Button(eng::GameObject* go) {
        // The image gives the button an area that the pointer can hit.
        go->AddComponent<eng::UiImage>();
        return go->AddComponent<ButtonController>();
    }

    // An upgrade card: children 0 level text, 1 title, 2 art, 3 icon, 4 price.
    eng::GameObject* UpgradeCard(const std::string& name, eng::GameObject* parent, int stat,
                                 bool pressable) {
        // UpgradeButtonAt gives the card's centre measured from the top left, while Box wants the
        // bottom-left corner measured from the bottom. For stat 0 the centre (90, 880) becomes x =
        // 90 - 80 = 10 and y = 960 - 880 - 60 = 20. The 960 is the default screen height, so taps
        // computed by UpgradeButtonAt meet the cards at that height.
        eng::Vec2 at = UpgradeButtonAt(stat);
        eng::GameObject* card =
            Box(name, parent, {at.x - 80.0f, 960.0f - at.y - 60.0f}, {160, 120});
        if (pressable) {
            Button(card);
        } else {
            card->AddComponent<eng::UiImage>();
        }
        // The children are addressed by index, so the order in which these five are created
        // matters.
        Box("Level", card, {0, 90}, {160, 30})->AddComponent<eng::Text>();
        Box("Title", card, {0, 60}, {160, 30})->AddComponent<eng::Text>();
        // Art and icon are no raycast targets, so a press on them reaches the card's own image.
        Box("Art", card, {40, 30}, {80, 30})->AddComponent<eng::UiImage>()->raycastTarget = false;
        Box("Icon", card, {0, 0}, {30, 30})->AddComponent<eng::UiImage>()->raycastTarget = false;
        Box("Price", card, {30, 0}, {130, 30})->AddComponent<eng::Text>();
        return card;
    }

    // Builds the ads helper with one scripted adapter, so a test decides how each ad turns out.
    void BuildAds() {
        eng::GameObject* go = Off("Ads");
        auto* ads = go->AddComponent<tolvo::sdk::AdsHelper>();
        // With automatic loading off, at the start and after an ad closes, the calls in adCalls
        // come from what the game does.
        ads->isFullLoadStart = ads->isGiftLoadStart = false;
        ads->isFullLoadWhenClose = ads->isGiftLoadWhenClose = false;
        adapter = go->AddComponent<adstest::ScriptedAds>();
        adapter->adsType = 3;
        adapter->log = &adCalls;
        adapter->advhelper = ads;
        // The slot has to agree with the adapter's adsType of 3.
        ads->ads3 = adapter;
        go->SetActive(true);
    }

    void BuildUi() {
        eng::GameObject* canvas = Off("Canvas");
        canvas->AddComponent<eng::RectTransform>();
        // Keeps one canvas unit equal to one pixel, so the box coordinates below can be compared
        // with tap positions.
        canvas->AddComponent<eng::Canvas>()->scaleMode = eng::CanvasScaleMode::ConstantPixelSize;
        ui = canvas->AddComponent<UIController>();

        // The start area fills the screen; everything built after it is drawn over it.
        eng::GameObject* start = Box("PanelStart", canvas, {0, 0}, {0, 0});
        // Anchors from 0 to 1 with a zero sizeDelta stretch the area over the whole canvas at any
        // screen size.
        start->GetComponent<eng::RectTransform>()->anchorMax = eng::Vec2(1.0f);
        ui->panelStart = Button(start);
        ui->tutorial = Box("Tutorial", canvas, {200, 300}, {100, 100});
        eng::GameObject* bar = Box("ProgressBar", canvas, {70, 900}, {400, 20});
        eng::GameObject* fill = Box("Fill", bar, {0, 0}, {400, 20});
        progressFill = fill->AddComponent<eng::UiImage>();
        // A filled image shows progress through fillAmount, which starts empty on the next line.
        progressFill->type = eng::ImageType::Filled;
        progressFill->fillAmount = 0.0f;
        ui->processLevelBar = bar;
        ui->coinDisplay = Box("Coins", canvas, {380, 920}, {160, 40})->AddComponent<eng::Text>();
        ui->coinDisplayShop =
            Box("ShopCoins", canvas, {380, 880}, {160, 40})->AddComponent<eng::Text>();
        ui->btnSpawnAlly = Box("SpawnAlly", canvas, {220, 100}, {100, 60});
        ui->btnSpawnAlly->SetActive(false);

        // Each row points at the five UIController fields of one upgrade, so a single loop can
        // build and assign them. The rows must stay in stat order, because the index is also
        // passed on as the stat.
        struct Card {
            const char* name;
            eng::Ref<eng::GameObject>* button;
            eng::Ref<eng::GameObject>* twin;
            eng::Ref<eng::GameObject>* badge;
            eng::Ref<eng::GameObject>* fx;
        } cards[] = {{"ATK", &ui->upgradeATKbutton, &ui->upgradeATKbuttonDisable,
                      &ui->notificationUpgradeATK, &ui->upgradeATKFX},
                     {"DEF", &ui->upgradeDEFbutton, &ui->upgradeDEFbuttonDisable,
                      &ui->notificationUpgradeDEF, &ui->upgradeDEFFX},
                     {"COIN", &ui->upgradeCoinHavest, &ui->upgradeCoinbuttonDisable,
                      &ui->notificationUpgradeCOIN, &ui->upgradeCOINFX}};
        for (int i = 0; i < 3; ++i) {
            *cards[i].button = UpgradeCard(std::string("Upgrade") + cards[i].name, canvas, i, true);
            // The twin is drawn over the button and swallows presses on it.
            *cards[i].twin =
                UpgradeCard(std::string("Upgrade") + cards[i].name + "Disabled", canvas, i, false);
            // The badge sits in the card's top right corner: for stat 0 it covers x 150 to 170 and
            // y 120 to 140, where the card ends at 170 and 140. It is created after the twin and
            // so is drawn over both cards.
            eng::Vec2 at = UpgradeButtonAt(i);
            *cards[i].badge = Box(std::string("Badge") + cards[i].name, canvas,
                                  {at.x + 60.0f, 960.0f - at.y + 40.0f}, {20, 20});
            *cards[i].fx = Box(std::string("Fx") + cards[i].name, canvas,
                               {at.x - 80.0f, 960.0f - at.y - 60.0f}, {1, 1});
        }
        canvas->SetActive(true);
    }

    // Every root object is created switched off, all cross references are filled in, and the loop
    // at the end switches them on.
    void BuildWorld() {
        eng::GameObject* gm = Off("GameMaster");
        master = gm->AddComponent<GameMaster>();
        themes = gm->AddComponent<ThemesController>();
        endgame = gm->AddComponent<EndgameController>();

        eng::GameObject* crowdGo = Off("Crowd");
        crowd = crowdGo->AddComponent<AlliesController>();
        // Created switched on, but its parent is off, so the hero's components wake together with
        // the crowd.
        hero = eng::GameObject::Create("Main Player", &crowdGo->transform());
        // Must run before the slot lookup below, which searches the model built here.
        SoldierModel::Build(&hero->transform(), SoldierOptions{SoldierTeam::Ally, "Hero", false});
        hero->AddComponent<HeroAnimator>();
        equipment = hero->AddComponent<HeroEquipment>();
        // Pushed in HeroGuns order, so a gun's enum value is its index in both lists.
        for (int i = 0; i < kHeroGunCount; ++i) {
            equipment->classicGuns.push_back(
                eng::Mesh::Find(HeroGunMeshName(static_cast<HeroGuns>(i), false)));
            equipment->luxuryGuns.push_back(
                eng::Mesh::Find(HeroGunMeshName(static_cast<HeroGuns>(i), true)));
        }
        // The result is used without a null check, so this path has to match the hierarchy that
        // SoldierModel::Build makes.
        eng::Transform* slotT = hero->transform().Find("Model/Head/HeadHolderSlot");
        headSlot = slotT->gameObject().AddComponent<HeadHolderSlot>();
        // Head items start hidden under the slot; a test that wants another one has to add its
        // name here.
        for (const char* item : {"head1", "head12", "head3"}) {
            eng::GameObject::Create(item, slotT)->SetActive(false);
        }
        equipment->skill = headSlot;

        eng::GameObject* targetGo = Off("CameraTarget");
        target = targetGo;
        eng::GameObject* rigGo = Off("CameraRig");
        rig = rigGo->AddComponent<eng::CameraFollow>();
        rigGo->AddComponent<eng::Camera>();
        // The rig follows the target object rather than a soldier, so the camera controller steers
        // the view by moving the target.
        rig->follow = &targetGo->transform();
        eng::GameObject* camCtl = Off("CameraController");
        cameraController = camCtl->AddComponent<CameraController>();
        cameraController->virtualCamera = rig;
        cameraController->followingTarget = targetGo;
        cameraController->alliesController = crowd;

        eng::GameObject* bg = Off("Background");
        // The camera tests depend on this position: x 3 and y 20 stay fixed, and z 160 is the
        // distance kept ahead of the camera.
        bg->transform().SetPosition({3.0f, 20.0f, 160.0f});
        background = bg->AddComponent<BackgroundMover>();

        eng::GameObject* level = Off("LevelRoot");
        levels = level->AddComponent<LevelController>();
        // Only its module list is read here; it builds no track of its own.
        levels->SetEnabled(false);
        LevelController::Instance = levels;

        eng::GameObject* audioGo = Off("Audio");
        audioManager = audioGo->AddComponent<AudioManager>();
        // A name has to be on the list of its own player to be heard. These lists are shorter than
        // the game's full set, so a test that expects another sound must add it.
        audioManager->musics = {"Running", "BeforeTheFight", "FinishWinApplause",
                                "FireworksApplause", "FillProgress"};
        audioManager->soundsFX = {"Upgrade", "Death", "PistolSound1", "PistolSound2"};

        eng::GameObject* statsGo = Off("PlayerStats");
        stats = statsGo->AddComponent<PlayerStats>();
        stats->uIController = ui;
        // Two separate empty sprites, so a test can tell the coin icon from the video icon by
        // pointer.
        stats->iconCoin = std::make_shared<eng::Sprite>();
        stats->iconVideo = std::make_shared<eng::Sprite>();

        // The master and its partners refer to each other, so these links are made while all of
        // them are still off.
        master->uiController = ui;
        master->alliesController = crowd;
        master->cameraController = cameraController;
        master->backgroundMover = background;
        crowd->gameMaster = master;

        // The order here is the order of waking, with the master first and the player's stats
        // last. The canvas and the ads object are already on by now.
        for (eng::GameObject* go :
             {gm, crowdGo, targetGo, rigGo, camCtl, bg, level, audioGo, statsGo}) {
            go->SetActive(true);
        }
    }
};

}  // namespace gametest
