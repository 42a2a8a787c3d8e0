#pragma once
// Engine: one running game world. It owns the live scene, the template store,
// the routine scheduler, the main-thread queue, the clocks, the preference
// service and the systems (the tween manager, physics, rendering, UI, audio,
// input), and runs the frame. Exactly one Engine exists at a time;
// Engine::Current() finds it.
//
// One frame (Step):
//   1. clocks advance (unscaled delta capped at maximumDeltaTime, scaled by timeScale)
//   2. main-thread queue drained
//   3. systems BeginFrame (input, UI events)
//   4. Start of new components
//   5. fixed steps of fixedDeltaTime while the accumulator allows, at most
//      maxFixedSteps per frame (the backlog beyond is dropped): FixedUpdate,
//      then systems FixedStep (the physics world), then Start of new components
//   6. Update, systems AfterUpdate, routines, systems AfterRoutines (tweens), LateUpdate
//   7. systems Render, then EndOfFrame routines, then systems EndFrame
//   8. destroyed objects torn down
// Main thread only, except MainThreadQueue::Enqueue.
//
// Shutdown: the scenes are torn down first (OnDisable/OnDestroy run while every
// system still exists), then the systems in reverse order (the tween manager
// last; it drops its tweens without callbacks), then the preferences.
//
// Layers: the core sits on the routine layer (Component starts routines, the
// frame drives them). Layers above the core (tweens, storage, prefabs, the
// platform systems) reach the engine through EngineSystem and the service
// interfaces here; the core never includes them.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/routine/RoutineScheduler.h"

namespace eng {

class PreferenceService;

struct EngineConfig {
    // Where saves, logs and caches go; empty: nothing is written (in-memory preferences).
    // The engine keeps it absolute and lexically normal, without a trailing slash.
    std::string dataDir;
    // Where the game's assets are read from; empty: the build's source assets.
    std::string assetsDir;
    float fixedDeltaTime = 0.02f;
    int maxFixedSteps = 8;
    float maximumDeltaTime = 0.25f;
    int screenWidth = 540;
    int screenHeight = 960;
};

// A platform facility that hooks into the frame. Lower `order` runs first.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void AfterUpdate() {}
    // After the frame's routines, before LateUpdate (the tween manager runs here).
    virtual void AfterRoutines() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual int order() const { return 0; }
};

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;  // pixels, origin at the bottom left
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // Runs one frame of `unscaledDelta` seconds.
    void Step(float unscaledDelta);
    // Runs `frames` frames of a fixed delta (tests and headless runs).
    void Run(int frames, float delta = 1.0f / 60.0f);

    Scene& scene() { return *scene_; }
    // False from the moment the live scene starts going away at shutdown.
    bool sceneAlive() const { return scene_ && !scene_->tearingDown(); }
    Scene& templates() { return *templates_; }
    RoutineScheduler& routines() { return routines_; }
    MainThreadQueue& mainQueue() { return mainQueue_; }
    Settings& settings() { return settings_; }
    const EngineConfig& config() const { return config_; }
    const std::string& dataDir() const { return config_.dataDir; }
    const std::string& assetsDir() const { return config_.assetsDir; }

    // --- preferences (see PreferenceService.h) ---
    // The installed service; on first use without one, the registered default
    // (in memory, with a logged error, when none is registered).
    PreferenceService& preferences();
    void SetPreferences(std::unique_ptr<PreferenceService> service);
    using PreferenceFactory = std::unique_ptr<PreferenceService> (*)(const EngineConfig& config);
    // Called once by the layer that provides the store, from a static initialiser.
    static bool RegisterDefaultPreferences(PreferenceFactory factory);

    // --- systems ---
    // Systems every engine has (the tween manager): a layer above the core
    // registers a factory once, from a static initialiser, and each Engine adds
    // them when it is made. Optional platform systems use SystemRegistry.h.
    using BuiltinSystemFactory = std::unique_ptr<EngineSystem> (*)(Engine& engine);
    static bool RegisterBuiltinSystem(BuiltinSystemFactory factory);

    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        InsertSystem(std::move(system));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                return t;
            }
        }
        return nullptr;
    }

    // --- clocks ---
    float deltaTime() const { return inFixedStep_ ? config_.fixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale);
    float fixedDeltaTime() const { return config_.fixedDeltaTime; }
    int64_t frameCount() const { return frame_; }
    bool inFixedStep() const { return inFixedStep_; }

    // --- screen (set by the backend) ---
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height);
    ScreenRect safeArea() const;
    // Pixels cut from the top of the screen (a phone notch, or --safe-area-top).
    void SetSafeAreaInsets(float top, float bottom);

    // --- app state ---
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

  private:
    void InsertSystem(std::unique_ptr<EngineSystem> system);
    // Copies the clocks into the snapshot that Time.h reads (when this engine is current).
    void PublishClock();

    EngineConfig config_;
    Settings settings_;
    RoutineScheduler routines_;
    MainThreadQueue mainQueue_;
    std::unique_ptr<PreferenceService> prefs_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    // Torn down first, in the destructor, while everything above still exists.
    std::unique_ptr<Scene> templates_;
    std::unique_ptr<Scene> scene_;

    int64_t frame_ = 0;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double fixedTime_ = 0.0;
    double unscaledTime_ = 0.0;
    double accumulator_ = 0.0;
    float timeScale_ = 1.0f;
    bool inFixedStep_ = false;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    float safeTop_ = 0.0f;
    float safeBottom_ = 0.0f;
    bool paused_ = false;
    bool quitRequested_ = false;
};

// --- the scene-graph verbs, on the current engine ---

// Copies `original` (a template or a live object) into the live scene at a world pose.
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
// Copies `original` under `parent`, keeping its local pose.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
// Copies the object that `component` sits on and returns the copy's matching component.
template <class T>
T* Instantiate(const T& component, const Vec3& position, const Quat& rotation,
               Transform* parent = nullptr);
template <class T>
T* InstantiateComponent(const T& component, Transform* parent = nullptr);

void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component);
inline void Destroy(const Ref<GameObject>& object, float delay = 0.0f) {
    Destroy(object.get(), delay);
}

GameObject* Find(std::string_view name);
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current().scene().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current().scene().FindObjectsOfType<T>(includeInactive);
}

namespace detail {
// Index of `c` among its object's components, to find its twin in a copy.
size_t ComponentIndex(const Component& c);
Component* ComponentAt(GameObject& go, size_t index);
}  // namespace detail

template <class T>
T* Instantiate(const T& component, const Vec3& position, const Quat& rotation, Transform* parent) {
    size_t index = detail::ComponentIndex(component);
    GameObject* copy = Instantiate(component.gameObject(), position, rotation, parent);
    return dynamic_cast<T*>(detail::ComponentAt(*copy, index));
}

template <class T>
T* InstantiateComponent(const T& component, Transform* parent) {
    size_t index = detail::ComponentIndex(component);
    GameObject* copy = Instantiate(component.gameObject(), parent);
    return dynamic_cast<T*>(detail::ComponentAt(*copy, index));
}

}  // namespace eng
