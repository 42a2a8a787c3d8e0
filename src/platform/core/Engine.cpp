/*
 * Builds one game world, drives its frames and tears it down, and gives the free functions at the
 * end their way to the current engine. Factories registered beforehand wait in static lists until
 * a constructor turns them into systems sorted by order. Step advances the clocks, then passes
 * control between scene, systems and routines in a fixed sequence, with destroyed objects handled
 * last. Code that reads the time sees a shared snapshot, so each clock change must be followed by
 * PublishClock.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/FolderPath.h"
#include "platform/core/Log.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/core/PreferenceService.h"
#include "platform/core/Time.h"

namespace eng {
namespace {
Engine* g_current = nullptr;

// The static sits inside the function so that it exists on first call, even when a static
// initialiser in another source file registers before this file's globals are set up.
Engine::PreferenceFactory& DefaultPreferences() {
    static Engine::PreferenceFactory factory = nullptr;
    return factory;
}

std::vector<Engine::BuiltinSystemFactory>& BuiltinSystems() {
    static std::vector<Engine::BuiltinSystemFactory> factories;
    return factories;
}

void RoutineErrorToLog(std::string_view message) {
    Log::Error("{}", message);
}
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      templates_(std::make_unique<Scene>(Scene::Kind::Templates)),
      scene_(std::make_unique<Scene>(Scene::Kind::Live)) {
    if (g_current) {
        Log::Error("a second Engine was created while one is running; the new one takes over");
    }
    // Set before the factories below run, so a system under construction can already reach
    // Engine::Current().
    g_current = this;
    // Everyone builds paths as dataDir() + "/" + name: no trailing slash, no "..".
    config_.dataDir = NormalFolderPath(config_.dataDir);
    if (config_.assetsDir.empty()) {
        config_.assetsDir = SIEGERUN_SOURCE_ASSETS;
    }
    // A step of zero or less would never drain the accumulator in Step.
    if (config_.fixedDeltaTime <= 0.0f) {
        config_.fixedDeltaTime = 0.02f;
    }
    screenWidth_ = config_.screenWidth;
    screenHeight_ = config_.screenHeight;
    Settings::SetCurrent(&settings_);
    RoutineScheduler::SetErrorSink(&RoutineErrorToLog);
    PublishClock();
    for (BuiltinSystemFactory factory : BuiltinSystems()) {
        // A factory may return null to add no system.
        if (auto system = factory(*this)) {
            InsertSystem(std::move(system));
        }
    }
}

Engine::~Engine() {
    // Targets die with the scenes; the tween manager then ends their tweens
    // silently when the systems go (no callback reaches a destroyed component).
    scene_.reset();
    templates_.reset();
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) {
        it->reset();
    }
    systems_.clear();
    prefs_.reset();
    Settings::SetCurrent(nullptr);
    // A newer engine may have taken over, in which case its pointer and clock snapshot stay. Until
    // here g_current is still set, so component destructors in the scenes above can stop their
    // routines.
    if (g_current == this) {
        g_current = nullptr;
        detail::g_frameClock = detail::FrameClock{};
    }
}

Engine& Engine::Current() {
    assert(g_current && "no Engine is running");
    return *g_current;
}

Engine* Engine::TryCurrent() {
    return g_current;
}

PreferenceService& Engine::preferences() {
    if (!prefs_) {
        if (PreferenceFactory factory = DefaultPreferences()) {
            prefs_ = factory(config_);
        }
        // Reached when no factory is registered and also when the factory returned null.
        if (!prefs_) {
            Log::Error("no preference store is available; saved values live in memory only");
            prefs_ = std::make_unique<MemoryPreferences>();
        }
    }
    return *prefs_;
}

void Engine::SetPreferences(std::unique_ptr<PreferenceService> service) {
    // The old service is destroyed here, so references obtained from preferences() end with it.
    // Passing null makes the next preferences() call create the default again.
    prefs_ = std::move(service);
}

bool Engine::RegisterDefaultPreferences(PreferenceFactory factory) {
    DefaultPreferences() = factory;
    return true;
}

bool Engine::RegisterBuiltinSystem(BuiltinSystemFactory factory) {
    BuiltinSystems().push_back(factory);
    return true;
}

PreferenceService& Prefs() {
    return Engine::Current().preferences();
}

void Engine::InsertSystem(std::unique_ptr<EngineSystem> system) {
    systems_.push_back(std::move(system));
    // Stable, so systems of equal order keep the order they were added in: adding A(5), B(0), C(0)
    // gives B, C, A.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

void Engine::SetTimeScale(float scale) {
    // A negative scale becomes 0, which stops scaled time. The new scale is published at once, but
    // deltaTime_ keeps its value until the next Step.
    timeScale_ = std::max(0.0f, scale);
    PublishClock();
}

void Engine::PublishClock() {
    if (g_current != this) {
        return;
    }
    detail::FrameClock& c = detail::g_frameClock;
    // deltaTime() and time() switch to the fixed-step values while inFixedStep_ is set, so the
    // snapshot depends on that flag as well as on the fields.
    c.deltaTime = deltaTime();
    c.unscaledDeltaTime = unscaledDeltaTime_;
    c.fixedDeltaTime = config_.fixedDeltaTime;
    c.timeScale = timeScale_;
    c.time = time();
    c.unscaledTime = unscaledTime_;
    c.frameCount = frame_;
}

void Engine::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
}

void Engine::SetSafeAreaInsets(float top, float bottom) {
    safeTop_ = std::max(0.0f, top);
    safeBottom_ = std::max(0.0f, bottom);
}

ScreenRect Engine::safeArea() const {
    // With the origin at the bottom left, the bottom inset becomes y and both insets reduce the
    // height. A 540x960 screen with insets of 40 above and 20 below gives y 20 and height 900.
    float h = std::max(0.0f, static_cast<float>(screenHeight_) - safeTop_ - safeBottom_);
    return ScreenRect{0.0f, safeBottom_, static_cast<float>(screenWidth_), h};
}

void Engine::SetApplicationPaused(bool paused) {
    // Repeating the current state sends nothing, so hooks hear only real changes.
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    scene_->SendApplicationPause(paused);
    for (auto& s : systems_) {
        s->OnApplicationPause(paused);
    }
}

void Engine::Step(float unscaledDelta) {
    ++frame_;
    // A long stall cannot jump the game ahead: with the default cap of 0.25, a 1 s delta counts as
    // 0.25 s in both clocks. Negative deltas count as 0.
    unscaledDeltaTime_ = std::clamp(unscaledDelta, 0.0f, config_.maximumDeltaTime);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDeltaTime_;
    PublishClock();
    routines_.BeginFrame(frame_, time_, unscaledTime_);

    mainQueue_.Drain();
    for (auto& s : systems_) {
        s->BeginFrame();
    }
    scene_->RunStarts();

    accumulator_ += deltaTime_;
    const double fixed = config_.fixedDeltaTime;
    int steps = 0;
    // Leftover time carries over between frames. At 1/60 s per frame and 0.02 s steps, the first
    // frame runs no step, the second reaches about 0.033, runs one and keeps 0.013. The small
    // tolerance lets a sum that rounding left just short of a step still count.
    while (accumulator_ + 1e-7 >= fixed && steps < config_.maxFixedSteps) {
        inFixedStep_ = true;
        // Inside the loop time() reads this clock, which moves by exactly one step each pass,
        // instead of the frame's time_.
        fixedTime_ += fixed;
        PublishClock();
        scene_->RunFixedUpdate();
        for (auto& s : systems_) {
            s->FixedStep(static_cast<float>(fixed));
        }
        inFixedStep_ = false;
        // Publishes the frame's own delta and time again, now that the flag is clear.
        PublishClock();
        accumulator_ -= fixed;
        ++steps;
        scene_->RunStarts();
    }
    // Still a whole step left means the step limit was hit. From an empty accumulator, a 0.25 s
    // frame runs 8 steps of 0.02 and drops the remaining 0.09, so slow frames do not pile up ever
    // more physics work.
    if (accumulator_ >= fixed) {
        Log::Debug("frame {}: dropped {:.3f} s of physics backlog", frame_, accumulator_);
        accumulator_ = 0.0;
    }
    // The tolerance above can let a step take slightly more than was there.
    if (accumulator_ < 0.0) {
        accumulator_ = 0.0;
    }

    scene_->RunStarts();
    scene_->RunUpdate();
    for (auto& s : systems_) {
        s->AfterUpdate();
    }
    {
        // Routine steps run like hooks: a DestroyImmediate from one is refused.
        const Scene::IterationScope scope(*scene_);
        routines_.Tick();
    }
    for (auto& s : systems_) {
        s->AfterRoutines();
    }
    scene_->RunLateUpdate();
    for (auto& s : systems_) {
        s->Render();
    }
    {
        const Scene::IterationScope scope(*scene_);
        routines_.TickEndOfFrame();
    }
    for (auto& s : systems_) {
        s->EndFrame();
    }
    // Runs last, so objects destroyed during the frame stay valid through rendering and the
    // end-of-frame routines.
    scene_->ProcessDestroys(time_);
}

void Engine::Run(int frames, float delta) {
    // Quit is checked between frames; one requested during a Step lets that frame finish.
    for (int i = 0; i < frames && !quitRequested_; ++i) {
        Step(delta);
    }
}

GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    return Engine::Current().scene().Instantiate(original, parent, &position, &rotation);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    // Null pose pointers stand for keeping the original's local pose.
    return Engine::Current().scene().Instantiate(original, parent, nullptr, nullptr);
}

void Destroy(GameObject* object, float delay) {
    if (object) {
        // Goes through the object's own scene, which need not be the current engine's live one.
        object->scene().Destroy(object, delay);
    }
}

void Destroy(Component* component) {
    if (component) {
        component->gameObject().scene().Destroy(component);
    }
}

GameObject* Find(std::string_view name) {
    return Engine::Current().scene().Find(name);
}

GameObject* FindWithTag(std::string_view tag) {
    return Engine::Current().scene().FindWithTag(tag);
}

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    return Engine::Current().scene().FindGameObjectsWithTag(tag);
}

namespace detail {
// A position, unlike a type lookup, still tells apart several components of the same type on one
// object.
size_t ComponentIndex(const Component& c) {
    const auto& comps = c.gameObject().components();
    for (size_t i = 0; i < comps.size(); ++i) {
        if (comps[i].get() == &c) {
            return i;
        }
    }
    return 0;
}

Component* ComponentAt(GameObject& go, size_t index) {
    const auto& comps = go.components();
    // Null past the end, which the callers' dynamic_cast passes on as null.
    return index < comps.size() ? comps[index].get() : nullptr;
}
}  // namespace detail

namespace Time {
void SetTimeScale(float scale) {
    Engine::Current().SetTimeScale(scale);
}
}  // namespace Time

namespace Screen {
int width() {
    return Engine::Current().screenWidth();
}
int height() {
    return Engine::Current().screenHeight();
}
}  // namespace Screen

}  // namespace eng
