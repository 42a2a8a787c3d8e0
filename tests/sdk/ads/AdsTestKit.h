/*
 * Lets a test drive the ads layer by hand: it sets fill scripts and readiness flags, then reads
 * back counters, notes and reports. FakeMediation keeps the event callbacks passed to Init and
 * calls them from a short-lived thread that it joins, so the event has already run when a load
 * call returns. ScriptedAds instead answers on the calling thread, and keeps the callback of an
 * accepted full or gift show for the test to fire. StateLog supplies callbacks that note the order
 * and the thread of what arrives.
 */
#pragma once
// Test doubles for the ads layer: a mediation service that raises its events
// from a worker thread, a scripted adapter that records what it is asked, and
// a recorder of AD_State reports.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/AdMediation.h"
#include "sdk/ads/AdsBase.h"

namespace adstest {

using tolvo::sdk::AD_State;
using tolvo::sdk::AdCallBack;

// Collects reports and checks that each one arrives on the main thread.
struct StateLog {
    std::vector<AD_State> states;
    // Taken from the thread that builds the log, so build it on the test's main thread.
    std::thread::id mainThread = std::this_thread::get_id();
    bool offMainThread = false;

    // The callback holds a pointer to this log, so the log must stay in place and outlive each
    // copy of it. A report from another thread is still recorded, and offMainThread then stays
    // true.
    AdCallBack cb() {
        return [this](AD_State s) {
            if (std::this_thread::get_id() != mainThread) {
                offMainThread = true;
            }
            states.push_back(s);
        };
    }
};

// The mediation service: loads answer from the scripted fill results (the last
// one repeats), every event is raised on a worker thread.
class FakeMediation : public eng::AdMediation {
  public:
    std::string appKey;
    eng::AdUnits units;
    eng::AdMediationEvents events;
    // Indexed by load number: {false, true} fails the first load and fills every later one. An
    // empty script never fills.
    std::vector<bool> fullFills{true};
    std::vector<bool> bannerFills{true};
    std::atomic<bool> rewardedAvailable{false};
    int loadFullCalls = 0, showFullCalls = 0, showRewardedCalls = 0;
    int loadBannerCalls = 0, displayBannerCalls = 0, hideBannerCalls = 0;
    eng::BannerPosition lastBannerPosition = eng::BannerPosition::Top;
    std::vector<bool> pauses;

    // Has to run before the first load, because the load methods call straight into the events
    // stored here.
    void Init(const std::string& key, const eng::AdUnits& u, eng::AdMediationEvents ev) override {
        appKey = key;
        units = u;
        events = std::move(ev);
    }
    void SetPaused(bool paused) override { pauses.push_back(paused); }
    void LoadBanner(eng::BannerPosition position) override {
        lastBannerPosition = position;
        // The post-increment passes the number of earlier calls, so the first load reads entry 0,
        // and the counter is already raised when the event fires.
        bool fills = Next(bannerFills, loadBannerCalls++);
        Raise([this, fills] {
            if (fills) {
                events.bannerLoaded();
            } else {
                events.bannerLoadFailed("no fill");
            }
        });
    }
    void DisplayBanner() override { ++displayBannerCalls; }
    void HideBanner() override { ++hideBannerCalls; }
    void LoadInterstitial() override {
        bool fills = Next(fullFills, loadFullCalls++);
        Raise([this, fills] {
            if (fills) {
                events.interstitialReady();
            } else {
                events.interstitialLoadFailed("no fill");
            }
        });
    }
    // Raises no event; a test that needs what follows a show raises it itself through Raise.
    void ShowInterstitial() override { ++showFullCalls; }
    bool IsRewardedAvailable() const override { return rewardedAvailable; }
    void ShowRewarded() override { ++showRewardedCalls; }

    // Runs `event` on a worker thread, as the real service does.
    template <class F>
    static void Raise(F event) {
        // The join makes the call synchronous and orders the worker's writes before whatever the
        // caller reads next. An event that waited for the calling thread would therefore hang.
        std::thread worker(event);
        worker.join();
    }

  private:
    static bool Next(const std::vector<bool>& script, int call) {
        // Checked first because size() - 1 would wrap round on an empty script.
        if (script.empty()) {
            return false;
        }
        return script[std::min<size_t>(static_cast<size_t>(call), script.size() - 1)];
    }
};

// An adapter whose readiness the test sets; it records "<op>:<key>" and
// answers loads at once (success when `loadSucceeds`).
class ScriptedAds : public tolvo::sdk::AdsBase {
    ENG_COMPONENT(ScriptedAds)

  public:
    // Not owned; null turns recording off. Adapters may share one log to show the order in which
    // they are asked.
    std::vector<std::string>* log = nullptr;
    bool fullReady = false, giftReady = false, loadSucceeds = false;
    // Callbacks of the last accepted shows. A refused show leaves the earlier one in place.
    AdCallBack lastFullShow, lastGiftShow;

    std::string getname() const override { return "scripted"; }
    void tryLoadBanner(int) override {}
    void loadBanner(int, AdCallBack cb) override {
        // Fails whatever loadSucceeds says, and leaves no note.
        tolvo::sdk::ReportAndClear(cb, tolvo::sdk::AD_LOAD_FAIL);
    }
    bool showBanner(int, int, AdCallBack cb) override {
        Note("showBanner");
        tolvo::sdk::ReportAndClear(
            cb, loadSucceeds ? tolvo::sdk::AD_LOAD_OK : tolvo::sdk::AD_LOAD_FAIL);
        return loadSucceeds;
    }
    // Refuses without a note or a report, so the callback is never called.
    bool showBanner(int, const eng::ScreenRect&, AdCallBack) override { return false; }
    void hideBanner(int) override { Note("hideBanner"); }
    void destroyBanner(int) override { Note("destroyBanner"); }
    void tryLoadNative() override {}
    void loadNative(AdCallBack) override {}
    bool showNative(const eng::ScreenRect&, AdCallBack cb) override {
        Note("showNative");
        tolvo::sdk::ReportAndClear(cb, tolvo::sdk::AD_LOAD_FAIL);
        return false;
    }
    void hideNative() override {}
    void tryLoadFull(bool) override {}
    void loadFull(bool, AdCallBack cb) override {
        Note("loadFull");
        // A failed load does not take away an ad that was already ready. The flag is set before
        // the report, so the callback may call showFull at once.
        fullReady = fullReady || loadSucceeds;
        tolvo::sdk::ReportAndClear(
            cb, loadSucceeds ? tolvo::sdk::AD_LOAD_OK : tolvo::sdk::AD_LOAD_FAIL);
    }
    bool showFull(AdCallBack cb) override {
        Note("showFull");
        if (!fullReady) {
            return false;
        }
        // One show uses up the ad: the next showFull returns false until a load succeeds or the
        // test sets the flag again.
        fullReady = false;
        lastFullShow = std::move(cb);
        return true;
    }
    void tryloadGift() override {}
    void loadGift(AdCallBack cb) override {
        Note("loadGift");
        giftReady = giftReady || loadSucceeds;
        tolvo::sdk::ReportAndClear(
            cb, loadSucceeds ? tolvo::sdk::AD_LOAD_OK : tolvo::sdk::AD_LOAD_FAIL);
    }
    bool showGift(AdCallBack cb) override {
        Note("showGift");
        if (!giftReady) {
            return false;
        }
        // Used up by one show, as with fullReady.
        giftReady = false;
        lastGiftShow = std::move(cb);
        return true;
    }
    void InitAds() override {}
    bool getFullLoaded() const override { return fullReady; }
    bool getGiftLoaded() const override { return giftReady; }

  private:
    // The key is the adapter's own adsType: with adsType 3, showFull is noted as "showFull:3".
    void Note(const char* op) {
        if (log) {
            log->push_back(std::string(op) + ":" + std::to_string(adsType));
        }
    }
};

}  // namespace adstest
