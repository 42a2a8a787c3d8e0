/*
 * Tests inherit PhysicsTest, create colliders with Make, advance time with Steps and compare what
 * Take returns. Probes attached by Make all write to the fixture's one log, so the order of its
 * lines is the order of delivery across objects.
 */
#pragma once
// A bare engine with only the physics world, and a component that records
// every physics callback it receives.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace test {

// Logs "<object>:<Enter|Stay|Exit|Collision>:<other object>".
class Probe : public eng::Component {
    ENG_COMPONENT(Probe)
  public:
    std::vector<std::string>* log = nullptr;
    // Runs after the line is logged; may change the scene.
    std::function<void(Probe& self, eng::Collider& other, const std::string& event)> react;
    std::vector<eng::Collision> collisions;

    void OnTriggerEnter(eng::Collider& o) override { Note("Enter", o); }
    void OnTriggerStay(eng::Collider& o) override { Note("Stay", o); }
    void OnTriggerExit(eng::Collider& o) override { Note("Exit", o); }
    void OnCollisionEnter(const eng::Collision& c) override {
        // The contact is stored before Note runs, so a react handler already finds it as the last
        // element of collisions.
        collisions.push_back(c);
        Note("Collision", *c.collider);
    }

  private:
    void Note(const std::string& event, eng::Collider& other) {
        if (log) {
            log->push_back(gameObject().name + ":" + event + ":" + other.gameObject().name);
        }
        if (react) {
            react(*this, other, event);
        }
    }
};

class PhysicsTest {
  protected:
    // Members are destroyed in reverse order, so the engine and its probes go while the vector
    // they point to still exists. Keep it declared above the engine.
    std::vector<std::string> log;  // outlives the engine
    eng::Engine engine;
    // The engine owns the world and this is only a borrowed pointer. Its initializer uses engine,
    // so it has to be declared after it.
    eng::PhysicsWorld* world = engine.AddSystem(std::make_unique<eng::PhysicsWorld>());

    // Each step lasts 0.02 seconds, so Steps(60) simulates 1.2 seconds.
    void Steps(int n) { engine.Run(n, 0.02f); }

    template <class C>
    C* Make(const std::string& name, const eng::Vec3& at, bool trigger = false, bool probe = true) {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->transform().SetPosition(at);
        auto* c = go->AddComponent<C>();
        c->isTrigger = trigger;
        if (probe) {
            go->AddComponent<Probe>()->log = &log;
        }
        return c;
    }
    static eng::Rigidbody* Body(eng::Component* c, bool gravity = false) {
        auto* rb = c->gameObject().AddComponent<eng::Rigidbody>();
        rb->useGravity = gravity;
        return rb;
    }
    // Log lines since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        // Swapping empties the log but leaves the vector object in place, so the pointers held by
        // probes stay valid.
        out.swap(log);
        return out;
    }
};

}  // namespace test
