/*
 * Collects what game code asks of a body between steps and ties the component to the physics
 * world. Pushes are summed by mode in separate accumulators, and velocities are stored with a
 * dirty flag. Nothing here calls Bullet; the queued values wait for the world's step. Enabling
 * starts with empty queues, and disabling or destroying takes the body out of the world.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefab/ComponentRegistry.h"

namespace eng {

void Rigidbody::ClearQueued() {
    force_ = impulse_ = acceleration_ = velocityChange_ = Vec3(0.0f);
    torque_ = angularImpulse_ = angularAcceleration_ = angularVelocityChange_ = Vec3(0.0f);
    velocityDirty_ = angularVelocityDirty_ = false;
}

void Rigidbody::OnEnable() {
    // Pushes queued while disabled do not carry over into the new life.
    ClearQueued();
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->Register(*this);
    }
}

void Rigidbody::OnDisable() {
    if (link_.world) {
        link_.world->Unregister(*this);
    }
}

Rigidbody::~Rigidbody() {
    // Covers a body destroyed while still registered; after OnDisable the world has reset the
    // link, so this does nothing.
    if (link_.world) {
        link_.world->Unregister(*this);
    }
}

void Rigidbody::ResetMotion() {
    // Must run before the setters: it also lowers the dirty flags, which they raise again to
    // announce the zero velocities.
    ClearQueued();
    SetVelocity(Vec3(0.0f));
    SetAngularVelocity(Vec3(0.0f));
}

void Rigidbody::SetVelocity(const Vec3& v) {
    velocity_ = v;
    velocityDirty_ = true;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    angularVelocityDirty_ = true;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Acceleration:
            acceleration_ += force;
            break;
        case ForceMode::Impulse:
            impulse_ += force;
            break;
        case ForceMode::VelocityChange:
            velocityChange_ += force;
            break;
    }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque;
            break;
        case ForceMode::Acceleration:
            angularAcceleration_ += torque;
            break;
        case ForceMode::Impulse:
            angularImpulse_ += torque;
            break;
        case ForceMode::VelocityChange:
            angularVelocityChange_ += torque;
            break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vec3& explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
    const Vec3 bodyPosition = transform().position();
    // Negative means no collider found yet, as a real distance cannot be below zero.
    float distance = -1.0f;
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>()) {
        // Only enabled solid colliders whose nearest Rigidbody is this one count, so those of a
        // nested body are left out.
        if (c->isTrigger || !c->isActiveAndEnabled() ||
            c->GetComponentInParent<Rigidbody>() != this) {
            continue;
        }
        float d = Distance(c->ClosestPoint(explosionPosition), explosionPosition);
        distance = distance < 0.0f ? d : std::min(distance, d);
    }
    if (distance < 0.0f) {
        distance = Distance(bodyPosition, explosionPosition);
    }
    if (explosionRadius > 0.0f && distance > explosionRadius) {
        return;
    }
    // Falls linearly to 0 at the edge: radius 10 and distance 4 give 0.6. A radius of zero or less
    // means no limit and full strength.
    const float falloff = explosionRadius > 0.0f ? 1.0f - distance / explosionRadius : 1.0f;
    // Lowering the source tilts the push upwards but leaves the falloff alone. With the blast at
    // the origin, the body at (2, 0, 0) and a modifier of 2, the direction is about (0.71, 0.71,
    // 0).
    const Vec3 from = explosionPosition - Vec3(0.0f, upwardsModifier, 0.0f);
    Vec3 direction = SafeNormalize(bodyPosition - from);
    // A body exactly at the lowered source gives no direction, and a zero vector would lose the
    // push.
    if (direction == Vec3(0.0f)) {
        direction = Vectors::Up;
    }
    AddForce(direction * (explosionForce * falloff), mode);
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::Rigidbody, mass, drag, angularDrag, useGravity, isKinematic,
                       constraints)
