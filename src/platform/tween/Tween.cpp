/*
 * Turns calls on a tween handle into reads and writes of the core that the manager holds under the
 * handle's id. The core is looked up anew for each call, so on an ended tween the getters give
 * zeros and the setters just return the handle. Settings written here are picked up by the
 * manager's per-frame pass, ending goes through TweenManager::End, and awaiting leaves a wake
 * token in the core.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

namespace eng {

using detail::TweenCore;

namespace {

// The core for a timing change, or null (logged) when a sequence owns its timing.
TweenCore* Timing(TweenCore* c, const char* what) {
    if (c && c->parent) {
        Log::Warn("Tween.{} on a tween inside a sequence; the sequence sets its timing", what);
        return nullptr;
    }
    return c;
}

}  // namespace

// Id 0 (a default handle), no current manager and a killed core all give null. Don't keep the
// pointer: a later pass may free the core.
TweenCore* Tween::core() const {
    TweenManager* m = id_ ? TweenManager::TryCurrent() : nullptr;
    return m ? m->Find(id_) : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* c = core()) {
        if (c->isSequence) {
            Log::Warn("Tween.SetEase on a sequence; it plays in linear time");
        } else {
            c->ease = ease;
        }
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* c = Timing(core(), "SetDelay")) {
        // The test is false for NaN too, so NaN and negative delays become 0.
        c->delay = seconds > 0.0f ? seconds : 0.0f;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* c = Timing(core(), "SetLoops")) {
        // Any negative count becomes -1 (endless) and 0 becomes 1: -5 gives -1, 3 stays 3.
        c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto* c = core()) {
        c->relative = relative;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool independentOfTimeScale) {
    if (auto* c = Timing(core(), "SetUpdate")) {
        c->independent = independentOfTimeScale;
    }
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (auto* c = core()) {
        // Kept apart from the Ref so that TargetGone can tell a tween without a target from one
        // whose target was destroyed.
        c->hasTarget = target != nullptr;
        c->target = Ref<Object>(const_cast<Object*>(target));
    }
    return *this;
}

Tween& Tween::SetId(int id) {
    if (auto* c = core()) {
        c->userId = id;
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> f) {
    if (auto* c = core()) {
        c->Calls().onStart = std::move(f);
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> f) {
    if (auto* c = core()) {
        // Must be read before f is moved from; the per-frame pass tests this flag instead of
        // following the calls pointer.
        c->hasOnUpdate = static_cast<bool>(f);
        c->Calls().onUpdate = std::move(f);
    }
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> f) {
    if (auto* c = core()) {
        c->Calls().onStepComplete = std::move(f);
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> f) {
    if (auto* c = core()) {
        c->Calls().onComplete = std::move(f);
    }
    return *this;
}

Tween& Tween::OnKill(std::function<void()> f) {
    if (auto* c = core()) {
        c->Calls().onKill = std::move(f);
    }
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto* c = core()) {
        TweenManager::Current().End(*c, complete);
    }
}

void Tween::Pause() {
    if (auto* c = Timing(core(), "Pause")) {
        c->paused = true;
    }
}

void Tween::Play() {
    if (auto* c = Timing(core(), "Play")) {
        c->paused = false;
    }
}

bool Tween::IsActive() const {
    return core() != nullptr;
}

bool Tween::IsPlaying() const {
    auto* c = core();
    return c && !c->paused;
}

float Tween::Duration() const {
    auto* c = core();
    return c ? c->duration : 0.0f;
}

float Tween::Elapsed() const {
    auto* c = core();
    return c ? c->loopTime : 0.0f;
}

int Tween::CompletedLoops() const {
    auto* c = core();
    return c ? c->completedLoops : 0;
}

// Returning false resumes the routine at once: when the tween has ended, or when the scheduler
// gives no token.
bool Tween::await_suspend(std::coroutine_handle<> h) const {
    TweenCore* c = core();
    if (!c) {
        return false;
    }
    RoutineWakeToken token = RoutineScheduler::SuspendRunning(h, "a tween");
    if (!token) {
        return false;
    }
    c->Calls().waiters.push_back(token);
    return true;
}

}  // namespace eng
