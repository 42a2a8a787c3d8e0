#pragma once
// UIController: the screen layer. Owns the menu, in-run and end-of-run panels,
// opens and closes them in the game's order (writing the game state as it
// goes), fits them to the safe area, shows the key display and asks for the
// banner and interstitial ads at the fixed points of the flow.
//
// Panels are scene objects shown and hidden with SetActive; buttons are
// ButtonControllers whose press action is bound in Awake.

#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

class ButtonController;

class UIController : public eng::Component {
    ENG_COMPONENT(UIController)

  public:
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
};
