/*
 * Drives the mediation adapter against a fake ad service, then the adapter of a switched-off
 * network, and finally the orchestrator above them and the loading of the whole set from prefab
 * text. Requests go from the adapter down to the service; the service's events come back as
 * AD_State reports, which StateLog collects in order, noting any that arrive off the main thread.
 * Events wait until the engine steps, so a test raises them, runs frames and then checks. Services
 * and settings must be in place before the adapter's first frame, when it sets itself up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AdsTestKit.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/services/Services.h"
#include "sdk/PrefsUtil.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/AdsMediation.h"
#include "sdk/ads/AdsNetworkOff.h"

using namespace tolvo::sdk;
using adstest::FakeMediation;
using adstest::StateLog;
using States = std::vector<AD_State>;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class MediationAdapter : public ::testing::Test {
  protected:
    eng::Engine engine;
    FakeMediation* service = nullptr;
    AdsMediation* adapter = nullptr;
    eng::GameObject* object = nullptr;

    // Services owns the fake; the raw pointer is taken before the move so that tests can still
    // script and inspect it. It dangles once the ads slot is reset.
    MediationAdapter() {
        auto fake = std::make_unique<FakeMediation>();
        service = fake.get();
        eng::Services::Current().ads = std::move(fake);
    }

    // Kept apart from the constructor so that a test can first change settings, script the fake's
    // fills or remove the service.
    AdsMediation* Build() {
        object = eng::GameObject::Create("Mediation");
        // The object stays inactive while its fields are filled, so the adapter does not start
        // with an empty identifier or the wrong adsType.
        object->SetActive(false);
        adapter = object->AddComponent<AdsMediation>();
        adapter->adsType = 3;
        adapter->android_app_id = "scene-app";
        adapter->android_full_id = "scene-full";
        object->SetActive(true);
        engine.Step(kFrame);  // set-up on the first frame
        return adapter;
    }

    // Lets queued service events reach the adapter.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine.Step(kFrame);
        }
    }

    // Taking a pointer to member lets the tables below list events as plain data. The handler is
    // looked up when the lambda runs, so the adapter must already have filled it in.
    void Raise(std::function<void()> eng::AdMediationEvents::*event) {
        FakeMediation::Raise([this, event] { (service->events.*event)(); });
    }
    void RaiseFailed(std::function<void(const std::string&)> eng::AdMediationEvents::*event) {
        FakeMediation::Raise([this, event] { (service->events.*event)("broken"); });
    }
};

// Only the key and the rewarded unit have a setting here, so one set-up shows both the override
// and the fallback. The settings come before Build because set-up reads them.
TEST_F(MediationAdapter, SetUpUsesTheSettingsOverTheSceneIdentifiers) {
    engine.settings().Set("ads_app_key", "operator-key");
    engine.settings().Set("ads_unit_rewarded", "unit-r");
    Build();
    EXPECT_TRUE(adapter->isSetUp());
    EXPECT_EQ(service->appKey, "operator-key");
    EXPECT_EQ(service->units.rewarded, "unit-r");
    EXPECT_EQ(service->units.interstitial, "scene-full") << "no setting: the scene identifier";
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    EXPECT_EQ(service->pauses, (std::vector<bool>{true, false}));
}

TEST_F(MediationAdapter, InterstitialLoadRetriesUpToItsTryCount) {
    // A failed first try is not reported. With fills {false, true} the first load fails, the
    // second succeeds, and the caller sees two loads but a single AD_LOAD_OK. Only when both tries
    // fail does one AD_LOAD_FAIL arrive.
    const struct {
        std::vector<bool> fills;
        States reports;
        int loads;
        bool loaded;
    } cases[] = {
        {{false, false}, {AD_LOAD_FAIL}, 2, false},
        {{false, true}, {AD_LOAD_OK}, 2, true},
        {{true}, {AD_LOAD_OK}, 1, true},
    };
    Build();
    for (const auto& c : cases) {
        // Cleared for each row, since loadFull asks the service for nothing while an ad is already
        // loaded.
        adapter->isFullLoaded = false;
        service->fullFills = c.fills;
        service->loadFullCalls = 0;
        StateLog log;
        adapter->loadFull(false, log.cb());
        EXPECT_TRUE(log.states.empty()) << "nothing is reported before the main thread runs";
        Frames(3);
        EXPECT_EQ(log.states, c.reports);
        EXPECT_FALSE(log.offMainThread);
        EXPECT_EQ(service->loadFullCalls, c.loads);
        EXPECT_EQ(adapter->getFullLoaded(), c.loaded);
    }
    // A loaded ad is not loaded again.
    service->loadFullCalls = 0;
    // The last row left an ad loaded, which is the state this check needs.
    adapter->loadFull(false, nullptr);
    EXPECT_EQ(service->loadFullCalls, 0);
}

TEST_F(MediationAdapter, InterstitialShowReports) {
    using Event = std::function<void()> eng::AdMediationEvents::*;
    const struct {
        std::vector<Event> events;
        bool failShow;
        States reports;
    } cases[] = {
        {{&eng::AdMediationEvents::interstitialOpened, &eng::AdMediationEvents::interstitialClosed},
         false,
         {AD_SHOW, AD_CLOSE}},
        {{}, true, {AD_SHOW_FAIL}},
    };
    Build();
    for (const auto& c : cases) {
        // Set by hand in place of a real load; showFull refuses without it.
        adapter->isFullLoaded = true;
        StateLog log;
        ASSERT_TRUE(adapter->showFull(log.cb()));
        // The loaded ad counts as used as soon as showFull accepts, before any event, so a show
        // that then fails does not give it back.
        EXPECT_FALSE(adapter->getFullLoaded());
        for (Event e : c.events) {
            Raise(e);
        }
        if (c.failShow) {
            RaiseFailed(&eng::AdMediationEvents::interstitialShowFailed);
        }
        Frames();
        EXPECT_EQ(log.states, c.reports);
        EXPECT_FALSE(log.offMainThread);
    }
    StateLog none;
    // A refusal is told by the return value alone; the callback gets no report.
    EXPECT_FALSE(adapter->showFull(none.cb())) << "nothing loaded";
    EXPECT_TRUE(none.states.empty());
}

TEST_F(MediationAdapter, RewardedShowReportsTheRewardBeforeTheClose) {
    using Event = std::function<void()> eng::AdMediationEvents::*;
    const Event rewarded = &eng::AdMediationEvents::rewarded;
    const Event ended = &eng::AdMediationEvents::rewardedEnded;
    const Event closed = &eng::AdMediationEvents::rewardedClosed;
    const Event opened = &eng::AdMediationEvents::rewardedOpened;
    // The order of the rows matters. The late reward in the third row must neither alter that
    // row's result nor be credited to the fourth video, which still has to end in AD_REWARD_FAIL.
    // A show that fails also reports the missing reward first, then the failure.
    const struct {
        const char* name;
        std::vector<Event> events;
        bool failShow;
        States reports;
    } cases[] = {
        {"closed early", {opened, closed}, false, {AD_REWARD_FAIL, AD_CLOSE}},
        {"watched", {opened, ended, rewarded, closed}, false, {AD_REWARD_OK, AD_CLOSE}},
        {"reward after the close", {opened, closed, rewarded}, false, {AD_REWARD_FAIL, AD_CLOSE}},
        {"next video closed early", {opened, closed}, false, {AD_REWARD_FAIL, AD_CLOSE}},
        {"cannot show", {}, true, {AD_REWARD_FAIL, AD_SHOW_FAIL}},
    };
    Build();
    for (const auto& c : cases) {
        service->rewardedAvailable = true;
        StateLog log;
        ASSERT_TRUE(adapter->showGift(log.cb())) << c.name;
        for (Event e : c.events) {
            Raise(e);
        }
        if (c.failShow) {
            RaiseFailed(&eng::AdMediationEvents::rewardedShowFailed);
        }
        // One frame has to deliver all events of the row, so their order rests on the queue and
        // not on frames between them.
        Frames();
        EXPECT_EQ(log.states, c.reports) << c.name;
        EXPECT_FALSE(log.offMainThread);
    }
    service->rewardedAvailable = false;
    EXPECT_FALSE(adapter->showGift(nullptr));
    // Five rows gave five shows; the refused sixth request never reached the service.
    EXPECT_EQ(service->showRewardedCalls, 5);
}

TEST_F(MediationAdapter, RewardedLoadWaitsAtMostThreeSecondsForAVideo) {
    Build();
    const struct {
        float availableAfter;  // seconds; negative: never
        States reports;
    } cases[] = {{1.0f, {AD_LOAD_OK}}, {-1.0f, {AD_LOAD_FAIL}}, {0.0f, {AD_LOAD_OK}}};
    for (const auto& c : cases) {
        // Only the 0.0 row starts with a video available. The 1.0 row gets one during the loop and
        // the negative row never does.
        service->rewardedAvailable = c.availableAfter == 0.0f;
        adapter->isGiftLoaded = false;
        StateLog log;
        adapter->loadGift(log.cb());
        float t = 0;
        // Runs on stepped time, not real time, and stops at the first report. The 5 second limit
        // ends the loop if no report comes at all.
        while (log.states.empty() && t < 5.0f) {
            if (c.availableAfter > 0 && t >= c.availableAfter) {
                service->rewardedAvailable = true;
            }
            engine.Step(0.1f);
            t += 0.1f;
        }
        EXPECT_EQ(log.states, c.reports);
        if (c.availableAfter < 0) {
            EXPECT_GT(t, 2.9f) << "gave up too early";
            // Together these bounds allow three seconds plus a few steps of 0.1.
            EXPECT_LT(t, 3.3f) << "waited too long";
        } else if (c.availableAfter > 0) {
            // With a video available from 1.0 second, the report must come before 1.7, so the
            // adapter has to notice it while waiting and not just at the end.
            EXPECT_LT(t, c.availableAfter + 0.7f);
        }
    }
}

TEST_F(MediationAdapter, RewardedAvailabilityEventsSetTheLoadedFlag) {
    Build();
    for (bool available : {true, false}) {
        FakeMediation::Raise([&] { service->events.rewardedAvailabilityChanged(available); });
        Frames();
        EXPECT_EQ(adapter->isGiftLoaded, available);
    }
}

TEST_F(MediationAdapter, EventsFromABusyWorkerArriveInOrder) {
    Build();
    constexpr int kEvents = 200;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kEvents; ++i) {
            // Even numbers send true and odd ones false, so the last event, number 199, sends
            // false.
            service->events.rewardedAvailabilityChanged(i % 2 == 0);
            if (i == kEvents - 1) {
                // Raised after the final availability event, so with delivery in order, seeing the
                // interstitial loaded means all 200 earlier events have been handled.
                service->events.interstitialReady();
            }
        }
        done = true;
    });
    // The main thread keeps running frames while the worker raises events.
    for (int frame = 0; frame < 1000 && !(done && adapter->getFullLoaded()); ++frame) {
        engine.Step(kFrame);
    }
    // The worker uses locals by reference, so it must finish before they go. The step after it
    // handles anything still queued.
    worker.join();
    engine.Step(kFrame);
    EXPECT_TRUE(adapter->getFullLoaded());
    EXPECT_FALSE(adapter->isGiftLoaded)
        << "the last availability event (false) is the one in force";
}

TEST_F(MediationAdapter, BannerLoadedWhileHiddenStaysHiddenUntilShown) {
    Build();
    StateLog log;
    adapter->loadBanner(0, log.cb());
    Frames();
    EXPECT_EQ(log.states, States{AD_LOAD_OK});
    EXPECT_EQ(service->lastBannerPosition, eng::BannerPosition::Top);
    EXPECT_EQ(service->displayBannerCalls, 0);
    // A plain load does not ask for display, so the adapter hides the banner when it arrives.
    EXPECT_EQ(service->hideBannerCalls, 1);
    EXPECT_TRUE(adapter->showBanner(1, 1, nullptr)) << "every type uses the one banner";
    EXPECT_EQ(service->displayBannerCalls, 1);
    adapter->hideBanner(0);
    EXPECT_EQ(service->hideBannerCalls, 2);
    adapter->destroyBanner(0);
    // False means not on screen yet, not that the request failed. The adapter starts a new load,
    // remembers that the banner is wanted, and displays it when the load event is handled, taking
    // the display count from 1 to 2.
    EXPECT_FALSE(adapter->showBanner(0, 1, nullptr)) << "forgotten: loads again";
    EXPECT_EQ(service->lastBannerPosition, eng::BannerPosition::Bottom);
    Frames();
    EXPECT_EQ(service->displayBannerCalls, 2) << "shown as soon as it loads";
}

TEST_F(MediationAdapter, BannerLoadFailsAfterTwoTries) {
    // One false entry is enough to make both tries fail. As with interstitials, the caller hears
    // only the final result.
    service->bannerFills = {false};
    Build();
    StateLog log;
    EXPECT_FALSE(adapter->showBanner(0, 0, log.cb()));
    Frames(3);
    EXPECT_EQ(log.states, States{AD_LOAD_FAIL});
    EXPECT_EQ(service->loadBannerCalls, 2);
    EXPECT_EQ(service->displayBannerCalls, 0);
}

TEST_F(MediationAdapter, NativeAndRectangleBannersAreNotOffered) {
    Build();
    StateLog log;
    adapter->loadNative(log.cb());
    EXPECT_FALSE(adapter->showNative({}, log.cb()));
    // The ScreenRect argument selects the rectangle overload, which fails even though ordinary
    // banners work. No frame runs before the check, so all three reports come from inside the
    // calls.
    EXPECT_FALSE(adapter->showBanner(0, eng::ScreenRect{}, log.cb()));
    EXPECT_EQ(log.states, (States{AD_LOAD_FAIL, AD_LOAD_FAIL, AD_LOAD_FAIL}));
}

TEST_F(MediationAdapter, EventsAfterTheAdapterIsGoneAreDropped) {
    Build();
    service->rewardedAvailable = true;
    StateLog log;
    ASSERT_TRUE(adapter->showGift(log.cb()));
    // The adapter goes while it still holds the callback from showGift. The service outlives it,
    // so a close event can still be raised, and it must reach neither the adapter nor the log.
    eng::Destroy(object);
    Frames();
    Raise(&eng::AdMediationEvents::rewardedClosed);
    Frames();
    EXPECT_TRUE(log.states.empty());
}

TEST_F(MediationAdapter, WithoutAServiceEveryRequestFailsAtOnce) {
    // This frees the fake, so service must not be used in this test. It comes before Build so that
    // set-up finds no service.
    eng::Services::Current().ads.reset();
    Build();
    EXPECT_FALSE(adapter->isSetUp());
    StateLog log;
    adapter->loadFull(false, log.cb());
    adapter->loadGift(log.cb());
    adapter->loadBanner(0, log.cb());
    EXPECT_EQ(log.states, (States{AD_LOAD_FAIL, AD_LOAD_FAIL, AD_LOAD_FAIL}));
    EXPECT_FALSE(adapter->showGift(nullptr));
}

TEST(SwitchedOffAdapter, EveryRequestFailsAtOnce) {
    eng::Engine engine;
    auto* go = eng::GameObject::Create("Off");
    auto* off = go->AddComponent<AdsNetworkOff>();
    const struct {
        const char* op;
        // Loads return nothing, so their lambdas use the comma operator to call the load and then
        // yield true. That lets loads and shows share one table.
        std::function<bool(const AdCallBack&)> call;  // the result of a show, true for loads
        bool result;
        States reports;
    } cases[] = {
        {"loadFull", [&](auto cb) { return off->loadFull(false, cb), true; }, true, {AD_LOAD_FAIL}},
        {"loadGift", [&](auto cb) { return off->loadGift(cb), true; }, true, {AD_LOAD_FAIL}},
        {"loadBanner", [&](auto cb) { return off->loadBanner(0, cb), true; }, true, {AD_LOAD_FAIL}},
        {"showBanner", [&](auto cb) { return off->showBanner(0, 1, cb); }, false, {AD_LOAD_FAIL}},
        {"showFull", [&](auto cb) { return off->showFull(cb); }, false, {}},
        {"showGift", [&](auto cb) { return off->showGift(cb); }, false, {}},
        {"ready", [&](auto) { return off->getFullLoaded() || off->getGiftLoaded(); }, false, {}},
    };
    for (const auto& c : cases) {
        StateLog log;
        EXPECT_EQ(c.call(log.cb()), c.result) << c.op;
        EXPECT_EQ(log.states, c.reports) << c.op;
    }
    off->hideBanner(0);
    EXPECT_FALSE(off->dicBanner[0].isBNShow);
}

// The whole chain: orchestrator, mediation on key 3, switched-off networks
// elsewhere, service events from a worker thread.
TEST(AdsChain, InterstitialShownAndClosedThenTheNextOneLoads) {
    eng::ManualClock clock{eng::UtcMs(2026, 5, 1, 9)};
    eng::Clock::SetCurrent(&clock);
    {
        // The inner block destroys the engine and its objects while the manual clock is still
        // current; only then is the clock taken away.
        eng::Engine engine;
        auto fake = std::make_unique<FakeMediation>();
        FakeMediation* service = fake.get();
        eng::Services::Current().ads = std::move(fake);
        PrefsUtil::Level = 4;
        // Level and step setting are stored before the objects start, because the start-up preload
        // already follows them: key 0 is tried before key 3.
        PrefsUtil::Instance().setString("cf_step_full", "cir:0,3#re:10");

        auto* go = eng::GameObject::Create("Ads");
        // Helper and adapters refer to each other, so the object stays inactive until all
        // references are set.
        go->SetActive(false);
        auto* helper = go->AddComponent<AdsHelper>();
        auto* mediation = go->AddComponent<AdsMediation>();
        mediation->adsType = 3;
        mediation->advhelper = helper;
        helper->ads3 = mediation;
        auto* off0 = go->AddComponent<AdsNetworkOff>();
        helper->ads0 = off0;
        auto* off10 = go->AddComponent<AdsNetworkOff>();
        helper->ads10 = off10;
        go->SetActive(true);
        engine.Run(3, kFrame);  // start-up preload: key 0 fails at once, key 3 loads
        EXPECT_EQ(service->loadFullCalls, 1);
        EXPECT_TRUE(helper->isFull4Show(false));

        StateLog log;
        EXPECT_FALSE(helper->showFull(false, 4, true, log.cb()))
            << "the first of two opportunities";
        ASSERT_TRUE(helper->showFull(false, 4, true, log.cb()));
        EXPECT_EQ(service->showFullCalls, 1);
        // Both events are raised in one call, so the close follows the open on the same thread.
        // The frames after it let the close be handled and the next preload begin.
        FakeMediation::Raise([&] {
            service->events.interstitialOpened();
            service->events.interstitialClosed();
        });
        engine.Run(3, kFrame);
        EXPECT_EQ(log.states, (States{AD_SHOW, AD_CLOSE}));
        EXPECT_EQ(service->loadFullCalls, 2) << "a close asks for the next preload";
        EXPECT_EQ(PrefsUtil::Instance().getInt("mem_ads_count_showFull", 0), 199);
    }
    eng::Clock::SetCurrent(nullptr);
}

}  // namespace

namespace {

// The ads object as the scene describes it: the orchestrator on the root, one
// adapter per child, references by path.
TEST(AdsPrefab, SceneFieldsAndReferencesLoad) {
    eng::Engine engine;
    // References are given as paths. The "." in a child's advhelper leads to the root object, not
    // to the child itself, as the check on advhelper below confirms.
    auto result = eng::PrefabLoader::LoadText(R"({
        "name": "AdsHelper",
        "components": [{"type": "AdsHelper", "ads3": "Mediation", "ads0": "Off0",
                        "isFullLoadStart": false, "isGiftLoadStart": false}],
        "children": [
            {"name": "Mediation", "components": [{"type": "AdsMediation", "advhelper": ".", "adsType": 3,
                                                  "toTryLoad": 3, "android_app_id": "app-1"}]},
            {"name": "Off0", "components": [{"type": "AdsNetworkOff", "advhelper": ".", "adsType": 0}]}]})",
                                              "AdsHelper.json", engine.templates());
    ASSERT_TRUE(result) << result.error;
    eng::GameObject* live = eng::Instantiate(*result.root);
    engine.Step(kFrame);
    auto* helper = live->GetComponent<AdsHelper>();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(AdsHelper::Instance(), helper);
    // Only the two adapters named in the text are listed, under keys 3 and 0; a reference left out
    // adds no entry.
    ASSERT_EQ(helper->listAds.size(), 2u);
    auto* mediation = dynamic_cast<AdsMediation*>(helper->listAds.at(3).get());
    ASSERT_NE(mediation, nullptr);
    EXPECT_EQ(mediation->advhelper.get(), helper) << "the copy points at the copy";
    EXPECT_EQ(mediation->toTryLoad, 3);
    // No app key setting is given here, so the identifier from the scene text is the one in use
    // after the first frame.
    EXPECT_EQ(mediation->appId, "app-1");
    EXPECT_NE(dynamic_cast<AdsNetworkOff*>(helper->listAds.at(0).get()), nullptr);
}

}  // namespace
