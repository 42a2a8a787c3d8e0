#pragma once
// Holds and advances every tween and sequence. Every Engine has one (an engine
// system added when the engine is made); it advances its tweens once a frame,
// after the routines and before LateUpdate, and when the engine shuts down it
// drops them without callbacks. Main thread only.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenCore.h"

namespace eng {

namespace detail {
struct SequenceCore;
}

class TweenManager final : public EngineSystem {
  public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The current engine's manager.
    static TweenManager& Current();
    static TweenManager* TryCurrent();

    // Takes a configured core and returns its handle; it runs on its own.
    Tween Add(std::unique_ptr<detail::TweenCore> core, const Object* target);

    void AfterRoutines() override;
    // Last among the systems to go, so others may still kill tweens while they shut down.
    int order() const override { return -1000; }

    // Ends every tween of `target` (by identity, see Tween.h); returns how many.
    int Kill(const Object* target, bool complete = false);
    int KillById(int userId, bool complete = false);
    void KillAll(bool complete = false);
    bool IsTweening(const Object* target) const;
    // Tweens and sequences that run on their own (a sequence's steps are not counted).
    size_t count() const;

    // --- used by the handles and sequences ---
    detail::TweenCore* Find(uint64_t id) const;
    // Ends a tween, one on its own or a step of a sequence.
    void End(detail::TweenCore& core, bool complete);
    // Marks `core` ended; with `callbacks`, fires OnKill (of a sequence's steps
    // first). Wakes the routines that await it either way.
    void Ended(detail::TweenCore& core, bool callbacks);
    // Hands a tween that runs on its own over to a sequence, which owns it from now on.
    std::unique_ptr<detail::TweenCore> Adopt(detail::TweenCore& core);

  private:
    void Update(float scaledDelta, float unscaledDelta);
    void Advance(detail::TweenCore& t, float dt);
    void AdvanceSequence(detail::SequenceCore& s, float dt);
    // The motion begins once: start values are read and OnStart fires; false
    // when OnStart ended the tween.
    bool Begin(detail::TweenCore& t);
    void Finish(detail::TweenCore& t);
    template <class Match>
    int KillWhere(const Match& match, bool complete);
    void Forget(detail::TweenCore& core);
    void Compact();

    Engine& engine_;
    std::vector<std::unique_ptr<detail::TweenCore>> tweens_;  // null once adopted
    std::unordered_map<uint64_t, detail::TweenCore*> byId_;   // also the adopted ones
    bool needsCompact_ = false;
};

}  // namespace eng
