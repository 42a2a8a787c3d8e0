/*
 * Checks what GameHelper does with the country and the advertising identifier it gets from the
 * device, and also vibration, store links, the main-thread dispatcher and the clock. Device
 * answers come on another thread and take effect only when a later frame drains the dispatcher.
 * Tests therefore start the helper, join the device thread, look at what must not have happened
 * yet, and only then step a frame. Stored preferences decide at the start whether the device is
 * asked at all.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/GameObject.h"
#include "sdk/PrefsUtil.h"
#include "sdk/SdkFakes.h"
#include "sdk/api/ApiManager.h"
#include "sdk/api/LogInstallApi.h"
#include "sdk/device/GameHelper.h"
#include "sdk/device/MainThreadDispatcher.h"
#include "sdk/device/SdkUtil.h"

using namespace tolvo::sdk;
using sdktest::LogCapture;

namespace {

class GameHelperTest : public sdktest::SdkTest {
  protected:
    sdktest::FakeDevice* device = nullptr;
    sdktest::FakeHttp* http = nullptr;

    GameHelperTest() { Install(); }
    ~GameHelperTest() override { Myapi::LogInstallApi::DestroyInstance(); }

    // Puts new fakes in place and drops the report singleton, so nothing from an earlier case is
    // counted. Tests that call StartEngine again must call this after it, and before StartHelper.
    void Install() {
        Myapi::LogInstallApi::DestroyInstance();
        auto d = std::make_unique<sdktest::FakeDevice>();
        device = d.get();
        services().device = std::move(d);
        auto h = std::make_unique<sdktest::FakeHttp>();
        http = h.get();
        services().http = std::move(h);
        engine->settings().Set("install_tracking_host", "https://track.test");
    }
    // The dispatcher is part of the object because device answers are posted through it. The
    // default single frame sends the device requests; handling an answer takes a Join and another
    // frame.
    GameHelper* StartHelper(int frames = 1) {
        eng::GameObject* go = eng::GameObject::Create("Device");
        go->AddComponent<MainThreadDispatcher>();
        go->AddComponent<Myapi::ApiManager>();
        auto* helper = go->AddComponent<GameHelper>();
        Frames(frames);
        return helper;
    }
};

TEST_F(GameHelperTest, CountryAnswerOnAPluginThreadIsHandledOnTheMainThread) {
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> chosenOn;
    std::string countryWhenChosen;
    SdkHooks::configWithRegion = [&] {
        chosenOn.push_back(std::this_thread::get_id());
        // Read inside the hook, because a check after the frame could not tell whether the country
        // was set before or after the hook ran.
        countryWhenChosen = GameHelper::Instance->countryId;
    };
    device->country = "FR";
    GameHelper* helper = StartHelper();
    ASSERT_EQ(device->countryRequests, 1);
    device->Join();  // the answer has come, on the plugin's thread
    // Getting the fallback "none" back shows that the key has not been written yet.
    EXPECT_EQ(PrefsUtil::Instance().getString("mem_countryId", "none"), "none");
    EXPECT_TRUE(chosenOn.empty());
    Frames(1);
    // The device's "FR" is put in lower case both in the field and in the store.
    EXPECT_EQ(helper->countryId, "fr");
    EXPECT_EQ(PrefsUtil::Instance().getString("mem_countryId", ""), "fr");
    ASSERT_EQ(chosenOn.size(), 1u);
    EXPECT_EQ(chosenOn[0], mainThread);
    EXPECT_EQ(countryWhenChosen, "fr") << "the rules are chosen for the new country";
}

// An absent key, an empty text and "default" all count as no country, so the device is asked. A
// real code such as "us" is used as it stands.
TEST_F(GameHelperTest, StoredCountryDecidesWhetherToAsk) {
    struct Case {
        const char* stored;  // null: never stored
        int requests;
    };
    const Case cases[] = {{nullptr, 1}, {"", 1}, {"default", 1}, {"us", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        StartEngine();
        Install();
        if (c.stored) {
            PrefsUtil::Instance().setString("mem_countryId", c.stored);
        }
        StartHelper();
        EXPECT_EQ(device->countryRequests, c.requests);
    }
}

// The store and the device both supply the all-zero identifier, so each way in is covered: the
// stored one is read as empty, and the one in the answer is neither kept nor reported.
TEST_F(GameHelperTest, AllZeroAdvertisingIdentifierCountsAsNone) {
    PrefsUtil::Instance().setString("key_ads_identify", "00000000-0000-0000-0000-000000000000");
    device->adsId = "00000000-0000-0000-0000-000000000000";
    GameHelper* helper = StartHelper();
    EXPECT_EQ(helper->AdsIdentify, "");
    EXPECT_EQ(device->adsRequests, 1) << "an all-zero identifier is asked for again";
    device->Join();
    Frames(2);
    EXPECT_EQ(helper->AdsIdentify, "");
    EXPECT_TRUE(http->requests.empty()) << "the all-zero identifier is never sent";
}

TEST_F(GameHelperTest, RealIdentifierIsStoredAndStartsTheInstallReport) {
    device->adsId = "3c1d9e77-5a5a-4b4b-8c8c-0d0d0d0d0d0d";
    // With the country already known, the identifier is the only answer this test has to wait for.
    PrefsUtil::Instance().setString("mem_countryId", "vn");
    GameHelper* helper = StartHelper();
    device->Join();
    Frames(2);
    EXPECT_EQ(helper->AdsIdentify, device->adsId);
    EXPECT_EQ(PrefsUtil::Instance().getString("key_ads_identify", ""), device->adsId);
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_NE(http->requests[0].url.find("idfa=3c1d9e77-5a5a-4b4b-8c8c-0d0d0d0d0d0d"),
              std::string::npos);
}

// The stored value works in reverse: 0 or no key means on, 1 means off. A type that is not in the
// table still vibrates, with the pair {100, 40}, instead of reading past its end.
TEST_F(GameHelperTest, VibrationFollowsTheSetting) {
    struct Case {
        const char* name;
        // -99 is only a mark inside this table and is never written to the store.
        int stored;  // -99: key absent
        Type_vibreate type;
        std::vector<std::pair<int, int>> played;
    };
    const Case cases[] = {
        {"absent means on", -99, Type_vibreate::Vib_Max, {{100, 200}}},
        {"on", 0, Type_vibreate::Vib_Error, {{-1, 70}}},
        {"on, light", 0, Type_vibreate::Vib_Light, {{100, 50}}},
        {"off", 1, Type_vibreate::Vib_Heavy, {}},
        {"beyond the table", 0, static_cast<Type_vibreate>(42), {{100, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartEngine();
        Install();
        if (c.stored != -99) {
            PrefsUtil::Instance().setInt("key_config_vibrate", c.stored);
        }
        GameHelper* helper = StartHelper();
        helper->Vibrate(c.type);
        EXPECT_EQ(device->vibrations, c.played);
    }
}

// An id is checked before it goes into a link, because "x&id=evil" would add a second id
// parameter. The refusal is logged and nothing is opened, so the device sees only the first two
// links.
TEST_F(GameHelperTest, StoreLinksUseThePackageAndRefuseOddIds) {
    engine->settings().Set("package_id", "com.tolvo.siegerun");
    GameHelper* helper = StartHelper();
    EXPECT_EQ(helper->getlinkStore(), "market://details?id=com.tolvo.siegerun");
    EXPECT_EQ(helper->getlinkHttpStore(),
              "https://play.google.com/store/apps/details?id=com.tolvo.siegerun");
    // Opens the game's own market link, the first entry expected in opened below.
    helper->rate();
    helper->gotoStore("com.other.game");
    LogCapture log;
    helper->gotoStore("x&id=evil");
    EXPECT_NE(log.Text().find("refused"), std::string::npos);
    EXPECT_EQ(device->opened, (std::vector<std::string>{"market://details?id=com.tolvo.siegerun",
                                                        "market://details?id=com.other.game"}));
}

// Only the order within one thread is promised; the four threads may interleave in any way. All 4
// x 50 = 200 posts must run in a single frame.
TEST_F(GameHelperTest, DispatcherRunsPostsFromManyThreadsInEachThreadsOrder) {
    StartHelper();
    // Needs no lock: the posts only run in the Frames call, on the main thread, after the workers
    // have been joined.
    std::vector<std::pair<int, int>> ran;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([t, &ran] {
            for (int i = 0; i < 50; ++i) {
                MainThreadDispatcher::Post([t, i, &ran] { ran.emplace_back(t, i); });
            }
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    EXPECT_TRUE(ran.empty()) << "nothing runs off the main thread";
    Frames(1);
    ASSERT_EQ(ran.size(), 200u);
    // next[t] is the index expected next from thread t. It starts at 0 and goes up by one, so a
    // lost, repeated or swapped post breaks the match.
    std::vector<int> next(4, 0);
    for (auto [t, i] : ran) {
        EXPECT_EQ(i, next[t]++) << "thread " << t;
    }
}

// StartHelper is not called, so the scene has no dispatcher. Post must then return false and say
// why, and not queue work that no frame would ever run.
TEST_F(GameHelperTest, WithoutADispatcherPostsAreRefusedWithAReason) {
    LogCapture log;
    EXPECT_EQ(MainThreadDispatcher::Instance(), nullptr);
    EXPECT_FALSE(MainThreadDispatcher::Post([] {}));
    EXPECT_NE(log.Text().find("MainThreadDispatcher is missing from the scene"), std::string::npos);
}

TEST_F(GameHelperTest, WallClockComesFromTheEngineClock) {
    // A leap day, 1709209800 seconds after the Unix epoch. In milliseconds the value is far beyond
    // 32 bits, so a narrower type on the way would show up here.
    clock.Set(eng::UtcMs(2024, 2, 29, 12, 30, 0));
    EXPECT_EQ(SdkUtil::systemCurrentMiliseconds(), 1709209800000);
}

}  // namespace
