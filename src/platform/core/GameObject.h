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

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace eng {

class Scene;

class GameObject final : public Object {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Creates an object in the current engine's scene, optionally under `parent`.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return layer_; }
    void SetLayer(int layer);
    // Sets the layer of this object and its whole subtree.
    void SetLayerRecursively(int layer);

    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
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

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                if (!t->engineState().destroyed) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->engineState().destroyed) {
                out.push_back(t);
            }
        }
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
            for (T* t : go.GetComponents<T>()) {
                out.push_back(t);
            }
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
    void Attach(std::unique_ptr<Component> c);
    void RemoveDestroyedComponents();
    template <class F>
    void VisitSubtree(bool includeInactive, F&& visit) const;
    bool VisitSubtreeImpl(bool includeInactive,
                          const std::function<bool(const GameObject&)>& f) const;

    Scene* scene_;
    size_t sceneIndex_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;  // [0] is the Transform
    int layer_ = 0;
    bool activeSelf_ = true;
};

template <class F>
void GameObject::VisitSubtree(bool includeInactive, F&& visit) const {
    VisitSubtreeImpl(includeInactive, std::function<bool(const GameObject&)>(visit));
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
