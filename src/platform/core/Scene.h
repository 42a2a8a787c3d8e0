#pragma once
// Scene: owns every GameObject of one world and drives their lifecycle.
//
// A live scene runs the component lifecycle (see Component.h). A template
// scene only stores object trees (prefabs): nothing in it wakes, updates or
// receives callbacks; Instantiate copies trees out of it into a live scene.
//
// Structural changes while the scene is being iterated are safe: objects and
// components added during a phase join the lists at once but are not started
// or updated before their Start; Destroy only marks, and the removal happens
// at the end of the frame (ProcessDestroys).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace eng {

class Scene {
  public:
    enum class Kind { Live, Templates };
    explicit Scene(Kind kind = Kind::Live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool isTemplate() const { return kind_ == Kind::Templates; }

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);

    // Deep copy of `original` (from this or any other scene) into this scene.
    // Every Ref inside the copy that pointed into the original tree points to
    // the copy; every other Ref is kept. The root's name gets "(Clone)".
    // With a position/rotation the copy's root is placed there in world space;
    // without, it keeps the original's local pose under `parent`.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                            const Vec3* position = nullptr, const Quat* rotation = nullptr);

    // Removal at the end of the frame, or `delay` seconds of scaled time later.
    void Destroy(GameObject* object, float delay = 0.0f);
    void Destroy(Component* component);
    // Immediate removal; only for templates, tests and shutdown, never from a callback.
    void DestroyImmediate(GameObject* object);

    // --- queries (live scenes search active objects unless told otherwise) ---
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& go : objects_) {
            if (go && !go->pendingDestroy && (includeInactive || Usable(*go))) {
                if (T* c = go->GetComponent<T>()) {
                    return c;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& go : objects_) {
            if (go && !go->pendingDestroy && (includeInactive || Usable(*go))) {
                for (T* c : go->GetComponents<T>()) {
                    out.push_back(c);
                }
            }
        }
        return out;
    }
    const std::vector<Transform*>& roots() const { return roots_; }
    size_t objectCount() const { return liveObjects_; }
    void ForEachObject(const std::function<void(GameObject&)>& f) const;

    // --- frame phases, called by the Engine in this order ---
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void SendApplicationPause(bool paused);
    // Tears down what was destroyed this frame and what is due at `now` (scaled seconds).
    void ProcessDestroys(double now);

    // --- lifecycle plumbing used by GameObject/Component ---
    void NotifyActivated(GameObject& root);
    void NotifyDeactivated(GameObject& root);
    void NotifyComponentEnabled(Component& c);
    void NotifyComponentDisabled(Component& c);
    void NotifyComponentAdded(Component& c);
    std::vector<Transform*>& mutableRoots() { return roots_; }
    double currentTime() const { return now_; }
    // True while the scene is being destroyed; systems skip game callbacks then.
    bool tearingDown() const { return tearingDown_; }

  private:
    bool Usable(const GameObject& go) const { return isTemplate() || go.activeInHierarchy(); }
    GameObject* CloneTree(const GameObject& src, Transform* parent,
                          std::vector<std::pair<const Object*, Object*>>& map);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void AddToLists(Component& c);
    void RemoveFromLists(Component& c);
    void TearDown(GameObject& root);
    template <class F>
    void RunList(int which, F&& call);
    void CompactLists();

    Kind kind_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    size_t liveObjects_ = 0;
    std::vector<Component*> lists_[3];  // fixed update, update, late update
    bool listsDirty_ = false;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<GameObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    struct Delayed {
        Ref<GameObject> object;
        double due;
    };
    std::vector<Delayed> delayed_;
    bool objectsDirty_ = false;
    double now_ = 0.0;
    bool tearingDown_ = false;
};

}  // namespace eng
