// One physics step with 500 capsule triggers moved by code among 300 static
// boxes: our engine (sync, step, pair bookkeeping, callbacks) beside raw
// Bullet doing the same detection and Enter/Stay/Exit bookkeeping.
//
// A level's static colliders, nested in modules, with a few runners moving.
//
// A packed battle melee: 300 allies and 300 enemies (trigger capsules moved by
// code, rows touching) and 200 bullets flying through the other side's rows,
// without any layer matrix and with the game's, beside raw Bullet doing the
// same detection with the game's matrix as filter groups.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace {

// The first scene: 20 x 15 = 300 boxes on a 3-unit grid over a 60 x 45 field. A box is 1.5 wide,
// so 1.5 units stay free between neighbours and a capsule 0.6 across is sometimes inside a box and
// sometimes clear of all of them. The engine and raw Bullet versions both build from these
// constants, so a change here keeps them comparable.
constexpr int kMovers = 500;
constexpr int kBoxesX = 20;
constexpr int kBoxesZ = 15;
constexpr float kSpacing = 3.0f;
constexpr float kBoxSize = 1.5f;
constexpr float kFieldX = kBoxesX * kSpacing;
constexpr float kFieldZ = kBoxesZ * kSpacing;
constexpr float kRadius = 0.3f;
// Full height, round ends included. The raw Bullet code has to subtract both radii, because
// btCapsuleShape takes only the length of the straight part.
constexpr float kHeight = 1.8f;
constexpr float kSpeed = 0.15f;  // per step, along z

struct Start {
    float x, z;
};

// The fixed seed gives both step benchmarks the same 500 starting points, so their times differ by
// the work done and not by the layout.
std::vector<Start> Starts() {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> x(0.0f, kFieldX), z(0.0f, kFieldZ);
    std::vector<Start> out(kMovers);
    for (Start& s : out) {
        s.x = x(rng);
        s.z = z(rng);
    }
    return out;
}

// Computes the position from the step number instead of adding to the last one, so both versions
// agree at any step. The far edge wraps: a start at z = 44.9 is at 45.05 after one step, which
// becomes 0.05. A full crossing takes 45 / 0.15 = 300 steps.
float MoverZ(const Start& s, int step) {
    return std::fmod(s.z + kSpeed * step, kFieldZ);
}

// Counts trigger callbacks, as a game component would receive them.
class Counter : public eng::Component {
    ENG_COMPONENT(Counter)
  public:
    // Points at one total owned by the benchmark function and shared by all its objects. The
    // callbacks dereference it unchecked, so it must be set before the first physics step.
    int64_t* calls = nullptr;
    void OnTriggerEnter(eng::Collider&) override { ++*calls; }
    void OnTriggerStay(eng::Collider&) override { ++*calls; }
    void OnTriggerExit(eng::Collider&) override { ++*calls; }
};

// Boxes carry a Counter as well as capsules, so callbacks delivered to either side of a pair enter
// the total. That matches the two calls per pair event that RawPairEvents counts.
void BM_EnginePhysicsStep(benchmark::State& state) {
    eng::Engine engine;
    // The loop steps this system directly rather than through the engine, so the timing covers
    // moving the capsules and the physics step alone.
    auto* world = engine.AddSystem(std::make_unique<eng::PhysicsWorld>());
    int64_t calls = 0;
    for (int i = 0; i < kBoxesX; ++i) {
        for (int k = 0; k < kBoxesZ; ++k) {
            auto* go = eng::GameObject::Create("box");
            go->transform().SetPosition(eng::Vec3(i * kSpacing + 1.5f, 0, k * kSpacing + 1.5f));
            go->AddComponent<eng::BoxCollider>()->size = eng::Vec3(kBoxSize);
            go->AddComponent<Counter>()->calls = &calls;
        }
    }
    const std::vector<Start> starts = Starts();
    std::vector<eng::Transform*> movers;
    for (const Start& s : starts) {
        auto* go = eng::GameObject::Create("soldier");
        go->transform().SetPosition(eng::Vec3(s.x, 0, s.z));
        auto* cap = go->AddComponent<eng::CapsuleCollider>();
        cap->radius = kRadius;
        cap->height = kHeight;
        cap->isTrigger = true;
        go->AddComponent<Counter>()->calls = &calls;
        movers.push_back(&go->transform());
    }
    int step = 0;
    for (auto _ : state) {
        // Counting up first makes the first timed step already move the capsules off their
        // starting points. The same counter is the divisor for the callback average.
        ++step;
        for (size_t i = 0; i < movers.size(); ++i) {
            movers[i]->SetPosition(eng::Vec3(starts[i].x, 0, MoverZ(starts[i], step)));
        }
        world->FixedStep(0.02f);
    }
    // An average over the whole run, including the first step, when every touching pair is new.
    // The max avoids a division by zero if the loop never ran.
    state.counters["callbacks/step"] =
        benchmark::Counter(static_cast<double>(calls) / std::max(step, 1));
}

class RawDispatcher final : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    // Triggers meet everything; static boxes never meet each other.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        // User index 1 marks a mover and 0 a box. The override also replaces Bullet's own test,
        // which refuses a pair when neither object is active; all objects here are put to sleep,
        // so that test would drop every pair.
        return a->getUserIndex() == 1 || b->getUserIndex() == 1;
    }
};

// Raw Bullet's side of the bookkeeping after a step: the touching pairs (ids
// from user index 2), compared with the last step's. Enter and Stay go to both
// sides, Exit too: two calls per pair event.
int64_t RawPairEvents(btCollisionDispatcher& dispatcher, std::vector<uint64_t>& previous) {
    // Rebuilt from nothing on each call: Bullet keeps contact manifolds but reports no Enter or
    // Exit, so these events have to come from comparing two lists.
    std::vector<uint64_t> current;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
        for (int p = 0; p < man->getNumContacts(); ++p) {
            // A manifold can exist for a pair that is merely close, with no contact points or with
            // points at a positive distance. Only a distance of zero or less counts as touching,
            // and one such point is enough, so the loop stops there and adds the pair once.
            if (man->getContactPoint(p).getDistance() <= 0) {
                // Going through uint32_t keeps a negative id from spreading its sign into the
                // upper half of the 64-bit key.
                uint64_t a = static_cast<uint32_t>(man->getBody0()->getUserIndex2());
                uint64_t b = static_cast<uint32_t>(man->getBody1()->getUserIndex2());
                // The smaller id goes into the high half, so the key does not depend on which body
                // Bullet lists first: ids 1003 and 17 give 17 << 32 | 1003 either way.
                current.push_back(a < b ? (a << 32 | b) : (b << 32 | a));
                break;
            }
        }
    }
    // set_difference needs both lists sorted. The previous list already is, as it was this sorted
    // list one call earlier.
    std::sort(current.begin(), current.end());
    std::vector<uint64_t> ended;
    std::set_difference(previous.begin(), previous.end(), current.begin(), current.end(),
                        std::back_inserter(ended));
    // From here on, previous holds this step's pairs, ready for the next call; the return line
    // below counts those.
    previous.swap(current);
    // Enter and Stay need no telling apart, since each current pair causes exactly one of them.
    // With A and B touching before and B and C now, C enters, B stays and A exits: 2 * (2 + 1) = 6
    // calls.
    return 2 * static_cast<int64_t>(previous.size() + ended.size());
}

void BM_RawBulletStep(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    RawDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    // By default Bullet recomputes the bounds of every object in each step. With this off it does
    // so only for active ones, so sleeping boxes cost nothing here and each moved capsule must
    // have its bounds updated by hand.
    world.setForceUpdateAllAabbs(false);
    // btBoxShape takes half extents, hence the 0.5: a box 1.5 wide is given as 0.75. All 300 boxes
    // share this one shape.
    btBoxShape boxShape(btVector3(kBoxSize, kBoxSize, kBoxSize) * 0.5f);
    std::vector<std::unique_ptr<btCollisionObject>> boxes;
    for (int i = 0; i < kBoxesX; ++i) {
        for (int k = 0; k < kBoxesZ; ++k) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&boxShape);
            o->setWorldTransform(
                btTransform(btQuaternion::getIdentity(),
                            btVector3(i * kSpacing + 1.5f, 0, k * kSpacing + 1.5f)));
            o->setUserIndex(0);
            // Ids 0 to 299, used by RawPairEvents to name the pair.
            o->setUserIndex2(static_cast<int>(boxes.size()));
            // The mask leaves out the static group, so two boxes are already rejected in the broad
            // phase and never reach the dispatcher.
            world.addCollisionObject(
                o.get(), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            // A sleeping object is skipped when the step refreshes the bounds of active objects;
            // this works together with setForceUpdateAllAabbs(false) above.
            o->forceActivationState(ISLAND_SLEEPING);
            boxes.push_back(std::move(o));
        }
    }
    const std::vector<Start> starts = Starts();
    std::vector<std::unique_ptr<btCapsuleShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> movers;
    for (const Start& s : starts) {
        // The straight part is 1.8 - 2 * 0.3 = 1.2 long, which gives the same capsule as the
        // engine's radius and full height.
        shapes.push_back(std::make_unique<btCapsuleShape>(kRadius, kHeight - 2 * kRadius));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        // Contacts are still detected, but the solver does not push anything apart, which is how a
        // trigger behaves.
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(s.x, 0, s.z)));
        o->setUserIndex(1);
        // Starting at 1000 keeps these ids clear of the boxes' 0 to 299; a shared id would merge
        // different pairs into one key.
        o->setUserIndex2(1000 + static_cast<int>(movers.size()));
        // The full mask lets capsules meet each other as well as the boxes.
        world.addCollisionObject(o.get(), btBroadphaseProxy::SensorTrigger,
                                 btBroadphaseProxy::AllFilter);
        o->forceActivationState(ISLAND_SLEEPING);
        movers.push_back(std::move(o));
    }
    std::vector<uint64_t> previous;
    int64_t events = 0;
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (size_t i = 0; i < movers.size(); ++i) {
            movers[i]->setWorldTransform(btTransform(
                btQuaternion::getIdentity(), btVector3(starts[i].x, 0, MoverZ(starts[i], step))));
            // Needed after every move: the capsule is asleep, so the step would not refresh its
            // bounds and the broad phase would go on looking for it at its old place.
            world.updateSingleAabb(movers[i].get());
        }
        // With zero substeps allowed, Bullet takes exactly one step of the given length per call
        // instead of collecting time towards a fixed step.
        world.stepSimulation(0.02f, 0, 0.02f);
        // Kept inside the timed loop, because the engine's step time includes its pair bookkeeping
        // too.
        events += RawPairEvents(dispatcher, previous);
    }
    state.counters["callbacks/step"] =
        benchmark::Counter(static_cast<double>(events) / std::max(step, 1));
}

// --- packed melee ---------------------------------------------------------

constexpr int kAllies = 8;  // the soldiers' layers in this bench
// Layer numbers double as bit positions in the collision masks below, so they must be distinct and
// fit in an int when shifted.
constexpr int kEnemies = 9;
constexpr int kAllyBullets = 14;
constexpr int kEnemyBullets = 15;
constexpr int kRankWidth = 30;  // soldiers per row
constexpr int kRowsPerSide = 10;
// Neighbours in a row stand 0.4 apart and diagonal ones about 0.57, both less than the capsule
// width of 0.6. The next soldier but one, at 0.8, is out of reach.
constexpr float kSoldierSpacing = 0.4f;  // diagonal neighbours overlap too
constexpr int kBulletsPerSide = 100;
constexpr float kBulletStep = 0.3f;
// 10 * 0.4 = 4 units, the stretch of z on either side of zero in which that side's soldiers stand
// and the other side's bullets wrap.
constexpr float kSideDepth = kRowsPerSide * kSoldierSpacing;

// The crowd's hazard handler: bullets on Enter, obstacles and buttons on Stay.
class AllyHandler : public eng::Component {
    ENG_COMPONENT(AllyHandler)
  public:
    // Shared with the enemy handlers, so a run yields one total. It must be set before the first
    // step, as the callbacks do not check it.
    int64_t* calls = nullptr;
    void OnTriggerEnter(eng::Collider&) override { ++*calls; }
    void OnTriggerStay(eng::Collider&) override { ++*calls; }
};

// The defenders' hit handler: bullets on Enter only.
class EnemyHandler : public eng::Component {
    ENG_COMPONENT(EnemyHandler)
  public:
    int64_t* calls = nullptr;
    void OnTriggerEnter(eng::Collider&) override { ++*calls; }
};

// A bullet flies by itself and handles no physics callback.
class BulletFlight : public eng::Component {
    ENG_COMPONENT(BulletFlight)
  public:
    float dir = 1.0f;
};

// Bullets meet only the other side's soldiers; a side's soldiers do not meet
// each other; allies and enemies do.
void UseGameLayerMatrix() {
    // A mask with a single bit, 1u << 9 = 512, leaves the ally bullets just the enemy layer; the
    // next line mirrors this for the other side.
    eng::Physics::SetLayerCollisionMask(kAllyBullets, 1u << kEnemies);
    eng::Physics::SetLayerCollisionMask(kEnemyBullets, 1u << kAllies);
    eng::Physics::IgnoreLayerCollision(kAllies, kAllies);
    eng::Physics::IgnoreLayerCollision(kEnemies, kEnemies);
}

// Where everything of the melee stands and how it moves, shared by the engine
// and the raw Bullet versions.
struct MeleeLayout {
    struct Piece {
        eng::Vec3 home;
        int layer;
        float dir;  // bullets: +1 towards the enemies, -1 towards the allies; soldiers: 0
    };
    std::vector<Piece> soldiers;
    std::vector<Piece> bullets;

    // Builds everything from constants and a fixed seed, so each benchmark that creates a layout
    // gets identical pieces in identical order. Soldiers 0 to 299 are allies and 300 to 599
    // enemies.
    MeleeLayout() {
        for (int side = 0; side < 2; ++side) {
            for (int row = 0; row < kRowsPerSide; ++row) {
                for (int i = 0; i < kRankWidth; ++i) {
                    // Allies stand at z = -0.2 to -3.8 and enemies at 0.2 to 3.8. The two front
                    // rows are therefore 0.4 apart and overlap across zero, which gives contacts
                    // between the sides as well as within them.
                    const float z = (row + 0.5f) * kSoldierSpacing * (side == 0 ? -1.0f : 1.0f);
                    // A height of 0.9 is half the capsule's 1.8, so the soldiers stand on y = 0.
                    soldiers.push_back({eng::Vec3(i * kSoldierSpacing, 0.9f, z),
                                        side == 0 ? kAllies : kEnemies, 0.0f});
                }
            }
        }
        std::mt19937 rng(777);
        // From 0 to 29 * 0.4 = 11.6, the width of a row, so no bullet starts beside the soldiers.
        std::uniform_real_distribution<float> across(0.0f, (kRankWidth - 1) * kSoldierSpacing);
        std::uniform_real_distribution<float> deep(0.0f, kSideDepth);
        for (int side = 0; side < 2; ++side) {
            for (int n = 0; n < kBulletsPerSide; ++n) {
                // Ally bullets fly +z through the enemies' rows, enemy bullets -z.
                const float dir = side == 0 ? 1.0f : -1.0f;
                const float x = across(rng);
                // Multiplying by dir starts each bullet among the soldiers it can hit: ally
                // bullets at positive z, enemy bullets at negative z. At y = 1.2 they fly within
                // the height of the capsules.
                bullets.push_back({eng::Vec3(x, 1.2f, deep(rng) * dir),
                                   side == 0 ? kAllyBullets : kEnemyBullets, dir});
            }
        }
    }
    // Soldiers sway in place as they fight; bullets fly and wrap inside the rows.
    static eng::Vec3 SoldierAt(const Piece& p, size_t index, int step) {
        // The index shifts the phase, so neighbours move against each other instead of the whole
        // block sliding together. The offset is added to home each time, so nobody drifts more
        // than 0.04 on either axis.
        const float sway = 0.04f * std::sin(0.3f * static_cast<float>(step + index));
        return p.home + eng::Vec3(sway, 0, -sway);
    }
    static eng::Vec3 BulletAt(const Piece& p, int step) {
        float z = p.home.z + kBulletStep * p.dir * static_cast<float>(step);
        // Multiplying by dir turns the position into a distance flown from zero, which is never
        // negative, so fmod wraps both directions alike. An enemy bullet from z = -3.9 reaches
        // -4.2 after one step; that is a distance of 4.2, which wraps to 0.2 and gives z = -0.2.
        z = std::fmod(z * p.dir, kSideDepth) * p.dir;
        return eng::Vec3(p.home.x, p.home.y, z);
    }
};

// Argument 0 runs with no layer setup and 1 with the game's matrix, on the same layout, so the
// difference between them is what the layer filtering saves.
void BM_Melee(benchmark::State& state) {
    eng::Engine engine;
    auto* world = engine.AddSystem(std::make_unique<eng::PhysicsWorld>());
    if (state.range(0) != 0) {
        UseGameLayerMatrix();
    }
    const MeleeLayout layout;
    int64_t calls = 0;
    std::vector<eng::Transform*> soldiers;
    for (const MeleeLayout::Piece& p : layout.soldiers) {
        auto* go = eng::GameObject::Create(p.layer == kAllies ? "ally" : "enemy");
        go->SetLayer(p.layer);
        go->transform().SetPosition(p.home);
        auto* cap = go->AddComponent<eng::CapsuleCollider>();
        cap->radius = kRadius;
        cap->height = kHeight;
        cap->isTrigger = true;
        // The two sides listen to different events, as the handlers above do: allies to Enter and
        // Stay, enemies to Enter alone.
        if (p.layer == kAllies) {
            go->AddComponent<AllyHandler>()->calls = &calls;
        } else {
            go->AddComponent<EnemyHandler>()->calls = &calls;
        }
        soldiers.push_back(&go->transform());
    }
    std::vector<eng::Transform*> bullets;
    for (const MeleeLayout::Piece& p : layout.bullets) {
        auto* go = eng::GameObject::Create("bullet");
        go->SetLayer(p.layer);
        go->transform().SetPosition(p.home);
        auto* sphere = go->AddComponent<eng::SphereCollider>();
        sphere->radius = 0.1f;
        sphere->isTrigger = true;
        go->AddComponent<BulletFlight>()->dir = p.dir;
        bullets.push_back(&go->transform());
    }
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (size_t i = 0; i < soldiers.size(); ++i) {
            soldiers[i]->SetPosition(MeleeLayout::SoldierAt(layout.soldiers[i], i, step));
        }
        for (size_t i = 0; i < bullets.size(); ++i) {
            bullets[i]->SetPosition(MeleeLayout::BulletAt(layout.bullets[i], step));
        }
        world->FixedStep(0.02f);
    }
    // Not directly comparable with the raw version's counter of the same name: this one counts
    // just the callbacks the handlers override, while RawPairEvents counts two calls for every
    // Enter, Stay and Exit.
    state.counters["callbacks/step"] =
        benchmark::Counter(static_cast<double>(calls) / std::max(step, 1));
}

// Layers as Bullet's own filter groups: each side's soldiers ignore each
// other, bullets meet only the other side's soldiers.
class MeleeDispatcher final : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    // Still needed although it accepts everything: the base class refuses a pair when both objects
    // are inactive, and every object in this world is asleep.
    bool needsCollision(const btCollisionObject*, const btCollisionObject*) override {
        return true;  // the broad phase filtered already
    }
};

// Bullet keeps a pair only if each object's group is in the other's mask, so the masks have to
// agree. An ally accepts enemies and enemy bullets, and both of those accept bit 8 in return.
// Bullets of opposite sides accept only soldiers, so they never meet.
int MeleeMask(int layer) {
    switch (layer) {
        case kAllies:
            return ~((1 << kAllies) | (1 << kAllyBullets));
        case kEnemies:
            return ~((1 << kEnemies) | (1 << kEnemyBullets));
        case kAllyBullets:
            return 1 << kEnemies;
        // Reached by the enemy bullets, the one layer of the melee not named above.
        default:
            return 1 << kAllies;
    }
}

// The same melee in raw Bullet with the game's matrix: detection plus the
// Enter/Stay/Exit bookkeeping, nothing else.
void BM_RawBulletMelee(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    MeleeDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setForceUpdateAllAabbs(false);
    const MeleeLayout layout;
    btCapsuleShape capsule(kRadius, kHeight - 2 * kRadius);
    btSphereShape sphere(0.1f);
    std::vector<std::unique_ptr<btCollisionObject>> soldiers;
    std::vector<std::unique_ptr<btCollisionObject>> bullets;
    // Soldiers and bullets differ in shape, id range and layer only. The world stores a plain
    // pointer, so the caller must keep the returned object. No user index 1 is set here, because
    // this dispatcher does not look at it.
    auto add = [&](const MeleeLayout::Piece& p, btCollisionShape* shape, int id) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(p.home.x, p.home.y, p.home.z)));
        o->setUserIndex2(id);
        world.addCollisionObject(o.get(), 1 << p.layer, MeleeMask(p.layer));
        o->forceActivationState(ISLAND_SLEEPING);
        return o;
    };
    for (const MeleeLayout::Piece& p : layout.soldiers) {
        soldiers.push_back(add(p, &capsule, static_cast<int>(soldiers.size())));
    }
    for (const MeleeLayout::Piece& p : layout.bullets) {
        // Soldiers use ids 0 to 599, so bullets start at 1000 to keep the pair keys distinct.
        bullets.push_back(add(p, &sphere, 1000 + static_cast<int>(bullets.size())));
    }
    // Moving and refreshing the bounds belong together: these objects sleep, so the step would
    // otherwise search for pairs at their former positions.
    auto place = [&](btCollisionObject& o, const eng::Vec3& at) {
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        world.updateSingleAabb(&o);
    };
    std::vector<uint64_t> previous;
    int64_t events = 0;
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (size_t i = 0; i < soldiers.size(); ++i) {
            place(*soldiers[i], MeleeLayout::SoldierAt(layout.soldiers[i], i, step));
        }
        for (size_t i = 0; i < bullets.size(); ++i) {
            place(*bullets[i], MeleeLayout::BulletAt(layout.bullets[i], step));
        }
        world.stepSimulation(0.02f, 0, 0.02f);
        events += RawPairEvents(dispatcher, previous);
    }
    state.counters["callbacks/step"] =
        benchmark::Counter(static_cast<double>(events) / std::max(step, 1));
}

// A level's track: 60 modules placed along z, each module -> 4 segments -> 4
// static obstacles (boxes, every fourth a trigger), 960 colliders nested two
// levels deep that never move, and 40 runners (trigger capsules) moved by code.
void BM_TrackStaticColliders(benchmark::State& state) {
    // Shows what a large number of unmoved, nested colliders costs per step while only a few
    // objects move.
    eng::Engine engine;
    auto* world = engine.AddSystem(std::make_unique<eng::PhysicsWorld>());
    for (int m = 0; m < 60; ++m) {
        auto* module = eng::GameObject::Create("module");
        // Modules are 12 apart, which is four segments of 3, so the segments follow each other
        // evenly along a track of 60 * 12 = 720.
        module->transform().SetPosition(eng::Vec3(0, 0, 12.0f * m));
        for (int s = 0; s < 4; ++s) {
            auto* segment = eng::GameObject::Create("segment", &module->transform());
            segment->transform().SetLocalPosition(eng::Vec3(0, 0, 3.0f * s));
            for (int o = 0; o < 4; ++o) {
                auto* obstacle = eng::GameObject::Create("obstacle", &segment->transform());
                // Obstacles stand at x = -3, -1, 1 and 3.
                obstacle->transform().SetLocalPosition(eng::Vec3(2.0f * o - 3.0f, 0.5f, 0));
                auto* box = obstacle->AddComponent<eng::BoxCollider>();
                box->size = eng::Vec3(0.8f);
                // The last one of each segment, at x = 3, is the trigger.
                box->isTrigger = o == 3;
            }
        }
    }
    std::vector<eng::Transform*> runners;
    for (int i = 0; i < 40; ++i) {
        auto* go = eng::GameObject::Create("runner");
        auto* cap = go->AddComponent<eng::CapsuleCollider>();
        cap->radius = kRadius;
        cap->height = kHeight;
        cap->isTrigger = true;
        runners.push_back(&go->transform());
    }
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (size_t i = 0; i < runners.size(); ++i) {
            // Runners start 17 apart, the last at 39 * 17 = 663, so they are spread over the whole
            // track. The wrap at 720 matches its length.
            const float z = std::fmod(0.1f * static_cast<float>(step) + 17.0f * i, 720.0f);
            // Eight lanes from x = -4 to 3. The odd ones run through the obstacles; the even ones
            // pass 1 unit from the nearest centre, more than the 0.4 + 0.3 needed to touch.
            runners[i]->SetPosition(eng::Vec3(static_cast<float>(i % 8) - 4.0f, 0.9f, z));
        }
        world->FixedStep(0.02f);
    }
}

// The summary in main prints the stored times as microseconds, so the benchmarks it reads must
// keep this unit.
BENCHMARK(BM_EnginePhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrackStaticColliders)->Unit(benchmark::kMicrosecond);
// The argument name becomes part of the run's name, and main looks up "BM_Melee/gameMatrix:1".
// After a rename on one side only, the summary line would silently disappear.
BENCHMARK(BM_Melee)->ArgName("gameMatrix")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletMelee)->Unit(benchmark::kMicrosecond);

// Prints the two step times and their ratio after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Keyed by the full run name. Repetitions of a benchmark share a name, so the last one
    // overwrites the others, while aggregates such as the median carry their own suffix.
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
        // The base class prints the table; without this call the times would be collected but not
        // shown.
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // With --benchmark_repetitions the medians speak for the runs.
    auto pick = [&](const std::string& name) {
        // Medians exist only when repetitions were asked for; otherwise the plain name is used,
        // and the end iterator comes back if the benchmark did not run.
        auto median = reporter.times.find(name + "_median");
        return median != reporter.times.end() ? median : reporter.times.find(name);
    };
    auto ours = pick("BM_EnginePhysicsStep");
    auto raw = pick("BM_RawBulletStep");
    // A benchmark left out by a filter has no entry, in which case the line is skipped. The check
    // for a positive time protects the division.
    if (ours != reporter.times.end() && raw != reporter.times.end() && raw->second > 0) {
        std::printf(
            "physics step, 500 capsule triggers among 300 boxes: engine %.1f us, "
            "raw Bullet %.1f us, ratio %.2f\n",
            ours->second, raw->second, ours->second / raw->second);
    }
    auto melee = pick("BM_Melee/gameMatrix:1");
    auto rawMelee = pick("BM_RawBulletMelee");
    if (melee != reporter.times.end() && rawMelee != reporter.times.end()) {
        std::printf(
            "physics step, packed melee of 600 capsules and 200 bullets with the game's layer "
            "matrix: engine %.1f us (target under 500 us), raw Bullet %.1f us\n",
            melee->second, rawMelee->second);
    }
    benchmark::Shutdown();
    return 0;
}
