#pragma once
// Internals of a sequence; game code uses the Sequence handle (Sequence.h).
//
// Positions are seconds since the first loop began; kBefore means the sequence
// has not reached its start yet. A move within one loop is cut at every step
// boundary and callback time it crosses; each piece visits the steps in the
// order of their start time (insertion order for equal times), backwards when
// the sequence plays backwards. So a step that begins where the previous one
// ends reads its start values after that one has reached its end.

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/TweenCore.h"

namespace eng::detail {

struct SequenceCore final : TweenCore {
    static constexpr double kBefore = -1.0;

    struct Step {
        double start = 0.0;
        double span = 0.0;                 // the tween's whole length, every loop
        std::unique_ptr<TweenCore> tween;  // null: a callback
        std::function<void()> callback;
        double local = kBefore;  // where the tween was last put; kBefore: never reached
    };

    SequenceCore();

    // Building (before the first frame it runs).
    void AddTween(double at, std::unique_ptr<TweenCore> child);
    void AddCallback(double at, std::function<void()> f);

    // One loop's length is `duration`; the whole sequence spans this (infinite when endless).
    double Span() const;
    // Moves the sequence from `from` to `to`, putting every step it crosses in
    // place; with `callbacks`, the steps' and the sequence's loop callbacks fire.
    void MoveTo(double from, double to, bool callbacks);
    // Where Complete() leaves it: the end of the last loop, or of the current one when endless.
    double EndPosition() const;
    // Stops one of its steps (Kill on the step's handle, DOKill of its target).
    void EndStep(TweenCore& child, bool complete);

    template <class F>
    void ForEachStepTween(const F& f) const {
        for (const Step& s : steps) {
            if (s.tween) {
                f(*s.tween);
            }
        }
    }

    std::vector<Step> steps;
    double lastInsert = 0.0;    // where Join places the next tween
    double position = kBefore;  // a sequence that runs on its own keeps its place here

  private:
    long long LoopAt(double t) const;
    bool Backwards(long long loop) const;
    double PosIn(double t, long long loop) const;
    double LoopBegin(long long loop) const;
    double LoopEnd(long long loop) const;
    void Sort();
    void Pass(double a, double b, bool callbacks);
    void Sweep(double a, double b, bool callbacks);
    void Rewind();
    void Put(Step& step, double to, bool callbacks);

    bool sorted_ = true;
};

}  // namespace eng::detail
