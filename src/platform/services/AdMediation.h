#pragma once
// The ad-mediation service the ads adapter drives. Calls come from the main
// thread; every event is raised on the service's own worker thread (the
// adapter hands its work to the main-thread queue).

#include <functional>
#include <string>

namespace eng {

enum class BannerPosition { Top, Bottom };

struct AdMediationEvents {
    std::function<void()> bannerLoaded;
    std::function<void(const std::string& error)> bannerLoadFailed;
    std::function<void()> interstitialReady;
    std::function<void(const std::string& error)> interstitialLoadFailed;
    std::function<void()> interstitialShown;
    std::function<void(const std::string& error)> interstitialShowFailed;
    std::function<void()> interstitialClicked;
    std::function<void()> interstitialOpened;
    std::function<void()> interstitialClosed;
    std::function<void(bool available)> rewardedAvailabilityChanged;
    std::function<void()> rewardedStarted;
    std::function<void()> rewardedEnded;
    std::function<void()> rewarded;
    std::function<void(const std::string& error)> rewardedShowFailed;
    std::function<void()> rewardedOpened;
    std::function<void()> rewardedClosed;
};

struct AdUnits {
    std::string rewarded;
    std::string interstitial;
    std::string banner;
};

class AdMediation {
  public:
    virtual ~AdMediation() = default;
    virtual void Init(const std::string& appKey, const AdUnits& units,
                      AdMediationEvents events) = 0;
    virtual void SetPaused(bool paused) = 0;
    // A smart (adaptive) banner at the top or bottom of the screen.
    virtual void LoadBanner(BannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedAvailable() const = 0;
    virtual void ShowRewarded() = 0;
};

}  // namespace eng
