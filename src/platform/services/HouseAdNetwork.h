#pragma once
// Our own ad network for the desktop: it serves house creatives
// (cross-promotion cards) through the AdMediation interface, so the ads layer
// runs exactly as against a real mediation SDK.
//
// Loading: every load finishes after the setting `ads_latency_ms` (default
// 300) and fills according to `ads_fill` (default "always"):
//   "always" | "never" | "alternate" (the 1st, 3rd, ... load of each format
//   fails, the others fill) | a probability 0..1 (seeded from the game seed).
// Rewarded videos are fetched by the network itself: after Init and after each
// rewarded close; a fetch without fill retries after `ads_retry_ms` (default
// 5000).
//
// Events: every AdMediationEvents callback is raised on the network's own
// worker thread, in this order:
//   interstitial  load -> interstitialReady | interstitialLoadFailed
//                 show -> interstitialOpened, interstitialShown
//                 click -> interstitialClicked; close -> interstitialClosed
//   rewarded      fetch -> rewardedAvailabilityChanged(true) (false once when
//                 a fetch finds no fill)
//                 show -> rewardedOpened, rewardedStarted,
//                         rewardedAvailabilityChanged(false)
//                 countdown ran out -> rewardedEnded, rewarded
//                 close -> rewardedClosed (no reward when closed early)
//   banner        load -> bannerLoaded | bannerLoadFailed
//   a show without a loaded ad -> interstitialShowFailed / rewardedShowFailed.
//
// Presentation (HouseAdPresenter draws it): the interstitial can be closed
// after kInterstitialCloseDelay seconds, the rewarded countdown runs
// kRewardedDuration seconds and its close button works at once. Time counts
// in unscaled frame time and stands still while paused (SetPaused or the app
// paused). With `ads_auto_close_seconds` > 0 (default 0: never) a closable ad
// closes itself after that long, for unattended bot runs.
//
// Calls come from the main thread; IsRewardedAvailable may be called from any.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/core/Random.h"
#include "platform/services/AdMediation.h"
#include "platform/services/TaskThread.h"

namespace eng {

class Engine;

enum class HouseAdKind { None, Interstitial, Rewarded };

// What is on screen, for the presenter and tests.
struct HouseAdView {
    HouseAdKind showing = HouseAdKind::None;
    float elapsed = 0.0f;    // unpaused seconds since the ad opened
    bool closable = false;   // the close button works
    bool completed = false;  // the rewarded countdown ran to the end
    int creative = 0;        // which house card, 0..kCreatives-1
    bool bannerVisible = false;
    BannerPosition bannerPosition = BannerPosition::Bottom;
};

struct HouseAdFill {
    enum class Mode { Always, Never, Alternate, Chance };
    Mode mode = Mode::Always;
    double chance = 1.0;
    // Parses the `ads_fill` text; nullopt when it is none of the forms.
    static std::optional<HouseAdFill> Parse(const std::string& text);
};

class HouseAdNetwork : public AdMediation {
  public:
    static constexpr float kInterstitialCloseDelay = 3.0f;
    static constexpr float kRewardedDuration = 5.0f;
    static constexpr int kCreatives = 3;

    // Adds its presenter to `engine` (null: nothing is drawn; tests drive it).
    explicit HouseAdNetwork(Engine* engine);
    HouseAdNetwork();  // on the current engine
    ~HouseAdNetwork() override;
    HouseAdNetwork(const HouseAdNetwork&) = delete;
    HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

    void Init(const std::string& appKey, const AdUnits& units, AdMediationEvents events) override;
    void SetPaused(bool paused) override { paused_ = paused; }
    void LoadBanner(BannerPosition position) override;
    void DisplayBanner() override { bannerShown_ = true; }
    void HideBanner() override { bannerShown_ = false; }
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    bool IsRewardedAvailable() const override { return rewardedAvailable_.load(); }
    void ShowRewarded() override;

    // The close button: true when the showing ad closed (an interstitial only
    // once it is closable).
    bool Close();
    // A press on the creative: true when it raised interstitialClicked.
    bool Click();
    // Moves the showing ad on by `seconds` of unpaused time (the presenter
    // calls it each frame with the unscaled frame time).
    void Advance(float seconds);

    HouseAdView view() const;
    bool paused() const { return paused_; }
    bool initialized() const { return initialized_; }
    std::thread::id workerThreadId() const { return worker_->id(); }

    // The app key as log lines show it: never in the clear.
    static std::string MaskKey(const std::string& key);

  private:
    // Why an ad cannot be shown now ("" when it can; consumes `ready`).
    std::string ShowBlocker(std::atomic<bool>& ready, const char* missing);
    // Puts a full-screen ad on screen.
    void Open(HouseAdKind kind, bool closable);
    enum Format { kInterstitial, kRewarded, kBanner, kFormats };
    using Raise = std::function<void(const AdMediationEvents&)>;

    void Post(Raise raise, int delayMs = 0);
    bool DecideFill(Format format);
    void FetchRewarded(int delayMs);
    int LatencyMs() const;

    // Main-thread state.
    bool initialized_ = false;
    bool paused_ = false;
    bool bannerShown_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    HouseAdView view_;
    int nextCreative_ = 0;

    // Set once by Init, before the first task; read by the worker.
    AdMediationEvents events_;

    // Shared with the worker.
    std::atomic<bool> interstitialReady_{false};
    std::atomic<bool> interstitialLoading_{false};
    std::atomic<bool> rewardedAvailable_{false};
    std::atomic<bool> rewardedFetching_{false};
    std::atomic<bool> rewardedReportedEmpty_{false};
    std::atomic<bool> bannerLoaded_{false};
    std::atomic<bool> bannerLoading_{false};

    std::mutex fillMutex_;
    Rng fillRng_;
    int loadCount_[kFormats] = {};

    // The presenter draws while this lives.
    std::shared_ptr<int> presenterToken_;
    // Last: its thread stops before the state above goes.
    std::unique_ptr<TaskThread> worker_;
};

}  // namespace eng
