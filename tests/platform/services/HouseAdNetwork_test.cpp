/*
 * Tests the in-house ad network from load to close, along with its overlay, layout, fill setting
 * and key masking. Two clocks are at work: loads and events run on the network's own thread in
 * real time, while the countdown of a shown ad advances with engine frames. Tests therefore wait
 * for events by name with WaitFor and move the countdown with Seconds. EventLog collects events
 * from the other thread under a lock, and OverlaySpy keeps what was drawn.
 */
#include "platform/services/HouseAdNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/net/TestSupport.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/HouseAdPresenter.h"
#include "platform/ui/Canvas.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Every event the network raises, in order, with the thread it came on.
class EventLog {
  public:
    // The callbacks hold a pointer to this log, so it must outlive the network they are given to.
    // Error texts are dropped and only the event name is kept.
    AdMediationEvents Events() {
        AdMediationEvents e;
        e.bannerLoaded = Note("bannerLoaded");
        e.bannerLoadFailed = NoteError("bannerLoadFailed");
        e.interstitialReady = Note("interstitialReady");
        e.interstitialLoadFailed = NoteError("interstitialLoadFailed");
        e.interstitialShown = Note("interstitialShown");
        e.interstitialShowFailed = NoteError("interstitialShowFailed");
        e.interstitialClicked = Note("interstitialClicked");
        e.interstitialOpened = Note("interstitialOpened");
        e.interstitialClosed = Note("interstitialClosed");
        e.rewardedAvailabilityChanged = [this](bool available) {
            Add(available ? "rewardedAvailable" : "rewardedUnavailable");
        };
        e.rewardedStarted = Note("rewardedStarted");
        e.rewardedEnded = Note("rewardedEnded");
        e.rewarded = Note("rewarded");
        e.rewardedShowFailed = NoteError("rewardedShowFailed");
        e.rewardedOpened = Note("rewardedOpened");
        e.rewardedClosed = Note("rewardedClosed");
        return e;
    }
    // Returns a copy made under the lock, as the network's thread may be adding events at the same
    // moment.
    std::vector<std::string> names() const {
        std::lock_guard lock(mutex_);
        return names_;
    }
    // The events from index `from` on.
    std::vector<std::string> Since(size_t from) const {
        // One snapshot serves both ends of the range, since two calls to names() would give
        // iterators into different vectors. The start is clamped to the size, so a mark past the
        // end yields an empty list.
        auto all = names();
        return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
    }
    size_t size() const { return names().size(); }
    size_t Count(const std::string& name) const {
        auto all = names();
        return static_cast<size_t>(std::count(all.begin(), all.end(), name));
    }
    bool Has(const std::string& name) const { return Count(name) > 0; }
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

  private:
    std::function<void()> Note(const std::string& name) {
        return [this, name] { Add(name); };
    }
    std::function<void(const std::string&)> NoteError(const std::string& name) {
        return [this, name](const std::string&) { Add(name); };
    }
    void Add(const std::string& name) {
        // Both lists grow under the same lock, so entry i of threads_ belongs to entry i of
        // names_.
        std::lock_guard lock(mutex_);
        names_.push_back(name);
        threads_.push_back(std::this_thread::get_id());
    }

    mutable std::mutex mutex_;
    std::vector<std::string> names_;
    std::vector<std::thread::id> threads_;
};

// Keeps a copy of the overlay drawn this frame (the render world clears it).
class OverlaySpy : public EngineSystem {
  public:
    UiDrawList last;
    // The copy has to be taken after the ads have drawn and before the queue is cleared. The order
    // value below sets its place among the systems.
    void Render() override { last = RenderQueue::Current().overlay; }
    int order() const override { return 900; }
};

// The network is declared last and so destroyed first, while the engine and the log that it refers
// to still exist. The engine owns the spy; overlay is only a view of it.
class HouseAdNetworkTest : public ::testing::Test {
  protected:
    EventLog log;
    Engine engine;
    OverlaySpy* overlay = nullptr;
    std::unique_ptr<HouseAdNetwork> ads;

    void SetUp() override {
        engine.AddSystem(std::make_unique<RenderWorld>());
        overlay = engine.AddSystem(std::make_unique<OverlaySpy>());
        engine.settings().Set("ads_latency_ms", 10);
        engine.settings().Set("ads_retry_ms", 10);
    }
    void Start(const std::string& fill = "always") {
        // The fill mode is set before the network is created and started, so it is in force from
        // the very first load.
        engine.settings().Set("ads_fill", fill);
        ads = std::make_unique<HouseAdNetwork>(&engine);
        ads->Init("house-app-key-0123456789", {"rv", "int", "bn"}, log.Events());
    }
    bool WaitFor(const std::string& name, size_t count = 1) {
        // The count is the total since the log began, not the number of new events. To wait for a
        // second occurrence, pass 2. The engine is not stepped meanwhile.
        return test::WaitUntil([&] { return log.Count(name) >= count; });
    }
    // Adding a half rounds to the nearest frame: 2.5 s is 150 frames even if the float division
    // comes out just below that. The whole time is simulated, so long spans pass quickly.
    void Seconds(float s) { engine.Run(static_cast<int>(s / kFrame + 0.5f), kFrame); }
};

TEST_F(HouseAdNetworkTest, InterstitialLoadsShowsAndClosesAfterTheDelay) {
    Start();
    ASSERT_TRUE(WaitFor("rewardedAvailable"));  // the network fetches a video by itself
    // The mark is set after the automatic video fetch has reported, so that its event cannot fall
    // into the compared slice.
    size_t mark = log.size();
    ads->LoadInterstitial();
    ASSERT_TRUE(WaitFor("interstitialReady"));
    ads->ShowInterstitial();
    EXPECT_EQ(ads->view().showing, HouseAdKind::Interstitial);

    Seconds(2.5f);
    EXPECT_FALSE(ads->Close()) << "not closable before 3 s";
    EXPECT_TRUE(ads->Click());
    // Brings the total to 3.1 s, just past the 3 s limit. The click at 2.5 s shows that an ad can
    // be clicked before it can be closed.
    Seconds(0.6f);
    EXPECT_TRUE(ads->view().closable);
    EXPECT_TRUE(ads->Close());
    EXPECT_EQ(ads->view().showing, HouseAdKind::None);
    ASSERT_TRUE(WaitFor("interstitialClosed"));
    EXPECT_EQ(log.Since(mark), (std::vector<std::string>{"interstitialReady", "interstitialOpened",
                                                         "interstitialShown", "interstitialClicked",
                                                         "interstitialClosed"}));

    // Shown once: a second show needs a new load.
    ads->ShowInterstitial();
    ASSERT_TRUE(WaitFor("interstitialShowFailed"));
}

TEST_F(HouseAdNetworkTest, RewardedWatchedToTheEndPaysBeforeClosing) {
    Start();
    ASSERT_TRUE(WaitFor("rewardedAvailable"));
    EXPECT_TRUE(ads->IsRewardedAvailable());
    size_t mark = log.size();
    ads->ShowRewarded();
    // Availability drops within the show call itself; the matching event arrives later on the
    // network's thread.
    EXPECT_FALSE(ads->IsRewardedAvailable());
    Seconds(4.9f);
    EXPECT_FALSE(ads->view().completed);
    // 4.9 s is not enough and 5.1 s is, which puts the end of the video at 5 s. The reward is
    // raised at that point, without waiting for the close.
    Seconds(0.2f);
    EXPECT_TRUE(ads->view().completed);
    ASSERT_TRUE(WaitFor("rewarded"));
    EXPECT_TRUE(ads->Close());
    ASSERT_TRUE(WaitFor("rewardedAvailable", 2)) << "the next video is fetched after the close";
    EXPECT_EQ(log.Since(mark),
              (std::vector<std::string>{"rewardedOpened", "rewardedStarted", "rewardedUnavailable",
                                        "rewardedEnded", "rewarded", "rewardedClosed",
                                        "rewardedAvailable"}));
}

TEST_F(HouseAdNetworkTest, RewardedClosedEarlyPaysNothing) {
    Start();
    ASSERT_TRUE(WaitFor("rewardedAvailable"));
    ads->ShowRewarded();
    Seconds(2.0f);
    EXPECT_TRUE(ads->Close()) << "the close button works at once";
    ASSERT_TRUE(WaitFor("rewardedClosed"));
    Seconds(6.0f);  // well past the countdown
    // Events arrive in order from one thread, so once the second video is reported, anything the
    // early close had raised would already be in the log. That makes the two negative checks below
    // meaningful.
    ASSERT_TRUE(WaitFor("rewardedAvailable", 2));
    EXPECT_FALSE(log.Has("rewardedEnded"));
    EXPECT_FALSE(log.Has("rewarded"));
}

TEST_F(HouseAdNetworkTest, PausedAppStopsTheCountdown) {
    Start();
    ASSERT_TRUE(WaitFor("rewardedAvailable"));
    ads->ShowRewarded();
    Seconds(1.0f);
    // Both ways to pause are tried in turn, the network's own and the application's. Either one
    // leaking would add up to 10 s to the 1 s already watched and complete the video.
    ads->SetPaused(true);
    Seconds(10.0f);
    ads->SetPaused(false);
    engine.SetApplicationPaused(true);
    Seconds(10.0f);
    engine.SetApplicationPaused(false);
    EXPECT_FALSE(ads->view().completed);
    EXPECT_NEAR(ads->view().elapsed, 1.0f, 0.05f);
    // 1.0 s from before the pauses and 4.1 s now make 5.1 s, so the countdown resumes where it
    // stopped.
    Seconds(4.1f);
    EXPECT_TRUE(ads->view().completed);
}

TEST_F(HouseAdNetworkTest, NeverFillFailsEveryLoadAndShow) {
    Start("never");
    ads->LoadInterstitial();
    ads->LoadBanner(BannerPosition::Top);
    ASSERT_TRUE(WaitFor("interstitialLoadFailed"));
    ASSERT_TRUE(WaitFor("bannerLoadFailed"));
    ASSERT_TRUE(WaitFor("rewardedUnavailable"));
    ads->ShowInterstitial();
    ads->ShowRewarded();
    ASSERT_TRUE(WaitFor("interstitialShowFailed"));
    ASSERT_TRUE(WaitFor("rewardedShowFailed"));
    Seconds(0.2f);  // retries keep failing quietly
    // The event reports the state and not each attempt, so a failed retry must not raise it again.
    EXPECT_EQ(log.Count("rewardedUnavailable"), 1u);
    EXPECT_FALSE(log.Has("interstitialReady"));
    EXPECT_FALSE(log.Has("rewardedAvailable"));
    EXPECT_EQ(ads->view().showing, HouseAdKind::None);
}

TEST_F(HouseAdNetworkTest, AlternateFillFailsEveryOtherLoad) {
    Start("alternate");
    // Interstitial loads: fail, fill, (shown), fail, fill.
    ads->LoadInterstitial();
    ASSERT_TRUE(WaitFor("interstitialLoadFailed", 1));
    ads->LoadInterstitial();
    ASSERT_TRUE(WaitFor("interstitialReady", 1));
    ads->ShowInterstitial();
    // The ad must be open for more than 3 s or Close would refuse. Showing it does not count as a
    // load, so the next load is the third and fails.
    Seconds(3.1f);
    ASSERT_TRUE(ads->Close());
    ads->LoadInterstitial();
    ASSERT_TRUE(WaitFor("interstitialLoadFailed", 2));
    ads->LoadInterstitial();
    ASSERT_TRUE(WaitFor("interstitialReady", 2));
    // Banners count on their own.
    ads->LoadBanner(BannerPosition::Bottom);
    ASSERT_TRUE(WaitFor("bannerLoadFailed"));
    ads->LoadBanner(BannerPosition::Bottom);
    ASSERT_TRUE(WaitFor("bannerLoaded"));
    // Rewarded: the network's first fetch fails, its retry fills.
    ASSERT_TRUE(WaitFor("rewardedAvailable"));
    auto names = log.names();
    // Both iterators come from the same snapshot. If the failure had never been reported, the
    // first search would give the end and the check would fail.
    EXPECT_LT(std::find(names.begin(), names.end(), "rewardedUnavailable"),
              std::find(names.begin(), names.end(), "rewardedAvailable"));
}

TEST_F(HouseAdNetworkTest, EventsComeFromTheNetworksOwnThread) {
    Start();
    ads->LoadInterstitial();
    ads->LoadBanner(BannerPosition::Bottom);
    ASSERT_TRUE(WaitFor("interstitialReady"));
    ASSERT_TRUE(WaitFor("bannerLoaded"));
    ASSERT_TRUE(WaitFor("rewardedAvailable"));
    // All three ad kinds have reported by now, so the check covers events from interstitial,
    // banner and rewarded loads.
    for (auto id : log.threads()) {
        EXPECT_EQ(id, ads->workerThreadId());
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST_F(HouseAdNetworkTest, OverlayCoversTheScreenWhileAnAdShows) {
    Start();
    ads->LoadInterstitial();
    ads->LoadBanner(BannerPosition::Bottom);
    ASSERT_TRUE(WaitFor("interstitialReady"));
    ASSERT_TRUE(WaitFor("bannerLoaded"));
    engine.Step(kFrame);
    EXPECT_TRUE(overlay->last.vertices.empty()) << "a loaded banner stays hidden until displayed";

    ads->DisplayBanner();
    engine.Step(kFrame);
    ASSERT_FALSE(overlay->last.vertices.empty());
    const float w = static_cast<float>(engine.screenWidth());
    const float h = static_cast<float>(engine.screenHeight());
    for (const auto& v : overlay->last.vertices) {
        EXPECT_GE(v.position.y, h - 90.0f) << "the banner stays in its strip at the bottom";
        EXPECT_LE(v.position.y, h);
    }

    ads->ShowInterstitial();
    engine.Step(kFrame);
    const auto& quads = overlay->last.vertices;
    // Eight vertices are two quads of four: the dimming one and at least one more for the ad
    // itself.
    ASSERT_GE(quads.size(), 8u);
    // The first quad dims the whole screen; the banner is not drawn over it.
    EXPECT_EQ(quads[0].position, Vec2(0, 0));
    // Vertices 0 and 2 are opposite corners, so together they show that the quad spans the screen.
    EXPECT_EQ(quads[2].position, Vec2(w, h));
    Seconds(3.1f);
    ASSERT_TRUE(ads->Close());
    // The banner was displayed before the ad, so it is hidden as well before the overlay is
    // expected to be empty.
    ads->HideBanner();
    engine.Step(kFrame);
    EXPECT_TRUE(overlay->last.vertices.empty());
}

TEST_F(HouseAdNetworkTest, LayoutKeepsButtonsOnScreenAndInsideTheSafeArea) {
    for (auto [w, h] : {std::pair{540.0f, 960.0f}, {1080.0f, 2400.0f}, {320.0f, 480.0f}}) {
        HouseAdView view;
        view.bannerPosition = BannerPosition::Top;
        // The last two arguments are the insets at the top and the bottom. Rectangles are Vec4
        // values with x, y, width in z and height in w.
        HouseAdLayout l = HouseAdLayout::For(view, w, h, 60.0f, 30.0f);
        for (const Vec4& r : {l.card, l.closeButton, l.callToAction, l.progress, l.banner}) {
            EXPECT_GE(r.x, 0.0f);
            EXPECT_LE(r.x + r.z, w);
            EXPECT_GE(r.y, 60.0f) << "below the notch";
            EXPECT_LE(r.y + r.w, h - 30.0f);
        }
        EXPECT_GE(l.closeButton.z, 44.0f) << "big enough to hit";
        // A point just inside the close button must not lie in the card, or a tap meant to close
        // could also count as a tap on the ad.
        EXPECT_FALSE(HouseAdLayout::Contains(l.card, {l.closeButton.x + 1, l.closeButton.y + 1}));
        EXPECT_EQ(l.banner.y, 60.0f);
        view.bannerPosition = BannerPosition::Bottom;
        l = HouseAdLayout::For(view, w, h, 60.0f, 30.0f);
        // The bottom banner ends at the inset and not at the screen edge: at 960 high that is 930.
        EXPECT_EQ(l.banner.y + l.banner.w, h - 30.0f);
    }
}

TEST(HouseAdLayoutScaling, BannerScalesAsTheUiCanvasWithinTheShareKeptFreeForIt) {
    // The game's UI canvas is 1080 x 1920 fitted to the width; the menu keeps
    // the bottom 9% of the height free for the banner.
    struct Case {
        float w, h;
        bool squat;  // the free share, not the canvas scale, sets the height
    };
    // The banner takes the smaller of two heights. At 540 x 960 the canvas scale is 0.5, and
    // 168.75 x 0.5 = 84.375 stays under 9% of 960, which is 86.4. At 320 x 480 the scale would
    // give 50, but 9% of 480 is only 43.2, so that screen is marked squat.
    const Case screens[] = {{540, 960, false}, {1080, 2340, false}, {720, 1280, false},
                            {320, 480, true},  {1536, 2048, true},  {1200, 1600, true}};
    HouseAdView view;
    view.bannerPosition = BannerPosition::Bottom;
    const HouseAdLayout phone = HouseAdLayout::For(view, 540.0f, 960.0f, 0.0f, 0.0f);
    EXPECT_NEAR(phone.banner.w, 84.375f, 0.01f) << "540 x 960 keeps its banner";
    for (const Case& c : screens) {
        HouseAdLayout l = HouseAdLayout::For(view, c.w, c.h, 0.0f, 20.0f);
        const float scale = Canvas::ScaleFor({c.w, c.h}, {1080.0f, 1920.0f}, 0.0f);
        // The share is taken from the full height: the 20 pixel bottom inset moves the banner up
        // but does not make it smaller.
        const float expected = c.squat ? 0.09f * c.h : 168.75f * scale;
        EXPECT_NEAR(l.banner.w, expected, 0.01f) << c.w << "x" << c.h;
        EXPECT_LE(l.banner.w, 0.09f * c.h + 1e-3f) << c.w << "x" << c.h;
        EXPECT_EQ(l.banner.z, c.w);
        EXPECT_FLOAT_EQ(l.banner.y + l.banner.w, c.h - 20.0f);
        // The close button grows with the screen too.
        EXPECT_GE(l.closeButton.z, 0.09f * c.w - 1e-3f);
    }
}

TEST(HouseAdFill, ParsesTheSettingForms) {
    struct Case {
        const char* text;
        bool valid;
        HouseAdFill::Mode mode;
    };
    // A number must lie between 0 and 1, both included, and take up the whole text, so "0.5x" and
    // "nan" are refused. "1" and "0" stay in Chance mode and are not turned into Always or Never.
    const Case cases[] = {
        {"always", true, HouseAdFill::Mode::Always},
        {"never", true, HouseAdFill::Mode::Never},
        {"alternate", true, HouseAdFill::Mode::Alternate},
        {"0.25", true, HouseAdFill::Mode::Chance},
        {"1", true, HouseAdFill::Mode::Chance},
        {"0", true, HouseAdFill::Mode::Chance},
        {"", false, {}},
        {"sometimes", false, {}},
        {"1.5", false, {}},
        {"-0.1", false, {}},
        {"0.5x", false, {}},
        {"nan", false, {}},
    };
    for (const Case& c : cases) {
        auto fill = HouseAdFill::Parse(c.text);
        // Stops at a wrong result, so the mode is compared only when a value was both expected and
        // returned. For invalid texts the mode in the table is unused.
        ASSERT_EQ(fill.has_value(), c.valid) << c.text;
        if (fill) {
            EXPECT_EQ(fill->mode, c.mode) << c.text;
        }
    }
    EXPECT_DOUBLE_EQ(HouseAdFill::Parse("0.25")->chance, 0.25);
}

TEST_F(HouseAdNetworkTest, AppKeyNeverReachesTheLogInTheClear) {
    // Capture starts before the network is created, so everything logged while it is built and
    // started is covered.
    Log::BeginCapture();
    Start();
    std::string text = Log::EndCapture();
    EXPECT_EQ(text.find("house-app-key-0123456789"), std::string::npos) << text;
    // Searching for an inner piece of the key also catches a mask that hides only its ends.
    EXPECT_EQ(text.find("app-key-0123"), std::string::npos) << text;
    // The masked key must appear, which shows that the key was logged in some form and that the
    // two searches above did not pass merely because nothing was written.
    EXPECT_NE(text.find(HouseAdNetwork::MaskKey("house-app-key-0123456789")), std::string::npos);
    // A key as short as this is hidden completely, one star for each character.
    EXPECT_EQ(HouseAdNetwork::MaskKey("short"), "*****");
}

}  // namespace
