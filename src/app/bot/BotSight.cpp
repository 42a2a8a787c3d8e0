/*
 * Turns the live scene into the flat BotRunView, in three stages. Scan sorts the level's things
 * into lists; Observe adds history to each obstacle near the crowd and sets the crowd's z range;
 * View copies what lies near that range into the result. View relies on the rear_, front_ and seen
 * values that Observe left behind, so Observe has to run first, and an obstacle not marked as seen
 * is left out.
 */
#include "app/bot/BotSight.h"

#include <algorithm>
#include <cmath>

#include "crowd/AlliesController.h"
#include "crowd/AlliesGathering.h"
#include "crowd/AlliesMovement.h"
#include "crowd/AllyJumping.h"
#include "crowd/BoostingTrigger.h"
#include "crowd/ItemPickUp.h"
#include "crowd/JumperTrigger.h"
#include "game/Utilities.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

namespace {

constexpr const char* kDeadlyTag = "Obstacle Standard Collider";
constexpr const char* kFragileTag = "Fragile Obstacle Standard Collider";
constexpr float kSoldierRadius = 0.45f;
constexpr float kSoldierHeight = 2.0f;
constexpr float kAirborneHeight = 0.15f;  // above the ground a running soldier keeps to

void Grow(BotBox& b, const eng::Vec3& p) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
}

// Bounds of the local box `centre` +- `half` under `m`.
BotBox BoxUnder(const eng::Mat4& m, const eng::Vec3& centre, const eng::Vec3& half) {
    // Starts inside out, so the first corner replaces both bounds.
    BotBox b{eng::Vec3(1e30f), eng::Vec3(-1e30f)};
    // The three bits of i choose the sign on x, y and z: i = 5 (binary 101) gives +x, -y, +z. All
    // eight corners are needed because a rotation can make any of them the outermost.
    for (int i = 0; i < 8; ++i) {
        eng::Vec3 corner =
            centre + eng::Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                               (i & 4) ? half.z : -half.z);
        eng::Vec4 w = m * eng::Vec4(corner, 1.0f);
        Grow(b, eng::Vec3(w));
    }
    return b;
}

}  // namespace

// Reduces each known shape to a local box and bounds its transformed corners. The result encloses
// the shape but can be larger: a sphere of radius 1 is handled as a cube, which turned 45 degrees
// about y reaches 1.41 along x and z.
BotBox BotSight::WorldBox(const eng::Collider& collider) {
    const eng::Mat4& m = collider.transform().localToWorldMatrix();
    if (const auto* box = dynamic_cast<const eng::BoxCollider*>(&collider)) {
        return BoxUnder(m, box->center, 0.5f * box->size);
    }
    if (const auto* sphere = dynamic_cast<const eng::SphereCollider*>(&collider)) {
        return BoxUnder(m, sphere->center, eng::Vec3(sphere->radius));
    }
    if (const auto* capsule = dynamic_cast<const eng::CapsuleCollider*>(&collider)) {
        eng::Vec3 half(capsule->radius);
        // direction becomes a vector index below, so it must lie in 0 to 2.
        int axis = std::clamp(capsule->direction, 0, 2);
        // Half the height along the capsule's axis, but at least the radius: radius 0.5 gives 1.0
        // for height 2 and 0.5 for height 0.6.
        half[axis] = std::max(capsule->radius, 0.5f * capsule->height);
        return BoxUnder(m, capsule->center, half);
    }
    // Other collider types become a box of no size at their centre.
    eng::Vec3 c = collider.worldCenter();
    return {c, c};
}

// Starts from empty lists, so the obstacle history of the previous track is dropped. Whether a
// thing is active is not tested here but in Observe and View, on each call.
void BotSight::Scan(eng::GameObject& levelRoot) {
    obstacles_.clear();
    pads_.clear();
    neutrals_.clear();
    pickups_.clear();
    for (eng::Collider* c : levelRoot.GetComponentsInChildren<eng::Collider>(true)) {
        const eng::GameObject& go = c->gameObject();
        bool fragile = go.CompareTag(kFragileTag);
        // Tags are tested before components, so a tagged collider counts as an obstacle even if it
        // also carries a pad trigger.
        if (fragile || go.CompareTag(kDeadlyTag)) {
            Tracked t;
            t.collider = c;
            t.fragile = fragile;
            obstacles_.push_back(t);
        } else if (go.GetComponent<BoostingTrigger>()) {
            pads_.push_back({c, true});
        } else if (go.GetComponent<JumperTrigger>()) {
            pads_.push_back({c, false});
        }
    }
    for (AlliesGathering* g : levelRoot.GetComponentsInChildren<AlliesGathering>(true)) {
        // The trigger's parent stands for the soldier: View reads its position and checks whether
        // it has moved under the crowd. A trigger without a parent is left out.
        eng::Transform* root = g->transform().parent();
        if (root) {
            neutrals_.push_back({root, &g->gameObject()});
        }
    }
    for (ItemPickUp* p : levelRoot.GetComponentsInChildren<ItemPickUp>(true)) {
        pickups_.push_back({p});
    }
}

void BotSight::Observe(const AlliesController& crowd, float dt) {
    const auto& members = crowd.AlliesCrowd();
    // The first live member sets both ends of the range and the others widen it. Without a live
    // member the old range and all obstacle data stay as they were.
    bool any = false;
    for (const auto& m : members) {
        if (!m) {
            continue;
        }
        float z = m->position().z;
        rear_ = any ? std::min(rear_, z) : z;
        front_ = any ? std::max(front_, z) : z;
        any = true;
    }
    if (!any) {
        return;
    }
    for (Tracked& t : obstacles_) {
        eng::Collider* c = t.collider.get();
        if (!c || !c->isActiveAndEnabled()) {
            // Only seen is cleared when sight is lost. Samples, swept bounds and lane counts go on
            // adding up if the obstacle returns.
            t.seen = false;
            continue;
        }
        // Cheap first: the object's own position decides whether it is in sight.
        float z = c->transform().position().z;
        // The extra 10 units allow for bounds that reach past the object's position. With rear_ at
        // 50, this drops positions before z = 34, and the exact test below drops boxes that end
        // before 44.
        if (z < rear_ - kSightBehind - 10.0f || z > front_ + kWatchAhead + 10.0f) {
            t.seen = false;
            continue;
        }
        BotBox box = WorldBox(*c);
        if (box.max.z < rear_ - kSightBehind || box.min.z > front_ + kWatchAhead) {
            t.seen = false;
            continue;
        }
        eng::Vec3 centre = 0.5f * (box.min + box.max);
        // A velocity needs a box from the previous call and a dt above zero to divide by. After a
        // gap it restarts from zero, as the old box would give a false jump.
        if (t.seen && dt > 0.0f) {
            eng::Vec3 was = 0.5f * (t.box.min + t.box.max);
            // Averages the old estimate with the new reading to smooth out jitter: from rest, a
            // steady 4 units/s reads 2, 3, 3.5.
            t.velocity = 0.5f * t.velocity + 0.5f * ((centre - was) / dt);
        } else {
            t.velocity = eng::Vec3(0.0f);
        }
        // The first sample replaces the swept box, whose initial value is no real reading.
        if (t.samples == 0) {
            t.swept = box;
        } else {
            t.swept.min = glm::min(t.swept.min, box.min);
            t.swept.max = glm::max(t.swept.max, box.max);
        }
        t.box = box;
        t.seen = true;
        t.seenSeconds += dt;
        ++t.samples;
        // Every sighting counts as a sample, but lanes count only while the box is at soldier
        // height. An obstacle raised above the soldiers half of the time ends up with half the
        // cover.
        if (box.min.y < kSoldierHeight && box.max.y > 0.05f) {
            for (int lane = 0; lane < kBotLanes; ++lane) {
                float x = BotLaneCentre(lane);
                // Covered means that a soldier on the lane's centre would touch the box: one
                // starting at x = 1.0 reaches a centre at 0.6 but not at 0.5.
                if (x > box.min.x - kSoldierRadius && x < box.max.x + kSoldierRadius) {
                    ++t.covered[static_cast<size_t>(lane)];
                }
            }
        }
    }
}

BotRunView BotSight::View(const AlliesController& crowd, const AlliesMovement* movement) const {
    BotRunView v;
    for (const auto& m : crowd.AlliesCrowd()) {
        if (m) {
            eng::Vec3 p = m->position();
            v.crowd.emplace_back(p.x, p.z);
            // One soldier above the limit marks the whole crowd as airborne.
            v.airborne = v.airborne || p.y > kAirborneHeight;
        }
    }
    v.forwardSpeed = Utilities::CROWDS_STANDARD_MOVING_SPEED;
    v.boostFactor = Utilities::BOOSTING_SPEED_MULTIPLIER;
    if (movement) {
        v.boosting = movement->Boosting();
        // Filled in whether or not a boost is running, so it has to be read together with
        // boosting.
        v.boostLeft = std::max(0.0f, Utilities::BOOSTING_DURATION - movement->boostingTime);
    }
    // The first soldier speaks for the crowd; if that slot is empty or has no AllyJumping,
    // jumpSeconds keeps its default.
    if (!crowd.AlliesCrowd().empty() && crowd.AlliesCrowd()[0]) {
        if (auto* jump = crowd.AlliesCrowd()[0]->gameObject().GetComponent<AllyJumping>()) {
            float up = jump->startJumpingSpeed;
            // A jump at speed u under gravity g is back at its starting height after 2u / g: 10
            // and 20 give 1.0 s, while 4 and 20 give 0.4, raised to 0.6.
            v.jumpSeconds = std::max(0.6f, 2.0f * up / Utilities::JUMPTING_GRAVITY_MAGNITUDE);
        }
    }
    for (const Tracked& t : obstacles_) {
        if (!t.seen || t.samples == 0) {
            continue;
        }
        BotObstacle o;
        o.box = t.box;
        o.velocity = t.velocity;
        o.fragile = t.fragile;
        o.seenSeconds = t.seenSeconds;
        o.swept = t.swept;
        o.hasSwept = true;
        for (int lane = 0; lane < kBotLanes; ++lane) {
            // Share of samples in which the lane was covered: 30 of 120 gives 0.25. The skip on
            // zero samples above protects this division.
            o.occupancy[static_cast<size_t>(lane)] =
                static_cast<float>(t.covered[static_cast<size_t>(lane)]) /
                static_cast<float>(t.samples);
        }
        v.obstacles.push_back(o);
    }
    const eng::Transform& crowdRoot = crowd.transform();
    for (const Neutral& n : neutrals_) {
        eng::Transform* root = n.root.get();
        eng::GameObject* trigger = n.joinTrigger.get();
        if (!root || !trigger || !trigger->activeInHierarchy() || root->parent() == &crowdRoot) {
            continue;
        }
        eng::Vec3 p = root->position();
        // Neutrals, pads and pickups end at kSightAhead, while obstacles in the same view can lie
        // as far off as kWatchAhead.
        if (p.z < rear_ - kSightBehind || p.z > front_ + kSightAhead) {
            continue;
        }
        v.neutrals.push_back({eng::Vec2(p.x, p.z)});
    }
    for (const Thing& pad : pads_) {
        eng::Collider* c = pad.collider.get();
        if (!c || !c->isActiveAndEnabled()) {
            continue;
        }
        // Measured anew on each call, since Observe follows obstacles only.
        BotBox box = WorldBox(*c);
        if (box.max.z < rear_ - kSightBehind || box.min.z > front_ + kSightAhead) {
            continue;
        }
        v.pads.push_back({box, pad.speed});
    }
    for (const Pickup& p : pickups_) {
        ItemPickUp* item = p.item.get();
        if (!item || item->hasEnter || !item->gameObject().activeInHierarchy()) {
            continue;
        }
        eng::Vec3 at = item->transform().position();
        if (at.z < rear_ - kSightBehind || at.z > front_ + kSightAhead) {
            continue;
        }
        // Any type other than key or gift is reported as a coin, so a new item type needs its own
        // branch here.
        BotPickupKind kind = item->itemType == ItemType::Key    ? BotPickupKind::Key
                             : item->itemType == ItemType::Gift ? BotPickupKind::Gift
                                                                : BotPickupKind::Coin;
        v.pickups.push_back({eng::Vec2(at.x, at.z), kind});
    }
    return v;
}
