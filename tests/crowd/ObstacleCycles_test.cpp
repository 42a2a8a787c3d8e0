// Every obstacle's first cycle against its step chain: each prefab is placed,
// run frame by frame, and the moving part must reach each step's target at the
// step's end (not before: 10% into a step it is still far from it).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TrackKit.h"
#include "crowd/Obstacle2_MobileSphere.h"
#include "crowd/Obstacle_Trigger_Interface.h"

using namespace eng;

namespace {

enum class Channel { Position, Euler, Scale };

// The part reaches `target` on `axis` of `channel` when the motion that began
// at `start` (after its delay) has run `duration` seconds.
struct Goal {
    Channel channel;
    int axis;
    float start;
    float duration;
    float target;  // absolute for Euler; relative to the part's first value otherwise
};

struct CycleCase {
    const char* name;
    const char* prefab;
    const char* part;  // path below the prefab root ("" = the root)
    std::vector<Goal> goals;
    std::function<void(GameObject& part)> setup;  // after placing, before the first frame
    // Called once this many seconds in (a trap button press), when set.
    float pressAt = -1.0f;
    float tolerance = 0.01f;
};

void Press(GameObject& part) {
    part.GetComponent<Obstacle_Trigger_Interface>()->ChangeTrapStatus();
}

Goal Pos(int axis, float start, float duration, float target) {
    return {Channel::Position, axis, start, duration, target};
}
Goal Angle(float start, float duration, float target, int axis = 2) {
    return {Channel::Euler, axis, start, duration, target};
}
Goal Scale(int axis, float start, float duration, float target) {
    return {Channel::Scale, axis, start, duration, target};
}

CycleCase Case(const char* name, const char* prefab, const char* part, std::vector<Goal> goals) {
    CycleCase c;
    c.name = name;
    c.prefab = prefab;
    c.part = part;
    c.goals = std::move(goals);
    return c;
}
CycleCase Pressed(CycleCase c, float at) {
    c.pressAt = at;
    return c;
}

// Step chains, as (motion start, duration, target) after each step's delay.
CycleCase WithSetup(CycleCase c, std::function<void(GameObject&)> setup) {
    c.setup = std::move(setup);
    return c;
}
CycleCase WithTolerance(CycleCase c, float tolerance) {
    c.tolerance = tolerance;
    return c;
}

const std::vector<CycleCase> kCases = {
    Case("MovingLongBox", "prefabs/obstacles/MovingLongBox", "",
         {Pos(0, 0.5f, 1.4f, -5), Pos(0, 2.4f, 1.4f, 0), Pos(0, 4.3f, 1.4f, -5)}),
    Case("MovingPanelFromLeft", "prefabs/obstacles/MovingPanel", "",
         {Pos(0, 0.3f, 3, 12), Pos(0, 3.6f, 3, 0), Pos(0, 6.9f, 3, 12)}),
    Case("MovingPanelFromTop", "prefabs/obstacles/MovingPanelVertical", "",
         {Pos(1, 0.3f, 0.9f, -10), Pos(1, 1.5f, 0.9f, 0), Pos(1, 2.7f, 0.9f, -10)}),
    Case("MobileSphereOnGroundRisesFirst", "prefabs/obstacles/MobileSphere", "",
         {Pos(1, 0, 0.7f, 12), Pos(1, 0.7f, 0.7f, 0), Scale(1, 1.4f, 0.175f, 0.65f),
          Scale(0, 1.4f, 0.175f, 1.15f), Scale(1, 1.575f, 0.175f, 1), Pos(1, 1.575f, 0.7f, 12)}),
    WithSetup(Case("MobileSphereInAirFallsFirst", "prefabs/obstacles/MobileSphere", "",
                   {Pos(1, 0, 0.7f, -12), Scale(1, 0.7f, 0.175f, 0.65f), Pos(1, 0.875f, 0.7f, 0)}),
              [](GameObject& g) { g.GetComponent<Obstacle2_MobileSphere>()->initOnAir = true; }),
    Case("ImmobileSphere", "prefabs/obstacles/ImmobileSphere", "",
         {Scale(0, 0, 1.5f, 1.5f), Scale(0, 1.5f, 1.5f, 0.6f), Scale(1, 3.0f, 1.5f, 1.5f)}),
    Case("Springs", "prefabs/obstacles/Springs", "",
         {Scale(0, 0.1f, 0.6f, 1.5f), Scale(0, 0.8f, 1.25f, 0.5f), Scale(0, 2.15f, 0.6f, 1.5f)}),
    Case("SawHorizontalFromLeft", "prefabs/obstacles/SawHorizontal", "Saw",
         {Pos(0, 0.3f, 2.5f, 10), Pos(0, 3.1f, 2.5f, 0), Pos(0, 5.9f, 2.5f, 10)}),
    // ... and it stays at the end of its run: another run needs another press.
    Pressed(Case("SawManualRunsOncePerPress", "prefabs/obstacles/SawManual", "Saw",
                 {Pos(1, 0.2f, 0.25f, 2.5f), Pos(0, 0.45f, 0.5f, -11), Pos(1, 0.95f, 0.25f, 0),
                  Pos(0, 2.0f, 0.0f, -11)}),
            0.2f),
    Case("SlamHammer", "prefabs/obstacles/SlamHammer", "Hammer",
         {Angle(0.5f, 1.5f, -45), Angle(2.5f, 1.5f, 0), Angle(4.5f, 1.5f, -45)}),
    Case("Axe", "prefabs/obstacles/Axe", "Pivot",
         {Angle(0, 1.5f, 240), Angle(1.5f, 1.5f, 120), Angle(3.0f, 1.5f, 240)}),
    Case("SpikeWallLeftSwingsBetweenPlaceAndRetracted", "prefabs/obstacles/SpikeWallLeft", "Wall",
         {Pos(0, 0, 1, -2.7f), Pos(0, 2, 0.5f, 0), Pos(0, 2.5f, 1, -2.7f), Pos(0, 4.5f, 0.5f, 0)}),
    Case("SpikeWallRightRetractsTwiceThenSwings", "prefabs/obstacles/SpikeWallRight", "Wall",
         {Pos(0, 0, 1, -2.7f), Pos(0, 2, 0.5f, -5.4f), Pos(0, 2.5f, 1, -2.7f),
          Pos(0, 4.5f, 0.5f, -5.4f)}),
    Case("StabbingSpikesCycleWithTheirStall", "prefabs/obstacles/StabbingSpikes", "Spikes",
         {Pos(1, 0, 0.6f, 2.4f), Pos(1, 0.6f, 1, 0), Pos(1, 3.1f, 0.6f, 2.4f)}),
    Case("SpikePit", "prefabs/obstacles/SpikePit", "",
         {Pos(0, 0.5f, 1.6f, -7.5f), Pos(0, 2.6f, 1.6f, 0), Pos(0, 4.7f, 1.6f, -7.5f)}),
    Pressed(Case("SpikeBarrierOpenedTwiceTurns160", "prefabs/obstacles/SpikeBarrierOpen", "Barrier",
                 {Angle(0.7f, 2.0f / 3.0f, 82.5f), Angle(1.3667f, 2.0f / 4.5f, 80),
                  Angle(3.0f, 0, 80)}),
            0.2f),
    Case("SpikeBarrierSpin", "prefabs/obstacles/SpikeBarrierSpin", "Bar",
         {Angle(0.5f, 2, 182.5f), Angle(2.5f, 1.0f / 3.0f, 180), Angle(3.3333f, 2, -2.5f),
          Angle(5.3333f, 1.0f / 3.0f, 0)}),
    Case("RollingSpikeCylinder", "prefabs/obstacles/RollingSpikeCylinder", "Roller",
         {Pos(2, 0.4f, 1.4f, -10), Pos(1, 2.2f, 1.4f, -3.8f), Pos(2, 4.0f, 1.4f, 0),
          Pos(1, 5.8f, 1.4f, 0)}),
    WithTolerance(Case("SpinningBarTurnsEvenly", "prefabs/obstacles/SpinningBar", "Bar",
                       {Angle(0, 0.65f, 90, 1), Angle(0, 1.3f, 180, 1), Angle(0, 1.95f, 270, 1)}),
                  1.0f),
    Case("SlidingSpikes", "prefabs/obstacles/SlidingSpikes", "",
         {Pos(0, 0.35f, 1.1f, -8), Pos(0, 1.8f, 1.1f, 0), Pos(0, 3.25f, 1.1f, -8)}),
};

class ObstacleCycles : public track_test::TrackWorld, public ::testing::TestWithParam<CycleCase> {};

float Distance(Channel c, float a, float b) {
    return c == Channel::Euler ? std::fabs(Mathf::DeltaAngle(a, b)) : std::fabs(a - b);
}

TEST_P(ObstacleCycles, EachStepReachesItsTargetWhenItEnds) {
    const CycleCase& c = GetParam();
    // The second press of the barrier case comes after the first opening has settled.
    const bool twoPresses = std::string(c.name) == "SpikeBarrierOpenedTwiceTurns160";
    GameObject* root = Spawn(c.prefab, Vec3(0.0f));
    ASSERT_NE(root, nullptr);
    Transform* part = *c.part ? root->transform().Find(c.part) : &root->transform();
    ASSERT_NE(part, nullptr) << c.part;
    if (c.setup) {
        c.setup(part->gameObject());
    }
    const Vec3 pos0 = part->position();
    auto target = [&](const Goal& g) {
        if (g.channel == Channel::Position) {
            return pos0[g.axis] + g.target;
        }
        return g.target;  // angles and scales are absolute
    };

    constexpr float kDt = 1.0f / 200.0f;
    float end = 0.0f;
    for (const Goal& g : c.goals) {
        end = std::max(end, g.start + g.duration);
    }
    end += twoPresses ? 2.0f : 0.3f;
    struct Sample {
        float t;
        Vec3 pos, euler, scale;
    };
    std::vector<Sample> samples;
    bool pressed = false, pressedAgain = false;
    for (float t = kDt; t <= end; t += kDt) {
        engine.Step(kDt);
        samples.push_back({t, part->position(), part->eulerAngles(), part->localScale()});
        if (c.pressAt >= 0 && !pressed && t >= c.pressAt) {
            Press(part->gameObject());
            pressed = true;
        }
        if (twoPresses && !pressedAgain && t >= 3.2f) {
            Press(part->gameObject());
            pressedAgain = true;
        }
    }
    auto at = [&](const Sample& s, const Goal& g) {
        const Vec3& v = g.channel == Channel::Position ? s.pos
                        : g.channel == Channel::Euler  ? s.euler
                                                       : s.scale;
        return v[g.axis];
    };
    for (size_t k = 0; k < c.goals.size(); ++k) {
        const Goal& g = c.goals[k];
        const float goal = target(g);
        // One frame may go between steps, so allow a little more per step.
        const float lo = g.start + g.duration - 2 * kDt;
        const float hi = g.start + g.duration + (static_cast<float>(k) + 3) * kDt;
        float best = 1e9f;
        for (const Sample& s : samples) {
            if (s.t >= lo && s.t <= hi) {
                best = std::min(best, Distance(g.channel, at(s, g), goal));
            }
        }
        EXPECT_LE(best, c.tolerance) << c.name << " goal " << k << ": target " << goal << " at "
                                     << g.start + g.duration << " s";
        if (g.duration > 0.0f && g.channel != Channel::Euler) {
            // Just after the motion begins the part is still far from the target (an
            // elastic curve crosses its target early on, so look no later than this).
            const float early = g.start + 2 * kDt;
            auto s = std::find_if(samples.begin(), samples.end(),
                                  [&](const Sample& x) { return x.t >= early; });
            ASSERT_NE(s, samples.end());
            EXPECT_GT(Distance(g.channel, at(*s, g), goal), 0.02f)
                << c.name << " goal " << k << " was reached too soon";
        }
    }
    if (twoPresses) {
        // The second opening turns it 80 degrees more, to 160.
        EXPECT_NEAR(Mathf::DeltaAngle(samples.back().euler.z, 160.0f), 0.0f, c.tolerance);
    }
}

// Tweens move the parts; their deadly colliders go with them, so a sweep
// reaches a soldier standing still in its path.
TEST(ObstacleSweep, MovingDeadlyCollidersMeetAStandingSoldier) {
    struct World : track_test::TrackWorld {
        using TrackWorld::Soldier;
        using TrackWorld::Spawn;
        using TrackWorld::Steps;
    } w;
    w.Spawn("prefabs/obstacles/SpikePit", {3.75f, 0, 10});
    GameObject* soldier = w.Soldier({-3.0f, 0, 10});
    auto* probe =
        soldier->transform().GetChild(0)->gameObject().AddComponent<track_test::TagProbe>();
    w.Steps(30);  // 0.6 s: the pit has not left yet
    EXPECT_FALSE(probe->Met(Utilities::OBSTACLE_STANDARD_COLLIDER_TAG));
    w.Steps(70);  // 2 s: it has slid 7.5 to the left, over the soldier
    EXPECT_TRUE(probe->Met(Utilities::OBSTACLE_STANDARD_COLLIDER_TAG));
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ObstacleCycles, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
