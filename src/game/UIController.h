#pragma once
// UIController: the screen layer. Owns the menu, in-run and end-of-run panels,
// opens and closes them in the game's order (writing the game state as it
// goes), fits them to the safe area, shows the key display and asks for the
// banner and interstitial ads at the fixed points of the flow.
//
// Panels are scene objects shown and hidden with SetActive; buttons are
// ButtonControllers whose press action is bound in Awake.
//
// Lifecycle: Awake registers Instance (the first one stays) and binds the
// buttons; Start fits the panels to the safe area, opens the menu and asks for
// the banner; Update runs the keyboard path (below); OnDestroy clears Instance.
//
// Flow: menu (OpenMenuUI) -> run (OpenIngameUI) -> lose panel (OnGameOver) or
// reward panel (OpenEndGamePanel) -> interstitial and bonus-gift panel
// (OpenBonusGiftWithAd / OpenBonusGift) -> surprise gift, chest panel or menu
// (OpenChestRewardUI).
//
// Keyboard (so the game plays without a mouse):
//   Enter   in the menu: starts a run as a press on the start area would
//           (refused during the start guard, isWait4NewPlay); on an end panel:
//           presses its primary button once it is shown: the reward panel's
//           continue button (after an ad reward) or its skip button, the back
//           button of the lose, bonus-gift, surprise-gift and chest panels.
//   Escape  settings or outfits: back to the menu; rating panel: closes it
//           (as its close button); an end panel: the same as Enter (the next
//           step of the flow).
//
// Scene wiring: a field left unset is skipped with one log line naming it;
// nothing here crashes on a scene that lacks a panel, a button or a
// singleton (GameMaster, PlayerStats, LevelController, EndgameController,
// AudioManager, AdsHelper).

#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

class ButtonController;
namespace tolvo::sdk {
class AdsHelper;
}

class UIController : public eng::Component {
    ENG_COMPONENT(UIController)

  public:
    static constexpr float kNewPlayGuardSeconds = 0.2f;
    // The tablet rule: screens less tall than this ratio get the tablet grid.
    static constexpr float kTabletRatio = 1.4f;
    // The upgrade card's shape (width : height).
    static constexpr float kCardWidth = 318.0f, kCardHeight = 408.0f;
    static constexpr const char* kLevelKey = "_level";
    static constexpr const char* kLevelDefault = "关卡";
    static constexpr const char* kBonusLevelText = "关卡奖金";
    static constexpr const char* kSkipTextWin = "不了,谢谢";
    static constexpr const char* kSkipTextLose = "TRY AGAIN";

    static inline eng::Ref<UIController> Instance;

    eng::Ref<eng::GameObject> menuUI;
    eng::Ref<eng::GameObject> ingameUI;
    eng::Ref<eng::GameObject> settingOption;
    eng::Ref<eng::GameObject> outfitMenu;
    eng::Ref<eng::GameObject> winPanel;
    eng::Ref<eng::GameObject> losePanel;
    eng::Ref<eng::GameObject> bonusGiftPanel;
    eng::Ref<eng::GameObject> surpriseGift;
    eng::Ref<eng::GameObject> chestRewardPanel;
    eng::Ref<eng::GameObject> ratingPanel;
    eng::Ref<ButtonController> panelStart;
    eng::Ref<eng::GameObject> tutorial;
    eng::Ref<eng::Text> levelDisplay;
    eng::Ref<eng::GameObject> processLevelBar;
    eng::Ref<eng::GameObject> keysDisplay;
    eng::Ref<eng::Text> coinDisplay;
    eng::Ref<eng::Text> coinDisplayShop;
    eng::Ref<ButtonController> settingButton;
    eng::Ref<ButtonController> outfitButton;
    eng::Ref<ButtonController> continueBtn;
    eng::Ref<ButtonController> noThanksBtn;
    std::vector<eng::Ref<ButtonController>> backToMenuButton;
    eng::Ref<ButtonController> closeRatingPanelBtn;
    eng::Ref<eng::GameObject> upgradeATKbutton;
    eng::Ref<eng::GameObject> upgradeDEFbutton;
    eng::Ref<eng::GameObject> upgradeCoinHavest;
    eng::Ref<eng::GameObject> upgradeATKbuttonDisable;
    eng::Ref<eng::GameObject> upgradeDEFbuttonDisable;
    eng::Ref<eng::GameObject> upgradeCoinbuttonDisable;
    eng::Ref<eng::GameObject> notificationUpgradeATK;
    eng::Ref<eng::GameObject> notificationUpgradeDEF;
    eng::Ref<eng::GameObject> notificationUpgradeCOIN;
    eng::Ref<eng::GameObject> upgradeATKFX;
    eng::Ref<eng::GameObject> upgradeDEFFX;
    eng::Ref<eng::GameObject> upgradeCOINFX;
    eng::Ref<eng::GameObject> btnSpawnAlly;
    // Optional close buttons of the settings and outfit panels (may be absent):
    // bound to CloseMenuPanel.
    eng::Ref<ButtonController> closeSettingBtn;
    eng::Ref<ButtonController> closeOutfitBtn;
    bool isWait4NewPlay = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OpenMenuUI(bool isStart = false);
    void OpenIngameUI();
    void OpenSettingOptions();
    void OpenOutfitMenu();
    void OnGameOver();
    void OpenEndGamePanel(bool isWin);
    void OpenBonusGiftWithAd();
    void OpenBonusGift();
    void aftershowfullendgame();
    void OpenChestRewardUI();
    void ContinueToWatchAd();
    void CloseRatingPanel();
    void DisplayCurrentKey();
    void setSafeArea();
    // Settings or outfits back to the menu, keeping the level as built.
    void CloseMenuPanel();

    // "<localised level word> <level>", or "关卡奖金" while a bonus map is due.
    static std::string LevelText();

  private:
    template <class T>
    T* Wired(const eng::Ref<T>& ref, const char* field) {
        T* p = ref.get();
        if (!p) {
            NoteMissing(field);
        }
        return p;
    }
    void NoteMissing(const std::string& what);
    void SetShown(const eng::Ref<eng::GameObject>& panel, const char* field, bool shown);
    void SetShown(const eng::Ref<ButtonController>& button, const char* field, bool shown);
    void SetLevelTextShown(bool shown);
    void Bind(const eng::Ref<ButtonController>& button, const char* field,
              void (UIController::*action)(), bool optional = false);
    void SetFog(float start, float end);
    bool FirstModuleIsBonusLevel() const;
    int CoinHarvestValue();
    eng::Routine WaitNewPlay();
    void OnEnterKey();
    void OnEscapeKey();
    // Presses the primary button of the open end panel; false when none is open.
    bool PressEndPanelButton();
    eng::Transform& UiRoot() const;
    tolvo::sdk::AdsHelper* Ads();

    std::set<std::string> missingLogged_;
    eng::RoutineHandle waitNewPlay_;
};
