/*
 * Hands out copies of a prefab and takes them back for reuse, moving each between a free list and
 * an in-use list. Get takes from the front of the free list and Park appends to its end, so the
 * copy that has rested longest goes out next. Return, ReturnAll and Adopt all finish in Park. The
 * lists hold references that can go null when a copy is destroyed elsewhere, so Get and ReturnAll
 * clear out such entries before using them.
 */
#include "platform/pool/ObjectPool.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"

namespace eng {
namespace {

// A null obj would match the entry of a destroyed copy, so callers rule out null first.
bool Holds(const std::vector<Ref<GameObject>>& list, const GameObject* obj) {
    return std::any_of(list.begin(), list.end(),
                       [obj](const Ref<GameObject>& r) { return r.get() == obj; });
}

// Every object of the subtree, inactive ones too, root first.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children()) {
        CollectSubtree(child->gameObject(), out);
    }
}

// Ends whatever the last use left running on the subtree.
void Quiet(GameObject& root) {
    std::vector<GameObject*> objects;
    // The subtree is gathered up front, so the walk over children is finished before any OnKill
    // callback runs.
    CollectSubtree(root, objects);
    for (GameObject* go : objects) {
        // Tweens are found by their target, so the object, its components and its materials each
        // need their own call.
        DOKill(*go);
        for (const auto& c : go->components()) {
            DOKill(*c);  // the transform is components()[0]
            c->StopAllRoutines();
        }
        for (MeshRenderer* renderer : go->GetComponents<MeshRenderer>()) {
            for (const auto& material : renderer->materials) {
                // A material another holder shares keeps its tweens (a theme fade, say).
                if (material && material.use_count() == 1) {
                    DOKill(*material);
                }
            }
        }
        for (Rigidbody* body : go->GetComponents<Rigidbody>()) {
            body->ResetMotion();
        }
    }
}

}  // namespace

void ObjectPool::Start() {
    Preload();
}

void ObjectPool::Preload() {
    if (lists_.preloaded || gameObject().isTemplate()) {
        return;
    }
    // Set before any copy is made: a copy that calls Get while waking does not start a second
    // preload. It also means a negative count or missing prefab is not tried again.
    lists_.preloaded = true;
    if (preloadCount < 0) {
        Log::Warn("ObjectPool on '{}': preloadCount {} is negative; preloading nothing",
                  gameObject().name, preloadCount);
        return;
    }
    for (int i = 0; i < preloadCount; ++i) {
        GameObject* copy = MakeCopy(nullptr, nullptr, &transform());
        if (!copy) {
            return;
        }
        copy->SetActive(false);
        lists_.free.emplace_back(copy);
    }
}

GameObject* ObjectPool::MakeCopy(const Vec3* position, const Quat* rotation, Transform* parent) {
    const GameObject* original = prefab.get();
    if (!original) {
        Log::Error("ObjectPool on '{}': no prefab to copy; nothing handed out", gameObject().name);
        return nullptr;
    }
    return gameObject().scene().Instantiate(*original, parent, position, rotation);
}

GameObject* ObjectPool::Get(const Vec3& position, const Quat& rotation, Transform* parent) {
    if (gameObject().isTemplate()) {
        Log::Error("ObjectPool on '{}': a template hands out nothing", gameObject().name);
        return nullptr;
    }
    // A Get before Start still finds the preloaded copies, and dropping dead entries next ensures
    // the front of the free list is a live object.
    Preload();
    DropDead();
    Transform* under = parent ? parent : &transform();
    GameObject* obj = nullptr;
    if (lists_.free.empty()) {
        obj = MakeCopy(&position, &rotation, under);
        if (!obj) {
            return nullptr;
        }
    } else {
        obj = lists_.free.front().get();
        lists_.free.erase(lists_.free.begin());
        obj->transform().SetParent(under, false);
        obj->transform().SetPositionAndRotation(position, rotation);
    }
    // Listed and placed before activation, so code run by OnEnable sees the final pose and can
    // already return the object.
    lists_.inUse.emplace_back(obj);
    obj->SetActive(true);
    return obj;
}

bool ObjectPool::Return(GameObject* obj) {
    if (!obj) {
        Log::Warn("ObjectPool on '{}': Return(null) ignored", gameObject().name);
        return false;
    }
    // Checked apart from the in-use list only to tell a double return from a foreign object in the
    // log.
    if (Holds(lists_.free, obj)) {
        Log::Warn("ObjectPool on '{}': '{}' returned twice; ignored", gameObject().name, obj->name);
        return false;
    }
    auto at = std::find_if(lists_.inUse.begin(), lists_.inUse.end(),
                           [obj](const Ref<GameObject>& r) { return r.get() == obj; });
    if (at == lists_.inUse.end()) {
        Log::Warn("ObjectPool on '{}': '{}' was not handed out by this pool; ignored",
                  gameObject().name, obj->name);
        return false;
    }
    // Removed before Park, whose deactivation runs OnDisable: a nested Return of the same object
    // then finds it in neither list and is ignored.
    lists_.inUse.erase(at);
    Park(*obj);
    return true;
}

void ObjectPool::ReturnAll() {
    DropDead();
    while (!lists_.inUse.empty()) {
        // The last entry is read afresh each round, since callbacks during Park may change the
        // list.
        GameObject* last = lists_.inUse.back().get();
        lists_.inUse.pop_back();
        Park(*last);
    }
}

bool ObjectPool::Adopt(GameObject* obj) {
    if (!obj || obj->isTemplate()) {
        Log::Warn("ObjectPool on '{}': Adopt of {} ignored", gameObject().name,
                  obj ? "a template" : "null");
        return false;
    }
    if (Owns(obj)) {
        Log::Warn("ObjectPool on '{}': '{}' is already the pool's; Adopt ignored",
                  gameObject().name, obj->name);
        return false;
    }
    Park(*obj);
    return true;
}

// Quiet runs after deactivation, so it also ends tweens that OnDisable starts. The object joins
// the free list last, so a Get made from one of those callbacks cannot hand it out half cleaned.
void ObjectPool::Park(GameObject& obj) {
    obj.transform().SetParent(&transform(), false);
    obj.SetActive(false);
    Quiet(obj);
    lists_.free.emplace_back(&obj);
}

void ObjectPool::DropDead() {
    // An object marked for destruction still has a non-null reference, hence the second test.
    auto dead = [](const Ref<GameObject>& r) { return !r || r->pendingDestroy; };
    std::erase_if(lists_.free, dead);
    std::erase_if(lists_.inUse, dead);
}

bool ObjectPool::Owns(const GameObject* obj) const {
    return obj && (Holds(lists_.free, obj) || Holds(lists_.inUse, obj));
}

// Null entries are skipped, but a copy only marked for destruction still counts until it is
// dropped.
size_t ObjectPool::freeCount() const {
    return static_cast<size_t>(std::count_if(lists_.free.begin(), lists_.free.end(),
                                             [](const Ref<GameObject>& r) { return bool(r); }));
}

size_t ObjectPool::inUseCount() const {
    return static_cast<size_t>(std::count_if(lists_.inUse.begin(), lists_.inUse.end(),
                                             [](const Ref<GameObject>& r) { return bool(r); }));
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::ObjectPool, prefab, preloadCount)
