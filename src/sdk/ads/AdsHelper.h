#pragma once
// AdsHelper: the one entry point through which the game asks for ads —
// interstitials ("full"), rewarded videos ("gift"), banners and native ads.
//
// It holds up to seven network adapters (slots by network key: 0, 10, 1, 2,
// 3 = mediation, 4, 5) and decides, from the ads rules in force (ObjectAdsCf,
// chosen by the player's country), which adapter to ask in which order and
// whether an ad may be shown at all:
//   - no interstitial below `fullLevelStart`;
//   - an interstitial only at every n-th opportunity (n from the level rules);
//   - at least `fullDeltatime` / `giftDeltatime` between two ads of a kind;
//   - at most `fullTotalOfday` / `giftTotalOfday` per calendar day; the day's
//     counters reset at start-up when the date has changed since the last reset.
// Times come from eng::Clock::Current() (milliseconds since 1970 UTC).
//
// Lifecycle: Awake registers the adapters, loads the stored rules and runs the
// daily reset; Start builds the adapter lists and runs the start-up preloads.
// The first AdsHelper is the instance; a second destroys its own object.
// Main thread only; adapters deliver every report on the main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "sdk/ads/AD_State.h"
#include "sdk/ads/AdsBase.h"
#include "sdk/ads/ObjectAdsCf.h"

namespace eng {
class Button;
}

namespace tolvo::sdk {

class AdsHelper : public eng::Component {
    ENG_COMPONENT(AdsHelper)

  public:
    static constexpr int LowPoint4LogVipAds = 15;
    static constexpr int StepPoint4LogVipAds = 5;

    // The instance, or null before one woke (or after it was destroyed).
    static AdsHelper* Instance();

    // --- adapter slots (scene settings; empty slots are not registered) ---
    eng::Ref<AdsBase> ads0, ads10, ads1, ads2, ads3, ads4, ads5;
    // --- scene settings ---
    bool isFullLoadStart = true;
    bool isFullLoadWhenClose = true;
    bool isGiftLoadStart = true;
    bool isGiftLoadWhenClose = true;

    std::map<int, eng::Ref<AdsBase>> listAds;
    std::shared_ptr<ObjectAdsCf> currConfig;

    std::vector<eng::Ref<AdsBase>> listStepShowBNCircle, listStepShowBNRe;
    std::vector<eng::Ref<AdsBase>> listStepShowFullCircle, listStepShowFullRe;
    std::vector<eng::Ref<AdsBase>> listStepShowGiftCircle, listStepShowGiftRe;
    std::vector<eng::Ref<AdsBase>> listStepShowNative;

    // Pass states: position, phase (0 rotation, 1 fallback), attempts left, and
    // the rotation position that survives between requests.
    int idxBNLoad = 0, stepBNLoad = 0, countBNLoad = 0, idxBNShowCircle = 0;
    int idxFullLoad = 0, stepFullLoad = 0, countFullLoad = 0, idxFullShowCircle = 0;
    int idxGiftLoad = 0, stepGiftLoad = 0, countGiftLoad = 0, idxGiftShowCircle = 0;

    int64_t tFullShow = 0;  // ms of the last interstitial shown; 0 after each start
    int deltaloverCountFull = 0;
    int countFullShowOfDay = 0;
    bool fullIsloadWhenErr = false;
    AdCallBack _cbFullLoad, _cbFullShow;

    int64_t tGiftShow = 0;
    int countGiftShowOfDay = 0;
    bool giftIsloadWhenErr = false;
    AdCallBack _cbGiftLoad, _cbGiftShow;

    bool isShowBanner = false;
    int typeBn = -1, typeBnShowing = -1, bnLocation = 0;
    int stateMybanner = 0;
    std::string imgBanner, actionBanner;

    bool isShowNatie = false;
    int idxNative = 0;
    eng::ScreenRect posNative;

    int countOpenGame = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // --- interstitial ---
    // Preloads an interstitial for the coming opportunity; every refusal reports
    // AD_LOAD_FAIL to `cb`.
    void loadFull4ThisTurn(bool isSplash, int level, bool ischecknumover = true,
                           AdCallBack cb = nullptr);
    // One interstitial opportunity. True when an interstitial is being shown;
    // then `cb` gets AD_SHOW and AD_CLOSE (or AD_SHOW_FAIL).
    bool showFull(bool isSplash, int level, bool ischecknumover = true, AdCallBack cb = nullptr);
    bool isFull4Show(bool isAll) const;
    void setTimeShowFull();
    // 1 may show, 0 below the start level, -1 day total used up, 2 too soon.
    int checkShowFull(bool isSplash, int level) const;

    // --- rewarded ---
    bool isGift4Show(bool isAll) const;
    // 0 a video is being shown; -1 refused by the pacing rules; -2 none ready
    // (a load was requested). Pay only on AD_REWARD_OK in `cb`.
    int showGift(AdCallBack cb);
    void loadGift4ThisTurn(AdCallBack cb = nullptr);
    // 1 may show, -1 day total used up, 2 too soon.
    int checkShowGift() const;
    // The call behind every reward-for-an-ad button: logs `eventName`, does
    // nothing more when no rewarded video may be shown, else shows one and
    // calls `onReward` once, only when the video earned its reward. True when a
    // video is being shown.
    bool showGiftForReward(const std::string& eventName, std::function<void()> onReward);

    // --- banner and native ---
    void showBanner(int type, int location);
    void hideBanner(int type);
    void destroyBanner(int type);
    void showNative(const eng::ScreenRect& rect);
    void hideNative();
    // The house banner ("key_my_banner": image address;link) on `button`: its
    // click handlers are replaced by one that opens the link, and it stays
    // non-interactive until the picture (640 x 100, from the image cache or
    // downloaded into it) is shown on its image. Nothing is loaded while a
    // network banner is up (stateMybanner < 0). A null button is ignored.
    void showMyBanner(eng::Button* button);

    // --- configuration ---
    // Chooses the rules of the player's country, GameHelper's `countryId` at
    // the time of the call ("default" without a GameHelper), else of
    // "default"; when the table holds neither, the rules in force stay.
    // The chosen record is saved and the adapter lists are rebuilt.
    void configWithRegion();
    // The same for a given lower-case country code.
    void configWithRegion(const std::string& country);
    void reinit();
    // Region code -> rules. The remote-configuration relay clears and refills it,
    // then calls configWithRegion().
    std::map<std::string, std::shared_ptr<ObjectAdsCf>>& adsConfigAllRegion() {
        return adsConfigAllRegion_;
    }

    // --- no-ads window (240 whole minutes after setStartTimeNoAds) ---
    void setStartTimeNoAds();
    bool isNoAdsTime() const;

    void initListBN();
    void initListNative();
    void initListFull();
    void initListGift();
    void checkLogVipAds();

  private:
    void readMyBanner();
    void checkResetDaily();
    void registerAdapters();
    void resetPassStates();
    void startPass(const std::vector<eng::Ref<AdsBase>>& circle,
                   const std::vector<eng::Ref<AdsBase>>& re, int showCircle, int& idx, int& step,
                   int& count);
    // One step of a load pass: the adapter to ask next (a Ref that may have
    // gone), or nothing when the pass is over.
    static std::optional<eng::Ref<AdsBase>> takeLoadStep(
        const std::vector<eng::Ref<AdsBase>>& circle, const std::vector<eng::Ref<AdsBase>>& re,
        int& idx, int& step, int& count);
    // A show pass: the rotation from `showCircle` (asking adapters that are not
    // ready to load when `loadWhenNotReady`), then the fallback in order.
    bool runShowPass(const std::vector<eng::Ref<AdsBase>>& circle,
                     const std::vector<eng::Ref<AdsBase>>& re, int& showCircle,
                     bool loadWhenNotReady, const std::function<bool(AdsBase&)>& ready,
                     const std::function<bool(AdsBase&)>& show,
                     const std::function<void(AdsBase&)>& load,
                     const std::function<void(AdsBase&)>& shown);
    void loadFullCircle(bool isSplash);
    void loadGiftCircle();
    bool showFullCircle(bool isSplash);
    bool showGiftCircle();
    void showBNCircle(int type);
    void showNativeStep();
    int64_t now() const;

    std::map<std::string, std::shared_ptr<ObjectAdsCf>> adsConfigAllRegion_;
};

}  // namespace tolvo::sdk
