#pragma once
// Tweens: a value animated toward a target over a duration.
//
// A Tween is a handle to a running tween held by the engine's TweenManager;
// copying it copies the handle, and a handle outlives its tween harmlessly
// (every call on an ended tween does nothing). Setters chain and are meant to
// be called right after creation:
//
//   eng::DOMove(transform(), target, 0.5f).SetEase(eng::Ease::OutBack).OnComplete([this] {
//       Next();
//   });
//
// Timing contract:
//   - A tween advances from the frame after the one it was created in, in scaled
//     time unless SetUpdate(true) (unscaled), after the routines of the frame
//     and before LateUpdate.
//   - The start value (and a relative end value) is read when the motion begins,
//     after the delay; OnStart fires then, once.
//   - OnStepComplete fires at the end of every loop, OnComplete at the end of the
//     last one, and OnKill on every end: completion, Kill() or Complete().
//     Callbacks fired by the frame's pass run like hooks: DestroyImmediate is
//     refused there (use Destroy).
//   - A tween whose target was destroyed ends silently, with no callbacks; so do
//     all tweens when the engine shuts down. The target is checked by identity,
//     never by address: DOKill(t) never reaches a dead target's tweens, even when
//     a new object took its memory.
//   - loops = -1 repeats forever; Yoyo plays every second loop backwards;
//     Incremental moves the start by the change at every loop.
//   - A tween added to a Sequence belongs to it (see Sequence.h): the sequence
//     decides when it plays, its delay becomes its place in the sequence, and
//     timing setters or Pause/Play on its own handle are refused. Kill() on it,
//     or DOKill of its target, stops that step inside the sequence.
//
// Awaiting: `co_await tween;` inside a routine goes on at the first routine
// phase after the tween ended, whether it completed or was killed (at once when
// it already has). If the routine's owner is disabled or destroyed meanwhile,
// the routine simply ends, as every routine does.

#include <coroutine>
#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"

namespace eng {

class Object;
class TweenManager;

enum class LoopType { Restart, Yoyo, Incremental };
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

namespace detail {
struct TweenCore;
}

class Tween {
  public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetRelative(bool relative = true);
    // true: advance in unscaled time (keeps going while the game is paused).
    Tween& SetUpdate(bool independentOfTimeScale);
    // The object that DOKill(target) finds this tween by; liveness is checked on it.
    Tween& SetTarget(const Object* target);
    Tween& SetId(int id);

    Tween& OnStart(std::function<void()> f);
    Tween& OnUpdate(std::function<void()> f);
    Tween& OnStepComplete(std::function<void()> f);
    Tween& OnComplete(std::function<void()> f);
    Tween& OnKill(std::function<void()> f);

    // Ends the tween; with complete=true it first jumps to its end (and OnComplete fires).
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    bool IsActive() const;
    bool IsPlaying() const;
    // One loop, in seconds (a sequence: the time its steps span).
    float Duration() const;
    // Time into the current loop, in seconds.
    float Elapsed() const;
    int CompletedLoops() const;
    uint64_t id() const { return id_; }

    // co_await support (see the contract above).
    bool await_ready() const { return !IsActive(); }
    bool await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}

  protected:
    friend class TweenManager;
    explicit Tween(uint64_t id) : id_(id) {}
    detail::TweenCore* core() const;

    uint64_t id_ = 0;
};

}  // namespace eng
