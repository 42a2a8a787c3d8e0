// Settings and rating: the sound and vibration switches are saved at once,
// survive a restart and act at once; the rating panel sends four or five
// stars to the store page and closes on any choice.

#include <gtest/gtest.h>

#include <optional>

#include "TempDir.h"
#include "crowd/ButtonController.h"
#include "game/GameMaster.h"
#include "game/UIController.h"
#include "game/UiTestKit.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/services/Services.h"
#include "platform/ui/UiSystem.h"
#include "sdk/PrefsUtil.h"
#include "sdk/SdkFakes.h"
#include "sdk/device/GameHelper.h"
#include "sdk/device/MainThreadDispatcher.h"
#include "ui/CollectionKit.h"
#include "ui/RattingPanel.h"
#include "ui/SettingsController.h"
#include "ui/StarButton.h"

using collectiontest::NamedSprite;
using tolvo::sdk::PrefsUtil;

namespace {

// The UI builders of UiWorld, for a fixture that owns its engine.
struct Build : uitest::UiWorld {
    using UiWorld::Box;
    using UiWorld::Label;
    using UiWorld::MakeButton;
    using UiWorld::Panel;
};

// A UI world that can restart on the same data folder (a new run of the app).
class SettingsTest : public ::testing::Test {
  protected:
    // Declared before the engine and so destroyed after it: the folder outlasts each engine that
    // uses it, which is also what lets a restart find the saved data.
    test::TempDir dir;
    // Optional, so that Start can end one engine and build the next inside a single test.
    std::optional<eng::Engine> engine;
    eng::InputSystem* input = nullptr;
    eng::GameObject* canvas = nullptr;
    GameMaster* master = nullptr;
    eng::GameObject* screen = nullptr;  // the settings screen (the panel)
    SettingsController* settings = nullptr;
    ButtonController *sound = nullptr, *vibration = nullptr, *rate = nullptr;
    eng::GameObject* rating = nullptr;

    SettingsTest() { Start(); }

    void Start() {
        // Ends the previous run before the next one is set up on the same folder. The pointers
        // kept in the fixture still refer to the old objects until they are assigned again below,
        // so Start has to rebuild all of them.
        engine.reset();
        engine.emplace(uitest::ConfigFor(dir));
        engine->AddSystem(std::make_unique<eng::UiSystem>(false));
        input = engine->AddSystem(std::make_unique<eng::InputSystem>());
        canvas = eng::GameObject::Create("Canvas");
        canvas->AddComponent<eng::RectTransform>();
        // With constant pixel size the layout units are screen pixels, so the positions below are
        // where the taps land.
        canvas->AddComponent<eng::Canvas>()->scaleMode = eng::CanvasScaleMode::ConstantPixelSize;
        eng::GameObject* gm = eng::GameObject::Create("GameMaster");
        master = gm->AddComponent<GameMaster>();
        GameMaster::Instance = master;
        screen = Build::Panel("SettingsPanel", canvas);
        // Hidden until OpenSettings, so that all the references of the controller are set before
        // it is first shown.
        screen->SetActive(false);
        eng::GameObject* content = Build::Panel("Content", screen);
        sound = Toggle("Sound", content, 600);
        vibration = Toggle("Vibration", content, 450);
        rate = Build::MakeButton("Rate", content, {170, 250}, {200, 80});
        rating = Build::Panel("RatingPanel", canvas);
        // The controller sits on the content, a child of the screen. Showing or hiding the screen
        // therefore opens or closes the settings.
        settings = content->AddComponent<SettingsController>();
        settings->onSprite = NamedSprite("ToggleOn");
        settings->offSprite = NamedSprite("ToggleOff");
        settings->audioButton = &sound->gameObject();
        settings->vibrationButton = &vibration->gameObject();
        settings->rattingButton = &rate->gameObject();
        settings->ratingPanel = rating;
        Frames();
    }
    // Child 0 an icon, child 1 the label.
    static ButtonController* Toggle(const std::string& name, eng::GameObject* parent, float y) {
        // The icon must be created before the label, since LabelOf looks for the text in child 1.
        eng::GameObject* go = Build::Box(name, parent, {300, y}, {160, 80});
        Build::Box(name + "Icon", go, {-80, 0}, {60, 60});
        Build::Label(name + "Label", go);
        return go->AddComponent<ButtonController>();
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine->Step(uitest::kDt);
        }
    }
    void Tap(const eng::GameObject& go) {
        // Something may just have been shown or moved, so the layout is brought up to date before
        // its rectangle is read.
        eng::UiSystem::Current()->LayoutNow();
        eng::UiRect r = go.GetComponent<eng::RectTransform>()->GetScreenRect();
        // The rectangle and the pointer measure height from opposite edges of the screen, so y is
        // flipped.
        eng::Vec2 at{r.center().x, static_cast<float>(engine->screenHeight()) - r.center().y};
        input->PointerDown(at);
        // Press and release fall in separate frames, so that the UI sees one after the other.
        Frames();
        input->PointerUp(at);
        Frames();
    }
    static std::string LabelOf(const ButtonController* b) {
        return b->transform().GetChild(1)->gameObject().GetComponent<eng::Text>()->text;
    }
    static std::string SpriteOf(const ButtonController* b) {
        return b->GetComponent<eng::UiImage>()->sprite->name;
    }
    void OpenSettings() {
        screen->SetActive(true);
        Frames();
    }
};

TEST_F(SettingsTest, SoundAndVibrationSwitchesAreSavedAtOnceAndSurviveARestart) {
    struct Step {
        bool tapSound, tapVibration;
        const char *soundLabel, *vibrationLabel;
        int musicSetting, vibrateSetting;
    };
    // The steps build on each other: each starts with the switches as the previous one saved them,
    // and the last returns both to on. The saved values are inverted, 0 for on and 1 for off; the
    // labels are the Chinese words for on (开) and off (关).
    const Step steps[] = {
        {false, false, "开", "开", 0, 0},  // a fresh install: both on
        {true, false, "关", "开", 1, 0},
        {false, true, "关", "关", 1, 1},
        {true, true, "开", "开", 0, 0},
    };
    for (const Step& s : steps) {
        OpenSettings();
        if (s.tapSound) {
            Tap(sound->gameObject());
        }
        if (s.tapVibration) {
            Tap(vibration->gameObject());
        }
        EXPECT_EQ(LabelOf(sound), s.soundLabel);
        EXPECT_EQ(LabelOf(vibration), s.vibrationLabel);
        EXPECT_EQ(PrefsUtil::MusicSetting.get(), s.musicSetting);
        // Read by its key from the preferences, so the check covers the stored value and not just
        // the label.
        EXPECT_EQ(PrefsUtil::Instance().getInt("key_config_vibrate", 0), s.vibrateSetting);
        EXPECT_EQ(master->isTurnOnAudio, s.musicSetting == 0) << "the game's sound follows at once";

        Start();  // a new run of the app on the same data
        // Set to on by hand, so that with sound saved as off the check after opening passes only
        // if the settings really apply the saved value.
        master->isTurnOnAudio = true;
        OpenSettings();
        EXPECT_EQ(LabelOf(sound), s.soundLabel) << "after the restart";
        EXPECT_EQ(LabelOf(vibration), s.vibrationLabel) << "after the restart";
        EXPECT_EQ(SpriteOf(sound), s.musicSetting == 0 ? "ToggleOn" : "ToggleOff");
        EXPECT_EQ(SpriteOf(vibration), s.vibrateSetting == 0 ? "ToggleOn" : "ToggleOff");
        EXPECT_EQ(master->isTurnOnAudio, s.musicSetting == 0) << "opening the settings applies it";
    }
}

TEST_F(SettingsTest, TheRateButtonOpensTheRatingPanelInPlaceOfTheSettings) {
    OpenSettings();
    EXPECT_FALSE(rating->activeSelf()) << "opening the settings hides the rating panel";
    // The panel swap goes both ways: opening the settings hid the rating panel, and this press
    // shows it and closes the settings screen.
    Tap(rate->gameObject());
    EXPECT_TRUE(rating->activeSelf());
    EXPECT_FALSE(screen->activeSelf());
}

// A rating panel with five stars, wired to a UI controller for its close button and to a fake
// device that records the pages it is asked to open.
class RatingTest : public collectiontest::CollectionWorld {
  protected:
    sdktest::FakeDevice* device = nullptr;
    eng::GameObject* panelObject = Panel("RatingPanel", canvas);
    RattingPanel* panel = nullptr;
    std::vector<eng::GameObject*> stars;
    ButtonController* submit = nullptr;
    ButtonController* close = nullptr;
    UIController* ui = nullptr;

    RatingTest() {
        auto d = std::make_unique<sdktest::FakeDevice>();
        // The pointer is taken before ownership moves to the services; the tests read the opened
        // pages through it later.
        device = d.get();
        eng::Services::Current().device = std::move(d);
        eng::GameObject* services = eng::GameObject::Create("Services");
        services->AddComponent<tolvo::sdk::MainThreadDispatcher>();
        services->AddComponent<tolvo::sdk::GameHelper>();
        panelObject->SetActive(false);
        panel = panelObject->AddComponent<RattingPanel>();
        eng::GameObject* row = Box("Stars", panelObject, {20, 500}, {500, 100}, false);
        for (int k = 0; k < 5; ++k) {
            eng::GameObject* star =
                Box("Star" + std::to_string(k + 1), row, {k * 100.0f, 0}, {90, 90});
            // Star ids count from 1 and the vector from 0: the star with id 4 is stars[3].
            star->AddComponent<StarButton>()->id = k + 1;
            // The filled image is child 0 of its star and starts hidden. Filled reads just this
            // child, so nothing may be added to the star before it.
            Box("Filled", star, {0, 0}, {90, 90}, false);
            stars.push_back(star);
            panel->stars.push_back(star);
        }
        submit = MakeButton("Submit", panelObject, {170, 300}, {200, 80});
        panel->submitBtn = submit;
        close = MakeButton("Close", panelObject, {440, 850}, {80, 80});
        eng::GameObject* uiObject = Panel("UI", canvas);
        // Inactive until the panel and the close button are assigned, so the controller wakes with
        // both in place.
        uiObject->SetActive(false);
        ui = uiObject->AddComponent<UIController>();
        ui->ratingPanel = panelObject;
        ui->closeRatingPanelBtn = close;
        uiObject->SetActive(true);
        Frames();
    }
    // Joins the fake device before the rest of the world is torn down, while the pointer is still
    // good.
    ~RatingTest() override { device->Join(); }
    std::vector<bool> Filled() const {
        std::vector<bool> out;
        for (eng::GameObject* s : stars) {
            out.push_back(s->transform().GetChild(0)->gameObject().activeSelf());
        }
        return out;
    }
};

TEST_F(RatingTest, FourOrFiveStarsGoToTheStorePageAnyChoiceClosesAndNoChoiceDoesNothing) {
    struct Case {
        int stars;
        bool store, closes;
    };
    // Four is the lowest rating that leads to the store. Submitting with no star chosen opens
    // nothing and leaves the panel up.
    const Case cases[] = {
        {0, false, false}, {1, false, true}, {3, false, true}, {4, true, true}, {5, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        // One device serves all the cases, so pages opened in an earlier one must not be counted
        // again.
        device->opened.clear();
        panelObject->SetActive(true);
        Frames();
        EXPECT_EQ(Filled(), std::vector<bool>(5, false)) << "an opening starts with no star";
        // With no star there is nothing to tap, and the index c.stars - 1 would wrap to a huge
        // value.
        if (c.stars > 0) {
            Tap(*stars[static_cast<size_t>(c.stars - 1)]);
        }
        std::vector<bool> filled(5, false);
        // A tap on one star fills it and all those before it: a choice of 3 gives three filled and
        // two empty.
        for (int k = 0; k < c.stars; ++k) {
            filled[static_cast<size_t>(k)] = true;
        }
        EXPECT_EQ(Filled(), filled);
        EXPECT_EQ(panel->currentStar, c.stars);
        Tap(submit->gameObject());
        EXPECT_EQ(!panelObject->activeSelf(), c.closes);
        EXPECT_EQ(device->opened.size(), c.store ? 1u : 0u);
        if (c.store) {
            EXPECT_EQ(device->opened[0], "market://details?id=com.tolvo.siegerun");
        }
        // The case without a choice leaves the panel open. Closing it here makes the next
        // activation a true opening, which is what clears the stars.
        panelObject->SetActive(false);
    }
}

TEST_F(RatingTest, AFewerStarTapAfterMoreRefillsOnlyThatMany) {
    panelObject->SetActive(true);
    Frames();
    Tap(*stars[4]);
    // Index 1 is the second star. Stars 3 to 5, filled by the first tap, must empty again, and the
    // submit must go by the later choice.
    Tap(*stars[1]);
    EXPECT_EQ(Filled(), (std::vector<bool>{true, true, false, false, false}));
    Tap(submit->gameObject());
    EXPECT_TRUE(device->opened.empty()) << "two stars stay in the game";
}

TEST_F(RatingTest, TheCloseButtonShowsOnlyWhenTheSavedSettingAllowsIt) {
    // The third round, allowed again after being refused, shows that the setting is read at each
    // opening and that a hidden button can come back.
    for (int allowed : {1, 0, 1}) {
        PrefsUtil::isShowBtnCloseRatePn = allowed;
        panelObject->SetActive(true);
        Frames();
        EXPECT_EQ(close->gameObject().activeSelf(), allowed == 1);
        panelObject->SetActive(false);
    }
}

}  // namespace
