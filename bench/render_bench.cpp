// One rendered frame of a crowd of primitive soldiers (seven parts over four
// meshes and four shared materials), on the real window backend. Needs a
// display: run under `xvfb-run -a` on machines without one. Reports draw calls
// per frame, which must stay flat as the crowd grows and when every soldier
// wears its own instance colour (second argument 1).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/core/Engine.h"
#include "platform/core/SystemRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawBatches.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"

namespace {

using namespace eng;

MeshRenderer* AddPart(Transform* parent, PrimitiveType mesh,
                      const std::shared_ptr<Material>& material, Vec3 position, Vec3 scale) {
    GameObject* go = GameObject::Create("Part", parent);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(material);
    return r;
}

// With `coloured`, every soldier's team parts take a colour of their own (a
// palette change or a hit flash per soldier).
Transform* BuildCrowd(int count, bool coloured = false) {
    auto team = Material::Create("Team", ColorFromHex("#3d7be0"));
    auto skin = Material::Create("Skin", ColorFromHex("#f0c8a0"));
    auto gear = Material::Create("Gear", ColorFromHex("#6b6b6b"));
    auto gold = Material::Create("Gold", ColorFromHex("#f2c230"));
    GameObject* crowd = GameObject::Create("Crowd");
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
        GameObject* s = GameObject::Create("Soldier", &crowd->transform());
        s->transform().SetLocalPosition({(static_cast<float>(i % side) - side / 2.0f) * 0.9f, 0,
                                         static_cast<float>(i / side) * 0.9f});
        Transform* t = &s->transform();
        MeshRenderer* body =
            AddPart(t, PrimitiveType::Capsule, team, {0, 0.75f, 0}, {0.5f, 0.38f, 0.4f});
        AddPart(t, PrimitiveType::Sphere, skin, {0, 1.3f, 0}, Vec3(0.42f));
        MeshRenderer* helmet =
            AddPart(t, PrimitiveType::Sphere, team, {0, 1.42f, 0}, {0.46f, 0.25f, 0.46f});
        if (coloured) {
            float hue = static_cast<float>(i % 12) / 12.0f;
            Color c(0.5f + 0.5f * std::cos(6.2832f * hue),
                    0.5f + 0.5f * std::cos(6.2832f * (hue - 0.33f)),
                    0.5f + 0.5f * std::cos(6.2832f * (hue - 0.67f)), 1.0f);
            body->SetInstanceColor(c);
            helmet->SetInstanceColor(c);
        }
        AddPart(t, PrimitiveType::Cube, gear, {-0.12f, 0.18f, 0}, {0.16f, 0.36f, 0.18f});
        AddPart(t, PrimitiveType::Cube, gear, {0.12f, 0.18f, 0}, {0.16f, 0.36f, 0.18f});
        AddPart(t, PrimitiveType::Cube, gear, {0.28f, 0.85f, 0.25f}, {0.08f, 0.1f, 0.5f});
        AddPart(t, PrimitiveType::Cylinder, gold, {0, 0.95f, -0.22f}, {0.3f, 0.15f, 0.3f});
    }
    return &crowd->transform();
}

void BM_RenderCrowdFrame(benchmark::State& state) {
    std::unique_ptr<Backend> backend = MakeSdlBackend();
    if (!backend) {
        state.SkipWithError("no display; run under xvfb-run -a");
        return;
    }
    {
        Engine engine;
        if (!backend->Start(engine, BackendOptions{540, 960, "render bench"})) {
            state.SkipWithError("the window backend did not start");
            return;
        }
        InstallRegisteredSystems(engine, SystemFlags{false});
        GameObject::Create("Look")->AddComponent<RenderSettings>()->fog = true;
        GameObject* sun = GameObject::Create("Sun");
        sun->transform().SetEulerAngles({48, -40, 0});
        sun->AddComponent<Light>();
        GameObject* cam = GameObject::Create("Camera");
        cam->transform().SetPositionAndRotation({0, 36, -24}, Euler(50, 0, 0));
        cam->AddComponent<Camera>();
        Transform* crowd = BuildCrowd(static_cast<int>(state.range(0)), state.range(1) != 0);
        auto* renderer = engine.GetSystem<GlRenderer>();
        engine.Step(1.0f / 60.0f);  // uploads
        renderer->Finish();
        float z = 0.0f;
        double stepSeconds = 0.0;
        for (auto _ : state) {
            // The crowd moves every frame, as in a run: every world matrix is rebuilt.
            z += 0.01f;
            crowd->SetLocalPosition({0, 0, z});
            auto t0 = std::chrono::steady_clock::now();
            engine.Step(1.0f / 60.0f);
            auto t1 = std::chrono::steady_clock::now();
            renderer->Finish();  // no swap: the window's frame pacing stays out of the figure
            stepSeconds += std::chrono::duration<double>(t1 - t0).count();
        }
        // Engine.Step alone: update, gathering, batching and submitting (a software
        // rasteriser also draws most of the frame inside it).
        state.counters["step_ms"] =
            benchmark::Counter(stepSeconds * 1000.0 / static_cast<double>(state.iterations()));
        const RenderStats& s = renderer->stats();
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["batches"] = s.meshBatches;
        state.counters["instances"] = s.meshInstances;
    }
}

// The engine's own share of a frame, without a GPU: gathering the renderers,
// grouping them into instanced batches and ordering them.
void BM_BatchCrowd(benchmark::State& state) {
    Engine engine;
    auto* world = engine.AddSystem(std::make_unique<RenderWorld>());
    Transform* crowd = BuildCrowd(static_cast<int>(state.range(0)), state.range(1) != 0);
    float z = 0.0f;
    size_t batches = 0;
    for (auto _ : state) {
        z += 0.01f;
        crowd->SetLocalPosition({0, 0, z});
        auto b = BuildDrawBatches(GatherMeshDraws(*world));
        SortForDrawing(b, Vec3(0, 14, -14));
        batches = b.size();
        benchmark::DoNotOptimize(b.data());
    }
    state.counters["batches"] = static_cast<double>(batches);
}

// World-space UI bars project their corners through the main camera every
// frame: 600 bars, four corners each, with the camera moving once a frame.
void BM_ProjectBarCorners(benchmark::State& state) {
    Engine engine;
    engine.SetScreenSize(540, 960);
    engine.AddSystem(std::make_unique<RenderWorld>());
    GameObject* camObject = GameObject::Create("Camera");
    camObject->transform().SetPositionAndRotation({0, 36, -24}, Euler(50, 0, 0));
    auto* cam = camObject->AddComponent<Camera>();
    std::vector<Vec3> corners;
    for (int i = 0; i < 600; ++i) {
        Vec3 head(static_cast<float>(i % 25) - 12.0f, 2.0f, static_cast<float>(i / 25));
        for (Vec3 d :
             {Vec3(-0.4f, 0, 0), Vec3(0.4f, 0, 0), Vec3(0.4f, 0.1f, 0), Vec3(-0.4f, 0.1f, 0)}) {
            corners.push_back(head + d);
        }
    }
    float z = 0.0f;
    for (auto _ : state) {
        z += 0.01f;
        camObject->transform().SetPosition({0, 36, -24 + z});
        Vec3 sum(0.0f);
        for (const Vec3& p : corners) {
            sum += cam->WorldToScreenPoint(p);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["points"] = static_cast<double>(corners.size());
}

BENCHMARK(BM_BatchCrowd)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({3000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderCrowdFrame)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({3000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectBarCorners)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
