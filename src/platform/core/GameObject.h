#pragma once
// GameObject: a named node of the scene graph with a tag, a layer, an active
// flag, one Transform and any number of components.
//
// Objects are owned by a Scene. Create them with GameObject::Create (in the
// current engine's scene) or Scene::CreateObject, remove them with
// eng::Destroy. Keep Ref<GameObject> across frames, never raw pointers.
//
// activeSelf is the object's own flag; activeInHierarchy also needs every
// ancestor active and the object to live in a running (non-template) scene.
// The scene keeps activeInHierarchy up to date, so reading it is free.
//
// Component lookups (GetComponent<T> and friends) match on the component's
// class identity: an exact class is one compare; a base class (an abstract
// Collider, or Component itself) is answered from a per-class table learnt once.
// Components marked for destruction are never returned.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace eng {

class Scene;
class TagIndex;
namespace detail {
struct TagBucket;
}

class GameObject final : public Object {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Creates an object in the current engine's scene, optionally under `parent`.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    std::string name;

    // "Untagged" unless set. FindWithTag sees a new tag at once.
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    int layer() const { return layer_; }
    void SetLayer(int layer);
    // Sets the layer of this object and its whole subtree.
    void SetLayerRecursively(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }
    bool isTemplate() const;

    // Adds a component; in a live scene an active object wakes it at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->SetHooks(T::kHooks());
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Adds a copy of a component.
    Component* AddComponentCopy(const Component& original);
    // Adds a component made elsewhere (the prefab loader uses this).
    Component* AddComponentInstance(std::unique_ptr<Component> component);

    // The first component that is a T, in the order they were added.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (detail::IsA<T>(*c) && !c->engineState().destroyed) {
                return static_cast<T*>(c.get());
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    // Depth first, this object first; inactive objects only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            go.AppendComponents(out);
            return true;
        });
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent()) {
            if (T* c = t->gameObject().GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Engine bookkeeping; not for game code.
    bool pendingDestroy = false;

  private:
    friend class Scene;
    friend class Component;
    friend class TagIndex;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c);
    void RemoveDestroyedComponents();
    template <class T>
    void AppendComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (detail::IsA<T>(*c) && !c->engineState().destroyed) {
                out.push_back(static_cast<T*>(c.get()));
            }
        }
    }
    // Calls visit(go) depth first; visit returns false to stop. Returns false if stopped.
    template <class F>
    bool VisitSubtree(bool includeInactive, F&& visit) const;

    Scene* scene_;
    size_t sceneIndex_ = 0;
    uint64_t serial_ = 0;  // creation order within the scene
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;  // [0] is the Transform
    std::string tag_ = "Untagged";
    detail::TagBucket* tagBucket_ = nullptr;  // null: not findable by tag
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // kept by the Scene
    bool torn_ = false;               // its teardown has begun; freed within this call
};

template <class F>
bool GameObject::VisitSubtree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate()) {
        return true;
    }
    if (!visit(*this)) {
        return false;
    }
    for (const Transform* c : transform_->children()) {
        if (!c->gameObject().VisitSubtree(includeInactive, visit)) {
            return false;
        }
    }
    return true;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace eng
