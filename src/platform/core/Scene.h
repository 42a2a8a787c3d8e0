#pragma once
// Scene: owns every GameObject of one world and drives their lifecycle.
//
// A live scene runs the component lifecycle (see Component.h). A template
// scene only stores object trees (prefabs): nothing in it wakes, updates or
// receives callbacks; Instantiate copies trees out of it into a live scene.
//
// Structural changes while the scene is being iterated are safe: objects and
// components added during a phase join at once but are not updated before
// their Start; Destroy only marks, and the removal happens at the end of the
// frame (ProcessDestroys). DestroyImmediate is refused (logged, nothing
// happens) while the scene iterates: during RunStarts, the update phases,
// ProcessDestroys, and inside any lifecycle callback it makes (Awake, OnEnable,
// Start, the updates, OnDisable, OnDestroy, OnApplicationPause), while the
// frame's routine steps run, and while a system holds an IterationScope to call
// into components (physics contacts, UI pointer events, tween callbacks).
//
// Costs: the update phases walk exact lists of started components that have
// the hook, one virtual call each. Destroying N objects in a frame costs O(N)
// plus one sweep of each sibling list they leave (not one per object); freed
// slots of the object list are compacted once at the end of the frame.
//
// Queries: live scenes find active objects (activeInHierarchy, not marked for
// destruction); template scenes find every object. Results come in creation
// order. FindWithTag and FindGameObjectsWithTag read an index (TagIndex) kept
// up to date on SetTag, activation, re-parenting, Destroy and Instantiate.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TagIndex.h"

namespace eng {

class Scene {
  public:
    enum class Kind { Live, Templates };
    explicit Scene(Kind kind = Kind::Live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool isTemplate() const { return kind_ == Kind::Templates; }

    // A parent from another scene, or one being destroyed, is refused (logged; root instead).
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
    // Removal now, with OnDisable/OnDestroy; for templates, loaders, tests and
    // shutdown. Refused while the scene iterates (see the top of this file):
    // logs, leaves the object as it is and returns false. Use Destroy there.
    bool DestroyImmediate(GameObject* object);

    // --- queries (live scenes search active objects unless told otherwise) ---
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const { return tags_.First(tag); }
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const {
        return tags_.All(tag);
    }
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
                go->AppendComponents(out);
            }
        }
        return out;
    }
    const std::vector<Transform*>& roots() const { return roots_; }
    size_t objectCount() const { return liveObjects_; }
    // Calls `f` on every object in creation order; counts as iterating.
    void ForEachObject(const std::function<void(GameObject&)>& f) const;

    // --- frame phases, called by the Engine in this order ---
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void SendApplicationPause(bool paused);
    // Tears down what was destroyed this frame and what is due at `now` (scaled seconds).
    void ProcessDestroys(double now);

    // True while a frame phase, a lifecycle callback of this scene or an
    // IterationScope is running.
    bool iterating() const { return iterating_ > 0; }
    // Marks the scene as iterating for its lifetime. Systems hold one while they
    // call into components (contacts, UI events), so DestroyImmediate is refused there.
    class IterationScope {
      public:
        explicit IterationScope(const Scene& scene) : scene_(scene) { ++scene_.iterating_; }
        ~IterationScope() { --scene_.iterating_; }
        IterationScope(const IterationScope&) = delete;
        IterationScope& operator=(const IterationScope&) = delete;

      private:
        const Scene& scene_;
    };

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
    friend class GameObject;
    friend class Transform;

    bool Usable(const GameObject& go) const { return isTemplate() || go.activeInHierarchy(); }
    // A new object owned by this scene, not linked into the hierarchy yet.
    GameObject* NewObject(std::string name);
    GameObject* CloneTree(const GameObject& src, Transform* parent,
                          std::vector<std::pair<const Object*, Object*>>& map);
    // Recomputes activeInHierarchy below and at `root` after its own flag or its
    // parent changed, and files the changed objects in the tag index. No callbacks.
    void RefreshActive(GameObject& root);
    // Puts `go` into the tag index or takes it out, as its state asks.
    void Reindex(GameObject& go);
    void Retag(GameObject& go, std::string tag);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void AddToLists(Component& c);
    void RemoveFromLists(Component& c);
    // Marks `root`'s subtree torn, runs its OnDisable/OnDestroy, appends it to `torn`.
    // Nothing is freed while callbacks run (DestroyImmediate is refused there),
    // so `torn` holds plain pointers until FreeTorn.
    void BeginTearDown(GameObject& root, std::vector<GameObject*>& torn);
    // Unlinks and frees torn objects, sweeping each sibling list they leave once.
    void FreeTorn(std::vector<GameObject*>& torn);
    void TearDown(GameObject& root);
    template <class F>
    void RunList(int which, F&& call);
    void CompactLists();
    void CompactObjects();

    Kind kind_;
    // Creation order; a null slot is an object freed since the last compaction.
    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t objectHoles_ = 0;
    uint64_t nextSerial_ = 1;
    std::vector<Transform*> roots_;
    size_t liveObjects_ = 0;
    TagIndex tags_;
    // Fixed update, update, late update: started, enabled components with that
    // hook, in start order; a null entry is one removed since the last compaction.
    std::vector<Component*> lists_[3];
    bool listsDirty_ = false;
    mutable int iterating_ = 0;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<GameObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    struct Delayed {
        Ref<GameObject> object;
        double due;
    };
    std::vector<Delayed> delayed_;
    double now_ = 0.0;
    bool tearingDown_ = false;
};

}  // namespace eng
