#pragma once
// Physics: the game-facing vocabulary of the 3D physics facility and its
// static queries. Bullet stays inside the .cpp files of this folder.
//
// Contract of one physics step (PhysicsWorld::FixedStep, after FixedUpdate):
//   1. Poses moved by code or tweens are read from the transforms: static
//      colliders (no Rigidbody on the object or a parent), triggers and
//      kinematic bodies follow their transform; a dynamic body whose transform
//      was moved by code is teleported there.
//   2. Forces queued since the last step are applied, the world steps by dt.
//   3. Dynamic bodies write their pose back to their transforms.
//   4. Callbacks are dispatched, in ascending pair order (pairs ordered by the
//      colliders' registration order), first to the object of the
//      earlier-registered collider, then to the other. Each goes to every
//      enabled component of the collider's object, and of its rigidbody's
//      object when that is another (ancestor) object.
//
// Triggers: any pair in which at least one collider is a trigger and whose
// layers meet raises OnTriggerEnter (first step of overlap), OnTriggerStay
// (every later step) and OnTriggerExit (first step without overlap), whether
// or not either side has a rigidbody. OnTriggerStay goes only to components
// that override it, so a pair whose sides do not listen costs no call. Solid
// pairs raise OnCollisionEnter only when at least one side is a dynamic
// (non-kinematic) rigidbody.
//
// Which layers meet is the layer matrix (LayerMatrix.h), set by the scene's
// PhysicsSettings or by code below. Two triggers meet by default, with or
// without rigidbodies: pieces moved by code are mostly triggers, and must meet
// each other (a bullet trigger hitting a target's trigger). A scene turns off
// the layer pairs where nothing listens (a packed crowd's members among
// themselves, a side's bullets and that side), and the broad phase then drops
// those pairs before any narrow-phase test.
//
// Ending a pair by disabling or destroying a collider (or deactivating its
// object): the other side gets OnTriggerExit at once (or, inside a physics
// callback, right after the current dispatch), while the ended collider is
// still alive; the side whose collider stopped receives nothing. Nothing is
// sent while the scene is being torn down.
//
// Callbacks may destroy, deactivate or re-parent anything: pairs are collected
// first and every receiver and collider is re-checked before each call.
// Main thread only.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// How AddForce / AddExplosionForce act on a body.
enum class ForceMode {
    Force,           // continuous force (N) for one step: dv = F / mass * dt
    Acceleration,    // like Force, ignoring mass: dv = a * dt
    Impulse,         // instant impulse (N s): dv = I / mass
    VelocityChange,  // instant velocity change, ignoring mass: dv = v
};

// Degrees of freedom a Rigidbody may not use. Values match the usual game
// engine numbering, so prefabs may also give them as numbers.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 2 | 4 | 8,
    FreezeRotation = 16 | 32 | 64,
    FreezeAll = 2 | 4 | 8 | 16 | 32 | 64,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(
        ~static_cast<uint32_t>(a) & static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints bits) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(bits)) != 0;
}

struct ContactPoint {
    Vec3 point{0.0f};         // world space, on the surface between the two colliders
    Vec3 normal{0.0f};        // world space, pointing from the other collider towards this one
    float separation = 0.0f;  // negative when penetrating
};

// What OnCollisionEnter receives, seen from the receiving object's side.
// Pointers are valid during the callback only (keep Refs to keep them).
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's rigidbody; may be null
    GameObject* gameObject = nullptr;  // the other collider's object
    Transform* transform = nullptr;    // ... and its transform
    Collider* thisCollider = nullptr;  // the receiving side's collider
    // Velocity of this side minus the other's, sampled before the step that
    // made the contact (so it is the approach speed, not the bounced speed).
    Vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;  // at least one, deepest first

    size_t contactCount() const { return contacts.size(); }
    const ContactPoint& GetContact(size_t index) const { return contacts.at(index); }
};

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // may be null
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

// Static entry points; each works on the current engine's PhysicsWorld and
// logs and returns a safe value when there is none.
class Physics {
  public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);  // all but "Ignore Raycast"

    static Vec3 gravity();
    static void SetGravity(const Vec3& g);

    // --- the layer matrix (see LayerMatrix.h) ---
    // Each change takes effect at the next step or query; pairs that stop
    // meeting end (with Exit) then. Layers outside 0..31 are logged and ignored.
    //
    // Colliders on layers `a` and `b` neither touch nor trigger each other.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // The layers that `layer` meets, as a mask (bit n for layer n). Setting it
    // makes `layer` meet exactly those, both ways: bullets that hit only the
    // other side are SetLayerCollisionMask(allyBullets, 1u << enemies).
    static uint32_t GetLayerCollisionMask(int layer);
    static void SetLayerCollisionMask(int layer, uint32_t mask);
    // Triggers on layers `a` and `b` ignore each other; a trigger on one still
    // meets solid colliders on the other.
    static void IgnoreLayerTriggerPairs(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerTriggerPairs(int a, int b);

    // Enabled colliders on active objects whose shape touches the sphere and
    // whose layer is in `layerMask`, in registration order, each once.
    static std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius,
                                                uint32_t layerMask = kAllLayers,
                                                bool includeTriggers = true);

    // Closest hit along the ray within maxDistance; `hit` may be null.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr,
                        float maxDistance = 1e6f, uint32_t layerMask = kDefaultRaycastLayers,
                        bool includeTriggers = false);
};

}  // namespace eng
