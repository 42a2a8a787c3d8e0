/*
 * Moves the game between menu, play and end panels by switching scene objects on and off and
 * setting GameMaster::gameStates. Awake ties the buttons to methods, Start opens the menu, and
 * Update lets Enter and Escape do what those buttons do. After a battle the path leads from the
 * end panel, with or without an ad, to the bonus gift, on to OpenChestRewardUI and back to
 * OpenMenuUI, which prepares the next level. Scene references may be unset: the gap is logged and
 * that step is skipped.
 */
#include "game/UIController.h"

#include <algorithm>
#include <memory>

#include "battle/EndgameController.h"
#include "bonus/BonusLevelController.h"
#include "crowd/ButtonController.h"
#include "crowd/KeyDisplay.h"
#include "game/AudioManager.h"
#include "game/GameMaster.h"
#include "game/PlayerStats.h"
#include "level/LevelController.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "sdk/PrefsUtil.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/lang/MutilLanguage.h"
#include "sdk/remote/AnaLyticHelper.h"
#include "sdk/remote/AnalyticCommonParam.h"
#include "sdk/remote/CloudHelper.h"
#include "ui/CheckReward.h"
#include "ui/LosePanel.h"

ENG_REGISTER_COMPONENT(UIController, menuUI, ingameUI, settingOption, outfitMenu, winPanel,
                       losePanel, bonusGiftPanel, surpriseGift, chestRewardPanel, ratingPanel,
                       panelStart, tutorial, levelDisplay, processLevelBar, keysDisplay,
                       coinDisplay, coinDisplayShop, settingButton, outfitButton, continueBtn,
                       noThanksBtn, backToMenuButton, closeRatingPanelBtn, upgradeATKbutton,
                       upgradeDEFbutton, upgradeCoinHavest, upgradeATKbuttonDisable,
                       upgradeDEFbuttonDisable, upgradeCoinbuttonDisable, notificationUpgradeATK,
                       notificationUpgradeDEF, notificationUpgradeCOIN, upgradeATKFX, upgradeDEFFX,
                       upgradeCOINFX, btnSpawnAlly, closeSettingBtn, closeOutfitBtn, isWait4NewPlay)

// A field and its name, for the log line when the scene left it unset.
#define FIELD(f) f, #f

using tolvo::sdk::AD_State;
using tolvo::sdk::AdsHelper;
using tolvo::sdk::PrefsUtil;

namespace {

// Fog begins 10 units nearer on a bonus level and is full at the same distance.
constexpr float kMenuFogStart = 70.0f, kMenuFogEnd = 90.0f;
constexpr float kBonusFogStart = 60.0f, kBonusFogEnd = 90.0f;
// The banner: type 0 at position 1.
constexpr int kBannerType = 0, kBannerPosition = 1;
// Both the keys needed to open the chest panel and the number of slots DisplayCurrentKey fills.
constexpr int kChestKeys = 3;
constexpr int kShowRatingAnywayLevel = 7;

// -1 and anything above it count as due; -2 and below do not.
bool BonusMapDue() {
    return PrefsUtil::memIdxbonusMap >= -1;
}

// False for an unset or destroyed object, and also for an active panel whose parent is hidden.
bool IsShown(const eng::Ref<eng::GameObject>& go) {
    eng::GameObject* g = go.get();
    return g && g->activeInHierarchy();
}

// Searches depth first and returns the first match, so with duplicate names the earlier branch
// wins. The starting transform itself is not tested.
eng::Transform* FindDeep(eng::Transform& parent, std::string_view name) {
    for (eng::Transform* child : parent.children()) {
        if (child->gameObject().name == name) {
            return child;
        }
        if (eng::Transform* found = FindDeep(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Runs `then` once, on the first report that ends an interstitial's turn.
tolvo::sdk::AdCallBack OnceWhen(std::initializer_list<AD_State> states,
                                std::function<void()> then) {
    // The flag is shared because a std::function may be copied, and all copies must agree that the
    // turn is over. The states are copied into a vector because an initializer_list does not
    // outlive the call.
    auto done = std::make_shared<bool>(false);
    std::vector<AD_State> ends(states);
    return [done, ends, then = std::move(then)](AD_State state) {
        if (*done || std::find(ends.begin(), ends.end(), state) == ends.end()) {
            return;
        }
        *done = true;
        // The flag is already set here, so a report that arrives while `then` is still running is
        // ignored.
        then();
    };
}

}  // namespace

// --- lifecycle ---

void UIController::Awake() {
    // The first controller to wake keeps the Instance; a later one still binds its own buttons.
    if (!Instance) {
        Instance = this;
    }
    Bind(FIELD(settingButton), &UIController::OpenSettingOptions);
    Bind(FIELD(outfitButton), &UIController::OpenOutfitMenu);
    // The close buttons are optional, so a scene without them logs nothing.
    Bind(FIELD(closeRatingPanelBtn), &UIController::CloseRatingPanel, true);
    Bind(FIELD(noThanksBtn), &UIController::OpenBonusGiftWithAd);
    Bind(FIELD(continueBtn), &UIController::OpenBonusGift);
    Bind(FIELD(closeSettingBtn), &UIController::CloseMenuPanel, true);
    Bind(FIELD(closeOutfitBtn), &UIController::CloseMenuPanel, true);
    // The loop below would pass over an empty list in silence, so the gap is noted here.
    if (backToMenuButton.empty()) {
        NoteMissing("backToMenuButton");
    }
    for (const auto& button : backToMenuButton) {
        // Despite the name, these buttons don't go straight to the menu: OpenChestRewardUI may put
        // the surprise gift or the chest panel in between.
        Bind(button, "backToMenuButton", &UIController::OpenChestRewardUI);
    }
}

void UIController::Start() {
    setSafeArea();
    OpenMenuUI(true);
    if (AdsHelper* ads = Ads()) {
        ads->showBanner(kBannerType, kBannerPosition);
    }
}

void UIController::Update() {
    if (eng::Input::GetKeyDown(eng::Key::Enter)) {
        OnEnterKey();
    } else if (eng::Input::GetKeyDown(eng::Key::Escape)) {
        OnEscapeKey();
    }
}

// Clears Instance only if it is this object, so destroying a second controller leaves the first
// one reachable.
void UIController::OnDestroy() {
    if (Instance.get() == this) {
        Instance = nullptr;
    }
}

// --- the flow ---

void UIController::OpenMenuUI(bool isStart) {
    // Callers pass true when the level on stage can stay as it is (at startup, or when settings or
    // outfits close) and false when a fresh one must be prepared. Fog is reset each time because a
    // bonus level may have changed it.
    SetFog(kMenuFogStart, kMenuFogEnd);

    SetShown(FIELD(panelStart), true);
    GameMaster::gameStates = GameStates::MENU;
    SetLevelTextShown(true);
    if (eng::Text* level = Wired(FIELD(levelDisplay))) {
        level->text = LevelText();
    }

    SetShown(FIELD(outfitMenu), false);
    SetShown(FIELD(settingOption), false);
    SetShown(FIELD(btnSpawnAlly), false);
    SetShown(FIELD(menuUI), true);
    SetShown(FIELD(chestRewardPanel), false);
    SetShown(FIELD(ingameUI), false);
    SetShown(FIELD(winPanel), false);
    SetShown(FIELD(losePanel), false);
    SetShown(FIELD(bonusGiftPanel), false);
    SetShown(FIELD(surpriseGift), false);

    // Saves on every return to the menu, before the display is refreshed.
    if (PlayerStats* stats = Wired(PlayerStats::Instance, "PlayerStats")) {
        stats->SaveData();
        stats->UpdateDisplay();
    }

    // The rating panel opens once, at one of the two configured levels; reaching
    // level 7 in the menu counts as shown (so the default levels 15 and 25 never open it).
    const int level = PrefsUtil::Level;
    if ((level == PrefsUtil::levelShowRating1 || level == PrefsUtil::levelShowRating2) &&
        PrefsUtil::isShowRate == 0) {
        PrefsUtil::isShowRate = 1;
        SetShown(FIELD(ratingPanel), true);
    }
    // Comes after the check above, so if 7 is itself a configured level the panel still opens once
    // before the flag shuts it off.
    if (level == kShowRatingAnywayLevel) {
        PrefsUtil::isShowRate = 1;
    }

    if (!isStart) {
        if (EndgameController* endgame = Wired(EndgameController::Instance, "EndgameController")) {
            endgame->SetCurrentState(EndgameStates::None);
        }
        if (LevelController* levels = Wired(LevelController::Instance, "LevelController")) {
            levels->Prepe4Play();
        }
        if (GameMaster* master = Wired(GameMaster::Instance, "GameMaster")) {
            master->Reset();
        }
        // Blocks Enter from starting the new level for a moment. The previous timer has to be
        // stopped first, or it would lift the guard early when the menu opens twice in quick
        // succession.
        isWait4NewPlay = true;
        StopRoutine(waitNewPlay_);
        waitNewPlay_ = StartRoutine(WaitNewPlay());
    }

    // A bonus level starts without a press on the start area.
    if (BonusMapDue() && FirstModuleIsBonusLevel()) {
        SetFog(kBonusFogStart, kBonusFogEnd);
        SetShown(FIELD(btnSpawnAlly), true);
        OpenIngameUI();
    }
}

eng::Routine UIController::WaitNewPlay() {
    co_await eng::Seconds(kNewPlayGuardSeconds);
    isWait4NewPlay = false;
}

// Leaves the fog and btnSpawnAlly alone; OpenMenuUI sets those for a bonus level before it calls
// this.
void UIController::OpenIngameUI() {
    DisplayCurrentKey();
    GameMaster::gameStates = GameStates::INGAME;
    SetShown(FIELD(outfitMenu), false);
    SetShown(FIELD(settingOption), false);
    SetShown(FIELD(menuUI), false);
    SetShown(FIELD(ingameUI), true);
    SetLevelTextShown(!BonusMapDue());
}

// The state leaves MENU although no battle runs, which keeps OnEnterKey from starting a level
// behind the panel. CloseMenuPanel restores it through OpenMenuUI.
void UIController::OpenSettingOptions() {
    GameMaster::gameStates = GameStates::INGAME;
    SetShown(FIELD(settingOption), true);
    SetShown(FIELD(menuUI), false);
    SetShown(FIELD(ingameUI), false);
}

void UIController::OpenOutfitMenu() {
    GameMaster::gameStates = GameStates::INGAME;
    SetLevelTextShown(false);
    SetShown(FIELD(menuUI), false);
    SetShown(FIELD(ingameUI), false);
    SetShown(FIELD(outfitMenu), true);
}

// Passing true keeps the prepared level, so a look at settings or outfits doesn't reset it.
void UIController::CloseMenuPanel() {
    OpenMenuUI(true);
}

void UIController::OnGameOver() {
    if (AudioManager* audio = Wired(AudioManager::Instance, "AudioManager")) {
        audio->Stop("Running");
    }
    if (EndgameController* endgame = Wired(EndgameController::Instance, "EndgameController")) {
        endgame->SetCurrentState(EndgameStates::Lose);
    }
    if (eng::GameObject* panel = Wired(FIELD(losePanel))) {
        if (LosePanel* lose = panel->GetComponent<LosePanel>()) {
            // Amounts are set before the panel is activated, so it never appears with old ones.
            lose->SetReward(CoinHarvestValue(), 100);
        } else {
            NoteMissing("LosePanel on losePanel");
        }
        panel->SetActive(true);
    }
    using tolvo::sdk::AnalyticCommonParam;
    using tolvo::sdk::AnaLyticHelper;
    // Counted and reported even when the panel is missing from the scene. The parameter's key is
    // Chinese for "level".
    AnalyticCommonParam::levelLose = AnalyticCommonParam::levelLose + 1;
    AnaLyticHelper::AttributionLog(AnaLyticHelper::Token(AnaLyticHelper::kLose),
                                   {{"关卡", std::to_string(PrefsUtil::Level.get())}});
}

// Serves both outcomes with winPanel: a loss hides the title, changes the skip label and passes
// 100 instead of 200 to SetReward. The flag and the log event come before the panel check, so they
// happen even without a panel.
void UIController::OpenEndGamePanel(bool isWin) {
    if (GameMaster* master = Wired(GameMaster::Instance, "GameMaster")) {
        master->isPlayNewGame = true;
    }
    tolvo::sdk::CloudHelper::logEvent(
        GameMaster::LevelEventName(PrefsUtil::Level, isWin ? "win" : "lose"));
    eng::GameObject* panel = Wired(FIELD(winPanel));
    if (!panel) {
        return;
    }
    if (CheckReward* reward = panel->GetComponent<CheckReward>()) {
        if (eng::GameObject* title = reward->winTitle.get()) {
            title->SetActive(isWin);
        }
        if (eng::GameObject* skip = reward->skipButton.get()) {
            // The label is expected on the button's first child; GetChild(0) needs this check when
            // there is none.
            if (skip->transform().childCount() > 0) {
                if (auto* label =
                        skip->transform().GetChild(0)->gameObject().GetComponent<eng::Text>()) {
                    label->text = isWin ? kSkipTextWin : kSkipTextLose;
                }
            }
            skip->SetActive(true);
        }
        reward->SetReward(CoinHarvestValue(), isWin ? 200 : 100);
    } else {
        NoteMissing("CheckReward on winPanel");
    }
    panel->SetActive(true);
}

// Shows the bonus gift after an interstitial. The callback holds a Ref instead of `this`, because
// the ad may end after this controller is destroyed.
void UIController::OpenBonusGiftWithAd() {
    AdsHelper* ads = Ads();
    auto self = eng::Ref<UIController>(this);
    // A failed show ends the ad's turn too, so the flow never stalls on it.
    auto next = OnceWhen({tolvo::sdk::AD_CLOSE, tolvo::sdk::AD_SHOW_FAIL}, [self] {
        if (UIController* ui = self.get()) {
            ui->aftershowfullendgame();
        }
    });
    // With no ads object, or when showFull returns false, the gift opens at once instead of
    // waiting for a report.
    if (!ads || !ads->showFull(false, PrefsUtil::Level - 1, true, next)) {
        aftershowfullendgame();
    }
}

void UIController::OpenBonusGift() {
    aftershowfullendgame();
}

// Where the paths with and without an ad meet. It only hides and shows panels, so running it twice
// does no harm.
void UIController::aftershowfullendgame() {
    if (AudioManager* audio = Wired(AudioManager::Instance, "AudioManager")) {
        audio->Stop("FireworksApplause");
    }
    SetShown(FIELD(outfitMenu), false);
    SetShown(FIELD(settingOption), false);
    SetShown(FIELD(menuUI), false);
    SetShown(FIELD(losePanel), false);
    SetShown(FIELD(winPanel), false);
    SetShown(FIELD(ingameUI), false);
    SetShown(FIELD(bonusGiftPanel), true);
}

// Picks one next step: surprise gift, chest panel or menu. It can be entered again from the gift's
// own button, so with a gift pending and 3 keys the first call shows the gift and the second the
// chest; with 2 keys the second opens the menu.
void UIController::OpenChestRewardUI() {
    GameMaster::gameStates = GameStates::ENDGAME;
    SetShown(FIELD(ingameUI), false);
    SetShown(FIELD(losePanel), false);
    SetShown(FIELD(winPanel), false);
    SetShown(FIELD(bonusGiftPanel), false);
    SetShown(FIELD(surpriseGift), false);

    PlayerStats* stats = Wired(PlayerStats::Instance, "PlayerStats");
    // The flag is cleared before the gift is shown; left at 1, every later call would stop here
    // and the menu would never be reached.
    if (stats && stats->currentSurpriseGift == 1) {
        stats->currentSurpriseGift = 0;
        SetShown(FIELD(surpriseGift), true);
        return;
    }
    // Missing stats lead to the menu too, so the player is never left without a panel.
    if (!stats || stats->currentKeys < kChestKeys) {
        OpenMenuUI(false);
    } else {
        SetShown(FIELD(chestRewardPanel), true);
    }
}

// Unlike OpenBonusGiftWithAd, this also accepts AD_SHOW, so the menu is prepared while the ad
// covers the screen. OnceWhen swallows the AD_CLOSE that follows, which would otherwise reset the
// level a second time.
void UIController::ContinueToWatchAd() {
    AdsHelper* ads = Ads();
    auto self = eng::Ref<UIController>(this);
    auto back =
        OnceWhen({tolvo::sdk::AD_SHOW, tolvo::sdk::AD_CLOSE, tolvo::sdk::AD_SHOW_FAIL}, [self] {
            if (UIController* ui = self.get()) {
                ui->OpenMenuUI(false);
            }
        });
    if (!ads || !ads->showFull(false, PrefsUtil::Level - 1, true, back)) {
        OpenMenuUI(false);
    }
}

// OpenMenuUI set isShowRate when it opened the panel, so calling it again doesn't bring the panel
// back. Passing false also prepares the level anew and restarts the Enter guard.
void UIController::CloseRatingPanel() {
    SetShown(FIELD(ratingPanel), false);
    OpenMenuUI(false);
}

void UIController::DisplayCurrentKey() {
    PlayerStats* stats = Wired(PlayerStats::Instance, "PlayerStats");
    eng::GameObject* row = Wired(FIELD(keysDisplay));
    if (!stats || !row) {
        return;
    }
    const int keys = stats->currentKeys;
    if (keys < 0 || keys > kChestKeys) {
        return;  // not a count the row can show
    }
    const auto& slots = row->transform().children();
    // Bounded by both the row's children and the key count, so extra children are left alone. With
    // 2 keys, slots 0 and 1 show a key and slot 2 is empty.
    for (size_t i = 0; i < slots.size() && i < static_cast<size_t>(kChestKeys); ++i) {
        KeyDisplay* slot = slots[i]->gameObject().GetComponent<KeyDisplay>();
        if (!slot) {
            NoteMissing("KeyDisplay on key slot " + std::to_string(i + 1));
            continue;
        }
        if (static_cast<int>(i) < keys) {
            slot->SetImageKey();
        } else {
            slot->SetEmpty();
        }
    }
}

// Lowers the top of three panels below a notch and, on squat screens, resizes the upgrade cards.
// Start runs it once, before the menu opens.
void UIController::setSafeArea() {
    eng::Engine& engine = eng::Engine::Current();
    const float width = static_cast<float>(engine.screenWidth());
    const float height = static_cast<float>(engine.screenHeight());
    // Both sizes are used in the ratio further down, so a zero width must not get past here.
    if (width <= 0.0f || height <= 0.0f) {
        return;
    }
    eng::Transform& root = UiRoot();
    const eng::Canvas* canvas = root.gameObject().GetComponent<eng::Canvas>();
    // Screen pixels to the canvas units that anchored positions and sizes are in.
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const eng::ScreenRect safe = engine.safeArea();
    // The strip above the safe area, in canvas units. On a 2400 pixel high screen whose safe area
    // ends at 2300, a scale of 2 gives 50; the panels then get position -25 and size -50.
    // Shrinking about the middle takes 25 off each end and the shift moves both down 25, which
    // assumes a stretched panel with a centered pivot.
    const float cut = std::max(0.0f, height - (safe.y + safe.height)) / scale;
    for (const char* path : {"OutfitMenu/Panel", "MainMenu", "EndgameUI"}) {
        eng::Transform* panel = root.Find(path);
        auto* rect = panel ? panel->gameObject().GetComponent<eng::RectTransform>() : nullptr;
        if (!rect) {
            NoteMissing(std::string("UI root child ") + path);
            continue;
        }
        // The top edge comes down by the cut; the bottom stays on the screen's edge.
        rect->anchoredPosition = eng::Vec2(0.0f, -cut / 2.0f);
        rect->sizeDelta = eng::Vec2(0.0f, -cut);
    }

    // Tall, phone-shaped screens keep the cell size from the scene.
    if (height / width >= kTabletRatio) {
        return;
    }
    eng::Transform* menu = root.Find("MainMenu");
    eng::Transform* group = menu ? FindDeep(*menu, "GroupBtUpdate") : nullptr;
    auto* grid = group ? group->gameObject().GetComponent<eng::GridLayoutGroup>() : nullptr;
    auto* rect = group ? group->gameObject().GetComponent<eng::RectTransform>() : nullptr;
    if (!grid || !rect) {
        NoteMissing("GridLayoutGroup GroupBtUpdate in MainMenu");
        return;
    }
    // Cells as tall as the group's share of the height on a phone-shaped screen.
    const float cell = (rect->anchorMax.y - rect->anchorMin.y) * height / (height / width) / scale;
    // The height cancels out above, leaving share times width over scale: a share of 0.2 on 1536
    // by 2048 pixels at scale 2 gives 153.6. Equal anchors give 0, which would make the cards
    // vanish.
    if (cell <= 0.0f) {
        eng::Log::Warn("ui controller: GroupBtUpdate has no anchored height; its cells stay {}x{}",
                       grid->cellSize.x, grid->cellSize.y);
        return;
    }
    // The width follows from the height, so the cards keep their proportions.
    grid->cellSize = eng::Vec2(cell * kCardWidth / kCardHeight, cell);
}

// --- text ---

std::string UIController::LevelText() {
    // A due bonus map replaces the number with a fixed text, even if the first module isn't a
    // bonus level.
    if (BonusMapDue()) {
        return kBonusLevelText;
    }
    const std::string word = tolvo::sdk::MutilLanguage::Instance().getStringWithKey(
        kLevelKey, tolvo::sdk::StateCapText::FirstCap, kLevelDefault);
    return word + " " + std::to_string(PrefsUtil::Level.get());
}

// --- keyboard ---

void UIController::OnEnterKey() {
    if (IsShown(ratingPanel)) {
        return;  // stars are picked with the pointer; Escape closes the panel
    }
    // End panels come before the start button, and an open one uses up the key even when nothing
    // could be pressed.
    if (PressEndPanelButton()) {
        return;
    }
    ButtonController* start = panelStart.get();
    // Every condition matters: the state excludes settings and outfits, and the guard flag
    // excludes the moments after a new level was prepared.
    if (GameMaster::gameStates == GameStates::MENU && IsShown(menuUI) && !isWait4NewPlay && start) {
        start->Press();
    }
}

// Closes the topmost thing first. During play, with no panel open, it does nothing.
void UIController::OnEscapeKey() {
    if (IsShown(ratingPanel)) {
        CloseRatingPanel();
        return;
    }
    if (IsShown(settingOption) || IsShown(outfitMenu)) {
        CloseMenuPanel();
        return;
    }
    PressEndPanelButton();
}

// Returns whether an end panel is open, not whether a button was pressed. The first shown panel
// decides, and those after it in the list are not looked at.
bool UIController::PressEndPanelButton() {
    // Topmost first; only one of them is normally open.
    for (const eng::Ref<eng::GameObject>* panel :
         {&surpriseGift, &chestRewardPanel, &bonusGiftPanel, &winPanel, &losePanel}) {
        if (!IsShown(*panel)) {
            continue;
        }
        const eng::Transform& within = panel->get()->transform();
        // continueBtn is tried before noThanksBtn, so if both are up in the panel, the key takes
        // the path without an ad.
        std::vector<ButtonController*> candidates{continueBtn.get(), noThanksBtn.get()};
        for (const auto& back : backToMenuButton) {
            candidates.push_back(back.get());
        }
        for (ButtonController* button : candidates) {
            // The candidates belong to different panels, so a button counts only if it lies inside
            // the open one and can be used now.
            if (button && button->isActiveAndEnabled() && button->transform().IsChildOf(within)) {
                button->Press();
                return true;
            }
        }
        return true;  // its button is not up yet (the reward panel's 4 s): the key waits
    }
    return false;
}

// --- helpers ---

void UIController::NoteMissing(const std::string& what) {
    // insert reports true only for a new entry, so each gap is logged once however often the
    // panels are switched.
    if (missingLogged_.insert(what).second) {
        eng::Log::Warn("ui controller: {} is not in the scene; that part of the UI is skipped",
                       what);
    }
}

void UIController::SetShown(const eng::Ref<eng::GameObject>& panel, const char* field, bool shown) {
    if (eng::GameObject* g = Wired(panel, field)) {
        g->SetActive(shown);
    }
}

// A button reference is a component, so this overload switches the object that carries it.
void UIController::SetShown(const eng::Ref<ButtonController>& button, const char* field,
                            bool shown) {
    if (ButtonController* b = Wired(button, field)) {
        b->gameObject().SetActive(shown);
    }
}

void UIController::SetLevelTextShown(bool shown) {
    if (eng::Text* text = Wired(FIELD(levelDisplay))) {
        text->gameObject().SetActive(shown);
    }
}

// Replaces the button's CallFunc. The lambda checks a Ref on each press, so a button that outlives
// this controller does nothing.
void UIController::Bind(const eng::Ref<ButtonController>& button, const char* field,
                        void (UIController::*action)(), bool optional) {
    // An optional button is read directly, which bypasses the log line for an unset field.
    ButtonController* b = optional ? button.get() : Wired(button, field);
    if (!b) {
        return;
    }
    b->CallFunc = [self = eng::Ref<UIController>(this), action] {
        if (UIController* ui = self.get()) {
            (ui->*action)();
        }
    };
}

void UIController::SetFog(float start, float end) {
    // The scene's settings are preferred over the render world, so a later Apply there repeats
    // these distances instead of overwriting them with old ones.
    eng::RenderSettings* look = gameObject().scene().FindObjectOfType<eng::RenderSettings>();
    if (!look) {
        // No look in the scene: the fog goes to the render world directly.
        if (eng::RenderWorld* world = eng::RenderWorld::Current()) {
            world->fog.enabled = true;
            world->fog.start = start;
            world->fog.end = end;
        }
        return;
    }
    look->fog = true;
    look->fogStart = start;
    look->fogEnd = end;
    // Has to follow the three assignments, since it is what puts them into effect.
    look->Apply();
}

// An unset controller, an empty list and a dead first entry all count as no bonus level, so the
// menu stays open.
bool UIController::FirstModuleIsBonusLevel() const {
    const LevelController* levels = LevelController::Instance.get();
    if (!levels || levels->listCurr.empty()) {
        return false;
    }
    const ItemMapModel* first = levels->listCurr.front().get();
    return first && first->GetComponent<BonusLevelController>() != nullptr;
}

// Without PlayerStats the amount is 50 per saved level: level 3 gives 150, and a level of 0 or
// below counts as 1 and gives 50.
int UIController::CoinHarvestValue() {
    if (PlayerStats* stats = Wired(PlayerStats::Instance, "PlayerStats")) {
        return stats->playerCoinHavest.value;
    }
    // The value PlayerStats would compute from the saved level.
    return 50 * std::max(1, PrefsUtil::CoinHavestLevel.get());
}

// May return null; callers must then carry on without an ad.
tolvo::sdk::AdsHelper* UIController::Ads() {
    AdsHelper* ads = AdsHelper::Instance();
    if (!ads) {
        NoteMissing("AdsHelper");
    }
    return ads;
}

eng::Transform& UIController::UiRoot() const {
    // The outermost canvas above the menu (or above this controller).
    eng::GameObject* from = menuUI.get() ? menuUI.get() : &gameObject();
    // The walk goes all the way up and keeps overwriting root, so the last canvas found, the
    // outermost, wins over nested ones. setSafeArea needs that one for its scale and for its child
    // paths. With no canvas at all, the topmost transform is used.
    eng::Transform* root = nullptr;
    for (eng::Transform* t = &from->transform(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<eng::Canvas>()) {
            root = t;
        }
    }
    return root ? *root : from->transform().root();
}
