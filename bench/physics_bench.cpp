// One physics step with 500 capsule triggers moved by code among 300 static
// boxes: our engine (sync, step, pair bookkeeping, callbacks) beside raw
// Bullet doing the same detection and Enter/Stay/Exit bookkeeping.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr int kMovers = 500;
constexpr int kBoxesX = 20;
constexpr int kBoxesZ = 15;
constexpr float kSpacing = 3.0f;
constexpr float kBoxSize = 1.5f;
constexpr float kFieldX = kBoxesX * kSpacing;
constexpr float kFieldZ = kBoxesZ * kSpacing;
constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.8f;
constexpr float kSpeed = 0.15f;  // per step, along z

struct Start {
    float x, z;
};

std::vector<Start> Starts() {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> x(0.0f, kFieldX), z(0.0f, kFieldZ);
    std::vector<Start> out(kMovers);
    for (Start& s : out) {
        s.x = x(rng);
        s.z = z(rng);
    }
    return out;
}

float MoverZ(const Start& s, int step) {
    return std::fmod(s.z + kSpeed * step, kFieldZ);
}

// Counts trigger callbacks, as a game component would receive them.
class Counter : public eng::Component {
    ENG_COMPONENT(Counter)
  public:
    int64_t* calls = nullptr;
    void OnTriggerEnter(eng::Collider&) override { ++*calls; }
    void OnTriggerStay(eng::Collider&) override { ++*calls; }
    void OnTriggerExit(eng::Collider&) override { ++*calls; }
};

void BM_EnginePhysicsStep(benchmark::State& state) {
    eng::Engine engine;
    auto* world = engine.AddSystem(std::make_unique<eng::PhysicsWorld>());
    int64_t calls = 0;
    for (int i = 0; i < kBoxesX; ++i) {
        for (int k = 0; k < kBoxesZ; ++k) {
            auto* go = eng::GameObject::Create("box");
            go->transform().SetPosition(eng::Vec3(i * kSpacing + 1.5f, 0, k * kSpacing + 1.5f));
            go->AddComponent<eng::BoxCollider>()->size = eng::Vec3(kBoxSize);
            go->AddComponent<Counter>()->calls = &calls;
        }
    }
    const std::vector<Start> starts = Starts();
    std::vector<eng::Transform*> movers;
    for (const Start& s : starts) {
        auto* go = eng::GameObject::Create("soldier");
        go->transform().SetPosition(eng::Vec3(s.x, 0, s.z));
        auto* cap = go->AddComponent<eng::CapsuleCollider>();
        cap->radius = kRadius;
        cap->height = kHeight;
        cap->isTrigger = true;
        go->AddComponent<Counter>()->calls = &calls;
        movers.push_back(&go->transform());
    }
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (size_t i = 0; i < movers.size(); ++i) {
            movers[i]->SetPosition(eng::Vec3(starts[i].x, 0, MoverZ(starts[i], step)));
        }
        world->FixedStep(0.02f);
    }
    state.counters["callbacks/step"] =
        benchmark::Counter(static_cast<double>(calls) / std::max(step, 1));
}

class RawDispatcher final : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    // Triggers meet everything; static boxes never meet each other.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return a->getUserIndex() == 1 || b->getUserIndex() == 1;
    }
};

void BM_RawBulletStep(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    RawDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setForceUpdateAllAabbs(false);
    btBoxShape boxShape(btVector3(kBoxSize, kBoxSize, kBoxSize) * 0.5f);
    std::vector<std::unique_ptr<btCollisionObject>> boxes;
    for (int i = 0; i < kBoxesX; ++i) {
        for (int k = 0; k < kBoxesZ; ++k) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&boxShape);
            o->setWorldTransform(
                btTransform(btQuaternion::getIdentity(),
                            btVector3(i * kSpacing + 1.5f, 0, k * kSpacing + 1.5f)));
            o->setUserIndex(0);
            o->setUserIndex2(static_cast<int>(boxes.size()));
            world.addCollisionObject(
                o.get(), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            o->forceActivationState(ISLAND_SLEEPING);
            boxes.push_back(std::move(o));
        }
    }
    const std::vector<Start> starts = Starts();
    std::vector<std::unique_ptr<btCapsuleShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> movers;
    for (const Start& s : starts) {
        shapes.push_back(std::make_unique<btCapsuleShape>(kRadius, kHeight - 2 * kRadius));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(s.x, 0, s.z)));
        o->setUserIndex(1);
        o->setUserIndex2(1000 + static_cast<int>(movers.size()));
        world.addCollisionObject(o.get(), btBroadphaseProxy::SensorTrigger,
                                 btBroadphaseProxy::AllFilter);
        o->forceActivationState(ISLAND_SLEEPING);
        movers.push_back(std::move(o));
    }
    std::vector<uint64_t> previous, current;
    int64_t events = 0;
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (size_t i = 0; i < movers.size(); ++i) {
            movers[i]->setWorldTransform(btTransform(
                btQuaternion::getIdentity(), btVector3(starts[i].x, 0, MoverZ(starts[i], step))));
            world.updateSingleAabb(movers[i].get());
        }
        world.stepSimulation(0.02f, 0, 0.02f);
        current.clear();
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
            for (int p = 0; p < man->getNumContacts(); ++p) {
                if (man->getContactPoint(p).getDistance() <= 0) {
                    uint64_t a = static_cast<uint32_t>(man->getBody0()->getUserIndex2());
                    uint64_t b = static_cast<uint32_t>(man->getBody1()->getUserIndex2());
                    current.push_back(a < b ? (a << 32 | b) : (b << 32 | a));
                    break;
                }
            }
        }
        std::sort(current.begin(), current.end());
        // Enter + Stay go to both sides, Exit too: two calls per pair event.
        std::vector<uint64_t> ended;
        std::set_difference(previous.begin(), previous.end(), current.begin(), current.end(),
                            std::back_inserter(ended));
        events += 2 * static_cast<int64_t>(current.size() + ended.size());
        previous.swap(current);
    }
    state.counters["callbacks/step"] =
        benchmark::Counter(static_cast<double>(events) / std::max(step, 1));
}

BENCHMARK(BM_EnginePhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletStep)->Unit(benchmark::kMicrosecond);

// Prints the two step times and their ratio after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // With --benchmark_repetitions the medians speak for the runs.
    auto pick = [&](const std::string& name) {
        auto median = reporter.times.find(name + "_median");
        return median != reporter.times.end() ? median : reporter.times.find(name);
    };
    auto ours = pick("BM_EnginePhysicsStep");
    auto raw = pick("BM_RawBulletStep");
    if (ours != reporter.times.end() && raw != reporter.times.end() && raw->second > 0) {
        std::printf(
            "physics step, 500 capsule triggers among 300 boxes: engine %.1f us, "
            "raw Bullet %.1f us, ratio %.2f\n",
            ours->second, raw->second, ours->second / raw->second);
    }
    benchmark::Shutdown();
    return 0;
}
