/*
 * Turns Bullet's contact manifolds into trigger and collision callbacks. Dispatch gathers the
 * touching points, sorts them by pair, merges them with the key-sorted pairs of the last step and
 * delivers the resulting events, then the exits those callbacks caused. Callbacks may remove
 * colliders while this runs, so during delivery pairs are only marked dead and exits only queued;
 * erasing would shift the indices that events hold. EndPairsOf can also be entered outside a step,
 * and then delivers its exits itself.
 */
#include "platform/physics/internal/PairTracker.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletMath.h"

namespace eng::physics_internal {
namespace {

// The lower id goes in the high half, so argument order does not matter and keys sort by lower id,
// then higher: ids 7 and 3 give (3 << 32) | 7.
uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

// Taken from before the step because the solver has already changed the current velocity by the
// time callbacks run. A collider that is not part of a body counts as at rest.
Vec3 VelocityBefore(const ColliderRec& r) {
    return r.partOfBody && r.body ? r.body->velocityBeforeStep : Vec3(0.0f);
}

bool HasStayListener(const GameObject& go) {
    const auto& components = go.components();
    // Starts at 1 like the loop in Send, so both look at the same components.
    for (size_t i = 1; i < components.size(); ++i) {
        if (components[i]->engineState().hooks & detail::kHookTriggerStay) {
            return true;
        }
    }
    return false;
}

// Whether OnTriggerStay for this collider would reach any component: one on
// its object, or on its rigidbody's object, that overrides it. Asked once per
// collider and step.
bool ListensToStay(ColliderRec& r, uint32_t step) {
    if (r.stayStep != step) {
        r.stayStep = step;
        const GameObject& go = r.collider->gameObject();
        const GameObject* bodyObject = r.body ? &r.body->rb->gameObject() : nullptr;
        r.listensToStay = HasStayListener(go) ||
                          (bodyObject && bodyObject != &go && HasStayListener(*bodyObject));
    }
    return r.listensToStay;
}

}  // namespace

CallbackScope::CallbackScope(const Scene* scene) {
    if (scene) {
        scope_.emplace(*scene);
    }
}

CallbackScope::~CallbackScope() = default;

void PairTracker::CollectHits() {
    hits_.clear();
    order_.clear();
    const int n = s_.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = s_.dispatcher.getManifoldByIndexInternal(i);
        // No filter here: every pair the broad phase holds met the filter as
        // stamped now (a changed stamp re-adds the object before the step).
        if (m->getNumContacts() == 0) {
            continue;
        }
        // Two colliders of their own (no compound): one pair, whatever the point.
        const bool single = m->getBody0()->getUserIndex() == kColliderTag &&
                            m->getBody1()->getUserIndex() == kColliderTag;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderRec* r0 = PartOf(m->getBody0(), pt.m_index0);
            ColliderRec* r1 = PartOf(m->getBody1(), pt.m_index1);
            // A point without a record on both sides, or with the same record twice, is no pair.
            if (!r0 || !r1 || r0 == r1) {
                continue;
            }
            const bool trigger = r0->trigger || r1->trigger;
            const float d = pt.getDistance();
            // Manifolds also keep points that are still apart. Triggers need real contact
            // (distance 0 or less), while solids count as touching up to kSolidTouch.
            if (trigger ? d > 0.0f : d > kSolidTouch) {
                continue;
            }
            ContactPoint cp;
            cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = FromBt(pt.m_normalWorldOnB);  // from body1 towards body0
            cp.separation = d;
            const uint32_t id0 = r0->collider->physicsId();
            const uint32_t id1 = r1->collider->physicsId();
            // Side a must be the lower id. The normal is flipped with the swap so that it still
            // runs from b towards a.
            if (id1 < id0) {
                std::swap(r0, r1);
                cp.normal = -cp.normal;
            }
            order_.push_back({PairKey(id0, id1), d, static_cast<uint32_t>(hits_.size())});
            hits_.push_back({PairKey(id0, id1), r0, r1, trigger, cp});
            if (single && trigger) {
                // Only for two plain colliders: in a compound's manifold the later points may
                // belong to other parts, and so to other pairs.
                break;  // a trigger pair needs no contact points
            }
        }
    }
    SortHits();
}

// Pair order, then deepest contact first, then manifold order. Ids are below
// nextId, so a pair's rank id0 * nextId + id1 keeps the key order in few bits:
// a stable radix sort on it leaves equal pairs in manifold order, and only
// their runs (the points of one solid pair) are sorted by depth.
void PairTracker::SortHits() {
    const auto byDepth = [](const HitOrder& x, const HitOrder& y) {
        // Penetration is a negative separation, so ascending order puts the deepest first. The hit
        // index breaks ties, which keeps the result the same on both sorting paths.
        return x.separation != y.separation ? x.separation < y.separation : x.hit < y.hit;
    };
    const uint64_t ids = s_.nextId;
    // With nextId 1000, ids 3 and 7 rank as 3007 and the top rank is 999999. That fits in 20 bits,
    // so three byte passes are enough where the raw key could need eight.
    const auto rank = [ids](uint64_t key) { return (key >> 32) * ids + (key & 0xffffffffu); };
    if (order_.size() < 64) {
        std::sort(order_.begin(), order_.end(), [&](const HitOrder& x, const HitOrder& y) {
            return x.key != y.key ? x.key < y.key : byDepth(x, y);
        });
        return;
    }
    const uint64_t top = ids * ids - 1;  // nextId < 2^32, so no overflow
    orderTmp_.resize(order_.size());
    for (int shift = 0; shift < 64 && (top >> shift) != 0; shift += 8) {
        // Counts are stored one slot up, so after the running sum start[d] is the number of
        // entries with a smaller digit, which is the first free slot for digit d.
        uint32_t start[257] = {};
        for (const HitOrder& h : order_) {
            ++start[((rank(h.key) >> shift) & 255u) + 1];
        }
        for (size_t d = 1; d < 257; ++d) {
            start[d] += start[d - 1];
        }
        for (const HitOrder& h : order_) {
            orderTmp_[start[(rank(h.key) >> shift) & 255u]++] = h;
        }
        // After each pass order_ holds the newest result, so the number of passes does not matter.
        order_.swap(orderTmp_);
    }
    for (size_t i = 0; i < order_.size();) {
        size_t j = i + 1;
        while (j < order_.size() && order_[j].key == order_[i].key) {
            ++j;
        }
        if (j - i > 1) {
            std::sort(order_.begin() + static_cast<std::ptrdiff_t>(i),
                      order_.begin() + static_cast<std::ptrdiff_t>(j), byDepth);
        }
        i = j;
    }
}

// Compares this step's hits with the last step's pairs: new trigger pairs
// owe Enter, lasting ones Stay (when a side listens), ended ones Exit, new
// solid pairs OnCollisionEnter.
void PairTracker::Diff() {
    // Both lists ascend by key, so one walk with two cursors compares them. If the last step had
    // pairs (1,2) and (1,5) and this one has (1,5) and (2,3), then (1,2) ends, (1,5) lasts and
    // (2,3) is new.
    ++step_;
    next_.clear();
    events_.clear();
    ended_.clear();
    contacts_.clear();
    size_t old = 0;
    auto endOld = [&](const PairState& p) {
        // A live pair's colliders are both in the world (leaving ends the pair).
        if (p.trigger && p.alive) {
            events_.push_back(
                {EventKind::Exit, p.announcedA, p.announcedB, static_cast<int32_t>(ended_.size())});
            ended_.push_back({p.a, p.b});
        }
    };
    for (size_t i = 0; i < order_.size();) {
        const Hit& h = hits_[order_[i].hit];
        size_t j = i + 1;
        while (j < order_.size() && order_[j].key == h.key) {
            ++j;
        }
        // Old pairs with a smaller key have no hit in this step, so they have ended.
        while (old < pairs_.size() && pairs_[old].key < h.key) {
            endOld(pairs_[old++]);
        }
        bool existed = false;
        if (old < pairs_.size() && pairs_[old].key == h.key) {
            // A pair whose trigger state changed counts as ended and begun again: a trigger pair
            // that turned solid gets Exit, then OnCollisionEnter.
            existed = pairs_[old].trigger == h.trigger && pairs_[old].alive;
            if (!existed) {
                endOld(pairs_[old]);
            }
            ++old;
        }
        const auto index = static_cast<int32_t>(next_.size());
        // A lasting pair carries its announced flags over here, because without a Stay listener it
        // gets no event that would set them, and its later Exit would be lost.
        next_.push_back({h.key, Ref<Collider>(h.a->collider), Ref<Collider>(h.b->collider),
                         h.trigger, true, existed, existed});
        if (h.trigger && !existed) {
            events_.push_back({EventKind::Enter, true, true, index});
        } else if (h.trigger) {
            const bool toA = ListensToStay(*h.a, step_);
            const bool toB = ListensToStay(*h.b, step_);
            if (toA || toB) {
                events_.push_back({EventKind::Stay, toA, toB, index});
            }
        } else if (!existed) {
            FirstContact& c = contacts_.emplace_back();
            // The run is sorted deepest first, so the cap of four drops the shallowest points.
            for (size_t k = i; k < j && c.onA.size() < 4; ++k) {
                c.onA.push_back(hits_[order_[k].hit].onA);
            }
            c.velocityA = VelocityBefore(*h.a);
            c.velocityB = VelocityBefore(*h.b);
            events_.push_back({EventKind::Collision, true, true, index,
                               static_cast<int32_t>(contacts_.size() - 1)});
        }
        i = j;
    }
    while (old < pairs_.size()) {
        endOld(pairs_[old++]);
    }
    // From here on the indices stored in the events refer to pairs_. Its order is ascending by
    // key, as the next merge requires.
    pairs_.swap(next_);
}

void PairTracker::Dispatch() {
    CollectHits();
    Diff();
    Engine* engine = Engine::TryCurrent();
    const CallbackScope scope(engine ? &engine->scene() : nullptr);
    // Makes EndPairsOf leave pairs_ at its size and only queue exits while events are being
    // delivered.
    dispatching_ = true;
    for (const Event& e : events_) {
        for (bool toA : {true, false}) {
            if (e.kind != EventKind::Exit) {
                PairState& p = pairs_[static_cast<size_t>(e.pair)];
                // An earlier callback ended this pair, so the side not yet told hears neither
                // Enter nor, later, Exit.
                if (!p.alive) {
                    break;
                }
                (toA ? p.announcedA : p.announcedB) = true;
            }
            if (toA ? e.toA : e.toB) {
                Deliver(e, toA);
            }
        }
    }
    DrainExits();
    dispatching_ = false;
    // Only now are the indices in events_ no longer needed, so dead pairs can be erased.
    PruneDeadPairs();
}

void PairTracker::PruneDeadPairs() {
    // remove_if keeps the survivors in order, so pairs_ stays sorted by key for Diff.
    pairs_.erase(
        std::remove_if(pairs_.begin(), pairs_.end(), [](const PairState& p) { return !p.alive; }),
        pairs_.end());
}

void PairTracker::DrainExits() {
    // Exits may cause more exits; bounded so a cycle cannot hang the step.
    for (int round = 0; round < 16 && !queuedExits_.empty(); ++round) {
        std::vector<PendingExit> exits;
        // Takes the queue out first, because callbacks from Send can append to it through
        // EndPairsOf. What they add waits for the next round.
        exits.swap(queuedExits_);
        for (const PendingExit& x : exits) {
            Collider* receiver = x.receiver.get();
            Collider* other = x.other.get();
            // Only the receiver has to be in the world still; the other collider has usually just
            // left it and need only exist.
            if (receiver && other && Registered(receiver)) {
                Send(x.receiver, x.other, *receiver, *other, EventKind::Exit, nullptr, -1);
            }
        }
    }
    // Exits left over after 16 rounds are dropped, not carried into the next step.
    queuedExits_.clear();
}

void PairTracker::Deliver(const Event& e, bool toA) {
    // An Exit's pair is no longer in pairs_, so its index points into ended_. The references taken
    // here stay valid during callbacks, since neither vector is resized while dispatching.
    const auto at = static_cast<size_t>(e.pair);
    const Ref<Collider>& a = e.kind == EventKind::Exit ? ended_[at].a : pairs_[at].a;
    const Ref<Collider>& b = e.kind == EventKind::Exit ? ended_[at].b : pairs_[at].b;
    Collider* self = (toA ? a : b).get();
    Collider* other = (toA ? b : a).get();
    if (!self || !other || !Registered(self)) {
        return;
    }
    if (e.kind != EventKind::Exit && !Registered(other)) {
        return;
    }
    // With -1, Send skips its check that the pair is alive, which has no meaning for an ended
    // pair.
    const int pair = e.kind == EventKind::Exit ? -1 : e.pair;
    if (e.kind == EventKind::Collision) {
        const FirstContact& first = contacts_[static_cast<size_t>(e.contact)];
        Collision c;
        c.collider = other;
        c.thisCollider = self;
        c.rigidbody = other->attachedRigidbody();
        c.gameObject = &other->gameObject();
        c.transform = &other->transform();
        // Own velocity minus the other's. If a falls at (0, -5, 0) onto a resting b, a is given
        // (0, -5, 0) and b is given (0, 5, 0).
        c.relativeVelocity =
            toA ? first.velocityA - first.velocityB : first.velocityB - first.velocityA;
        c.contacts = first.onA;
        // Stored normals point towards a; flipping this side's copy makes them point towards the
        // receiver here too.
        if (!toA) {
            for (ContactPoint& p : c.contacts) {
                p.normal = -p.normal;
            }
        }
        Send(toA ? a : b, toA ? b : a, *self, *other, e.kind, &c, pair);
    } else {
        Send(toA ? a : b, toA ? b : a, *self, *other, e.kind, nullptr, pair);
    }
}

void PairTracker::Send(const Ref<Collider>& selfRef, const Ref<Collider>& otherRef, Collider& self,
                       Collider& other, EventKind kind, const Collision* collision, int pair) {
    Ref<GameObject> targets[2] = {Ref<GameObject>(&self.gameObject()), nullptr};
    // The record's body while it is current, as attachedRigidbody would find it.
    const ColliderRec* rec = RecOf(self);
    Rigidbody* rb =
        rec && !rec->needsResolve && !s_.resolveAll && self.transform().parent() == rec->lastParent
            ? (rec->body ? rec->body->rb : nullptr)
            : self.attachedRigidbody();
    // When the body sits on the collider's own object, the second target stays null, so those
    // components are not called twice.
    if (rb && &rb->gameObject() != &self.gameObject()) {
        targets[1] = Ref<GameObject>(&rb->gameObject());
    }
    // Only a callback can change the scene, so everything is re-checked after each.
    bool called = true;
    for (const Ref<GameObject>& target : targets) {
        GameObject* go = target.get();
        for (size_t i = 1; go; ++i) {
            if (called) {
                go = target.get();
                // On failure `called` stays true, so the second target goes through the same
                // checks before it is used.
                if (!go || !selfRef || !otherRef || !Registered(&self)) {
                    break;
                }
                if (pair >= 0 && !pairs_[static_cast<size_t>(pair)].alive) {
                    // Returns instead of breaking: once the pair has ended, the rigidbody's object
                    // must not hear of it either.
                    return;
                }
                called = false;
            }
            // The size is read again for each component, because a callback may have added or
            // removed some.
            if (i >= go->components().size()) {
                break;
            }
            Component* c = go->components()[i].get();
            if (c->engineState().destroyed ||
                (kind == EventKind::Stay && !(c->engineState().hooks & detail::kHookTriggerStay)) ||
                !c->isActiveAndEnabled()) {
                continue;
            }
            called = true;
            switch (kind) {
                case EventKind::Enter:
                    c->OnTriggerEnter(other);
                    break;
                case EventKind::Stay:
                    c->OnTriggerStay(other);
                    break;
                case EventKind::Exit:
                    c->OnTriggerExit(other);
                    break;
                case EventKind::Collision:
                    c->OnCollisionEnter(*collision);
                    break;
            }
        }
    }
}

// Marks the collider's pairs dead and collects an Exit for the opposite side only; the leaving
// collider itself is told nothing. The collider must still have its object and scene, which are
// used below to hold the callback scope.
void PairTracker::EndPairsOf(Collider& c, bool sendExits) {
    std::vector<PendingExit> exits;
    for (PairState& p : pairs_) {
        if (!p.alive || (p.a.get() != &c && p.b.get() != &c)) {
            continue;
        }
        p.alive = false;
        const bool otherIsB = p.a.get() == &c;
        Collider* other = otherIsB ? p.b.get() : p.a.get();
        // Reads the other side's flag: a side whose Enter was never sent gets no Exit.
        const bool owed = otherIsB ? p.announcedB : p.announcedA;
        if (p.trigger && other && sendExits && owed) {
            exits.push_back({Ref<Collider>(other), Ref<Collider>(&c)});
        }
    }
    if (!dispatching_) {
        PruneDeadPairs();
    }
    if (exits.empty()) {
        return;
    }
    queuedExits_.insert(queuedExits_.end(), exits.begin(), exits.end());
    // Inside a dispatch the running DrainExits picks up the queue. Otherwise the exits go out
    // here, with dispatching_ set so that nested calls only queue theirs and do not erase pairs or
    // start a second drain.
    if (!dispatching_) {
        const CallbackScope scope(&c.gameObject().scene());
        dispatching_ = true;
        DrainExits();
        dispatching_ = false;
        PruneDeadPairs();
    }
}

}  // namespace eng::physics_internal
