/*
 * Drives AdsHelper with scripted adapters and a manual clock, and checks which adapter is asked,
 * in what order, and what ends up in the preference store. A test first writes its rules as
 * preferences, then calls Build, since the helper takes them up at start-up; after that it moves
 * the clock, sets which ads are ready and asks for a show or a load. Adapters write to calls and
 * the analytics sink writes to events and the two counters. Restart builds a new ads object on the
 * same store to stand for a new run of the app.
 */
#include <gtest/gtest.h>

#include "AdsTestKit.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "sdk/PrefsUtil.h"
#include "sdk/ads/AdsAnalyticsSink.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/AdsNetworkOff.h"

using namespace tolvo::sdk;
using adstest::ScriptedAds;
using adstest::StateLog;
using Calls = std::vector<std::string>;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AdsPacing : public ::testing::Test {
  protected:
    eng::ManualClock clock{eng::UtcMs(2026, 3, 10, 12)};
    Calls calls;                      // what the adapters were asked, "<op>:<key>"
    std::vector<std::string> events;  // analytics events
    int fullAttributions = 0, giftAttributions = 0;
    eng::Engine engine;
    PrefsUtil& prefs = PrefsUtil::Instance();
    eng::GameObject* object = nullptr;
    AdsHelper* ads = nullptr;
    std::map<int, ScriptedAds*> scripted;

    AdsPacing() {
        // Installed before an ads object exists, so its start-up already sees the test's date and
        // time.
        eng::Clock::SetCurrent(&clock);
        AdsAnalyticsSink& sink = AdsAnalyticsSink::Instance();
        // These hooks capture the fixture, while the sink is a shared instance that outlives it;
        // the destructor therefore has to clear them.
        sink.logEvent = [this](const std::string& e) { events.push_back(e); };
        sink.attributionFullShown = [this] { ++fullAttributions; };
        sink.attributionGiftShown = [this] { ++giftAttributions; };
    }
    ~AdsPacing() override {
        AdsAnalyticsSink::Instance() = {};
        eng::Clock::SetCurrent(nullptr);
    }

    // Maps an adapter key, as used in the rule strings, to the helper's field for it. A number
    // without a case of its own lands in ads5.
    static eng::Ref<AdsBase>& Slot(AdsHelper& helper, int key) {
        switch (key) {
            case 0:
                return helper.ads0;
            case 10:
                return helper.ads10;
            case 1:
                return helper.ads1;
            case 2:
                return helper.ads2;
            case 3:
                return helper.ads3;
            case 4:
                return helper.ads4;
            default:
                return helper.ads5;
        }
    }

    // Starts the ads object (one frame): scripted adapters under `keys`,
    // switched-off ones under `offKeys`. Start-up preloads are off unless asked.
    AdsHelper* Build(std::vector<int> keys = {3}, std::vector<int> offKeys = {},
                     bool preload = false) {
        object = eng::GameObject::Create("Ads");
        // The object stays inactive while it is put together, so the helper starts only after its
        // flags and adapter slots are filled in. Activating it and running one frame then performs
        // the start-up.
        object->SetActive(false);
        ads = object->AddComponent<AdsHelper>();
        ads->isFullLoadStart = ads->isGiftLoadStart = preload;
        ads->isFullLoadWhenClose = ads->isGiftLoadWhenClose = false;
        // The old pointers belong to the previous ads object, which Restart has already destroyed.
        scripted.clear();
        for (int key : keys) {
            auto* a = object->AddComponent<ScriptedAds>();
            a->adsType = key;
            a->log = &calls;
            a->advhelper = ads;
            Slot(*ads, key) = a;
            scripted[key] = a;
        }
        for (int key : offKeys) {
            auto* a = object->AddComponent<AdsNetworkOff>();
            a->adsType = key;
            a->advhelper = ads;
            Slot(*ads, key) = a;
        }
        object->SetActive(true);
        engine.Step(kFrame);
        // Drops whatever start-up recorded, so the tests see only what they cause themselves. A
        // start-up preload is therefore not visible in calls after Build.
        calls.clear();
        events.clear();
        return ads;
    }

    // The app quits and starts again: same preference store, new ads object.
    AdsHelper* Restart(std::vector<int> keys = {3}) {
        // The frame lets the old object really go before the new one starts; a second helper alive
        // next to the first removes itself.
        eng::Destroy(object);
        engine.Step(kFrame);
        return Build(std::move(keys));
    }

    // Throws for a key that was not passed to Build as a scripted adapter; the switched-off ones
    // are not in the map.
    ScriptedAds& ad(int key) { return *scripted.at(key); }
    std::vector<std::string> Milestones() const {
        std::vector<std::string> out;
        for (const auto& e : events) {
            // Finding the text at position 0 means that the event name begins with it.
            if (e.rfind("SR_", 0) == 0) {
                out.push_back(e);
            }
        }
        return out;
    }
};

// An interstitial needs three things here: level 3 or higher, two opportunities since the last
// one, and 30 seconds since the last one. Refused opportunities still count, which is why the
// first call at level 3 shows at once after two refusals below it.
TEST_F(AdsPacing, FreshInstallShowsFromTheStartLevelAtEverySecondOpportunity) {
    Build();
    const struct {
        int64_t advanceMs;
        int level;
        bool shown;
    } steps[] = {
        {0, 1, false},                       // below level 3, but counted
        {0, 2, false},                       // counted again
        {0, 3, true},                        // the third opportunity may already show
        {1000, 3, false},                    // one opportunity since
        {1000, 3, false},                    // two, but only 2 s after the last one
        {30000, 3, true},                    // three, 32 s after
        {0, 3, false},    {31000, 4, true},  // two opportunities, 31 s after
    };
    int i = 0;
    for (const auto& s : steps) {
        clock.Advance(s.advanceMs);
        // Set before each step, so a refusal comes from the pacing rules and not from a missing
        // ad.
        ad(3).fullReady = true;
        EXPECT_EQ(ads->showFull(false, s.level), s.shown) << "step " << i++;
    }
    // Three of the eight steps show an ad: the day's allowance of 200 falls to 197 and the three
    // counters stand at 3.
    EXPECT_EQ(prefs.getInt("mem_ads_count_showFull", -1), 197);
    EXPECT_EQ(prefs.getInt("count_full_4_point", -1), 3);
    EXPECT_EQ(prefs.getInt("analy_pr_countShowAdsFull", -1), 3);
    EXPECT_EQ(fullAttributions, 3);
}

TEST_F(AdsPacing, IntervalRulesSetTheOpportunitiesPerLevelAndTheFirstRuleWins) {
    // Each rule is first level, last level, opportunities, with both ends included. Level 7 fits
    // both rules and takes 4 from the first; 10 still takes 4, 11 takes 1, and levels 3 and 21 fit
    // neither and use the default of 2.
    prefs.setString("cf_fullNumover", "5,10,4;7,20,1");
    Build();
    const std::pair<int, int> levelToOpportunities[] = {{7, 4},  {5, 4},  {10, 4}, {15, 1},
                                                        {11, 1}, {21, 2}, {3, 2}};
    for (auto [level, expected] : levelToOpportunities) {
        int opportunities = 0;
        bool shown = false;
        // The limit ends the loop if no ad ever shows; the check below then fails with 10. Because
        // the loop stops on a show, the next level starts counting from zero.
        while (!shown && opportunities < 10) {
            // Longer than the 30-second gap, so only the number of opportunities decides.
            clock.Advance(31000);
            ad(3).fullReady = true;
            shown = ads->showFull(false, level);
            ++opportunities;
        }
        EXPECT_EQ(opportunities, expected) << "level " << level;
    }
}

TEST_F(AdsPacing, ThirtySecondsBetweenTwoAdsOfAKind) {
    Build();
    // The steps fall at 0, 29,999, 30,000, 40,000 and 60,000 ms. Ads show at 0, 30,000 and 60,000,
    // so a gap of exactly 30 seconds is enough. For gifts, 0 means shown and -1 refused.
    const struct {
        int64_t advanceMs;
        bool fullShown;
        int giftResult;
    } steps[] = {
        {0, true, 0}, {29999, false, -1}, {1, true, 0}, {10000, false, -1}, {20000, true, 0}};
    for (const auto& s : steps) {
        clock.Advance(s.advanceMs);
        ad(3).fullReady = ad(3).giftReady = true;
        // The last argument switches the opportunity count off, leaving time as the only limit.
        // Both kinds show in the same step, so each keeps its own time.
        EXPECT_EQ(ads->showFull(false, 5, false), s.fullShown) << "at +" << s.advanceMs;
        EXPECT_EQ(ads->showGift(nullptr), s.giftResult) << "at +" << s.advanceMs;
    }
}

TEST_F(AdsPacing, InterstitialPreloadRefusals) {
    // With ten minutes between shows, a load is refused after 4 minutes, when 6 remain, and
    // allowed after 5, when 5 remain.
    prefs.setInt("cf_fullDeltatime", 600000);  // ten minutes between interstitials
    Build();
    ad(3).fullReady = true;
    ASSERT_TRUE(ads->showFull(false, 5, false));
    const struct {
        int64_t advanceMs;
        int level;
        bool checkNumover;
        bool loads;
    } cases[] = {
        {4 * 60000, 5, false, false},  // loads begin only 5 minutes before the next show
        {60000, 5, false, true},
        {0, 2, false, false},  // below the start level
        {0, 5, true, false},   // no opportunity yet since the last show: the next would not show
    };
    for (const auto& c : cases) {
        clock.Advance(c.advanceMs);
        calls.clear();
        StateLog log;
        ads->loadFull4ThisTurn(false, c.level, c.checkNumover, log.cb());
        // An empty list means that no adapter was asked at all.
        EXPECT_EQ(!calls.empty(), c.loads);
        if (!c.loads) {
            // No frame runs between the call and this check, so the callback must have been called
            // before the load function returned.
            EXPECT_EQ(log.states, std::vector<AD_State>{AD_LOAD_FAIL})
                << "a refusal reports at once";
        }
    }
    // Only five minutes have passed, so nothing shows, but the refused call still counts. The next
    // opportunity would be the second, which meets the default of 2.
    ads->showFull(false, 5);  // one opportunity counted
    calls.clear();
    ads->loadFull4ThisTurn(false, 5, true, nullptr);
    EXPECT_FALSE(calls.empty()) << "the next opportunity may show, so it loads";
}

TEST_F(AdsPacing, ShowPassStartsAtTheSurvivingRotationPosition) {
    // The part after "cir:" is the rotation and the part after "re:" is the fallback, tried once
    // the rotation has nothing to show.
    prefs.setString("cf_step_full", "cir:3,0#re:10");
    Build({3, 0, 10});
    // The index points into the rotation 3, 0, so 1 starts at adapter 0 and wraps round to 3. An
    // adapter that is passed over because it is not ready is asked to load on the way, as in the
    // second case, where 0 loads and 3 shows.
    const struct {
        int startIdx;
        std::vector<int> ready;
        bool shown;
        Calls calls;
    } cases[] = {
        {1, {0, 3}, true, {"showFull:0"}},
        {1, {3}, true, {"loadFull:0", "showFull:3"}},
        {0, {10}, true, {"loadFull:3", "loadFull:0", "showFull:10"}},
        // Nothing ready: the show pass asks each rotation adapter to load, then a
        // preload pass runs over the rotation and the fallback.
        {0, {}, false, {"loadFull:3", "loadFull:0", "loadFull:3", "loadFull:0", "loadFull:10"}},
    };
    for (const auto& c : cases) {
        clock.Advance(31000);
        for (auto& [key, a] : scripted) {
            // Sets both ready and not ready, so nothing is left over from the case before.
            a->fullReady = std::find(c.ready.begin(), c.ready.end(), key) != c.ready.end();
        }
        // Placed by hand, because each case needs a known starting position whatever the previous
        // show did to it.
        ads->idxFullShowCircle = c.startIdx;
        calls.clear();
        EXPECT_EQ(ads->showFull(false, 5, false), c.shown);
        EXPECT_EQ(calls, c.calls) << "start at " << c.startIdx;
    }
    // The last case showed nothing, so this event marks the request and not a shown ad.
    EXPECT_EQ(events.back(), "show_ads_full_call");
}

TEST_F(AdsPacing, PreloadPassRunsTheRotationFromItsPositionThenTheFallback) {
    prefs.setString("cf_step_full", "cir:3,0#re:10");
    prefs.setString("cf_step_gift", "cir:3,0#re:10");
    Build({3, 0, 10});
    // The pass stops at the first adapter whose load succeeds. From position 1 the order is 0, 3,
    // then the fallback 10; when 3 succeeds, 10 is never asked.
    const struct {
        std::vector<int> succeed;
        Calls calls;
        AD_State result;
    } cases[] = {
        {{}, {"0", "3", "10"}, AD_LOAD_FAIL},
        {{3}, {"0", "3"}, AD_LOAD_OK},
        {{10}, {"0", "3", "10"}, AD_LOAD_OK},
    };
    for (const char* kind : {"Full", "Gift"}) {
        for (const auto& c : cases) {
            for (auto& [key, a] : scripted) {
                // Nothing is ready beforehand, so the result depends on the loads alone.
                a->fullReady = a->giftReady = false;
                a->loadSucceeds =
                    std::find(c.succeed.begin(), c.succeed.end(), key) != c.succeed.end();
            }
            ads->idxFullShowCircle = ads->idxGiftShowCircle = 1;
            calls.clear();
            StateLog log;
            Calls expected;
            for (const auto& key : c.calls) {
                // The table holds bare keys so that it serves both kinds: "0" becomes "loadFull:0"
                // or "loadGift:0".
                expected.push_back(std::string("load") + kind + ":" + key);
            }
            if (std::string(kind) == "Full") {
                ads->loadFull4ThisTurn(false, 5, false, log.cb());
            } else {
                ads->loadGift4ThisTurn(log.cb());
            }
            EXPECT_EQ(calls, expected) << kind;
            // The caller hears one result for the whole pass: three failed adapters still give a
            // single AD_LOAD_FAIL.
            EXPECT_EQ(log.states, std::vector<AD_State>{c.result}) << kind;
        }
    }
}

TEST_F(AdsPacing, RewardIsPaidOnlyOnRewardOk) {
    Build();
    // Each case lists what the adapter reports after the video has started. Closing pays nothing
    // by itself, and a repeated AD_REWARD_OK pays only once.
    const struct {
        std::vector<AD_State> reports;
        int paid;
    } cases[] = {
        {{}, 0},  // being shown is not a reward
        {{AD_REWARD_FAIL, AD_CLOSE}, 0},
        {{AD_REWARD_FAIL, AD_SHOW_FAIL}, 0},
        {{AD_REWARD_OK, AD_CLOSE}, 1},
        {{AD_REWARD_OK, AD_REWARD_OK, AD_CLOSE}, 1},
    };
    for (const auto& c : cases) {
        clock.Advance(31000);
        ad(3).giftReady = true;
        int paid = 0;
        ASSERT_TRUE(ads->showGiftForReward("watch_ad_to_get_coin", [&] { ++paid; }));
        for (AD_State s : c.reports) {
            // Plays the adapter's part by calling the state callback it was handed for the latest
            // video.
            ad(3).lastGiftShow(s);
        }
        EXPECT_EQ(paid, c.paid);
    }
    // No video ready: the button's event is logged and nothing is shown.
    clock.Advance(31000);
    calls.clear();
    events.clear();
    int paid = 0;
    EXPECT_FALSE(ads->showGiftForReward("watch_ad_to_get_key", [&] { ++paid; }));
    // Exact equality: the button's event is the only one logged for a failed attempt.
    EXPECT_EQ(events, std::vector<std::string>{"watch_ad_to_get_key"});
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "showGift:3") == calls.end());
    EXPECT_EQ(ads->showGift(nullptr), -2) << "none ready: a load is requested";
    EXPECT_EQ(calls.back(), "loadGift:3");
}

TEST_F(AdsPacing, DayTotalOfZeroRefusesUntilTheNextStartOnANewDay) {
    prefs.setInt("cf_fullTotalOfday", 0);
    prefs.setInt("cf_giftTotalOfday", 0);
    Build();
    // The clock moves past the 30-second gap and both ads are ready, so the day total is the only
    // reason left to refuse. Shows and loads must both refuse without asking an adapter, and a
    // load without a callback must be accepted too.
    auto refusesEverything = [&](const char* when) {
        clock.Advance(31000);
        ad(3).fullReady = ad(3).giftReady = true;
        calls.clear();
        StateLog log;
        EXPECT_FALSE(ads->showFull(false, 5, false)) << when;
        EXPECT_EQ(ads->showGift(nullptr), -1) << when;
        ads->loadFull4ThisTurn(false, 5, false, log.cb());
        ads->loadGift4ThisTurn(nullptr);
        EXPECT_EQ(log.states, std::vector<AD_State>{AD_LOAD_FAIL}) << when;
        EXPECT_TRUE(calls.empty()) << when;
    };
    refusesEverything("first day");
    // New totals arrive, but today's counters stay used up.
    prefs.setInt("cf_fullTotalOfday", 5);
    prefs.setInt("cf_giftTotalOfday", 5);
    Restart();
    refusesEverything("restart on the same day");
    // One second into the next day. The counters are renewed only at start-up, so the running
    // helper goes on refusing.
    clock.Set(eng::UtcMs(2026, 3, 11, 0, 0, 1));
    refusesEverything("the date changed while running");
    Restart();
    ad(3).fullReady = ad(3).giftReady = true;
    EXPECT_TRUE(ads->showFull(false, 5, false));
    EXPECT_EQ(ads->showGift(nullptr), 0);
    // The new total of 5 takes effect with the new day; one show of each kind leaves 4.
    EXPECT_EQ(prefs.getInt("mem_ads_count_showFull", -1), 4);
    EXPECT_EQ(prefs.getInt("mem_ads_count_showGift", -1), 4);
}

TEST_F(AdsPacing, DailyResetRunsOncePerNewDateAtStartUp) {
    Build();
    EXPECT_EQ(prefs.getInt("analy_pr_dayReturn", -5), 0) << "the first day stores 0";
    // The date is stored in three separate parts, with months counted from 1.
    EXPECT_EQ(prefs.getInt("mem_ads_day_showGift", 0), 10);
    EXPECT_EQ(prefs.getInt("mem_ads_month_showGift", 0), 3);
    EXPECT_EQ(prefs.getInt("mem_ads_year_showGift", 0), 2026);
    ad(3).giftReady = true;
    ASSERT_EQ(ads->showGift(nullptr), 0);
    // The return count grows by one for each start on a later date, not by the days between: 11
    // March to 1 April adds just 1. April 1 and January 1 have smaller day or month numbers than
    // the date before, so the comparison has to take in the whole date. With the clock set back,
    // the unchanged count of 1 is what shows that no reset ran.
    const struct {
        int64_t now;
        int dayReturn;
        int giftsLeft;
    } starts[] = {
        {eng::UtcMs(2026, 3, 10, 23, 59, 59), 0, 199},  // same day: counters carried over
        {eng::UtcMs(2026, 3, 11, 0, 0, 0), 1, 200},     // next day: reset
        {eng::UtcMs(2026, 3, 9, 12), 1, 200},           // clock set back: no reset
        {eng::UtcMs(2026, 4, 1, 0), 2, 200},            // month change
        {eng::UtcMs(2027, 1, 1, 0), 3, 200},            // year change
    };
    for (const auto& s : starts) {
        clock.Set(s.now);
        Restart();
        EXPECT_EQ(prefs.getInt("analy_pr_dayReturn", -5), s.dayReturn);
        // One gift was shown on the first day, so a start on that same day finds 199 of 200.
        EXPECT_EQ(ads->countGiftShowOfDay, s.giftsLeft);
    }
}

TEST_F(AdsPacing, MilestonesAreLoggedOncePerStepOfFivePoints) {
    // One opportunity per show, so each call in the helper below can show an ad.
    prefs.setInt("cf_fulldefaultnumover", 1);
    Build();
    // An interstitial is worth 2 points and a gift 3. The ASSERT inside leaves only this lambda,
    // not the test.
    auto showFull = [&] {
        clock.Advance(31000);
        ad(3).fullReady = true;
        ASSERT_TRUE(ads->showFull(false, 5));
    };
    for (int i = 0; i < 8; ++i) {
        showFull();  // 16 points after the eighth
    }
    // Eight shows give 16 points, yet nothing is logged for 5 or 10; 15 is the first step to
    // appear.
    EXPECT_EQ(Milestones(), std::vector<std::string>{"SR_015"});
    clock.Advance(31000);
    ad(3).giftReady = true;
    ASSERT_EQ(ads->showGift(nullptr), 0);  // 19 points
    // 19 points are still short of 20, so the list has not grown.
    EXPECT_EQ(Milestones(), std::vector<std::string>{"SR_015"});
    showFull();  // 21 points
    EXPECT_EQ(Milestones(), (std::vector<std::string>{"SR_015", "SR_020"}));
    // Stores the step that was logged, 20, and not the total of 21 points.
    EXPECT_EQ(prefs.getInt("point_last_log_vipads", 0), 20);
    EXPECT_EQ(giftAttributions, 1);
    // Eight shows in the loop and one after the gift. The number at the end of the name is the
    // adapter key.
    EXPECT_EQ(std::count(events.begin(), events.end(), "show_ads_full_3"), 9);
    EXPECT_EQ(std::count(events.begin(), events.end(), "show_ads_reward_3"), 1);
}

TEST_F(AdsPacing, RegionChoiceFallsBackToDefaultAndSavesTheChosenRules) {
    // Both adapters that the regional rotations name must exist, since keys without an adapter are
    // dropped from the lists.
    Build({3, 0});
    auto region = [](int levelStart, std::vector<int> rotation) {
        auto cf = std::make_shared<ObjectAdsCf>();
        cf->fullLevelStart = levelStart;
        cf->fullStepShowCircle = std::move(rotation);
        return cf;
    };
    auto& table = ads->adsConfigAllRegion();
    // Removes whatever start-up put in the table, so only the two regions below can be chosen.
    table.clear();
    table["vn"] = region(7, {0});
    table["default"] = region(5, {3});
    const struct {
        const char* country;
        int levelStart;
        // "us" and the empty country have no entry of their own and take the rules of "default".
        int firstKey;
    } cases[] = {{"vn", 7, 0}, {"us", 5, 3}, {"", 5, 3}};
    for (const auto& c : cases) {
        ads->configWithRegion(c.country);
        EXPECT_EQ(ads->currConfig->fullLevelStart, c.levelStart) << c.country;
        // The chosen rules are also written to the preference store, not just held in memory.
        EXPECT_EQ(prefs.getInt("cf_fullLevelStart", 0), c.levelStart) << c.country;
        ASSERT_EQ(ads->listStepShowFullCircle.size(), 1u);
        EXPECT_EQ(ads->listStepShowFullCircle[0]->adsType, c.firstKey) << c.country;
    }
    // A new entry for the same country is picked up by the next call, which replaces the rules in
    // force.
    table["vn"] = region(8, {0});
    ads->configWithRegion("vn");
    EXPECT_EQ(ads->currConfig->fullLevelStart, 8);
    // Neither the country nor "default": the rules in force stay.
    table.erase("default");
    table.erase("vn");
    ads->configWithRegion("us");
    EXPECT_EQ(ads->currConfig->fullLevelStart, 8);
}

TEST_F(AdsPacing, NoAdsWindowLastsTwoHundredFortyWholeMinutes) {
    Build();
    ads->setStartTimeNoAds();
    const struct {
        int64_t advanceMs;
        bool open;
    } steps[] = {{0, true}, {240 * 60000, true}, {60000, false}};
    for (const auto& s : steps) {
        clock.Advance(s.advanceMs);
        ad(3).fullReady = true;
        ad(3).loadSucceeds = true;
        calls.clear();
        EXPECT_EQ(ads->isNoAdsTime(), s.open);
        EXPECT_EQ(ads->showFull(false, 5, false), !s.open);
        ads->showBanner(0, 1);
        // While the window is open, the banner request must not reach the adapter, although its
        // load would succeed.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "showBanner:3"), s.open ? 0 : 1);
    }
}

TEST_F(AdsPacing, BannerPassMovesOnWhenAnAdapterFails) {
    // Adapter 0 is switched off and leaves no trace in calls, 3 is asked and fails, and 10 in the
    // fallback succeeds. The pass ends there, so 2 is never asked.
    prefs.setString("cf_step_banner", "cir:0,3#re:10,2");
    Build({3, 10, 2}, {0});
    ad(10).loadSucceeds = true;
    ads->showBanner(0, 1);
    EXPECT_EQ(calls, (Calls{"showBanner:3", "showBanner:10"}));
    // A value of -1 marks a pass that ended with a banner; the test with only switched-off
    // networks expects anything else.
    EXPECT_EQ(ads->stateMybanner, -1);
    EXPECT_EQ(ads->bnLocation, 1);
    calls.clear();
    ads->hideBanner(0);
    EXPECT_FALSE(ads->isShowBanner);
    // Hiding reaches adapter 3 as well, although its banner never loaded.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "hideBanner:3"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "hideBanner:10"), 1);
}

TEST_F(AdsPacing, OnlySwitchedOffNetworksNeverShowAnAd) {
    // The three rule strings together name all six switched-off adapters, so each one is used by
    // at least one kind of ad.
    prefs.setString("cf_step_full", "cir:0,10#re:1");
    prefs.setString("cf_step_gift", "cir:4,5#re:2");
    prefs.setString("cf_step_banner", "cir:0#re:1");
    Build({}, {0, 10, 1, 2, 4, 5});
    StateLog full, gift;
    EXPECT_FALSE(ads->isFull4Show(true));
    EXPECT_FALSE(ads->isGift4Show(true));
    EXPECT_FALSE(ads->showFull(false, 5, false));
    // Here -2 means that no adapter had a video, unlike -1, which is a refusal by the pacing
    // rules.
    EXPECT_EQ(ads->showGift(nullptr), -2);
    ads->loadFull4ThisTurn(false, 5, false, full.cb());
    ads->loadGift4ThisTurn(gift.cb());
    // Both passes have already reported their single failure, although no frame has run since the
    // calls.
    EXPECT_EQ(full.states, std::vector<AD_State>{AD_LOAD_FAIL});
    EXPECT_EQ(gift.states, std::vector<AD_State>{AD_LOAD_FAIL});
    ads->showBanner(0, 1);
    EXPECT_EQ(ads->countBNLoad, 0) << "the whole pass ran at once";
    EXPECT_NE(ads->stateMybanner, -1);
}

TEST_F(AdsPacing, KeysWithoutAnAdapterAreSkipped) {
    // Names three adapters of which only 3 exists. The rotation shrinks to one entry and the
    // fallback becomes empty, with no empty entries left in either list.
    prefs.setString("cf_step_full", "cir:4,3#re:5");
    Build({3});
    ASSERT_EQ(ads->listStepShowFullCircle.size(), 1u);
    EXPECT_EQ(ads->listStepShowFullCircle[0]->adsType, 3);
    EXPECT_TRUE(ads->listStepShowFullRe.empty());
    EXPECT_EQ(ads->listAds.size(), 1u);
}

TEST_F(AdsPacing, StartUpPreloadsForTheNextLevel) {
    const struct {
        int savedLevel;
        Calls calls;
    } cases[] = {
        {1, {"loadGift:3"}},  // level 2 is below the start level: no interstitial load
        {2, {"loadFull:3", "loadGift:3"}},
    };
    for (const auto& c : cases) {
        // Must be saved before the object starts, because start-up loads for the level after the
        // saved one: 1 leads to level 2, and 2 leads to level 3, where interstitials begin.
        PrefsUtil::Level = c.savedLevel;
        calls.clear();
        // Put together by hand, since Build turns the preloads off by default and clears calls
        // after the start-up frame.
        auto* go = eng::GameObject::Create("Ads");
        go->SetActive(false);
        auto* helper = go->AddComponent<AdsHelper>();
        auto* a = go->AddComponent<ScriptedAds>();
        a->adsType = 3;
        a->log = &calls;
        helper->ads3 = a;
        go->SetActive(true);
        engine.Step(kFrame);
        EXPECT_EQ(calls, c.calls) << "saved level " << c.savedLevel;
        // The helper has to be gone before the next case, or the new one would count as a second
        // helper and remove itself.
        eng::Destroy(go);
        engine.Step(kFrame);
    }
}

TEST_F(AdsPacing, SecondHelperRemovesItself) {
    Build();
    auto* other = eng::GameObject::Create("Ads2");
    // The reference turns false once the object is destroyed, which the plain pointer cannot tell.
    eng::Ref<eng::GameObject> otherRef(other);
    other->AddComponent<AdsHelper>();
    engine.Step(kFrame);
    // The whole object goes, not just the extra component, and the first helper remains the shared
    // instance.
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(AdsHelper::Instance(), ads);
}

}  // namespace
