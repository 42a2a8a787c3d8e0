/*
 * Plays the part of an ad network with timers and a fill rule instead of a server. Calls change
 * the on-screen state at once and post a task that raises the matching callbacks on the worker
 * thread, while atomics carry the load state between the two threads. Init has to come first,
 * since it stores the callbacks and starts the first rewarded fetch. From then on rewarded videos
 * refill themselves, whereas banners and interstitials load only on request. Time moves only
 * through Advance, which unlocks the close button, grants the reward and may close the ad.
 */
#include "platform/services/HouseAdNetwork.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/NumberSettings.h"
#include "platform/core/Settings.h"
#include "platform/services/HouseAdPresenter.h"

namespace eng {
namespace {

// Lets the game leave callbacks unset: invoking an empty std::function would throw on the worker
// thread.
template <class F, class... A>
void Call(const F& f, A&&... args) {
    if (f) {
        f(std::forward<A>(args)...);
    }
}

const char* FormatName(int format) {
    // Indexed by the Format enum, so the order here must follow it.
    static const char* names[] = {"interstitial", "rewarded", "banner"};
    return names[format];
}

}  // namespace

std::optional<HouseAdFill> HouseAdFill::Parse(const std::string& text) {
    if (text == "always") {
        return HouseAdFill{Mode::Always, 1.0};
    }
    if (text == "never") {
        return HouseAdFill{Mode::Never, 0.0};
    }
    if (text == "alternate") {
        return HouseAdFill{Mode::Alternate, 0.5};
    }
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    double p = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "0.25" passes, "0.25x" and "1.5" do not. The negated range
    // test also refuses "nan", which strtod accepts but which fails both comparisons.
    if (end != text.c_str() + text.size() || !(p >= 0.0 && p <= 1.0)) {
        return std::nullopt;
    }
    return HouseAdFill{Mode::Chance, p};
}

// Keeps two characters at each end of a longer key, so "abcdefghijkl" becomes "ab********kl".
// Below ten characters the four shown would be too large a part, so all are starred.
std::string HouseAdNetwork::MaskKey(const std::string& key) {
    if (key.size() < 10) {
        return std::string(key.size(), '*');
    }
    return key.substr(0, 2) + std::string(key.size() - 4, '*') + key.substr(key.size() - 2);
}

HouseAdNetwork::HouseAdNetwork() : HouseAdNetwork(Engine::TryCurrent()) {}

HouseAdNetwork::HouseAdNetwork(Engine* engine)
    : fillRng_(Random::SeededFromTime()),
      presenterToken_(std::make_shared<int>(0)),
      worker_(std::make_unique<TaskThread>("house ads")) {
    if (engine) {
        // The engine takes ownership of the presenter, which may therefore outlive this object; it
        // gets the token to notice that.
        engine->AddSystem(std::make_unique<HouseAdPresenter>(this, presenterToken_));
    }
}

HouseAdNetwork::~HouseAdNetwork() {
    // This is the only strong reference, so the presenter finds its token expired from here on and
    // leaves the network pointer alone.
    presenterToken_.reset();
    worker_.reset();
}

int HouseAdNetwork::LatencyMs() const {
    return Settings::Current().GetInt(kAdsLatencyMs);
}

void HouseAdNetwork::Post(Raise raise, int delayMs) {
    // events_ is read when the task runs, not when it is posted.
    worker_->Post([this, raise = std::move(raise)] { raise(events_); }, delayMs);
}

// Runs on the caller's thread for banners and interstitials but on the worker for rewarded
// fetches, so the counters and the generator need the lock.
bool HouseAdNetwork::DecideFill(Format format) {
    std::string text = Settings::Current().GetString("ads_fill", "always");
    auto fill = HouseAdFill::Parse(text);
    if (!fill) {
        Log::Warn(
            "house ads: ads_fill='{}' is not always, never, alternate or 0..1; every load "
            "fills",
            text);
        fill = HouseAdFill{};
    }
    std::lock_guard lock(fillMutex_);
    // Counts each format from 1 and in every mode. With "alternate", load 1 is odd and misses,
    // load 2 fills.
    int n = ++loadCount_[format];
    bool filled = true;
    switch (fill->mode) {
        case HouseAdFill::Mode::Always:
            filled = true;
            break;
        case HouseAdFill::Mode::Never:
            filled = false;
            break;
        case HouseAdFill::Mode::Alternate:
            filled = n % 2 == 0;
            break;
        case HouseAdFill::Mode::Chance:
            // The generator is drawn from in this mode only, once per load, so a seeded run
            // repeats its fills for the same order of loads.
            filled = fillRng_.Value() < fill->chance;
            break;
    }
    Log::Debug("house ads: {} load #{} {}", FormatName(format), n,
               filled ? "fills" : "finds no fill");
    return filled;
}

void HouseAdNetwork::Init(const std::string& appKey, const AdUnits& units,
                          AdMediationEvents events) {
    if (initialized_) {
        Log::Warn("house ads: Init called again; the first set-up stays");
        return;
    }
    if (appKey.empty()) {
        Log::Warn(
            "house ads: started without an app key (setting missing?); serving house ads "
            "anyway");
    }
    Log::Info(
        "house ads: started with app key {} (units: rewarded '{}', interstitial '{}', "
        "banner '{}')",
        MaskKey(appKey), units.rewarded, units.interstitial, units.banner);
    // Must be stored before FetchRewarded posts the first task, because the worker reads it
    // without a lock. The early return above keeps it unchanged afterwards.
    events_ = std::move(events);
    initialized_ = true;
    FetchRewarded(LatencyMs());
}

void HouseAdNetwork::FetchRewarded(int delayMs) {
    // Allows one pending fetch at a time; a further request joins it, whatever its delay.
    if (rewardedFetching_.exchange(true)) {
        return;
    }
    worker_->Post(
        [this] {
            bool fill = DecideFill(kRewarded);
            // Cleared before the retry below, which would otherwise see a fetch still pending and
            // return, ending the chain.
            rewardedFetching_ = false;
            if (fill) {
                // Set before the callback, so a handler that asks IsRewardedAvailable already gets
                // true.
                rewardedAvailable_ = true;
                rewardedReportedEmpty_ = false;
                Call(events_.rewardedAvailabilityChanged, true);
                return;
            }
            // Only the first miss in a row is reported. With "never" the game hears false once
            // while the retries go on silently; a fill rearms the report.
            if (!rewardedReportedEmpty_.exchange(true)) {
                Call(events_.rewardedAvailabilityChanged, false);
            }
            int retry = Settings::Current().GetInt(kAdsRetryMs);
            FetchRewarded(retry);
        },
        delayMs);
}

void HouseAdNetwork::LoadBanner(BannerPosition position) {
    if (!initialized_) {
        Log::Warn("house ads: LoadBanner before Init; ignored");
        return;
    }
    // Taken even while a load is pending, so the latest position wins although the second request
    // starts no load of its own.
    bannerPosition_ = position;
    if (bannerLoading_.exchange(true)) {
        return;
    }
    bool fill = DecideFill(kBanner);
    Post(
        [this, fill](const AdMediationEvents& ev) {
            bannerLoading_ = false;
            if (fill) {
                bannerLoaded_ = true;
                Call(ev.bannerLoaded);
            } else {
                Call(ev.bannerLoadFailed, std::string("no fill"));
            }
        },
        LatencyMs());
}

void HouseAdNetwork::LoadInterstitial() {
    if (!initialized_) {
        Log::Warn("house ads: LoadInterstitial before Init; ignored");
        return;
    }
    // An interstitial still waiting to be shown is announced again without delay and without using
    // up a fill decision.
    if (interstitialReady_) {
        Post([](const AdMediationEvents& ev) { Call(ev.interstitialReady); });
        return;
    }
    if (interstitialLoading_.exchange(true)) {
        return;
    }
    bool fill = DecideFill(kInterstitial);
    Post(
        [this, fill](const AdMediationEvents& ev) {
            interstitialLoading_ = false;
            if (fill) {
                interstitialReady_ = true;
                Call(ev.interstitialReady);
            } else {
                Call(ev.interstitialLoadFailed, std::string("no fill"));
            }
        },
        LatencyMs());
}

// The order of the checks matters: the ready flag is consumed last, so a show refused because
// another ad is up keeps its loaded ad for later.
std::string HouseAdNetwork::ShowBlocker(std::atomic<bool>& ready, const char* missing) {
    if (!initialized_) {
        return "not initialised";
    }
    if (view_.showing != HouseAdKind::None) {
        return "another ad is showing";
    }
    return ready.exchange(false) ? std::string() : std::string(missing);
}

void HouseAdNetwork::Open(HouseAdKind kind, bool closable) {
    view_.showing = kind;
    view_.elapsed = 0.0f;
    view_.closable = closable;
    view_.completed = false;
    // One counter serves both kinds of ad, so the cards go 0, 1, 2, 0 across interstitials and
    // rewarded videos alike.
    view_.creative = nextCreative_++ % kCreatives;
}

void HouseAdNetwork::ShowInterstitial() {
    std::string error = ShowBlocker(interstitialReady_, "no interstitial loaded");
    if (!error.empty()) {
        Log::Info("house ads: interstitial not shown: {}", error);
        // Before Init there are no callbacks to raise, so the refusal is only logged.
        if (initialized_) {
            Post([error](const AdMediationEvents& ev) { Call(ev.interstitialShowFailed, error); });
        }
        return;
    }
    Open(HouseAdKind::Interstitial, false);
    Post([](const AdMediationEvents& ev) {
        Call(ev.interstitialOpened);
        Call(ev.interstitialShown);
    });
}

void HouseAdNetwork::ShowRewarded() {
    std::string error = ShowBlocker(rewardedAvailable_, "no video available");
    if (!error.empty()) {
        Log::Info("house ads: rewarded video not shown: {}", error);
        if (initialized_) {
            Post([error](const AdMediationEvents& ev) { Call(ev.rewardedShowFailed, error); });
        }
        return;
    }
    Open(HouseAdKind::Rewarded, true);
    Post([](const AdMediationEvents& ev) {
        Call(ev.rewardedOpened);
        Call(ev.rewardedStarted);
        // Showing used up the fetched video; the next fetch starts when this one closes.
        Call(ev.rewardedAvailabilityChanged, false);
    });
}

void HouseAdNetwork::Advance(float seconds) {
    if (paused_ || view_.showing == HouseAdKind::None || seconds <= 0.0f) {
        return;
    }
    view_.elapsed += seconds;
    float closableAt = 0.0f;
    if (view_.showing == HouseAdKind::Interstitial) {
        view_.closable = view_.elapsed >= kInterstitialCloseDelay;
        closableAt = kInterstitialCloseDelay;
    } else {
        closableAt = kRewardedDuration;
        // The completed flag makes the reward a one-time event, though Advance keeps running while
        // the finished ad stays open.
        if (!view_.completed && view_.elapsed >= kRewardedDuration) {
            view_.completed = true;
            Post([](const AdMediationEvents& ev) {
                Call(ev.rewardedEnded);
                Call(ev.rewarded);
            });
        }
    }
    double autoClose = Settings::Current().GetDouble(kAdsAutoCloseSeconds);
    // Counted from the moment the ad is finished or closable: with a setting of 2, an interstitial
    // closes at 3 + 2 = 5 s and a rewarded video at 5 + 2 = 7 s.
    if (autoClose > 0.0 && view_.elapsed >= closableAt + autoClose) {
        Close();
    }
}

bool HouseAdNetwork::Close() {
    switch (view_.showing) {
        case HouseAdKind::None:
            return false;
        case HouseAdKind::Interstitial:
            if (!view_.closable) {
                return false;
            }
            view_.showing = HouseAdKind::None;
            Post([](const AdMediationEvents& ev) { Call(ev.interstitialClosed); });
            return true;
        case HouseAdKind::Rewarded:
            // An early close is allowed and only logged, since the reward is raised by Advance and
            // not here.
            if (!view_.completed) {
                Log::Info("house ads: rewarded video closed after {:.1f} s of {:.0f}; no reward",
                          view_.elapsed, kRewardedDuration);
            }
            view_.showing = HouseAdKind::None;
            Post([](const AdMediationEvents& ev) { Call(ev.rewardedClosed); });
            FetchRewarded(LatencyMs());
            return true;
    }
    return false;
}

bool HouseAdNetwork::Click() {
    if (view_.showing != HouseAdKind::Interstitial) {
        return false;
    }
    Post([](const AdMediationEvents& ev) { Call(ev.interstitialClicked); });
    return true;
}

HouseAdView HouseAdNetwork::view() const {
    HouseAdView v = view_;
    // HideBanner leaves the loaded flag alone, so a later DisplayBanner shows the banner without a
    // new load.
    v.bannerVisible = bannerShown_ && bannerLoaded_.load();
    v.bannerPosition = bannerPosition_;
    return v;
}

}  // namespace eng
