// Tween and routine costs on their own: a frame with 500 running transform
// tweens (one axis, endless yoyo), one with 500 waiting routines, and one with
// 100 looping four-step sequences.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"

using namespace eng;

namespace {

class Waiter : public Component {
    ENG_COMPONENT(Waiter)
  public:
    // One million seconds is about 60 million steps of 1/60 s, so the routines stay suspended for
    // the whole run and the timed steps measure waiting, not resuming.
    Routine Wait() { co_await Seconds(1e6f); }
};

void BM_Tweens500(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 500; ++i) {
        GameObject* go = GameObject::Create("T");
        // A pass lasts 2 s, or 120 steps; without the endless loop the tweens would finish and
        // later iterations would time an idle engine.
        DOMoveX(go->transform(), 10.0f, 2.0f).SetLoops(-1, LoopType::Yoyo);
    }
    // One step ahead of the timed loop keeps first-frame work out of the figure.
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_Tweens500)->Unit(benchmark::kMicrosecond);

void BM_SleepingRoutines500(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 500; ++i) {
        auto* w = GameObject::Create("W")->AddComponent<Waiter>();
        w->StartRoutine(w->Wait());
    }
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_SleepingRoutines500)->Unit(benchmark::kMicrosecond);

void BM_Sequences100(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 100; ++i) {
        Transform& t = GameObject::Create("S")->transform();
        // Join runs the scale alongside the first move, so a pass takes 0.4 + 0.2 + 0.4 = 1.0 s,
        // with the empty callback due at 0.6 s.
        DOSequence()
            .Append(DOMoveY(t, 2.0f, 0.4f))
            .Join(DOScale(t, 1.5f, 0.4f))
            .AppendInterval(0.2f)
            .AppendCallback([] {})
            .Append(DOMoveY(t, 0.0f, 0.4f))
            .SetLoops(-1, LoopType::Yoyo);
    }
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_Sequences100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
