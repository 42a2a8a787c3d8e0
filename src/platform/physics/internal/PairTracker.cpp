#include "platform/physics/internal/PairTracker.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletMath.h"

namespace eng::physics_internal {
namespace {

uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

}  // namespace

std::vector<Hit> PairTracker::CollectHits() {
    std::vector<Hit> hits;
    const int n = s_.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = s_.dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0 || !Meets(m->getBody0(), m->getBody1(), s_.ignore)) {
            continue;
        }
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderRec* r0 = PartOf(m->getBody0(), pt.m_index0);
            ColliderRec* r1 = PartOf(m->getBody1(), pt.m_index1);
            if (!r0 || !r1 || r0 == r1) {
                continue;
            }
            const bool trigger = r0->trigger || r1->trigger;
            const float d = pt.getDistance();
            if (trigger ? d > 0.0f : d > kSolidTouch) {
                continue;
            }
            ContactPoint cp;
            cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = FromBt(pt.m_normalWorldOnB);  // from body1 towards body0
            cp.separation = d;
            const uint32_t id0 = r0->collider->physicsId();
            const uint32_t id1 = r1->collider->physicsId();
            if (id1 < id0) {
                std::swap(r0, r1);
                cp.normal = -cp.normal;
            }
            hits.push_back({PairKey(id0, id1), r0, r1, trigger, cp});
        }
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) {
        return x.key != y.key ? x.key < y.key : x.onA.separation < y.onA.separation;
    });
    return hits;
}

Vec3 PairTracker::VelocityBefore(const ColliderRec& r) {
    return r.partOfBody && r.body ? r.body->velocityBeforeStep : Vec3(0.0f);
}

void PairTracker::Dispatch() {
    std::vector<Hit> hits = CollectHits();
    std::vector<PairState> next;
    std::vector<Event> events;
    size_t old = 0;
    auto endOld = [&](const PairState& p) {
        if (p.trigger && p.alive && p.a && p.b) {
            events.push_back(
                {EventKind::Exit, -1, p.a, p.b, {}, {}, {}, p.announcedA, p.announcedB});
        }
    };
    for (size_t i = 0; i < hits.size();) {
        const Hit& h = hits[i];
        size_t j = i;
        std::vector<ContactPoint> contacts;
        while (j < hits.size() && hits[j].key == h.key) {
            if (contacts.size() < 4) {
                contacts.push_back(hits[j].onA);
            }
            ++j;
        }
        while (old < pairs_.size() && pairs_[old].key < h.key) {
            endOld(pairs_[old++]);
        }
        bool existed = false;
        if (old < pairs_.size() && pairs_[old].key == h.key) {
            existed = pairs_[old].trigger == h.trigger && pairs_[old].alive;
            if (!existed) {
                endOld(pairs_[old]);
            }
            ++old;
        }
        const int index = static_cast<int>(next.size());
        next.push_back({h.key, Ref<Collider>(h.a->collider), Ref<Collider>(h.b->collider),
                        h.trigger, true, existed, existed});
        if (h.trigger) {
            events.push_back({existed ? EventKind::Stay : EventKind::Enter,
                              index,
                              next.back().a,
                              next.back().b,
                              {},
                              {},
                              {}});
        } else if (!existed) {
            events.push_back({EventKind::Collision, index, next.back().a, next.back().b,
                              std::move(contacts), VelocityBefore(*h.a), VelocityBefore(*h.b)});
        }
        i = j;
    }
    while (old < pairs_.size()) {
        endOld(pairs_[old++]);
    }
    pairs_ = std::move(next);

    dispatching_ = true;
    for (const Event& e : events) {
        for (bool toA : {true, false}) {
            if (e.state >= 0) {
                PairState& p = pairs_[static_cast<size_t>(e.state)];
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
    PruneDeadPairs();
}

void PairTracker::PruneDeadPairs() {
    pairs_.erase(
        std::remove_if(pairs_.begin(), pairs_.end(), [](const PairState& p) { return !p.alive; }),
        pairs_.end());
}

void PairTracker::DrainExits() {
    // Exits may cause more exits; bounded so a cycle cannot hang the step.
    for (int round = 0; round < 16 && !queuedExits_.empty(); ++round) {
        std::vector<PendingExit> exits;
        exits.swap(queuedExits_);
        for (const PendingExit& x : exits) {
            Collider* receiver = x.receiver.get();
            Collider* other = x.other.get();
            if (receiver && other && Registered(receiver)) {
                Send(*receiver, *other, EventKind::Exit, nullptr, -1);
            }
        }
    }
    queuedExits_.clear();
}

void PairTracker::Deliver(const Event& e, bool toA) {
    Collider* self = (toA ? e.a : e.b).get();
    Collider* other = (toA ? e.b : e.a).get();
    if (!self || !other || !Registered(self)) {
        return;
    }
    if (e.kind != EventKind::Exit && !Registered(other)) {
        return;
    }
    if (e.kind == EventKind::Collision) {
        Collision c;
        c.collider = other;
        c.thisCollider = self;
        c.rigidbody = other->attachedRigidbody();
        c.gameObject = &other->gameObject();
        c.transform = &other->transform();
        c.relativeVelocity = toA ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
        c.contacts = e.contactsOnA;
        if (!toA) {
            for (ContactPoint& p : c.contacts) {
                p.normal = -p.normal;
            }
        }
        Send(*self, *other, e.kind, &c, e.state);
    } else {
        Send(*self, *other, e.kind, nullptr, e.state);
    }
}

void PairTracker::Send(Collider& self, Collider& other, EventKind kind, const Collision* collision,
                       int state) {
    Ref<Collider> selfRef(&self);
    Ref<Collider> otherRef(&other);
    Ref<GameObject> targets[2] = {Ref<GameObject>(&self.gameObject()), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject()) {
        targets[1] = Ref<GameObject>(&rb->gameObject());
    }
    for (const Ref<GameObject>& target : targets) {
        for (size_t i = 1;; ++i) {
            GameObject* go = target.get();
            if (!go || i >= go->components().size() || !selfRef || !otherRef ||
                !Registered(&self)) {
                break;
            }
            if (state >= 0 && !pairs_[static_cast<size_t>(state)].alive) {
                return;
            }
            Component* c = go->components()[i].get();
            if (c->engineState().destroyed || !c->isActiveAndEnabled()) {
                continue;
            }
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

void PairTracker::EndPairsOf(Collider& c, bool sendExits) {
    std::vector<PendingExit> exits;
    for (PairState& p : pairs_) {
        if (!p.alive || (p.a.get() != &c && p.b.get() != &c)) {
            continue;
        }
        p.alive = false;
        const bool otherIsB = p.a.get() == &c;
        Collider* other = otherIsB ? p.b.get() : p.a.get();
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
    if (!dispatching_) {
        dispatching_ = true;
        DrainExits();
        dispatching_ = false;
        PruneDeadPairs();
    }
}

}  // namespace eng::physics_internal
