#pragma once
// BotPolicy: where a decent player steers the crowd, decided from what is on
// the track ahead (BotRunView, filled by BotSight from the scene).
//
// Each decision weighs every lane the crowd's centre can take (steps of half
// a unit between the fences) over the next seconds: the neutral groups the
// crowd would touch on its way there (a whole group joins once one soldier is
// touched), the soldiers it would lose to obstacles (each obstacle's share of
// time spent over each lane, as seen so far, minus what a jump pad or a boost
// covers), speed pads, keys, gifts and coins. The crowd's sideways speed
// limits where it can be by the time it reaches each thing. Then, like a
// player, it lifts the finger (the crowd stops) when a moving obstacle is
// about to cross its path and standing still is safe, and runs on once it
// has passed.
//
// Pure: it reads the view and its own memory (the last target and how long it
// has waited), so it can be tested with views made by hand.

#include <array>
#include <vector>

#include "platform/core/Math.h"

// Lanes of half a unit across the track, x from -8 to 8.
inline constexpr int kBotLanes = 32;
inline constexpr float kBotLaneWidth = 0.5f;
inline constexpr float kBotTrackHalfWidth = 8.0f;
// The outermost soldiers' x stays within this (the fences' inner side).
inline constexpr float kBotLateralLimit = 7.0f;

// The lane of world x (clamped to the track).
int BotLaneOf(float x);
float BotLaneCentre(int lane);

struct BotBox {
    eng::Vec3 min{0.0f};
    eng::Vec3 max{0.0f};
};

struct BotObstacle {
    BotBox box;                // where it is now (world axis-aligned bounds)
    eng::Vec3 velocity{0.0f};  // of the box's centre, units per second
    bool fragile = false;      // kills whoever touches it, boosting or not
    // Share of the time it was seen over each lane at a soldier's height
    // (the soldier's own width counted in), 0..1.
    std::array<float, kBotLanes> occupancy{};
    float seenSeconds = 0.0f;
    // Everywhere it has been while seen (a roller's run, a saw's track): once
    // it has been watched for a while, where it will go stays inside this.
    BotBox swept{};
    bool hasSwept = false;
};

struct BotNeutral {
    eng::Vec2 xz{0.0f};
};

struct BotPad {
    BotBox box;
    bool speed = false;  // a speed pad; else a jump pad
};

enum class BotPickupKind { Key, Gift, Coin };
struct BotPickup {
    eng::Vec2 xz{0.0f};
    BotPickupKind kind = BotPickupKind::Coin;
};

struct BotRunView {
    std::vector<eng::Vec2> crowd;  // every member's x and z
    bool boosting = false;
    // Some member is in the air after a jump pad: the crowd only flies on
    // while the finger stays down, so the bot must not lift it.
    bool airborne = false;
    float boostLeft = 0.0f;      // seconds of boost left
    float forwardSpeed = 11.0f;  // units per second, unboosted
    float boostFactor = 3.2f;
    float jumpSeconds = 1.2f;  // how long a thrown soldier stays in the air
    std::vector<BotObstacle> obstacles;
    std::vector<BotNeutral> neutrals;
    std::vector<BotPad> pads;
    std::vector<BotPickup> pickups;
};

struct BotSteer {
    float targetX = 0.0f;  // where the crowd's centre should go
    bool run = true;       // false: lift the finger and let the obstacle pass
};

class BotPolicy {
  public:
    // Seconds ahead that a lane choice looks.
    static constexpr float kHorizon = 3.0f;
    // How far (world units) a soldier reaches sideways to touch a neutral.
    static constexpr float kJoinReach = 1.2f;
    // How far apart neutrals of one group stand at most (they join in a chain).
    static constexpr float kChainReach = 1.25f;
    // The crowd's sideways speed when planning (units per second).
    static constexpr float kSideSpeed = 11.0f;
    // Longest wait for one obstacle, in seconds (a roller's whole cycle).
    static constexpr float kMaxWait = 8.0f;
    // Seconds of watching after which an obstacle's swept space is trusted.
    static constexpr float kSweptTrusted = 3.0f;
    // A gate obstacle has been seen this far under the ground and sweeps this
    // long a stretch; the crowd stops within kGateApproach of its near end.
    static constexpr float kGateDepth = 0.5f;
    static constexpr float kGateLength = 4.0f;
    static constexpr float kGateApproach = 2.5f;

    // `dt`: seconds since the last decision.
    BotSteer Decide(const BotRunView& view, float dt);
    void Reset();

    // The score of each lane of the last decision (tests and debugging).
    const std::vector<std::pair<float, float>>& lastScores() const { return scores_; }

  private:
    struct Crowd {
        float left = 0, right = 0, centre = 0, half = 0, front = 0, rear = 0;
        // Members per lane offset from the centre lane (offset + kBotLanes).
        std::array<int, 2 * kBotLanes + 1> offsets{};
        int count = 0;
    };
    static Crowd Measure(const BotRunView& view);
    float Score(const BotRunView& view, const Crowd& c, float target,
                const std::vector<std::vector<int>>& groups) const;
    // Expected soldiers lost to `o` with the crowd's centre at `x`.
    static float Losses(const BotObstacle& o, const Crowd& c, float x,
                        const std::vector<BotPad>& pads, float jumpReach, float obstacleZ);
    bool MustWait(const BotRunView& view, const Crowd& c, float target) const;
    // An obstacle that runs along the track and hides under the ground (a
    // roller) closes its whole stretch while up: the crowd waits at the near end
    // until it has sunk, then crosses in one go.
    static bool MustWaitAtGate(const BotObstacle& o, const Crowd& c, float target);

    float lastTarget_ = 0.0f;
    bool hasTarget_ = false;
    float waited_ = 0.0f;
    std::vector<std::pair<float, float>> scores_;
};
