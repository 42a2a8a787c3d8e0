#pragma once
// Internals of one tween; game code uses the Tween handle instead.

#include <cstdint>
#include <functional>

#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace eng::detail {

struct TweenCore {
    virtual ~TweenCore() = default;
    // Reads start values from the target; called when the motion begins.
    virtual void Startup() = 0;
    // Applies the eased progress of the current loop (0 = start, 1 = end).
    virtual void Apply(float progress) = 0;
    // Incremental loops: moves the start to the end of the loop just finished.
    virtual void Increment() {}

    uint64_t id = 0;
    int userId = 0;
    const Object* targetKey = nullptr;
    Ref<Object> target;  // checked before every step when targetKey is set
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = kDefaultEase;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool independent = false;
    bool paused = false;

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // state
    int64_t createdFrame = 0;
    float delayElapsed = 0.0f;
    float loopTime = 0.0f;
    int completedLoops = 0;
    bool startedUp = false;
    bool killed = false;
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
