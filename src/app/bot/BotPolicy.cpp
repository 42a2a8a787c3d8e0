/*
 * Turns one snapshot of the track into a steering order. Decide measures the crowd, chains the
 * neutrals into groups, scores a row of candidate centre positions, keeps the best one, and only
 * then asks whether running towards it now would meet a moving obstacle. Everything is computed
 * afresh from the view except the last target and the wait already spent, which carry over between
 * calls. That makes results depend on call order and on the dt passed in. In the 2D vectors used
 * here, y holds the world z along the track.
 */
#include "app/bot/BotPolicy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kSoldierRadius = 0.45f;
constexpr float kSoldierHeight = 2.0f;
constexpr float kPickupReach = 1.0f;
constexpr float kBoostSeconds = 4.2f;
// Gains of the things a player goes for, in soldiers.
constexpr float kSpeedPadGain = 3.0f;
constexpr float kSpeedPadGainPerSoldier = 0.1f;
constexpr float kKeyGain = 4.0f;
constexpr float kCoinGain = 0.4f;
// A lane that holds on to the last target needs this much more to be left.
constexpr float kStickiness = 0.3f;

// Discounts what lies further ahead: a gain counts in full at t = 0 and about 0.45 at the 3 second
// horizon, so near things win over equal far ones.
float Weight(float t) {
    return 1.0f / (1.0f + 0.4f * t);
}

// Strict on both sides: ranges that merely meet at an edge do not overlap, while a zero-width
// range strictly inside the other does, which is how Score tests pickups as points.
bool Overlaps(float aMin, float aMax, float bMin, float bMax) {
    return aMin < bMax && bMin < aMax;
}

}  // namespace

// Positions outside the track fall into the edge lanes, so the result is a valid index for the
// per-lane arrays. For example x = 0.3 gives floor(8.3 / 0.5) = lane 16, whose centre is 0.25.
int BotLaneOf(float x) {
    int lane = static_cast<int>(std::floor((x + kBotTrackHalfWidth) / kBotLaneWidth));
    return std::clamp(lane, 0, kBotLanes - 1);
}

float BotLaneCentre(int lane) {
    return -kBotTrackHalfWidth + (static_cast<float>(lane) + 0.5f) * kBotLaneWidth;
}

// Without this a new run would start with the stickiness bonus on the old run's target and with
// part of its waiting allowance already used.
void BotPolicy::Reset() {
    hasTarget_ = false;
    lastTarget_ = 0.0f;
    waited_ = 0.0f;
    scores_.clear();
}

BotPolicy::Crowd BotPolicy::Measure(const BotRunView& view) {
    Crowd c;
    if (view.crowd.empty()) {
        return c;
    }
    c.left = c.right = view.crowd[0].x;
    c.front = c.rear = view.crowd[0].y;
    for (const eng::Vec2& m : view.crowd) {
        c.left = std::min(c.left, m.x);
        c.right = std::max(c.right, m.x);
        c.front = std::max(c.front, m.y);
        c.rear = std::min(c.rear, m.y);
    }
    // The middle of the two outermost soldiers, not the average, so centre plus or minus half
    // spans the whole crowd. Members at x 1, 2 and 4 give centre 2.5, half 1.5 and lane offsets
    // -3, -1 and 3.
    c.centre = 0.5f * (c.left + c.right);
    c.half = 0.5f * (c.right - c.left);
    for (const eng::Vec2& m : view.crowd) {
        int k = static_cast<int>(std::lround((m.x - c.centre) / kBotLaneWidth));
        k = std::clamp(k, -kBotLanes, kBotLanes);
        ++c.offsets[static_cast<size_t>(k + kBotLanes)];
    }
    c.count = static_cast<int>(view.crowd.size());
    return c;
}

float BotPolicy::Losses(const BotObstacle& o, const Crowd& c, float x,
                        const std::vector<BotPad>& pads, float jumpReach, float obstacleZ) {
    // Lanes where a jump pad just before the obstacle throws the soldiers over it.
    std::array<bool, kBotLanes> overJump{};
    // A pad helps only if it ends no more than half a unit past the obstacle's near edge and the
    // flight from the pad's near edge clears the far edge. With a reach of 13.2, a pad starting at
    // z 10 covers an obstacle ending at 18, but not one ending at 24.
    for (const BotPad& p : pads) {
        if (p.speed || p.box.max.z > obstacleZ + 0.5f || o.box.max.z > p.box.min.z + jumpReach) {
            continue;
        }
        for (int lane = BotLaneOf(p.box.min.x); lane <= BotLaneOf(p.box.max.x); ++lane) {
            if (BotLaneCentre(lane) >= p.box.min.x && BotLaneCentre(lane) <= p.box.max.x) {
                overJump[static_cast<size_t>(lane)] = true;
            }
        }
    }
    float loss = 0.0f;
    for (int k = -kBotLanes; k <= kBotLanes; ++k) {
        int n = c.offsets[static_cast<size_t>(k + kBotLanes)];
        if (n == 0) {
            continue;
        }
        // Shifts the crowd's measured shape to x as a rigid block; soldiers pushed past the
        // track's side are counted in the edge lane.
        int lane = BotLaneOf(x + static_cast<float>(k) * kBotLaneWidth);
        if (!overJump[static_cast<size_t>(lane)]) {
            loss += static_cast<float>(n) * o.occupancy[static_cast<size_t>(lane)];
        }
    }
    return loss;
}

float BotPolicy::Score(const BotRunView& view, const Crowd& c, float target,
                       const std::vector<std::vector<int>>& groups) const {
    const float v = view.forwardSpeed * (view.boosting ? view.boostFactor : 1.0f);
    const float side = kSideSpeed * (view.boosting ? 1.5f : 1.0f);
    const float reachZ = c.front + v * kHorizon;
    // Seconds until the front soldier reaches z, and 0 for things already alongside the crowd. It
    // divides by the forward speed, which therefore has to be above zero.
    auto timeTo = [&](float z) { return std::max(0.0f, (z - c.front) / v); };
    // The centre moves towards the target no faster than the side speed. From 0 towards 6,
    // something 2.2 units ahead at speed 11 is met after 0.2 s at x = 2.2, so a distant lane earns
    // nothing for things passed on the way to it too early.
    auto xAt = [&](float t) {
        return c.centre + std::clamp(target - c.centre, -side * t, side * t);
    };
    auto touches = [&](float t, float minX, float maxX, float reach) {
        float x = xAt(t);
        return Overlaps(x - c.half - reach, x + c.half + reach, minX, maxX);
    };

    float score = 0.0f;
    // The first speed pad on this path: the boost covers what follows it.
    float boostFrom = view.boosting ? 0.0f : std::numeric_limits<float>::infinity();
    // Without a boost the window starts at infinity, so no obstacle falls inside it until a pad on
    // the path opens it.
    float boostTo = view.boosting ? view.boostLeft : 0.0f;
    for (const BotPad& p : view.pads) {
        if (!p.speed || p.box.max.z < c.rear || p.box.min.z > reachZ) {
            continue;
        }
        float t = timeTo(p.box.min.z);
        if (touches(t, p.box.min.x, p.box.max.x, kSoldierRadius)) {
            score +=
                (kSpeedPadGain + kSpeedPadGainPerSoldier * static_cast<float>(c.count)) * Weight(t);
            // Keeps the earliest pad touched. Times here are counted at unboosted speed, so 4.2 s
            // of boost at factor 3.2 stretches over 13.44 of them.
            if (t < boostFrom) {
                boostFrom = t;
                boostTo = t + kBoostSeconds * view.boostFactor;  // generous: the boost is fast
            }
        }
    }
    for (const auto& g : groups) {
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f;
        for (int i : g) {
            const eng::Vec2& n = view.neutrals[static_cast<size_t>(i)].xz;
            minX = std::min(minX, n.x);
            maxX = std::max(maxX, n.x);
            minZ = std::min(minZ, n.y);
        }
        if (minZ > reachZ) {
            continue;
        }
        float t = timeTo(minZ);
        // Touching the group's x range at its nearest z credits every member, since one contact
        // brings in the chain.
        if (touches(t, minX, maxX, kJoinReach)) {
            score += static_cast<float>(g.size()) * Weight(t);
        }
    }
    const float jumpReach = v * view.jumpSeconds;
    for (const BotObstacle& o : view.obstacles) {
        if (o.box.max.z < c.rear - 0.5f || o.box.min.z > reachZ) {
            continue;
        }
        float t = timeTo(o.box.min.z);
        // Boosting cancels the expected loss, except for fragile obstacles, which still count.
        // This has to follow the pad loop, which sets the window.
        if (!o.fragile && t >= boostFrom && t <= boostTo) {
            continue;
        }
        score -= Losses(o, c, xAt(t), view.pads, jumpReach, o.box.min.z) * Weight(t);
    }
    for (const BotPickup& p : view.pickups) {
        if (p.xz.y < c.rear || p.xz.y > reachZ) {
            continue;
        }
        float t = timeTo(p.xz.y);
        if (touches(t, p.xz.x, p.xz.x, kPickupReach)) {
            score += (p.kind == BotPickupKind::Coin ? kCoinGain : kKeyGain) * Weight(t);
        }
    }
    // A little pull toward the middle breaks ties (it leaves room both ways).
    return score - 0.01f * std::fabs(target);
}

// Only an obstacle watched long enough, seen well below ground and sweeping a long stretch counts
// as a gate. With a swept range of z 20 to 30 the entry is 19.55, and the crowd may be held while
// its front is between 17.05 and 19.55.
bool BotPolicy::MustWaitAtGate(const BotObstacle& o, const Crowd& c, float target) {
    if (!o.hasSwept || o.seenSeconds < kSweptTrusted || o.swept.min.y > -kGateDepth ||
        o.swept.max.z - o.swept.min.z < kGateLength) {
        return false;
    }
    const float entry = o.swept.min.z - kSoldierRadius;
    if (c.front > entry || c.front < entry - kGateApproach) {
        return false;  // not at its near end: inside, a stop would leave the crowd in its way
    }
    // Spans both the present and the target position, because the crowd may slide across the
    // gate's width while it moves forward.
    if (!Overlaps(std::min(c.left, target - c.half), std::max(c.right, target + c.half),
                  o.swept.min.x - kSoldierRadius, o.swept.max.x + kSoldierRadius)) {
        return false;
    }
    // Go only while it is under the ground and not coming up: that is the longest
    // clear spell ahead.
    const bool hidden = o.box.max.y < 0.0f && o.velocity.y <= 0.05f;
    return !hidden;
}

bool BotPolicy::MustWait(const BotRunView& view, const Crowd& c, float target) const {
    if (view.boosting) {
        return false;  // a boosted crowd runs on whether the finger is down or not
    }
    if (view.airborne) {
        return false;  // a lifted finger stops the flight short, over whatever lies below
    }
    const float v = view.forwardSpeed;
    constexpr float kLook = 0.7f, kStep = 0.05f;
    for (const BotObstacle& o : view.obstacles) {
        // Tested before the speed filter below, which would drop a gate that is pausing while it
        // blocks the way.
        if (MustWaitAtGate(o, c, target)) {
            return true;
        }
        if (o.box.min.z > c.front + v * kLook + 1.0f || o.box.max.z < c.rear - 0.5f) {
            continue;
        }
        if (glm::length(o.velocity) < 0.3f) {
            continue;  // standing obstacles are the lane choice's business
        }
        // Both futures are stepped over the next 0.7 s: one running towards the target, one
        // standing still. Waiting is chosen only when running is hit and standing is not; if both
        // are hit, stopping would gain nothing.
        bool hitRunning = false, hitStanding = false;
        for (float t = 0.0f; t <= kLook; t += kStep) {
            eng::Vec3 d = o.velocity * t;
            float minX = o.box.min.x + d.x - kSoldierRadius,
                  maxX = o.box.max.x + d.x + kSoldierRadius;
            float minY = o.box.min.y + d.y, maxY = o.box.max.y + d.y;
            float minZ = o.box.min.z + d.z - kSoldierRadius,
                  maxZ = o.box.max.z + d.z + kSoldierRadius;
            if (o.hasSwept && o.seenSeconds >= kSweptTrusted) {
                // It turns back at the ends of its track: the straight line stops there.
                minX = std::max(minX, o.swept.min.x - kSoldierRadius);
                maxX = std::min(maxX, o.swept.max.x + kSoldierRadius);
                minY = std::max(minY, o.swept.min.y);
                maxY = std::min(maxY, o.swept.max.y);
                minZ = std::max(minZ, o.swept.min.z - kSoldierRadius);
                maxZ = std::min(maxZ, o.swept.max.z + kSoldierRadius);
                // The predicted box has left the space the obstacle is known to use, so this step
                // cannot hit.
                if (minX >= maxX || minY >= maxY || minZ >= maxZ) {
                    continue;
                }
            }
            // Passes wholly over the soldiers' heads or stays under the ground.
            if (minY > kSoldierHeight || maxY < 0.05f) {
                continue;
            }
            float x = c.centre + std::clamp(target - c.centre, -kSideSpeed * t, kSideSpeed * t);
            if (Overlaps(x - c.half, x + c.half, minX, maxX) &&
                Overlaps(c.rear + v * t, c.front + v * t, minZ, maxZ)) {
                hitRunning = true;
            }
            if (Overlaps(c.left, c.right, minX, maxX) && Overlaps(c.rear, c.front, minZ, maxZ)) {
                hitStanding = true;
            }
        }
        if (hitRunning && !hitStanding) {
            return true;
        }
    }
    return false;
}

BotSteer BotPolicy::Decide(const BotRunView& view, float dt) {
    BotSteer steer;
    scores_.clear();
    if (view.crowd.empty()) {
        return steer;
    }
    const Crowd c = Measure(view);

    // Neutral groups: soldiers within a chain's reach of each other join together.
    std::vector<std::vector<int>> groups;
    {
        const size_t n = view.neutrals.size();
        std::vector<int> group(n, -1);
        for (size_t i = 0; i < n; ++i) {
            if (group[i] >= 0) {
                continue;
            }
            group[i] = static_cast<int>(groups.size());
            groups.push_back({static_cast<int>(i)});
            // Walks the group by index while it grows, so each new member can pull in its own
            // neighbours. Neutrals at x 0, 1.2 and 2.4 form one group although the ends are 2.4
            // apart.
            for (size_t q = 0; q < groups.back().size(); ++q) {
                const eng::Vec2 a = view.neutrals[static_cast<size_t>(groups.back()[q])].xz;
                for (size_t j = 0; j < n; ++j) {
                    if (group[j] < 0 && glm::length(view.neutrals[j].xz - a) <= kChainReach) {
                        group[j] = group[i];
                        groups.back().push_back(static_cast<int>(j));
                    }
                }
            }
        }
    }

    // Keeps the outermost soldiers within the fences: a half width of 2 allows centres from -5 to
    // 5. A crowd too wide to fit gets the single candidate 0.
    float lo = -kBotLateralLimit + c.half, hi = kBotLateralLimit - c.half;
    if (lo > hi) {
        lo = hi = 0.0f;
    }
    float best = c.centre, bestScore = -std::numeric_limits<float>::infinity();
    for (float x = lo; x <= hi + 1e-3f; x += kBotLaneWidth) {
        float s = Score(view, c, x, groups);
        // Compares within half a lane because the candidates start from lo, which shifts as the
        // crowd widens or shrinks, so the last target need not be among them exactly.
        if (hasTarget_ && std::fabs(x - lastTarget_) < 0.5f * kBotLaneWidth + 1e-3f) {
            s += kStickiness;
        }
        scores_.emplace_back(x, s);
        if (s > bestScore) {
            bestScore = s;
            best = x;
        }
    }
    steer.targetX = best;
    lastTarget_ = best;
    hasTarget_ = true;

    steer.run = true;
    // Once the allowance is spent the crowd runs even if an obstacle is in the way, so it cannot
    // stand forever. Running gives the time back at half rate: 4 s of waiting takes 8 s of running
    // to clear.
    if (waited_ < kMaxWait && MustWait(view, c, best)) {
        steer.run = false;
        waited_ += dt;
    } else if (steer.run) {
        waited_ = std::max(0.0f, waited_ - 0.5f * dt);
    }
    return steer;
}
