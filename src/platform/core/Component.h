#pragma once
// Component: a behaviour or data part attached to one GameObject.
//
// Lifecycle contract (driven by the Scene, documented once here):
//   Awake        once, when the object first becomes active in the hierarchy
//                (at creation, AddComponent or Instantiate, or a later SetActive(true)).
//                Templates never wake: their objects are not in a live scene.
//   OnEnable     each time the component becomes enabled and its object active.
//   Start        once, before the component's first FixedUpdate or Update.
//   FixedUpdate  every physics step (fixed 0.02 s), before the physics world steps.
//   Update       every frame; LateUpdate after all Updates, routines and tweens.
//   OnDisable    when it stops being enabled and active (also before OnDestroy).
//                Its timed routines end here.
//   OnDestroy    once, at the end of the frame in which Destroy was called,
//                only for components that woke.
//   OnApplicationPause(true/false) when the app loses or regains focus.
// Physics callbacks (OnTrigger*/OnCollisionEnter) reach every enabled component
// of both objects involved (OnTriggerStay only those that override it).
// Everything runs on the main thread.
//
// Order: each of FixedUpdate, Update and LateUpdate runs over the components
// that have started, in the order they started; a started component that is
// enabled again joins at the end. A component enabled during a phase gets that
// phase only if it had started before; one disabled during a phase before its
// turn misses it; one destroyed (Destroy) still gets the rest of the frame.
//
// Structure changes from any hook: Destroy (end of frame), SetActive, AddComponent,
// Instantiate. DestroyImmediate is refused inside hooks, physics and UI event
// callbacks, tween callbacks and routine steps (logged); see Scene.h.
//
// Every concrete component puts ENG_COMPONENT(Type) in its class body: it makes
// the component copyable by Instantiate, names it for the prefab registry and
// gives it the class identity (ComponentClass) that GetComponent<T> matches on.
// A subclass of a concrete component needs its own ENG_COMPONENT too.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/ComponentClass.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace eng {

class GameObject;
class Transform;
class Collider;
struct Collision;

namespace detail {
// kHookTriggerStay: physics sends OnTriggerStay only to components that have it.
enum HookBits : uint8_t {
    kHookFixedUpdate = 1,
    kHookUpdate = 2,
    kHookLateUpdate = 4,
    kHookTriggerStay = 8
};
}  // namespace detail

class Component : public Object {
  public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual const char* TypeName() const = 0;
    virtual const ComponentClass& ClassInfo() const = 0;
    // The concrete class, recorded when the component joins an object (null before).
    const ComponentClass* componentClass() const { return class_; }

    // --- lifecycle hooks, called by the engine (see the contract above) ---
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // --- the object it belongs to ---
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy of a live scene.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // --- timed routines (stopped automatically on disable and destroy) ---
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Engine bookkeeping; not for game code.
    struct EngineState {
        GameObject* owner = nullptr;
        bool awoken = false;
        bool enableCalled = false;  // OnEnable ran and OnDisable has not yet
        bool started = false;
        bool startQueued = false;
        bool destroyed = false;
        uint8_t hooks = 0;
        int32_t listIndex[3] = {-1, -1, -1};
    };
    EngineState& engineState() { return state_; }
    const EngineState& engineState() const { return state_; }
    void SetHooks(uint8_t bits) { state_.hooks = bits; }

  private:
    friend class GameObject;
    friend class Scene;
    // Joins `owner`: records the owner and the concrete class.
    void BindTo(GameObject* owner);

    GameObject* gameObject_ = nullptr;
    const ComponentClass* class_ = nullptr;
    bool enabled_ = true;
    EngineState state_;
};

namespace detail {
template <class T>
constexpr uint8_t HooksOf() {
    uint8_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) {
        bits |= kHookFixedUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) {
        bits |= kHookUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) {
        bits |= kHookLateUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) {
        bits |= kHookTriggerStay;
    }
    return bits;
}

// True when T's own body holds ENG_COMPONENT (not only one of its bases).
template <class T, class = void>
struct DeclaresComponent : std::false_type {};
template <class T>
struct DeclaresComponent<T, std::void_t<typename T::EngComponentSelf>>
    : std::is_same<typename T::EngComponentSelf, T> {};

// Whether components of `c`'s class are a T. Learnt once per class from its
// first instance (the only dynamic_cast), then read from a table by class id.
template <class T>
bool DerivesFrom(const Component& c) {
    static std::vector<int8_t> known;  // by class id: 0 not yet asked, 1 yes, -1 no
    const uint32_t id = c.componentClass()->Id();
    if (id < known.size() && known[id] != 0) {
        return known[id] > 0;
    }
    const bool yes = dynamic_cast<const T*>(&c) != nullptr;
    if (id >= known.size()) {
        known.resize(id + 1, 0);
    }
    known[id] = yes ? 1 : -1;
    return yes;
}

// Whether `c` (a component attached to an object) is a T: T itself, a subclass
// or any base class of components, abstract ones included.
template <class T>
bool IsA(const Component& c) {
    static_assert(std::is_base_of_v<Component, T>, "component lookups need a Component type");
    if constexpr (std::is_same_v<T, Component>) {
        return true;
    } else {
        if constexpr (DeclaresComponent<T>::value) {
            if (c.componentClass() == &ClassOf<T>()) {
                return true;
            }
            if constexpr (std::is_final_v<T>) {
                return false;
            }
        }
        return DerivesFrom<T>(c);
    }
}
}  // namespace detail

}  // namespace eng

// Put in the public part of every concrete component class.
#define ENG_COMPONENT(Type)                                    \
  public:                                                      \
    static constexpr const char* kTypeName = #Type;            \
    std::unique_ptr<::eng::Component> Clone() const override { \
        auto copy = std::make_unique<Type>(*this);             \
        copy->SetHooks(::eng::detail::HooksOf<Type>());        \
        return copy;                                           \
    }                                                          \
    const char* TypeName() const override {                    \
        return kTypeName;                                      \
    }                                                          \
    static constexpr uint8_t kHooks() {                        \
        return ::eng::detail::HooksOf<Type>();                 \
    }                                                          \
    using EngComponentSelf = Type;                             \
    const ::eng::ComponentClass& ClassInfo() const override {  \
        return ::eng::detail::ClassOf<Type>();                 \
    }
