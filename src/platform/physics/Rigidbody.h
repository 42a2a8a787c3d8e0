#pragma once
// Rigidbody: makes its object (and the solid colliders on it and its
// descendants that have no closer Rigidbody) a moving body.
//
// Dynamic (isKinematic false): the world moves it and writes its pose back to
// the transform after every step; moving the transform by code teleports it.
// Kinematic: it follows its transform like a static collider, pushes dynamic
// bodies, and raises no OnCollisionEnter against static colliders.
//
// The body's origin is its object's position (the centre of mass is not
// shifted towards the colliders). Fields may be changed at any time and take
// effect at the next step: assigning constraints = RigidbodyConstraints::None
// removes all constraints. Velocities are world space; angular ones in rad/s.
//
// Forces queue until the next physics step and apply for that one step only.
// Without a collider the body still moves but touches nothing.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace eng {

namespace physics_internal {
class TransformSync;
}

class Rigidbody : public Component {
    ENG_COMPONENT(Rigidbody)
  public:
    float mass = 1.0f;          // kilograms; values <= 0 are treated as 0.0001 (logged)
    float drag = 0.0f;          // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Vec3 velocity() const { return velocity_; }
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vec3& w);

    // Stops the body: no velocity, no angular velocity, no queued force or
    // torque (object pools call it when an object comes back).
    void ResetMotion();

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // Torque about the body's origin; Force and Impulse modes use the inertia.
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition`: nothing beyond `explosionRadius`
    // (measured to the closest point of the body's colliders, or its position
    // when it has none), otherwise explosionForce scaled by
    // (1 - distance / radius) (radius 0: no fall-off). The push direction is
    // taken from a point `upwardsModifier` below the centre, so a positive
    // modifier lifts what it throws. Applied at the body's origin.
    void AddExplosionForce(float explosionForce, const Vec3& explosionPosition,
                           float explosionRadius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

    detail::PhysicsLink& physicsLink() { return link_; }

  private:
    friend class PhysicsWorld;
    friend class physics_internal::TransformSync;
    // Drops queued forces and pending velocity writes.
    void ClearQueued();
    detail::PhysicsLink link_;
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
    bool velocityDirty_ = false;
    bool angularVelocityDirty_ = false;
    // Queued since the last step.
    Vec3 force_{0.0f};         // N, times dt at the step
    Vec3 impulse_{0.0f};       // N s
    Vec3 acceleration_{0.0f};  // m/s^2, times dt at the step
    Vec3 velocityChange_{0.0f};
    Vec3 torque_{0.0f};
    Vec3 angularImpulse_{0.0f};
    Vec3 angularAcceleration_{0.0f};
    Vec3 angularVelocityChange_{0.0f};
};

}  // namespace eng
