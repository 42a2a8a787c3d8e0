#pragma once
// PairTracker: step 4 of the physics step (see Physics.h). After Bullet has
// stepped it turns the contact manifolds into pairs of touching colliders,
// compares them with the last step's pairs and delivers OnTriggerEnter, Stay,
// Exit and OnCollisionEnter in ascending pair order. It also ends the pairs of
// a collider that leaves the world, owing the other side its Exit.

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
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

struct Hit {
    uint64_t key;
    ColliderRec* a;  // lower id
    ColliderRec* b;
    bool trigger;
    ContactPoint onA;  // normal from b towards a
};

enum class EventKind { Enter, Stay, Exit, Collision };

struct Event {
    EventKind kind;
    int state;  // index into the new pair list; -1 for exits
    Ref<Collider> a;
    Ref<Collider> b;
    std::vector<ContactPoint> contactsOnA;
    Vec3 velocityA{0.0f};
    Vec3 velocityB{0.0f};
    bool toA = true;
    bool toB = true;
};

struct PendingExit {
    Ref<Collider> receiver;
    Ref<Collider> other;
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
    std::vector<Hit> CollectHits();
    static Vec3 VelocityBefore(const ColliderRec& r);
    void PruneDeadPairs();
    void DrainExits();
    void Deliver(const Event& e, bool toA);
    // To every enabled component of the collider's object, then of its
    // rigidbody's object when that is an ancestor.
    void Send(Collider& self, Collider& other, EventKind kind, const Collision* collision,
              int state);

    WorldState& s_;
    std::vector<PairState> pairs_;  // sorted by key
    bool dispatching_ = false;
    std::vector<PendingExit> queuedExits_;
};

}  // namespace eng::physics_internal
