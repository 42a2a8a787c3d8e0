// The service layer end to end: the services scene with the real desktop
// services, a rewarded video watched to its reward and an interstitial shown
// and closed, leaving their analytics and attribution lines in the data folder.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TempDir.h"
#include "platform/core/Engine.h"
#include "platform/core/SystemRegistry.h"
#include "platform/input/Input.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/storage/DataFiles.h"
#include "sdk/SdkWiring.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/demo/ServiceDemo.h"

using namespace eng;

namespace {

// Starts the full engine and the services scene on a temporary data folder, then drives them
// through key presses and fixed frames. The services answer from their own threads, so results are
// waited for with RunUntil and not expected after a set number of frames.
class ServiceScene : public ::testing::Test {
  protected:
    // Declared before engine and so destroyed after it: the folder is still there when the engine
    // writes its last files.
    test::TempDir data;
    std::unique_ptr<Engine> engine;
    tolvo::sdk::ServiceDemo* demo = nullptr;

    void SetUp() override {
        EngineConfig config;
        config.dataDir = data.str();
        engine = std::make_unique<Engine>(config);
        Settings& s = engine->settings();
        // Loaded first, so that the Set calls below override what the file says.
        s.LoadFile(engine->assetsDir() + "/settings.json");
        s.Set("ads_latency_ms", 5);
        s.Set("device_answer_delay_ms", 5);
        s.Set("ads_auto_close_seconds", 0.5);
        s.Set("country", "VN");
        // Systems first, then the service wiring, then the scene, so that its components find both
        // in place when they are created.
        InstallRegisteredSystems(*engine, SystemFlags{true});
        tolvo::sdk::WireServiceLayer();
        std::string error;
        ASSERT_TRUE(
            LoadSceneFile(engine->assetsDir() + "/scenes/services.json", engine->scene(), &error))
            << error;
        demo = FindObjectOfType<tolvo::sdk::ServiceDemo>();
        // A fatal failure in SetUp keeps the test body from running, so tests may use demo without
        // a check.
        ASSERT_NE(demo, nullptr);
    }

    // Frames of 1/30 s, giving the services' threads a moment between frames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            engine->Step(1.0f / 30.0f);
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The key is down for exactly one step; the release is seen by whichever step comes next.
    void Press(Key k) {
        InputSystem::Current()->KeyDown(k);
        engine->Step(1.0f / 30.0f);
        InputSystem::Current()->KeyUp(k);
    }

    // A missing file reads as "", so it shows up as a text that was not found.
    std::string File(const std::string& name) {
        return DataFiles(data.str()).Read(name).value_or("");
    }
};

TEST_F(ServiceScene, RewardedVideoWatchedToTheEndPaysOnceAndInterstitialCloses) {
    auto* ads = tolvo::sdk::AdsHelper::Instance();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(RunUntil([&] { return ads->isGift4Show(true); })) << "a rewarded video gets ready";
    Press(Key::R);
    ASSERT_TRUE(RunUntil([&] { return demo->rewardsPaid > 0; })) << demo->status;
    // Another 30 frames, one second of game time, give a second payment the chance to appear
    // before the count is checked.
    RunUntil([] { return false; }, 30);
    EXPECT_EQ(demo->rewardsPaid, 1);
    EXPECT_EQ(demo->coins, 100);

    // The first request starts a load; ask again until one shows.
    bool shown = false;
    // At most 20 presses, with 15 frames or half a second of game time after each one that showed
    // nothing.
    for (int attempt = 0; attempt < 20 && !shown; ++attempt) {
        Press(Key::I);
        shown = demo->status == "interstitial showing";
        if (!shown) {
            RunUntil([] { return false; }, 15);
        }
    }
    ASSERT_TRUE(shown) << demo->status;
    ASSERT_TRUE(RunUntil([&] { return demo->status == "interstitial closed"; })) << demo->status;

    engine.reset();  // flushes the analytics files
    // The two files are joined because it does not matter here which of them holds an event.
    std::string app = File("analytics/app.jsonl") + File("analytics/engine.jsonl");
    EXPECT_NE(app.find("demo_reward_paid"), std::string::npos) << app;
    EXPECT_NE(app.find("show_ads_reward"), std::string::npos);
    EXPECT_NE(app.find("show_ads_full"), std::string::npos);
    std::string attribution = File("analytics/attribution.jsonl");
    EXPECT_NE(attribution.find("\"gift01\""), std::string::npos) << attribution;
    EXPECT_NE(attribution.find("\"full01\""), std::string::npos) << attribution;
}

}  // namespace
