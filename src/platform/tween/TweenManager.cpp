/*
 * Owns the top-level tweens and moves them on once a frame. Update takes tweens in the middle of a
 * loop through a short path and passes the rest to Advance, which handles the delay, the start,
 * loop ends and sequences. Endings here go through Ended, which sets killed, fires onKill and
 * wakes awaiting routines. A killed core is hidden from Find but stays in memory until Compact
 * frees it after a pass, so callbacks may end tweens or add new ones while the loop runs.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Log.h"
#include "platform/tween/SequenceCore.h"

namespace eng {

using detail::SequenceCore;
using detail::TweenCalls;
using detail::TweenCore;

namespace {

TweenManager* g_current = nullptr;
// Ids are unique across engines, so a handle kept from an earlier engine never
// names a tween of a later one.
uint64_t g_nextId = 1;

[[maybe_unused]] const bool kRegistered =
    Engine::RegisterBuiltinSystem([](Engine& engine) -> std::unique_ptr<EngineSystem> {
        return std::make_unique<TweenManager>(engine);
    });

// Slot and generation must both match, so a new object in a reused slot is not taken for the old
// one; a null b matches nothing.
bool SameObject(const Ref<Object>& a, const Object* b) {
    return b && a.slot() == b->slot() && a.generation() == b->generation();
}

}  // namespace

TweenManager::TweenManager(Engine& engine) : engine_(engine) {
    g_current = this;
}

TweenManager::~TweenManager() {
    // Shutdown: whatever the callbacks captured may already be gone.
    tweens_.clear();
    byId_.clear();
    if (g_current == this) {
        g_current = nullptr;
    }
}

TweenManager& TweenManager::Current() {
    assert(g_current && "no Engine is running");
    return *g_current;
}

TweenManager* TweenManager::TryCurrent() {
    return g_current;
}

Tween TweenManager::Add(std::unique_ptr<TweenCore> core, const Object* target) {
    core->id = g_nextId++;
    core->createdFrame = engine_.frameCount();
    core->hasTarget = target != nullptr;
    core->target = Ref<Object>(const_cast<Object*>(target));
    uint64_t id = core->id;
    byId_[id] = core.get();
    tweens_.push_back(std::move(core));
    return Tween(id);
}

TweenCore* TweenManager::Find(uint64_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() || it->second->killed ? nullptr : it->second;
}

// Hands a top-level tween over to its new owner, or gives null when it is not in tweens_. The
// emptied slot stays until Compact, so the indexes Update is walking do not shift; byId_ still
// names the core, so its handles keep working. The search runs from the back, where the newest
// tweens are.
std::unique_ptr<TweenCore> TweenManager::Adopt(TweenCore& core) {
    for (size_t i = tweens_.size(); i-- > 0;) {
        if (tweens_[i].get() == &core) {
            needsCompact_ = true;
            return std::move(tweens_[i]);
        }
    }
    return nullptr;
}

void TweenManager::Ended(TweenCore& t, bool callbacks) {
    if (t.killed) {
        return;
    }
    // Set before any callback, so a nested call for the same tween returns at the top and onKill
    // fires once.
    t.killed = true;
    if (t.isSequence) {
        static_cast<SequenceCore&>(t).ForEachStepTween(
            [&](TweenCore& step) { Ended(step, callbacks && !step.TargetGone()); });
    }
    if (!t.calls) {
        return;
    }
    if (callbacks && t.calls->onKill) {
        auto f = std::move(t.calls->onKill);
        t.calls->onKill = nullptr;
        f();
    }
    // Woken even when callbacks is false; otherwise a routine awaiting a tween whose target died
    // would be left waiting.
    for (const RoutineWakeToken& w : t.calls->waiters) {
        engine_.routines().Wake(w);
    }
    t.calls->waiters.clear();
}

// Runs Startup and onStart on the first call only, and returns false if they ended the tween. The
// flag goes up first, so a Complete() inside onStart does not start it again.
bool TweenManager::Begin(TweenCore& t) {
    if (t.startedUp) {
        return true;
    }
    t.startedUp = true;
    t.Startup();
    t.Call(&TweenCalls::onStart);
    return !t.killed;
}

void TweenManager::Finish(TweenCore& t) {
    // Marked first: handles used inside the callbacks see an ended tween.
    t.killed = true;
    if (t.Has(&TweenCalls::onComplete)) {
        t.Call(&TweenCalls::onComplete);
    }
    // Ended returns early on a killed tween, so the mark comes off again for the real ending.
    t.killed = false;
    Ended(t, true);
}

void TweenManager::End(TweenCore& t, bool complete) {
    if (t.killed) {
        return;
    }
    if (t.parent) {
        t.parent->EndStep(t, complete);
        return;
    }
    if (t.TargetGone()) {
        Ended(t, false);
        return;
    }
    if (!complete) {
        Ended(t, true);
        return;
    }
    // A tween completed before its delay ran out has not read its start values yet, and the jump
    // to the end needs them.
    if (!Begin(t)) {
        return;
    }
    if (t.isSequence) {
        auto& s = static_cast<SequenceCore&>(t);
        double end = s.EndPosition();
        s.MoveTo(s.position, end, true);
        s.position = end;
        if (s.killed) {
            return;
        }
    } else if (t.loops < 0) {
        // An endless tween completes where its current loop ends.
        t.Apply(t.loopType == LoopType::Yoyo && t.completedLoops % 2 == 1 ? 0.0f : 1.0f);
    } else {
        // Yoyo ends where it began after an even number of loops: 2 loops end at 0, 3 loops at 1.
        bool backwards = t.loopType == LoopType::Yoyo && t.loops % 2 == 0;
        t.Apply(backwards ? 0.0f : 1.0f);
    }
    Finish(t);
}

void TweenManager::AfterRoutines() {
    Update(engine_.deltaTime(), engine_.unscaledDeltaTime());
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    // Callbacks run like hooks: a DestroyImmediate from one is refused.
    const Scene::IterationScope scope(engine_.scene());
    // Tweens made this frame (also during this pass) wait for the next one.
    const int64_t frame = engine_.frameCount();
    // Fixed before the loop: tweens added by callbacks land past n. The vector may reallocate
    // then, but t stays valid because the cores are held by pointer.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenCore* t = tweens_[i].get();
        if (!t || t->killed || t->paused || t->createdFrame >= frame) {
            continue;
        }
        if (t->TargetGone()) {
            Ended(*t, false);  // target gone: end silently
            needsCompact_ = true;
            continue;
        }
        const float dt = t->independent ? unscaledDelta : scaledDelta;
        // The common frame of a running tween, without the call.
        if (t->startedUp && !t->isSequence && t->loopTime + dt < t->duration) {
            // No loop ends in this frame, so only loopTime moves. With duration 0.5 and loopTime
            // 0.48, dt 0.01 stays here, while dt 0.03 reaches the end and goes to Advance.
            t->loopTime += dt;
            float raw = t->loopTime / t->duration;
            bool backwards = t->loopType == LoopType::Yoyo && t->completedLoops % 2 == 1;
            t->Apply(EaseValue(t->ease, backwards ? 1.0f - raw : raw));
            if (t->hasOnUpdate) {
                t->Call(&TweenCalls::onUpdate);
            }
            continue;
        }
        Advance(*t, dt);
        if (t->killed) {
            needsCompact_ = true;
        }
    }
    Compact();
}

void TweenManager::Advance(TweenCore& t, float dt) {
    if (t.delayElapsed < t.delay) {
        t.delayElapsed += dt;
        if (t.delayElapsed < t.delay) {
            return;
        }
        // Only the time past the delay counts as motion: delay 0.1, elapsed 0.09 and dt 0.02 leave
        // 0.01.
        dt = t.delayElapsed - t.delay;
    }
    if (t.isSequence) {
        AdvanceSequence(static_cast<SequenceCore&>(t), dt);
        return;
    }
    if (!Begin(t)) {
        return;
    }
    if (t.duration <= 0.0f) {
        if (t.loops < 0) {
            Log::Warn("an endless tween of zero duration was ended");
        }
        Finish(t);
        return;
    }
    t.loopTime += dt;
    // A long frame can finish several loops, each with its own onStepComplete. With duration 0.5,
    // loopTime 0.4 and dt 0.7 the total is 1.1: two loops end and, if a third is due, 0.1 carries
    // into it.
    while (t.loopTime >= t.duration) {
        bool backwards = t.loopType == LoopType::Yoyo && t.completedLoops % 2 == 1;
        t.Apply(backwards ? 0.0f : 1.0f);
        ++t.completedLoops;
        if (t.Has(&TweenCalls::onStepComplete)) {
            t.Call(&TweenCalls::onStepComplete);
            if (t.killed) {
                return;
            }
        }
        if (t.loops >= 0 && t.completedLoops >= t.loops) {
            Finish(t);
            return;
        }
        t.loopTime -= t.duration;
        if (t.loopType == LoopType::Incremental) {
            t.Increment();
        }
    }
    float raw = t.loopTime / t.duration;
    bool backwards = t.loopType == LoopType::Yoyo && t.completedLoops % 2 == 1;
    // Easing the mirrored time makes the way back retrace the same curve: raw 0.25 backwards shows
    // what 0.75 showed forwards.
    t.Apply(EaseValue(t.ease, backwards ? 1.0f - raw : raw));
    if (t.hasOnUpdate) {
        t.Call(&TweenCalls::onUpdate);
    }
}

void TweenManager::AdvanceSequence(SequenceCore& s, float dt) {
    if (!Begin(s)) {
        return;
    }
    if (s.duration <= 0.0f && s.loops < 0) {
        Log::Warn("an endless sequence with nothing in it was ended");
        // With one loop Span is finite, so the end test below can succeed.
        s.loops = 1;
    }
    double from = s.position;
    // The first move counts from 0 although from is still kBefore (-1): dt 0.02 gives 0.02, not
    // -0.98. MoveTo gets from unclamped, which tells it that the start was not reached yet.
    double to = std::max(0.0, from) + dt;
    const double span = s.Span();
    to = std::min(to, span);
    s.MoveTo(from, to, true);
    s.position = to;
    if (s.killed) {
        return;
    }
    if (s.duration > 0.0f) {
        double loopStart = std::floor(std::max(0.0, to) / s.duration) * s.duration;
        s.loopTime = static_cast<float>(std::min<double>(to - loopStart, s.duration));
    }
    if (s.hasOnUpdate) {
        s.Call(&TweenCalls::onUpdate);
        if (s.killed) {
            return;
        }
    }
    if (to >= span) {
        Finish(s);
    }
}

template <class Match>
int TweenManager::KillWhere(const Match& match, bool complete) {
    // Collected first: the callbacks of one may start or end others.
    std::vector<uint64_t> ids;
    auto visit = [&](auto& self, TweenCore& t) -> void {
        if (t.killed) {
            return;
        }
        if (match(t)) {
            ids.push_back(t.id);
            return;  // its steps end with it
        }
        if (t.isSequence) {
            static_cast<SequenceCore&>(t).ForEachStepTween([&](TweenCore& s) { self(self, s); });
        }
    };
    for (auto& t : tweens_) {
        if (t) {
            visit(visit, *t);
        }
    }
    // Looked up again by id, since an earlier callback may have ended this one. The returned count
    // still includes it.
    for (uint64_t id : ids) {
        if (TweenCore* t = Find(id)) {
            End(*t, complete);
        }
    }
    needsCompact_ = needsCompact_ || !ids.empty();
    return static_cast<int>(ids.size());
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) {
        return 0;
    }
    return KillWhere(
        [target](const TweenCore& t) { return t.hasTarget && SameObject(t.target, target); },
        complete);
}

int TweenManager::KillById(int userId, bool complete) {
    return KillWhere([userId](const TweenCore& t) { return t.userId == userId; }, complete);
}

void TweenManager::KillAll(bool complete) {
    // Steps end with their sequences.
    KillWhere([](const TweenCore& t) { return t.parent == nullptr; }, complete);
}

// Paused tweens and those still in their delay count too; only killed ones are skipped, along with
// their steps.
bool TweenManager::IsTweening(const Object* target) const {
    if (!target) {
        return false;
    }
    auto visit = [&](auto& self, const TweenCore& t) -> bool {
        if (t.killed) {
            return false;
        }
        if (t.hasTarget && SameObject(t.target, target)) {
            return true;
        }
        bool found = false;
        if (t.isSequence) {
            static_cast<const SequenceCore&>(t).ForEachStepTween(
                [&](const TweenCore& s) { found = found || self(self, s); });
        }
        return found;
    };
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return t && visit(visit, *t); });
}

size_t TweenManager::count() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                             [](const auto& t) { return t && !t->killed; }));
}

// Must run before the core is destroyed: byId_ holds plain pointers, to the steps as well.
void TweenManager::Forget(TweenCore& core) {
    byId_.erase(core.id);
    if (core.isSequence) {
        static_cast<SequenceCore&>(core).ForEachStepTween([&](TweenCore& s) { Forget(s); });
    }
}

void TweenManager::Compact() {
    if (!needsCompact_) {
        return;
    }
    needsCompact_ = false;
    // The next slot to fill, so survivors keep their order: live, null, killed, live ends as two
    // entries, the last one moved from index 3 to 1.
    size_t keep = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        auto& t = tweens_[i];
        if (!t) {
            continue;  // adopted by a sequence
        }
        if (t->killed) {
            Forget(*t);
            t.reset();
            continue;
        }
        if (keep != i) {
            tweens_[keep] = std::move(t);
        }
        ++keep;
    }
    tweens_.resize(keep);
}

}  // namespace eng
