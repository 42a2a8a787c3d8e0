/*
 * Turns co_await into waits that the scheduler can resume. An awaiter marks the running entry
 * through Suspending, records what ends the wait (a time, a frame, a condition or another
 * routine's id) and enqueues it. Awaiting a Routine jumps straight into the nested body instead,
 * and its final suspend jumps back, without the scheduler. The entry's leaf follows these jumps,
 * since that is the handle resumed next.
 */
#include "platform/routine/Routine.h"

#include <string>

#include "platform/routine/RoutineScheduler.h"

namespace eng {

using detail::RoutineEntry;
using detail::WaitKind;

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) {
            h_.destroy();
        }
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) {
        h_.destroy();
    }
}

// Returning from here takes the coroutine to its final suspend, so a routine awaiting this one
// goes on as after a normal end.
void Routine::promise_type::unhandled_exception() const noexcept {
    RoutineScheduler::ReportError("a timed routine threw an exception; it ends here");
}

// The returned handle runs next. A nested routine hands over to the one awaiting it; without a
// continuation, the no-op handle returns control to RoutineScheduler::Resume, which finds the root
// done.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    std::coroutine_handle<> next = h.promise().continuation;
    if (RoutineEntry* e = detail::RunningRoutine()) {
        e->leaf = next ? next : std::coroutine_handle<>(h);
    }
    return next ? next : std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> awaiting) noexcept {
    h_.promise().continuation = awaiting;
    if (RoutineEntry* e = detail::RunningRoutine()) {
        e->leaf = h_;
    }
    return h_;
}

namespace {

// The running routine about to wait, or null (logged) outside a routine.
RoutineEntry* Suspending(std::coroutine_handle<> h, const char* what) {
    RoutineEntry* e = detail::RunningRoutine();
    if (!e || !RoutineScheduler::Current()) {
        RoutineScheduler::ReportError(std::string("co_await ") + what +
                                      " outside a started routine; not waiting");
        return nullptr;
    }
    e->leaf = h;
    // A new serial invalidates queue items and wake tokens left from earlier waits.
    ++e->waitSerial;
    return e;
}

}  // namespace

RoutineWakeToken RoutineScheduler::SuspendRunning(std::coroutine_handle<> h, const char* what) {
    RoutineEntry* e = Suspending(h, what);
    if (!e) {
        return {};
    }
    e->wait = WaitKind::Woken;
    return RoutineWakeToken{e->id, e->waitSerial};
}

bool Seconds::await_suspend(std::coroutine_handle<> h) const {
    RoutineEntry* e = Suspending(h, "Seconds");
    if (!e) {
        // False cancels the suspension: the coroutine carries on at once.
        return false;
    }
    auto* s = RoutineScheduler::Current();
    e->wait = WaitKind::Scaled;
    e->wake = s->scaledTime() + seconds;
    // Even Seconds(0) lasts until the next frame: filed in frame 7, it is ready from frame 8.
    e->readyFrame = s->frame() + 1;
    s->Enqueue(*e);
    return true;
}

bool RealSeconds::await_suspend(std::coroutine_handle<> h) const {
    RoutineEntry* e = Suspending(h, "RealSeconds");
    if (!e) {
        return false;
    }
    auto* s = RoutineScheduler::Current();
    e->wait = WaitKind::Real;
    e->wake = s->realTime() + seconds;
    e->readyFrame = s->frame() + 1;
    s->Enqueue(*e);
    return true;
}

bool NextFrame::await_suspend(std::coroutine_handle<> h) const {
    RoutineEntry* e = Suspending(h, "NextFrame");
    if (!e) {
        return false;
    }
    auto* s = RoutineScheduler::Current();
    e->wait = WaitKind::Frame;
    e->readyFrame = s->frame() + 1;
    s->Enqueue(*e);
    return true;
}

bool EndOfFrame::await_suspend(std::coroutine_handle<> h) const {
    RoutineEntry* e = Suspending(h, "EndOfFrame");
    if (!e) {
        return false;
    }
    auto* s = RoutineScheduler::Current();
    e->wait = WaitKind::EndOfFrame;
    // Filed before the end-of-frame pass, the wait ends in this frame's pass; filed by a routine
    // running inside that pass, it ends one frame later.
    e->readyFrame = s->frame() + (s->inEndOfFrame() ? 1 : 0);
    s->Enqueue(*e);
    return true;
}

bool WaitUntil::await_suspend(std::coroutine_handle<> h) {
    RoutineEntry* e = Suspending(h, "WaitUntil");
    if (!e) {
        return false;
    }
    auto* s = RoutineScheduler::Current();
    e->wait = WaitKind::Until;
    e->condition = std::move(condition);
    e->readyFrame = s->frame() + 1;
    s->Enqueue(*e);
    return true;
}

bool WaitRoutine::await_ready() const {
    auto* s = RoutineScheduler::Current();
    return !s || !s->IsRunning(handle);
}

bool WaitRoutine::await_suspend(std::coroutine_handle<> h) const {
    RoutineEntry* e = Suspending(h, "WaitRoutine");
    if (!e) {
        return false;
    }
    auto* s = RoutineScheduler::Current();
    e->wait = WaitKind::Other;
    e->waitFor = handle.id;
    // The current frame is enough here: a wait filed before Tick can end in that same Tick, if the
    // other routine is gone by then.
    e->readyFrame = s->frame();
    s->Enqueue(*e);
    return true;
}

}  // namespace eng
