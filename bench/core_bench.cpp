// Engine core costs: one frame of a busy scene (whole, and each part alone)
// beside a plain loop doing the same arithmetic, the bare Update dispatch,
// destroying many objects, tag and component lookups, Instantiate of a
// 30-object template, one preference write.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/storage/PrefStore.h"
#include "platform/tween/Tweens.h"

using namespace eng;

namespace {

struct Work {
    float a = 1.0f, b = 0.5f, c = 0.25f;
};

inline void Crunch(Work& w, float dt) {
    w.a = w.a * 0.999f + dt;
    w.b = w.b * 0.998f + w.a * dt;
    w.c = w.c * 0.997f + w.b * dt;
}

class Busy : public Component {
    ENG_COMPONENT(Busy)
  public:
    Work w;
    void Update() override { Crunch(w, Time::deltaTime()); }
};

class Waiter : public Component {
    ENG_COMPONENT(Waiter)
  public:
    Routine Wait() { co_await Seconds(1e6f); }
};

// What a frame carries; the full frame has all three, the variants one each so
// the cost of every part shows on its own.
enum FrameLoad : int64_t { kComponents = 1, kTweens = 2, kRoutines = 4, kAll = 7 };

// 1,000 objects; with kComponents three updating components each, with kTweens
// 500 endless yoyo moves, with kRoutines 500 routines waiting a long time.
void RunFrameBench(benchmark::State& state, int64_t load) {
    Engine engine;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("O");
        if (load & kComponents) {
            go->AddComponent<Busy>();
            go->AddComponent<Busy>();
            go->AddComponent<Busy>();
        }
        objects.push_back(go);
    }
    for (int i = 0; i < 500; ++i) {
        if (load & kTweens) {
            DOMoveX(objects[static_cast<size_t>(i)]->transform(), 10.0f, 2.0f)
                .SetLoops(-1, LoopType::Yoyo);
        }
        if (load & kRoutines) {
            auto* w = objects[static_cast<size_t>(500 + i)]->AddComponent<Waiter>();
            w->StartRoutine(w->Wait());
        }
    }
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
    }
    state.counters["objects"] = 1000;
}

void BM_EngineFrame(benchmark::State& state) {
    RunFrameBench(state, kAll);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_EngineFrameParts(benchmark::State& state) {
    RunFrameBench(state, state.range(0));
}
// 0: objects only (the frame's fixed bookkeeping), 1: components, 2: tweens, 4: routines.
BENCHMARK(BM_EngineFrameParts)
    ->ArgName("load")
    ->Arg(0)
    ->Arg(kComponents)
    ->Arg(kTweens)
    ->Arg(kRoutines)
    ->Unit(benchmark::kMicrosecond);

// Only the dispatch: 3,000 components whose Update does next to nothing.
class Tick : public Component {
    ENG_COMPONENT(Tick)
  public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

void BM_UpdateDispatch(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("O");
        for (int k = 0; k < 3; ++k) {
            go->AddComponent<Tick>();
        }
    }
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) {
        engine.scene().RunUpdate();
    }
    state.counters["per_component_ns"] = benchmark::Counter(
        3000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Unit(benchmark::kMicrosecond);

// Destroys the oldest N of 5,000 root objects (each with a child) in one frame.
// Linear in N: no list is shifted once per destroyed object.
void BM_DestroyMany(benchmark::State& state) {
    Engine engine;
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<GameObject*> objects;
    for (auto _ : state) {
        state.PauseTiming();
        while (engine.scene().objectCount() < 10000) {
            GameObject* go = GameObject::Create("O");
            GameObject::Create("Child", &go->transform());
            objects.push_back(go);
        }
        state.ResumeTiming();
        for (size_t i = 0; i < n; ++i) {
            Destroy(objects[i]);
        }
        engine.Step(1.0f / 60.0f);
        state.PauseTiming();
        objects.erase(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(n));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_DestroyMany)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// FindWithTag among 5,000 objects, the tagged ones made last.
void BM_FindWithTag(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 5000; ++i) {
        GameObject::Create("O")->SetTag(i < 4990 ? "Untagged" : "Player");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindWithTag("Player"));
    }
}
BENCHMARK(BM_FindWithTag);

// GetComponent of an abstract base and of an exact class, fourth of five components.
class Part : public Component {
  public:
    virtual int Kind() const = 0;
};
class Wheel final : public Part {
    ENG_COMPONENT(Wheel)
  public:
    int Kind() const override { return 1; }
};

void BM_GetComponent(benchmark::State& state) {
    Engine engine;
    GameObject* go = GameObject::Create("Car");
    go->AddComponent<Tick>();
    go->AddComponent<Busy>();
    go->AddComponent<Wheel>();
    go->AddComponent<Tick>();
    const bool base = state.range(0) != 0;
    for (auto _ : state) {
        if (base) {
            benchmark::DoNotOptimize(go->GetComponent<Part>());
        } else {
            benchmark::DoNotOptimize(go->GetComponent<Wheel>());
        }
    }
}
BENCHMARK(BM_GetComponent)->ArgName("base")->Arg(0)->Arg(1);

// The same arithmetic on plain arrays: 3,000 crunches and 500 position lerps.
void BM_PlainLoop(benchmark::State& state) {
    std::vector<Work> work(3000);
    std::vector<float> pos(500, 0.0f);
    std::vector<float> t(500, 0.0f);
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        for (auto& w : work) {
            Crunch(w, dt);
        }
        for (size_t i = 0; i < pos.size(); ++i) {
            t[i] += dt;
            float p = t[i] / 2.0f;
            pos[i] = 10.0f * (1.0f - (1.0f - p) * (1.0f - p));
        }
        benchmark::DoNotOptimize(work.data());
        benchmark::DoNotOptimize(pos.data());
    }
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);

void BM_Instantiate30(benchmark::State& state) {
    Engine engine;
    GameObject* root = engine.templates().CreateObject("Soldier");
    std::vector<Transform*> parts{&root->transform()};
    for (int i = 1; i < 30; ++i) {
        GameObject* part =
            engine.templates().CreateObject("Part", parts[static_cast<size_t>(i / 3)]);
        part->AddComponent<Busy>();
        parts.push_back(&part->transform());
    }
    std::vector<GameObject*> made;
    for (auto _ : state) {
        made.push_back(Instantiate(*root, Vec3(1, 0, 2), kIdentity));
        if (made.size() == 256) {
            state.PauseTiming();
            for (GameObject* go : made) {
                Destroy(go);
            }
            made.clear();
            engine.Step(0.0f);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Instantiate30)->Unit(benchmark::kMicrosecond);

void BM_PrefWrite(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "siegerun-bench-prefs";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        PrefStore store((dir / "prefs.db").string());
        int i = 0;
        for (auto _ : state) {
            store.SetInt("Current_Coin_Player", ++i);
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefWrite)->Unit(benchmark::kMicrosecond);

// Prints the frame beside the plain loop as a ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.benchmark_name() == "BM_EngineFrame") {
                frame_ = r.GetAdjustedRealTime();
            } else if (r.benchmark_name() == "BM_PlainLoop") {
                plain_ = r.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (frame_ > 0 && plain_ > 0) {
            std::printf("engine frame %.1f us, plain loop %.1f us, ratio %.2fx\n", frame_, plain_,
                        frame_ / plain_);
        }
    }

  private:
    double frame_ = 0, plain_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    eng::Log::SetLevel(eng::Log::Level::Warn);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
