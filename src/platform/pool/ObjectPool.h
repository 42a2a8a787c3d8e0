#pragma once
// ObjectPool: keeps copies of one template alive between uses, so objects
// that come and go every few frames (bullets, defenders) are not created and
// destroyed each time. Put it on a scene object; the free copies are children
// of that object.
//
// Reuse contract:
//   - OnEnable is the reset point of a pooled object. Every use begins with
//     SetActive(true), so its components' OnEnable runs each time; Awake and
//     Start run once, when the copy is made. Per-use state belongs in OnEnable.
//   - Get(position, rotation, parent) takes the free copy returned longest ago
//     (or, with none free, makes a new one from `prefab`: the pool grows
//     without bound), puts it under `parent` (under the pool when null) at that
//     world pose, activates it and counts it as in use.
//   - Return(obj) ends a use, in this order: the object goes back under the
//     pool (keeping its local pose) and is deactivated (OnDisable runs and its
//     routines stop); then every tween on it or its descendants is killed, with
//     OnKill (tweens whose target is one of their objects, transforms or
//     components, or a material that only their renderer holds: shared
//     materials keep their tweens); every routine of their components is
//     stopped; every rigidbody loses its velocity, angular velocity and queued
//     forces. It is then free.
//   - Physics on return: deactivation takes the object's colliders out of the
//     world, which ends their trigger pairs. The other side of each pair hears
//     OnTriggerExit at once (as for any deactivation), so counts kept by zones
//     stay right; the returned object hears nothing. A free object receives no
//     physics callback, and its next use starts with fresh Enters.
//   - Returning an object that is already free, or that this pool did not hand
//     out, is logged and ignored (false). Adopt(obj) takes in an object made
//     elsewhere (a copy of the same template) as a free one.
//   - Preload: `preloadCount` copies are made at the pool's Start, or at the
//     first Get when that comes earlier; each wakes as it is made (Awake,
//     OnEnable) and is deactivated at once.
//   - The pool never destroys its copies: free ones go with the pool object,
//     ones in use elsewhere stay. A copy destroyed by someone else drops out of
//     the lists. A copy of a pool (Instantiate) starts empty.
//
// In a prefab or scene file:
//   {"type": "ObjectPool", "prefab": "prefab:prefabs/Bullet", "preloadCount": 50}
// `prefab` may also name an object of the same file (an inactive child, say).

#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace eng {

class ObjectPool : public Component {
    ENG_COMPONENT(ObjectPool)
  public:
    Ref<GameObject> prefab;  // the template (or live object) copies are made from
    int preloadCount = 0;

    // Null (logged) when there is no prefab or the pool is not in a live scene.
    GameObject* Get(const Vec3& position, const Quat& rotation = kIdentity,
                    Transform* parent = nullptr);
    // False (logged) when `obj` is null, already free or not from this pool.
    bool Return(GameObject* obj);
    // Returns every object in use, the last handed out first.
    void ReturnAll();
    // Takes in an object this pool did not make, as a free one; false (logged)
    // when it is null or already the pool's (Return handles those in use).
    bool Adopt(GameObject* obj);
    // Makes the preload copies, once; Start and Get call it.
    void Preload();

    // Free or in use.
    bool Owns(const GameObject* obj) const;
    size_t freeCount() const;
    size_t inUseCount() const;
    // The lists themselves: free copies (returned longest ago first) and copies
    // in use (in hand-out order). A copy destroyed elsewhere stays a null entry
    // until the next Get or ReturnAll drops it.
    const std::vector<Ref<GameObject>>& freeObjects() const { return lists_.free; }
    const std::vector<Ref<GameObject>>& inUseObjects() const { return lists_.inUse; }
    bool preloaded() const { return lists_.preloaded; }

    void Start() override;

  private:
    // Free copies (oldest return first) and copies in use; a copy of the pool
    // starts with neither.
    struct Lists {
        std::vector<Ref<GameObject>> free;
        std::vector<Ref<GameObject>> inUse;
        bool preloaded = false;
        Lists() = default;
        Lists(const Lists&) {}
        Lists& operator=(const Lists&) = delete;
    };

    GameObject* MakeCopy(const Vec3* position, const Quat* rotation, Transform* parent);
    // Back under the pool, inactive, with nothing of its last use left running.
    void Park(GameObject& obj);
    void DropDead();

    Lists lists_;
};

}  // namespace eng
