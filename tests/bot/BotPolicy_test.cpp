// The bot's steering on views made by hand, and its hand on the input system.

#include <gtest/gtest.h>

#include <cmath>

#include "app/bot/BotHand.h"
#include "app/bot/BotPolicy.h"
#include "app/bot/BotReport.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace {

// A crowd of `n` soldiers in a tight block around x, at z 0.
BotRunView CrowdAt(float x, int n = 9) {
    BotRunView v;
    for (int i = 0; i < n; ++i) {
        v.crowd.emplace_back(x + 0.4f * static_cast<float>(i % 3 - 1),
                             0.4f * static_cast<float>(i / 3));
    }
    return v;
}

BotObstacle StandingBox(float x0, float x1, float z0, float z1) {
    BotObstacle o;
    o.box = {{x0, 0.0f, z0}, {x1, 2.0f, z1}};
    o.seenSeconds = 2.0f;
    for (int lane = 0; lane < kBotLanes; ++lane) {
        float x = BotLaneCentre(lane);
        o.occupancy[static_cast<size_t>(lane)] = (x > x0 - 0.45f && x < x1 + 0.45f) ? 1.0f : 0.0f;
    }
    return o;
}

TEST(BotPolicy, SteersLikeADecentPlayer) {
    struct Case {
        const char* what;
        BotRunView view;
        float lo, hi;  // where the target must fall
    };
    std::vector<Case> cases;
    {
        BotRunView v = CrowdAt(0.0f);
        for (int i = 0; i < 6; ++i) {
            v.neutrals.push_back({{4.5f + 0.5f * static_cast<float>(i % 2),
                                   18.0f + 0.5f * static_cast<float>(i / 2)}});
        }
        v.neutrals.push_back({{-4.5f, 18.0f}});
        cases.push_back({"toward the bigger neutral group", v, 2.5f, 7.0f});
    }
    {
        BotRunView v = CrowdAt(0.0f);
        v.obstacles.push_back(StandingBox(-2.0f, 2.0f, 8.0f, 9.0f));
        cases.push_back({"around a wall in its lane", v, -100.0f, 100.0f});
    }
    {
        BotRunView v = CrowdAt(-5.0f);
        v.obstacles.push_back(StandingBox(-8.0f, 1.0f, 10.0f, 11.0f));
        cases.push_back({"out of a lane blocked ahead", v, 1.5f, 7.0f});
    }
    {
        BotRunView v = CrowdAt(3.0f);
        v.pickups.push_back({{-3.0f, 15.0f}, BotPickupKind::Key});
        cases.push_back({"onto a key", v, -4.0f, -2.0f});
    }
    for (Case& c : cases) {
        BotPolicy policy;
        BotSteer s = policy.Decide(c.view, 1.0f / 60.0f);
        EXPECT_GE(s.targetX, c.lo) << c.what;
        EXPECT_LE(s.targetX, c.hi) << c.what;
        if (std::string(c.what) == "around a wall in its lane") {
            EXPECT_TRUE(s.targetX < -2.0f || s.targetX > 2.0f || !s.run) << c.what << s.targetX;
        }
    }
}

// A spiked roller across the whole track runs toward the crowd and turns back
// at the end of its run. Once its run has been watched, a player stops short
// of it and lets it turn; before that, the straight line says nowhere is safe.
TEST(BotPolicy, StopsShortOfARollerItHasWatchedTurnBack) {
    struct Case {
        const char* what;
        float seenSeconds;
        bool run;
    };
    const Case cases[] = {
        {"its run watched: stop short of it", 4.0f, false},
        {"just seen: no safe place known, run on", 0.5f, true},
    };
    for (const Case& c : cases) {
        BotRunView v = CrowdAt(0.0f);
        BotObstacle roller;
        roller.box = {{-7.5f, 0.0f, 5.2f}, {7.5f, 1.5f, 6.8f}};
        roller.velocity = {0.0f, 0.0f, -7.0f};
        roller.seenSeconds = c.seenSeconds;
        roller.occupancy.fill(0.6f);
        roller.swept = {{-7.5f, -3.0f, 4.5f}, {7.5f, 1.5f, 16.0f}};
        roller.hasSwept = true;
        v.obstacles.push_back(roller);
        BotPolicy policy;
        EXPECT_EQ(policy.Decide(v, 1.0f / 60.0f).run, c.run) << c.what;
    }
}

TEST(BotPolicy, CrossesARollersStretchOnlyWhileItIsSunk) {
    // The crowd's front is 2 short of the stretch the roller has been seen to
    // cover (z 3..16, down to 3 under the ground); the roller is at the far end.
    struct Case {
        const char* what;
        float y0, y1;  // its box's height now
        float vy, vz;  // and its motion
        bool airborne;
        bool run;
    };
    const Case cases[] = {
        {"up, even far off: wait at the near end", 0.0f, 3.0f, 0.0f, -6.0f, false, false},
        {"sunk and going back: go now", -3.5f, -0.5f, 0.0f, 7.0f, false, true},
        {"sunk but rising: wait", -2.0f, 1.0f, 2.5f, 0.0f, false, false},
        {"up, but soldiers in the air: keep the finger down", 0.0f, 3.0f, 0.0f, -6.0f, true, true},
    };
    for (const Case& c : cases) {
        BotRunView v = CrowdAt(0.0f);
        v.airborne = c.airborne;
        BotObstacle roller;
        roller.box = {{-7.5f, c.y0, 13.0f}, {7.5f, c.y1, 16.0f}};
        roller.velocity = {0.0f, c.vy, c.vz};
        roller.seenSeconds = 8.0f;
        roller.occupancy.fill(0.5f);
        roller.swept = {{-7.5f, -3.5f, 3.5f}, {7.5f, 3.0f, 16.0f}};
        roller.hasSwept = true;
        v.obstacles.push_back(roller);
        BotPolicy policy;
        EXPECT_EQ(policy.Decide(v, 1.0f / 60.0f).run, c.run) << c.what;
    }
}

TEST(BotPolicy, TargetStaysWithinTheFencesForTheWholeCrowd) {
    BotRunView v = CrowdAt(0.0f, 30);  // about 4 units wide
    v.neutrals.push_back({{7.5f, 12.0f}});
    BotPolicy policy;
    BotSteer s = policy.Decide(v, 1.0f / 60.0f);
    float half = 0.0f;
    for (const auto& m : v.crowd) {
        half = std::max(half, std::fabs(m.x));
    }
    EXPECT_LE(s.targetX + half, kBotLateralLimit + 1e-3f);
}

TEST(BotHand, TapIsDownThisFrameAndUpOnTheNext) {
    eng::Engine engine;
    auto* input = engine.AddSystem(std::make_unique<eng::InputSystem>());
    BotHand hand(input);
    ASSERT_TRUE(hand.Tap({100.0f, 200.0f}));
    EXPECT_FALSE(hand.Tap({10.0f, 10.0f})) << "one finger: a second tap waits";
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(input->down());
    EXPECT_TRUE(input->held());
    hand.Tick();
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(input->up());
    EXPECT_FALSE(input->held());

    hand.Hold({50.0f, 60.0f});
    hand.MoveTo({80.0f, 60.0f});
    engine.Step(1.0f / 60.0f);
    hand.Tick();  // a hold is not a tap: it stays down
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(input->held());
    hand.Release();
    engine.Step(1.0f / 60.0f);
    EXPECT_FALSE(input->held());
}

TEST(BotReport, TableAndJsonHoldOnlyWhatRepeats) {
    BotReport r;
    BotLevelRecord a;
    a.index = 1;
    a.level = 6;
    a.kind = BotLevelKind::Boss;
    a.attempt = 2;
    a.result = BotResult::LostBattle;
    a.wallMs = 12.5;
    r.Add(a);
    std::string row = BotReport::TableRow(a);
    EXPECT_NE(row.find("boss"), std::string::npos);
    EXPECT_NE(row.find("lost battle"), std::string::npos);
    EXPECT_NE(row.find("r1"), std::string::npos);
    std::string plain = r.ToJson(1, true, "never", {"a=i:1"}, false, "");
    a.wallMs = 99.0;
    BotReport r2;
    r2.Add(a);
    EXPECT_EQ(plain, r2.ToJson(1, true, "never", {"a=i:1"}, false, ""))
        << "wall-clock figures stay out of a report without timings";
    EXPECT_NE(plain, r2.ToJson(1, true, "never", {"a=i:2"}, false, ""))
        << "the saved store is part of the report";
}

}  // namespace
