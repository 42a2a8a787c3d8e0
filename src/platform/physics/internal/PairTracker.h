#pragma once
// PairTracker: step 4 of the physics step (see Physics.h). After Bullet has
// stepped it turns the contact manifolds into pairs of touching colliders,
// compares them with the last step's pairs and delivers OnTriggerEnter, Stay,
// Exit and OnCollisionEnter in ascending pair order. It also ends the pairs of
// a collider that leaves the world, owing the other side its Exit.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/physics/internal/WorldState.h"

namespace eng::physics_internal {

struct PairState {
    uint64_t key = 0;
    Ref<Collider> a;  // lower id
    Ref<Collider> b;
    bool trigger = false;
    bool alive = true;
    // Whether each side has been sent Enter (so an Exit is owed to it).
    bool announcedA = false;
    bool announcedB = false;
};

// One touching pair of colliders found in this step's manifolds.
struct Hit {
    uint64_t key;
    ColliderRec* a;  // lower id
    ColliderRec* b;
    bool trigger;
    ContactPoint onA;  // normal from b towards a
};

struct HitOrder {
    uint64_t key;
    float separation;
    uint32_t hit;  // index in hits_
};

enum class EventKind : uint8_t { Enter, Stay, Exit, Collision };

// A callback owed to one or both sides of a pair, in delivery order.
struct Event {
    EventKind kind;
    bool toA;
    bool toB;
    // Enter, Stay, Collision: the pair's index in pairs_; Exit: in ended_.
    int32_t pair;
    // Collision: index in contacts_.
    int32_t contact = -1;
};

struct EndedPair {
    Ref<Collider> a;
    Ref<Collider> b;
};

struct FirstContact {
    std::vector<ContactPoint> onA;  // deepest first, at most four
    Vec3 velocityA{0.0f};
    Vec3 velocityB{0.0f};
};

struct PendingExit {
    Ref<Collider> receiver;
    Ref<Collider> other;
};

// Held while callbacks run: they run like hooks, so the live scene counts as
// iterating and a DestroyImmediate from one is refused (Destroy works as ever).
class CallbackScope {
  public:
    // `scene` may be null (no engine): nothing is held then.
    explicit CallbackScope(const Scene* scene);
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

  private:
    std::optional<Scene::IterationScope> scope_;
};

class PairTracker {
  public:
    explicit PairTracker(WorldState& state) : s_(state) {}

    // Collects this step's pairs and delivers their callbacks.
    void Dispatch();
    // The collider leaves the world: its pairs end, and with `sendExits` the
    // other side of each trigger pair that heard Enter hears Exit.
    void EndPairsOf(Collider& c, bool sendExits);

  private:
    void CollectHits();
    void SortHits();
    void Diff();
    void Deliver(const Event& e, bool toA);
    void PruneDeadPairs();
    void DrainExits();
    // To every enabled component of the collider's object, then of its
    // rigidbody's object when that is an ancestor (Stay: only to components
    // that override OnTriggerStay). `pair` >= 0: stops once that pair ends.
    void Send(const Ref<Collider>& selfRef, const Ref<Collider>& otherRef, Collider& self,
              Collider& other, EventKind kind, const Collision* collision, int pair);

    WorldState& s_;
    std::vector<PairState> pairs_;  // sorted by key
    bool dispatching_ = false;
    uint32_t step_ = 0;  // counts Dispatch calls, for per-step caches in the records
    std::vector<PendingExit> queuedExits_;
    // Scratch of one Dispatch, kept for its capacity.
    std::vector<Hit> hits_;        // in manifold order
    std::vector<HitOrder> order_;  // hits_ by pair, deepest first
    std::vector<HitOrder> orderTmp_;
    std::vector<PairState> next_;
    std::vector<Event> events_;
    std::vector<EndedPair> ended_;
    std::vector<FirstContact> contacts_;
};

}  // namespace eng::physics_internal
