#pragma once
// Sequence: tweens, pauses and callbacks laid out on one timeline that plays as
// a single tween (it is a Tween handle: Kill, Complete, Pause, IsActive and
// co_await work on it as on any tween).
//
//   eng::DOSequence()
//       .Append(eng::DOMoveY(t, 2.0f, 0.4f))         // 0.0 - 0.4
//       .Join(eng::DOScale(t, 1.5f, 0.4f))           // 0.0 - 0.4, with the move
//       .AppendInterval(0.2f)                        // 0.4 - 0.6, nothing
//       .AppendCallback([this] { Hit(); })           // at 0.6
//       .Append(eng::DOMoveY(t, -2.0f, 0.4f).SetRelative())  // 0.6 - 1.0, from where it is then
//       .SetLoops(-1, eng::LoopType::Yoyo)
//       .SetTarget(&t);                              // DOKill(t) ends the whole sequence
//
// Building: a sequence is built right after it is made, before the frame it
// first runs in; Append and the rest are refused (logged) after that. Append
// puts a tween at the current end of the sequence, Join at the time of the tween
// added last, Insert at a given time; AppendInterval lengthens the sequence;
// callbacks sit at a time. A tween's own delay moves its place further on.
// A tween can belong to one sequence only, and only before it has run; an
// endless tween plays once inside a sequence. Sequences nest.
//
// Timing contract:
//   - It runs like any tween: from the frame after it was made, after its delay,
//     in scaled time unless SetUpdate(true). Its own callbacks (OnStart,
//     OnUpdate, OnStepComplete, OnComplete, OnKill) follow Tween.h.
//   - What a frame crosses happens in the order of its time, also when one long
//     frame crosses several steps: a step that ends where the next begins is put
//     at its end first; a callback fires after the steps that end at its time and
//     with the steps that begin there in the order they were added.
//   - A nested tween reads its start values (the current position for a relative
//     or "from here" tween) when the sequence first reaches its start, never at
//     Append time. Its OnStart fires then; its OnUpdate each time it moves; its
//     OnComplete each time the sequence plays it to its end; its OnKill when the
//     sequence ends. Incremental loops of a nested tween play as Restart.
//   - Loops: Restart rewinds every step to its start (no callbacks) and plays
//     again, keeping the start values read the first time; Yoyo plays every
//     second loop backwards. Callbacks fire whenever the playhead passes them,
//     in either direction. Incremental is not supported here (plays as Restart).
//   - Kill() ends it where it is; Complete() plays the rest of it at once (every
//     step reaches its end and the callbacks it passes fire), then OnComplete;
//     with endless loops it completes at the end of the current loop. Either way
//     the nested tweens end with it.
//   - Kill() on a nested tween's handle, or DOKill of its target, stops that step
//     (its OnKill fires) while the rest plays on. DOKill of the sequence's own
//     target (SetTarget) ends the sequence. A nested tween whose target died
//     ends silently; a sequence whose target died ends silently, all of it.

#include <functional>

#include "platform/tween/Tween.h"

namespace eng {

class Sequence : public Tween {
  public:
    Sequence() = default;

    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);
    Sequence& Insert(float atTime, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atTime, std::function<void()> callback);

    // The Tween setters that apply to a sequence, returning the sequence.
    Sequence& SetDelay(float seconds);
    // Restart or Yoyo; -1 loops forever.
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart);
    Sequence& SetUpdate(bool independentOfTimeScale);
    Sequence& SetTarget(const Object* target);
    Sequence& SetId(int id);
    Sequence& OnStart(std::function<void()> f);
    Sequence& OnUpdate(std::function<void()> f);
    Sequence& OnStepComplete(std::function<void()> f);
    Sequence& OnComplete(std::function<void()> f);
    Sequence& OnKill(std::function<void()> f);

    // A sequence plays in linear time; its tweens have their own curves.
    Sequence& SetEase(Ease) = delete;
    Sequence& SetRelative(bool) = delete;

  private:
    friend Sequence DOSequence();
    explicit Sequence(uint64_t id) : Tween(id) {}
};

// A new, empty sequence.
Sequence DOSequence();

}  // namespace eng
