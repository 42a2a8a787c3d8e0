#pragma once
// Internals of one tween; game code uses the Tween and Sequence handles.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/tween/Tween.h"

namespace eng::detail {

struct SequenceCore;

struct TweenCore {
    virtual ~TweenCore() = default;
    // Reads start values from the target; called when the motion begins.
    virtual void Startup() {}
    // Applies the eased progress of the current loop (0 = start, 1 = end).
    virtual void Apply(float /*progress*/) {}
    // Incremental loops: moves the start to the end of the loop just finished.
    virtual void Increment() {}

    bool TargetGone() const { return hasTarget && !target.object(); }

    // --- read every frame (kept together) ---
    bool killed = false;
    bool paused = false;
    bool independent = false;
    bool startedUp = false;
    bool hasTarget = false;
    bool isSequence = false;  // a SequenceCore: moves by time, never through Apply
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    int completedLoops = 0;
    float duration = 0.0f;
    float delay = 0.0f;
    float delayElapsed = 0.0f;
    float loopTime = 0.0f;
    int64_t createdFrame = 0;
    // Liveness by generation: a new object at a freed address is not this target.
    Ref<Object> target;
    std::function<void()> onUpdate;

    // --- the rest ---
    uint64_t id = 0;
    int userId = 0;
    bool relative = false;
    // The sequence that drives this tween, or null for a tween that runs on its own.
    SequenceCore* parent = nullptr;
    std::function<void()> onStart, onStepComplete, onComplete, onKill;
    // Routines that co_await this tween; woken when it ends.
    std::vector<RoutineWakeToken> waiters;
};

// A value of type V between a getter and a setter, interpolated linearly.
template <class V>
struct ValueTween : TweenCore {
    std::function<V()> get;
    std::function<void(const V&)> set;
    V endValue{};
    V start{};
    V change{};

    void Startup() override {
        start = get();
        V end = relative ? start + endValue : endValue;
        change = end - start;
    }
    void Apply(float p) override { set(start + change * p); }
    void Increment() override { start = start + change; }
};

}  // namespace eng::detail
