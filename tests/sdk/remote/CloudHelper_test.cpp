/*
 * Takes the cloud helper through its start-up with fake services: a dependency check, then login,
 * push token listening and one remote config fetch, whose values are parsed into preferences.
 * Tests fill in the fetched values first, start the service objects and let a few frames pass
 * before checking. Analytics events go to two services, one of which is usable from the start
 * while the other waits for the check. A check can be held back to see how callers wait, and the
 * push token arrives from another thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/GameObject.h"
#include "sdk/PrefsUtil.h"
#include "sdk/SdkFakes.h"
#include "sdk/device/MainThreadDispatcher.h"
#include "sdk/remote/CloudHelper.h"

using namespace tolvo::sdk;
using sdktest::LogCapture;

namespace {

class CloudHelperTest : public sdktest::SdkTest {
  protected:
    // These point into fakes owned by the services. Tests that restart the engine call
    // InstallServices again, so that the pointers belong to the new run.
    sdktest::FakeRemoteConfig* remote = nullptr;
    sdktest::FakeAppAnalytics* app = nullptr;
    sdktest::FakeEngineAnalytics* engineAnalytics = nullptr;
    sdktest::FakePush* push = nullptr;

    CloudHelperTest() { InstallServices(); }

    void InstallServices() {
        auto r = std::make_unique<sdktest::FakeRemoteConfig>();
        // The pointer is taken before the move, which leaves the unique_ptr empty.
        remote = r.get();
        services().remoteConfig = std::move(r);
        auto a = std::make_unique<sdktest::FakeAppAnalytics>();
        app = a.get();
        services().appAnalytics = std::move(a);
        auto e = std::make_unique<sdktest::FakeEngineAnalytics>();
        engineAnalytics = e.get();
        services().engineAnalytics = std::move(e);
        auto p = std::make_unique<sdktest::FakePush>();
        push = p.get();
        services().push = std::move(p);
    }

    // The service objects of the scene; a few frames bring check, fetch and parse through.
    void StartServices(int frames = 5) {
        eng::GameObject* go = eng::GameObject::Create("Services");
        // Brings work posted from other threads to the main thread; the push token test depends on
        // it.
        go->AddComponent<MainThreadDispatcher>();
        go->AddComponent<CloudHelper>();
        Frames(frames);
    }
};

TEST_F(CloudHelperTest, RemoteIntegersAreStoredAndSteeringValuesClamped) {
    struct Case {
        const char* remoteKey;
        const char* text;
        IntPref* pref;
        int before;
        int expected;
    };
    // Plain integers are stored as sent, even -3, and surrounding spaces are allowed. Empty text
    // means no value, while "0" is a real one. The steering values are clamped to 5..12 for the
    // minimum speed, 12..20 for the maximum and 30..80 for sensitivity, so 3 becomes 5 and 95
    // becomes 80. The two speed ranges meet at 12, which keeps the minimum from passing the
    // maximum.
    const Case cases[] = {
        {"LvShowRate1", "", &PrefsUtil::levelShowRating1, 17, 17},
        {"LvShowRate1", "0", &PrefsUtil::levelShowRating1, 17, 0},
        {"LvShowRate2", " 40 ", &PrefsUtil::levelShowRating2, 25, 40},
        {"per_get_key_gift", "55", &PrefsUtil::PerGetKeyAndGift, 30, 55},
        {"per_get_only_key_or_gift", "-3", &PrefsUtil::PerGetOnlyKeyOrGift, 10, -3},
        {"IsShowBtnCloseRatePn", "0", &PrefsUtil::isShowBtnCloseRatePn, 1, 0},
        {"cf_min_velocity_hoz_Android", "3", &PrefsUtil::minVelocityHoz, 10, 5},
        {"cf_min_velocity_hoz_Android", "13", &PrefsUtil::minVelocityHoz, 10, 12},
        {"cf_max_velocity_hoz_Android", "25", &PrefsUtil::maxVelocityHoz, 16, 20},
        {"cf_max_velocity_hoz_Android", "11", &PrefsUtil::maxVelocityHoz, 16, 12},
        {"cf_sensitivity_Android", "95", &PrefsUtil::sensitivity, 45, 80},
        {"cf_sensitivity_Android", "10", &PrefsUtil::sensitivity, 45, 30},
        {"cf_sensitivity_Android", "60", &PrefsUtil::sensitivity, 45, 60},
        // Malformed values keep what was stored.
        {"LvShowRate1", "abc", &PrefsUtil::levelShowRating1, 17, 17},
        {"LvShowRate1", "12.5", &PrefsUtil::levelShowRating1, 17, 17},
        {"LvShowRate1", "99999999999", &PrefsUtil::levelShowRating1, 17, 17},
        {"cf_sensitivity_Android", "7x", &PrefsUtil::sensitivity, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.remoteKey) + "='" + c.text + "'");
        StartEngine();
        InstallServices();
        *c.pref = c.before;
        // Both the old value and the fetched text are in place before the services start, so a
        // difference afterwards comes from the fetch.
        remote->fetched = {{c.remoteKey, c.text}};
        StartServices();
        EXPECT_EQ(c.pref->get(), c.expected);
    }
}

TEST_F(CloudHelperTest, MalformedValueIsLoggedAndTheRestStillApplies) {
    remote->fetched = {{"LvShowRate1", "soon"}, {"LvShowRate2", "31"}};
    LogCapture log;
    StartServices();
    EXPECT_NE(log.Text().find("LvShowRate1='soon' is not an integer"), std::string::npos);
    // 15 is the value before a fetch. A bad value costs just its own key; the other key in the
    // same fetch still gets its 31.
    EXPECT_EQ(PrefsUtil::levelShowRating1.get(), 15);
    EXPECT_EQ(PrefsUtil::levelShowRating2.get(), 31);
}

TEST_F(CloudHelperTest, RegionTableIsHandedOnInDocumentOrderThenTheRegionIsChosen) {
    std::vector<std::string> calls;
    // The type matters: ordered_json keeps the order of the text, while plain nlohmann::json would
    // sort the keys to br, default, vn.
    SdkHooks::onRegionTable = [&](const nlohmann::ordered_json& table) {
        std::string order;
        for (const auto& [k, v] : table.items()) {
            order += k + ",";
        }
        calls.push_back("table:" + order);
        // An empty string means that the table was accepted, and this lets the region choice
        // follow.
        return std::string();
    };
    SdkHooks::configWithRegion = [&] { calls.push_back("choose"); };
    remote->fetched = {{"ads_region", R"({"vn":{"a":1},"default":{"a":2},"br":{"a":3}})"},
                       {"LvShowRate2", "33"}};
    StartServices();
    EXPECT_EQ(calls, (std::vector<std::string>{"table:vn,default,br,", "choose"}));
    EXPECT_EQ(PrefsUtil::levelShowRating2.get(), 33);
}

TEST_F(CloudHelperTest, BadRegionTableSkipsTheRegionChoiceButNotTheOtherValues) {
    struct Case {
        const char* name;
        const char* text;
        // What the ads layer says about the table; null: it is never asked.
        std::function<std::string(const nlohmann::ordered_json&)> hook;
        bool hookCalled;
        const char* logged;
    };
    // The hook reports a problem by returning text, which is logged after "mysdk: ex=".
    auto refuses = [](const nlohmann::ordered_json&) { return std::string("bad step string"); };
    // The member does not exist, so at() throws. An exception from the hook has to end like a
    // refusal and must not stop the parsing of the other values.
    auto throws = [](const nlohmann::ordered_json& t) -> std::string {
        return t.at("default").at("missing").get<std::string>();
    };
    // Only brackets here, so the level equals the column and the 129th is the first one refused.
    // The depth limit matters because a parser that recursed once per level could run out of
    // stack. The string must outlive the cases, which point into it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Case cases[] = {
        {"not JSON", "{oops", nullptr, false, "mysdk: ex=ads_region is not a JSON object"},
        {"nested 100,000 deep", deep.c_str(), nullptr, false,
         "mysdk: ex=ads_region is not a JSON object (line 1, column 129: nested deeper than 128 "
         "levels)"},
        {"an array", "[1,2]", nullptr, false, "mysdk: ex=ads_region is not a JSON object"},
        {"refused member", R"({"default":{}})", refuses, true, "mysdk: ex=bad step string"},
        {"member type error", R"({"default":{}})", throws, true, "mysdk: ex="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartEngine();
        InstallServices();
        bool called = false;
        int chosen = 0;
        auto hook = c.hook;
        // Wraps the case's hook to record whether the table got this far: text that is not a JSON
        // object must be stopped earlier.
        SdkHooks::onRegionTable = [&called, hook](const nlohmann::ordered_json& t) {
            called = true;
            return hook ? hook(t) : std::string();
        };
        SdkHooks::configWithRegion = [&] { ++chosen; };
        remote->fetched = {{"ads_region", c.text}, {"cf_sensitivity_Android", "99"}};
        LogCapture log;
        StartServices();
        EXPECT_EQ(called, c.hookCalled);
        EXPECT_EQ(chosen, 0);
        EXPECT_NE(log.Text().find(c.logged), std::string::npos);
        // The 99 sent along with the bad table is still applied, clamped to 80.
        EXPECT_EQ(PrefsUtil::sensitivity.get(), 80);
    }
}

// Empty text counts as no table: neither hook runs, so the rules already in force stay as they
// are.
TEST_F(CloudHelperTest, EmptyRegionTextLeavesTheAdsRulesAlone) {
    int touched = 0;
    SdkHooks::onRegionTable = [&](const nlohmann::ordered_json&) {
        ++touched;
        return std::string();
    };
    SdkHooks::configWithRegion = [&] { ++touched; };
    remote->fetched = {{"ads_region", ""}};
    StartServices();
    EXPECT_EQ(touched, 0);
}

TEST_F(CloudHelperTest, WithoutASuccessfulFetchNothingChanges) {
    // A fetch still pending is treated like a failed one: the value 3 is there to be read, but the
    // preference stays at 15.
    for (auto status :
         {eng::FetchStatus::Failure, eng::FetchStatus::Throttled, eng::FetchStatus::Pending}) {
        StartEngine();
        InstallServices();
        remote->fetchResult = status;
        remote->fetched = {{"LvShowRate1", "3"}};
        StartServices();
        EXPECT_EQ(PrefsUtil::levelShowRating1.get(), 15);
    }
}

TEST_F(CloudHelperTest, UnavailableServicesReachOnlyTheEngineAnalytics) {
    // A status other than 0 means that the services cannot be used. Login, fetch and app analytics
    // are all skipped, while the engine analytics still gets its events.
    remote->dependencyStatus = 2;
    remote->fetched = {{"LvShowRate1", "3"}};
    StartServices();
    CloudHelper::logEvent("level_001_play");
    EXPECT_TRUE(app->events.empty());
    EXPECT_EQ(app->logins, 0);
    EXPECT_EQ(remote->fetches, 0);
    EXPECT_EQ(PrefsUtil::levelShowRating1.get(), 15);
    ASSERT_EQ(engineAnalytics->events.size(), 2u);
    // The helper logs its own "Login" event first, so the test's event comes second.
    EXPECT_EQ(engineAnalytics->events[0].first, "Login");
    EXPECT_EQ(engineAnalytics->events[0].second.at("Login"), "1");
    EXPECT_EQ(engineAnalytics->events[1].first, "level_001_play");
}

TEST_F(CloudHelperTest, EventsBeforeReadinessSkipTheAppAnalyticsAndAfterReachBoth) {
    // Built by hand instead of with StartServices, because the early event has to be logged before
    // the first frame runs.
    eng::GameObject* go = eng::GameObject::Create("Services");
    go->AddComponent<MainThreadDispatcher>();
    go->AddComponent<CloudHelper>();
    CloudHelper::logEvent("early");
    Frames(5);
    CloudHelper::logEvent("show_ads_full_3");
    CloudHelper::logEvent("upgrade", "level", 4);
    CloudHelper::logEvent("shop", "item", std::string("hat"));
    CloudHelper::setUserProperty("vip", "1");
    EXPECT_EQ(app->logins, 1);
    // The fake writes an event with a parameter as name:key=value and a user property with the
    // prefix "prop:". "early" is absent: it is not sent later, once the services are ready.
    EXPECT_EQ(app->events, (std::vector<std::string>{"show_ads_full_3", "upgrade:level=4",
                                                     "shop:item=hat", "prop:vip=1"}));
    // The user property is not among them; it goes to the app analytics alone.
    ASSERT_EQ(engineAnalytics->events.size(), 5u);  // Login + the four events
    EXPECT_EQ(engineAnalytics->events[1].first, "early");
    // Entries are Login, early, show_ads_full_3, upgrade and shop, so index 3 is the upgrade. Its
    // integer arrives as text.
    EXPECT_EQ(engineAnalytics->events[3].second.at("level"), "4");
}

TEST_F(CloudHelperTest, WaitingCallbacksAllGetTheStatusOnceTheCheckFinishes) {
    // The fake then keeps the check open until the test calls pendingCheck with a status.
    remote->holdCheck = true;
    StartServices(1);  // the helper itself waits first
    std::vector<std::string> got;
    CloudHelper::Initialize(
        [&](int s) { got.push_back(std::string("a").append(std::to_string(s))); });
    CloudHelper::Initialize(
        [&](int s) { got.push_back(std::string("b").append(std::to_string(s))); });
    EXPECT_EQ(remote->checks, 1) << "one check serves every waiting caller";
    EXPECT_TRUE(got.empty());
    remote->pendingCheck(3);
    // Waiting callers are answered in the order in which they asked, and each gets the raw status
    // even though it reports a failure.
    EXPECT_EQ(got, (std::vector<std::string>{"a3", "b3"}));
    EXPECT_EQ(CloudHelper::Instance->statusInitCloud, 0) << "status 3 is not available";
    // The status is kept after the check, so a late caller is answered inside the call and no
    // second check starts.
    CloudHelper::Initialize(
        [&](int s) { got.push_back(std::string("c").append(std::to_string(s))); });
    EXPECT_EQ(got.back(), "c3") << "after the check, at once";
    EXPECT_EQ(remote->checks, 1);
}

// Whether the check has finished must not be read off the callback after it
// was moved into the waiting list: some standard libraries leave a moved-from
// std::function holding its target (small targets are copied, not stolen).
std::vector<int> gSeen;

TEST_F(CloudHelperTest, FirstCallerWaitsForTheCheckWhateverItsCallbackHolds) {
    // Larger than the space that common std::function implementations reserve inside the object,
    // so this target lives on the heap and moves differently from the two small ones.
    struct Big {
        char bytes[256] = {};
    };
    const std::pair<const char*, CloudHelper::ReadyCallback> cases[] = {
        {"no capture", [](int s) { gSeen.push_back(s); }},
        {"small capture", [seen = &gSeen](int s) { seen->push_back(s); }},
        {"large capture",
         [seen = &gSeen, big = Big()](int s) { seen->push_back(s + big.bytes[0]); }},
    };
    for (const auto& [name, callback] : cases) {
        SCOPED_TRACE(name);
        StartEngine();  // a new run: the helper below resets the check when it goes
        InstallServices();
        remote->holdCheck = true;
        // Adding the component without running a frame means that the helper has not made its own
        // request, so the call below is the first one.
        eng::GameObject::Create("Services")->AddComponent<CloudHelper>();  // not started yet
        gSeen.clear();
        CloudHelper::Initialize(callback);
        EXPECT_TRUE(gSeen.empty()) << "called before the check finished";
        EXPECT_EQ(remote->checks, 1) << "the first caller starts the check";
        EXPECT_FALSE(CloudHelper::initialized());
        // Calling an empty std::function would throw, so the test stops here if no check was
        // started.
        ASSERT_TRUE(remote->pendingCheck);
        remote->pendingCheck(0);
        EXPECT_EQ(gSeen, std::vector<int>{0});
        // Adding 100 tells this late answer apart from the 0 that the first callback recorded.
        CloudHelper::Initialize([](int s) { gSeen.push_back(100 + s); });
        EXPECT_EQ(gSeen.back(), 100) << "after the check, at once with its status";
        EXPECT_EQ(remote->checks, 1);
    }
}

// On a real start the helper's own request is the first one: the services
// come up, the token is listened for and one fetch runs.
TEST_F(CloudHelperTest, StartUpRunsTheCheckAndThenTheFetch) {
    remote->fetched = {{"LvShowRate2", "44"}};
    StartServices();
    EXPECT_EQ(remote->checks, 1);
    EXPECT_EQ(CloudHelper::Instance->statusInitCloud, 1);
    EXPECT_EQ(app->logins, 1);
    // The helper has registered its callback with the push service, so a token can arrive from now
    // on.
    EXPECT_TRUE(push->onToken);
    EXPECT_EQ(remote->fetches, 1);
    EXPECT_EQ(PrefsUtil::levelShowRating2.get(), 44);
}

TEST_F(CloudHelperTest, PushTokenFromAnotherThreadIsStoredOnTheMainThread) {
    StartServices();
    ASSERT_TRUE(push->onToken);
    // The thread gets its own copy of the callback. Joining it before the store is read makes sure
    // that both calls have finished, so "none" means that the write was put off and not that the
    // thread was slow.
    std::thread worker([cb = push->onToken] {
        cb("");
        cb("tok-123");
    });
    worker.join();
    EXPECT_EQ(PrefsUtil::Instance().getString("get_gcm_id", "none"), "none")
        << "the service thread must not write the store";
    // The posted token is handled during this frame, which updates both the store and the helper's
    // field.
    Frames(1);
    EXPECT_EQ(PrefsUtil::Instance().getString("get_gcm_id", ""), "tok-123");
    EXPECT_EQ(CloudHelper::Instance->gcm_id, "tok-123");
}

TEST_F(CloudHelperTest, StoredStateIsLoadedAndASecondHelperRemovesItself) {
    // Stored before the helper exists, since it reads these values while starting.
    PrefsUtil::Instance().setInt("mem_verapp", 104);
    PrefsUtil::Instance().setString("get_gcm_id", "saved");
    StartServices(1);
    CloudHelper* first = CloudHelper::Instance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->verapp, 104);
    EXPECT_EQ(first->isPostData, 0);
    EXPECT_EQ(first->gcm_id, "saved");
    // The reference turns false once its object is destroyed, where a plain pointer would be left
    // dangling. The second helper takes its whole game object with it, and Instance keeps pointing
    // to the first.
    eng::Ref<eng::GameObject> second(eng::GameObject::Create("Again"));
    second->AddComponent<CloudHelper>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(CloudHelper::Instance, first);
}

}  // namespace
