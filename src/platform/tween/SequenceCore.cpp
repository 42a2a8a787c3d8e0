/*
 * Plays a timeline of tweens and callbacks by moving a playhead between two positions. MoveTo
 * splits the move into loops, Pass cuts each loop's part at step boundaries, Sweep finds the steps
 * a cut touches, and Put moves one tween or, through MoveTo again, a nested sequence. Each step's
 * `local` holds where it was last put, negative until it is first reached. Callbacks can kill a
 * step or the whole sequence, so the killed flags are checked after calls before work goes on.
 * Steps must be sorted by start before a pass, which MoveTo sees to.
 */
#include "platform/tween/SequenceCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/tween/TweenManager.h"

namespace eng::detail {

namespace {

// Puts a plain tween at `to` seconds into its whole length (every loop).
// Inside a sequence, Incremental loops play as Restart.
void PutPlain(TweenCore& c, double from, double to, bool callbacks) {
    const double d = c.duration;
    const int loops = std::max(1, c.loops);
    const double span = d * loops;
    int done = loops;
    if (d > 0.0) {
        // The clamp keeps the very end inside the last loop: with d = 0.5 and two loops, to = 1.0
        // gives floor 2, clamped to k = 1, so t = 0.5 and the tween shows its end rather than the
        // start of a third loop.
        long long k =
            std::clamp<long long>(static_cast<long long>(std::floor(to / d)), 0, loops - 1);
        double t = std::clamp(to - static_cast<double>(k) * d, 0.0, d);
        float raw = static_cast<float>(t / d);
        bool backwards = c.loopType == LoopType::Yoyo && k % 2 == 1;
        c.Apply(EaseValue(c.ease, backwards ? 1.0f - raw : raw));
        c.loopTime = static_cast<float>(t);
        done = to >= span ? loops : static_cast<int>(std::floor(to / d));
    } else {
        c.Apply(1.0f);
    }
    // A silent move sets the count outright, also downwards, so a rewound tween can report its
    // loops and completion again.
    if (!callbacks) {
        c.completedLoops = done;
        return;
    }
    if (c.hasOnUpdate) {
        c.Call(&TweenCalls::onUpdate);
        if (c.killed) {
            return;
        }
    }
    // Moving backwards lowers the count and reports no completed loop.
    if (to < from) {
        c.completedLoops = done;
        return;
    }
    bool wasDone = c.completedLoops >= loops;
    // One call per loop crossed: a jump from 0.2 to 1.0 with d = 0.5 and two loops reports two
    // steps, then completion once.
    while (c.completedLoops < done) {
        ++c.completedLoops;
        if (c.Has(&TweenCalls::onStepComplete)) {
            c.Call(&TweenCalls::onStepComplete);
            if (c.killed) {
                return;
            }
        }
    }
    if (!wasDone && c.completedLoops >= loops && c.Has(&TweenCalls::onComplete)) {
        c.Call(&TweenCalls::onComplete);
    }
}

}  // namespace

SequenceCore::SequenceCore() {
    isSequence = true;
    ease = Ease::Linear;
}

// Turns the tween's delay into part of the step's start and clears it, so it is not waited for
// twice. Added at 0.4 with a delay of 0.2, a duration of 0.5 and two loops, it starts at 0.6,
// spans 1.0 and stretches the sequence to at least 1.6.
void SequenceCore::AddTween(double at, std::unique_ptr<TweenCore> child) {
    Step step;
    step.start = std::max(0.0, at + child->delay);
    child->delay = 0.0f;
    child->delayElapsed = 0.0f;
    child->loops = std::max(1, child->loops);
    step.span = static_cast<double>(child->duration) * child->loops;
    child->parent = this;
    lastInsert = at;
    duration = std::max(duration, static_cast<float>(step.start + step.span));
    step.tween = std::move(child);
    steps.push_back(std::move(step));
    sorted_ = false;
}

// Leaves lastInsert alone, so a Join after a callback still lines up with the last tween.
void SequenceCore::AddCallback(double at, std::function<void()> f) {
    Step step;
    step.start = std::max(0.0, at);
    step.callback = std::move(f);
    duration = std::max(duration, static_cast<float>(step.start));
    steps.push_back(std::move(step));
    sorted_ = false;
}

double SequenceCore::Span() const {
    if (loops < 0) {
        return std::numeric_limits<double>::infinity();
    }
    return static_cast<double>(duration) * loops;
}

// A position exactly on a loop boundary belongs to the loop that ends there.
long long SequenceCore::LoopAt(double t) const {
    const double d = duration;
    if (d <= 0.0 || t <= 0.0) {
        return 0;
    }
    // With d = 2, t = 2 gives loop 0 and t = 2.5 gives loop 1. The next loop's rewind therefore
    // waits until the playhead has really passed the boundary.
    long long k = static_cast<long long>(std::ceil(t / d)) - 1;
    if (loops >= 0) {
        k = std::min<long long>(k, loops - 1);
    }
    return std::max<long long>(k, 0);
}

bool SequenceCore::Backwards(long long loop) const {
    return loopType == LoopType::Yoyo && loop % 2 == 1;
}

// Folds overall time into one loop and mirrors it when that loop runs backwards: with d = 2, t =
// 2.5 in loop 1 is 0.5, or 1.5 under Yoyo.
double SequenceCore::PosIn(double t, long long loop) const {
    const double d = duration;
    double p = std::clamp(t - static_cast<double>(loop) * d, 0.0, d);
    return Backwards(loop) ? d - p : p;
}

double SequenceCore::LoopBegin(long long loop) const {
    return Backwards(loop) ? duration : 0.0;
}

double SequenceCore::LoopEnd(long long loop) const {
    return Backwards(loop) ? 0.0 : duration;
}

double SequenceCore::EndPosition() const {
    if (loops >= 0) {
        return Span();
    }
    // An endless sequence ends with its current loop: at position 2.5 with d = 2 that is 4. One
    // that has not moved yet counts as being in loop 0.
    double at = std::max(0.0, position);
    return static_cast<double>(LoopAt(at) + 1) * duration;
}

void SequenceCore::Sort() {
    if (!sorted_) {
        // A stable sort keeps steps with equal starts in the order they were added, which decides
        // the order of callbacks and of tweens on the same property.
        std::stable_sort(steps.begin(), steps.end(),
                         [](const Step& a, const Step& b) { return a.start < b.start; });
        sorted_ = true;
    }
}

// Restart with d = 1 from 0.5 to 2.25 plays 0.5 to 1, rewinds, plays a whole loop, rewinds and
// plays up to 0.25, completing two loops. A negative `from` means the sequence has not moved
// before, so what sits at time 0 still has to happen.
void SequenceCore::MoveTo(double from, double to, bool callbacks) {
    Sort();
    const double d = duration;
    if (d <= 0.0) {
        // Everything sits at time 0: it all happens the first time the sequence moves.
        if (from < 0.0 && to >= 0.0) {
            Pass(kBefore, 0.0, callbacks);
        }
        return;
    }
    if (to >= from) {
        long long k0 = from < 0.0 ? 0 : LoopAt(from);
        long long k1 = LoopAt(to);
        for (long long k = k0; k <= k1; ++k) {
            double a;
            if (k == k0) {
                a = from < 0.0 ? kBefore : PosIn(from, k);
            } else if (loopType == LoopType::Yoyo) {
                // Starting exactly at the turning point keeps a callback there from firing twice,
                // since Sweep leaves out the position it starts from.
                a = LoopBegin(k);
            } else {
                Rewind();
                a = kBefore;  // what sits at time 0 happens again
            }
            double b = k == k1 ? PosIn(to, k) : LoopEnd(k);
            Pass(a, b, callbacks);
            if (killed) {
                return;
            }
            // The second test catches a move that stops exactly on the loop's end; the count check
            // keeps a later move from reporting that loop again.
            bool loopDone = k < k1 || to >= static_cast<double>(k + 1) * d;
            if (loopDone && completedLoops < k + 1) {
                completedLoops = static_cast<int>(k + 1);
                if (callbacks && Has(&TweenCalls::onStepComplete)) {
                    Call(&TweenCalls::onStepComplete);
                    if (killed) {
                        return;
                    }
                }
            }
        }
    } else {
        // Only as a step of a sequence that plays backwards.
        long long k0 = LoopAt(from);
        long long k1 = LoopAt(to);
        for (long long k = k0; k >= k1; --k) {
            double a = k == k0 ? PosIn(from, k) : LoopEnd(k);
            if (k != k0 && loopType != LoopType::Yoyo) {
                Pass(kBefore, d, false);  // the state at the end of loop k
            }
            double b = k == k1 ? PosIn(to, k) : LoopBegin(k);
            Pass(a, b, callbacks);
            if (killed) {
                return;
            }
        }
        // Lowering the count lets these loops complete again when played forwards.
        completedLoops = static_cast<int>(std::floor(std::max(0.0, to) / d));
    }
}

void SequenceCore::Pass(double a, double b, bool callbacks) {
    // A long frame is cut at every step start, step end and callback time in
    // between, so what it crosses happens in the order of its time.
    const bool forward = b >= a;
    double at = a;
    for (;;) {
        double next = b;
        for (const Step& s : steps) {
            for (double x : {s.start, s.start + s.span}) {
                // Strict comparisons ensure each cut moves on, so the loop ends. With steps
                // meeting at 0.4, a pass from 0.3 to 0.9 becomes 0.3 to 0.4, then 0.4 to 0.9, and
                // the first step reaches its end before the second starts.
                if (forward ? (x > at && x < next) : (x < at && x > next)) {
                    next = x;
                }
            }
        }
        Sweep(at, next, callbacks);
        if (killed || next == b) {
            return;
        }
        at = next;
    }
}

void SequenceCore::Sweep(double a, double b, bool callbacks) {
    if (b >= a) {
        for (Step& s : steps) {
            if (b < s.start) {
                break;  // sorted by start: nothing further is reached
            }
            if (!s.tween) {
                // The start of the range is left out and its end included, so adjoining sweeps
                // fire a callback on their shared border once.
                if (callbacks && a < s.start && s.callback) {
                    s.callback();
                    if (killed) {
                        return;
                    }
                }
                continue;
            }
            double to = std::min(b - s.start, s.span);
            // A finished step already has local equal to its span and is not applied again, so it
            // does not overwrite what later steps do.
            if (s.local != to) {
                Put(s, to, callbacks);
                if (killed) {
                    return;
                }
            }
        }
        return;
    }
    // Backwards goes in reverse order, so where two steps drive the same property the earlier one
    // has the last word.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        Step& s = *it;
        if (!s.tween) {
            if (callbacks && b <= s.start && s.start < a && s.callback) {
                s.callback();
                if (killed) {
                    return;
                }
            }
            continue;
        }
        if (s.local < 0.0) {
            continue;  // never reached
        }
        double to = std::clamp(b - s.start, 0.0, s.span);
        if (s.local != to) {
            Put(s, to, callbacks);
            if (killed) {
                return;
            }
        }
    }
}

// Runs in reverse for the same reason as a backward sweep. Steps stay marked as started, so their
// start values are not read again.
void SequenceCore::Rewind() {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (it->tween && it->local > 0.0) {
            Put(*it, 0.0, false);
        }
    }
}

void SequenceCore::Put(Step& step, double to, bool callbacks) {
    TweenCore& c = *step.tween;
    double from = step.local;
    // Recorded even for a killed step, so sweeps to the same place do not keep coming back to it.
    step.local = to;
    if (c.killed) {
        return;
    }
    if (c.TargetGone()) {
        // Its target died: this step ends silently; the others go on.
        TweenManager::Current().Ended(c, false);
        return;
    }
    if (!c.startedUp) {
        c.startedUp = true;
        if (!c.isSequence) {
            c.Startup();  // start values are read now, not when the step was added
        }
        if (callbacks && c.Has(&TweenCalls::onStart)) {
            c.Call(&TweenCalls::onStart);
            if (c.killed || killed) {
                return;
            }
        }
    }
    if (!c.isSequence) {
        PutPlain(c, from, to, callbacks);
        return;
    }
    auto& inner = static_cast<SequenceCore&>(c);
    // On the first visit `from` is negative, which makes the nested sequence run its own time-0
    // steps.
    inner.MoveTo(from, to, callbacks);
    inner.loopTime = static_cast<float>(inner.PosIn(to, inner.LoopAt(to)));
    if (inner.killed || killed || !callbacks) {
        return;
    }
    if (inner.hasOnUpdate) {
        inner.Call(&TweenCalls::onUpdate);
        if (inner.killed) {
            return;
        }
    }
    // Completion needs a forward move that crosses the end, so staying at the end does not repeat
    // it, while playing back and forth again does.
    if (to >= from && to >= step.span && from < step.span && inner.Has(&TweenCalls::onComplete)) {
        inner.Call(&TweenCalls::onComplete);
    }
}

// Ends one step while the others keep their times: neither the step list nor the length changes.
// When completing, the step is first put at its end with callbacks; those may kill it, hence the
// second check before it is reported as ended.
void SequenceCore::EndStep(TweenCore& child, bool complete) {
    for (Step& s : steps) {
        if (s.tween.get() != &child) {
            continue;
        }
        if (complete && !child.killed && !child.TargetGone() && s.local < s.span) {
            Put(s, s.span, true);
        }
        if (!child.killed) {
            TweenManager::Current().Ended(child, true);
        }
        return;
    }
}

}  // namespace eng::detail
