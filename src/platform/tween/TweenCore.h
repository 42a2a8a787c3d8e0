#pragma once
// Internals of one tween; game code uses the Tween and Sequence handles.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/tween/Tween.h"

namespace eng::detail {

struct SequenceCore;

// What a tween calls back, made when the first callback or waiter is set so
// that a plain tween stays small (it is read every frame).
struct TweenCalls {
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
    // Routines that co_await the tween; woken when it ends.
    std::vector<RoutineWakeToken> waiters;
};

struct TweenCore {
    virtual ~TweenCore() = default;
    // Reads start values from the target; called when the motion begins.
    virtual void Startup() {}
    // Applies the eased progress of the current loop (0 = start, 1 = end).
    virtual void Apply(float /*progress*/) {}
    // Incremental loops: moves the start to the end of the loop just finished.
    virtual void Increment() {}

    bool TargetGone() const { return hasTarget && !target.object(); }
    TweenCalls& Calls() {
        if (!calls) {
            calls = std::make_unique<TweenCalls>();
        }
        return *calls;
    }
    bool Has(std::function<void()> TweenCalls::*which) const {
        return calls && static_cast<bool>(calls.get()->*which);
    }
    // Runs one callback when it is set.
    void Call(std::function<void()> TweenCalls::*which) {
        if (calls && calls.get()->*which) {
            (calls.get()->*which)();
        }
    }

    // --- read every frame (the first cache line) ---
    bool killed = false;
    bool paused = false;
    bool independent = false;
    bool startedUp = false;
    bool hasTarget = false;
    bool hasOnUpdate = false;
    bool isSequence = false;  // a SequenceCore: moves by time, never through Apply
    bool relative = false;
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

    // --- the rest ---
    uint64_t id = 0;
    // The sequence that drives this tween, or null for a tween that runs on its own.
    SequenceCore* parent = nullptr;
    std::unique_ptr<TweenCalls> calls;
    int userId = 0;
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
