// UI costs of a frame: 600 world-space health bars over moving units (a
// battle), and a headless frame of the showcase scene (the UI share of it).
// Both run without a GPU: the bars bench has the UI build its draw list as
// for a window, the showcase frame runs the way tests and the bot do.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SystemRegistry.h"
#include "platform/input/Input.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace eng;

constexpr float kFrame = 1.0f / 60.0f;

struct Bars {
    std::vector<Transform*> units;
    std::vector<Vec3> places;
    std::vector<UiImage*> fills;
};

// A unit with a bar over its head: a world-space canvas (a dark back and a
// green fill that shows the unit's health).
Bars BuildBars(int count) {
    Bars out;
    int side = 30;
    for (int i = 0; i < count; ++i) {
        GameObject* unit = GameObject::Create("Unit");
        unit->transform().SetPosition(
            {(static_cast<float>(i % side) - side / 2.0f) * 0.9f, 0.0f, (i / side) * 0.9f});
        GameObject* bar = GameObject::Create("HpBar", &unit->transform());
        bar->transform().SetLocalPosition({0.0f, 2.2f, 0.0f});
        bar->transform().SetLocalScale(Vec3(0.01f));
        bar->AddComponent<RectTransform>()->sizeDelta = Vec2(100, 14);
        bar->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
        GameObject* back = CreateUiObject("Back", &bar->transform());
        back->GetComponent<RectTransform>()->StretchToParent();
        back->AddComponent<UiImage>()->color = Color(0.05f, 0.07f, 0.14f, 1.0f);
        GameObject* fill = CreateUiObject("Fill", &bar->transform());
        auto* rt = fill->GetComponent<RectTransform>();
        rt->StretchToParent();
        rt->sizeDelta = Vec2(-4, -4);
        auto* image = fill->AddComponent<UiImage>();
        image->color = Color(0.3f, 0.85f, 0.4f, 1.0f);
        image->type = ImageType::Filled;
        image->fillMethod = FillMethod::Horizontal;
        out.units.push_back(&unit->transform());
        out.places.push_back(unit->transform().position());
        out.fills.push_back(image);
    }
    return out;
}

// Every unit moves every frame and a few take damage, as in a melee.
void BM_WorldSpaceBars(benchmark::State& state) {
    Engine engine;
    engine.AddSystem(std::make_unique<RenderWorld>());
    auto* ui = engine.AddSystem(std::make_unique<UiSystem>());
    engine.AddSystem(std::make_unique<InputSystem>());
    GameObject* cam = GameObject::Create("Camera");
    cam->transform().SetPositionAndRotation({0, 18, -14}, Euler(45, 0, 0));
    cam->AddComponent<Camera>();
    Bars bars = BuildBars(static_cast<int>(state.range(0)));
    engine.Step(kFrame);
    size_t frame = 0;
    size_t vertices = 0;
    double stepSeconds = 0.0;
    for (auto _ : state) {
        ++frame;
        // Back and forth about their places, so the scene is the same however long it runs.
        for (size_t i = 0; i < bars.units.size(); ++i) {
            float sway = 0.5f * std::sin(static_cast<float>(frame + i) * 0.05f);
            bars.units[i]->SetPosition(bars.places[i] + Vec3(sway * 0.3f, 0.0f, sway));
        }
        // One unit in twenty is hit this frame.
        for (size_t i = frame % 20; i < bars.fills.size(); i += 20) {
            float& f = bars.fills[i]->fillAmount;
            f = f > 0.05f ? f - 0.05f : 1.0f;
        }
        auto t0 = std::chrono::steady_clock::now();
        engine.Step(kFrame);
        stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        vertices = ui->drawList().vertices.size();
    }
    state.counters["bars"] = static_cast<double>(bars.units.size());
    state.counters["ui_vertices"] = static_cast<double>(vertices);
    state.counters["us_per_bar"] = benchmark::Counter(
        stepSeconds * 1e6 / static_cast<double>(state.iterations() * bars.units.size()));
}

// Wall time spent between two marks placed around the UI system in the frame.
struct UiClock {
    using clock = std::chrono::steady_clock;
    clock::time_point start;
    double seconds = 0.0;
};

struct Mark : EngineSystem {
    UiClock* clock;
    bool begin;
    int at;
    Mark(UiClock* c, bool b, int o) : clock(c), begin(b), at(o) {}
    void Tick() {
        auto now = UiClock::clock::now();
        if (begin) {
            clock->start = now;
        } else {
            clock->seconds += std::chrono::duration<double>(now - clock->start).count();
        }
    }
    void BeginFrame() override { Tick(); }
    void Render() override { Tick(); }
    int order() const override { return at; }
};

// The showcase scene, headless (tests, the bot): the whole frame, and the UI
// system's share of it (its BeginFrame and Render).
void BM_HeadlessShowcaseFrame(benchmark::State& state) {
    Engine engine;
    InstallRegisteredSystems(engine, SystemFlags{true});
    UiClock ui;
    int uiOrder = UiSystem().order();
    engine.AddSystem(std::make_unique<Mark>(&ui, true, uiOrder - 1));
    engine.AddSystem(std::make_unique<Mark>(&ui, false, uiOrder + 1));
    std::string error;
    if (!LoadSceneFile(Resources::AssetsDir() + "/scenes/showcase.json", engine.scene(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.Run(10, kFrame);
    ui.seconds = 0.0;
    for (auto _ : state) {
        engine.Step(kFrame);
    }
    state.counters["ui_us"] =
        benchmark::Counter(ui.seconds * 1e6 / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_WorldSpaceBars)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessShowcaseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
