// The running crowd, one frame at a time (release build, headless, one core):
//
// BM_CrowdRunAndSteer        N members running and steering under a finger
//                            that sweeps sideways (movement, animators, the
//                            members' trigger colliders in the physics step).
// BM_CrowdThroughModule      N members running and steering through a module
//                            with 10 obstacles swept by tweens, 30 neutrals in
//                            three groups and two pads. The members are
//                            invulnerable (as in the air), so the obstacles'
//                            stay callbacks run every step without killing
//                            anyone, and the module travels with the crowd so
//                            every frame is alike. The neutrals stand beside
//                            the lanes: their animators, colliders and join
//                            triggers cost what they cost while waiting.
//                            The second argument 1 builds the soldiers on the
//                            full model instead of the light template.
// BM_SpawnNeutrals           150 neutral soldiers instantiated and started, as
//                            a level build does, with the light template, and
//                            the same soldier on the full model for comparison.
//
// Counters: "members"; the per-member cost is the slope between two sizes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "battle/EndgameController.h"
#include "crowd/AlliesController.h"
#include "crowd/AlliesMovement.h"
#include "crowd/AllyStatus.h"
#include "game/GameLayers.h"
#include "game/Utilities.h"
#include "platform/core/Engine.h"
#include "platform/core/SystemRegistry.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/tween/Tweens.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Moves the module along with the crowd, so the crowd stays inside it.
class Conveyor : public eng::Component {
    ENG_COMPONENT(Conveyor)
  public:
    void Update() override {
        eng::Vec3 p = transform().localPosition();
        p.z += Utilities::CROWDS_STANDARD_MOVING_SPEED * eng::Time::deltaTime();
        transform().SetLocalPosition(p);
    }
};

// A neutral on the full model: the light template's components and colliders
// on prefabs/Soldier, for the before-and-after of the template.
eng::GameObject* FullNeutral() {
    static const char* kText = R"({
      "prefab": "prefabs/Soldier", "name": "Full Neutral",
      "components": [{"type": "AllyStatus"}, {"type": "AllyTroopAnimator"}, {"type": "AllyJumping"},
                     {"type": "CharactersDeathFX", "deathFX": "prefab:prefabs/fx/DeathFX"}],
      "children": [
        {"name": "StandardCollider", "tag": "NeutralStandardCollider", "layer": "Soldier",
         "components": [{"type": "CapsuleCollider", "isTrigger": true, "center": [0, 1, 0], "radius": 0.45},
                        {"type": "AllyCollidingHandler", "bloodFx": "prefab:prefabs/fx/Blood"}]},
        {"name": "JoinTrigger", "layer": "SoldierJoin",
         "components": [{"type": "SphereCollider", "isTrigger": true, "center": [0, 1, 0], "radius": 0.75},
                        {"type": "AlliesGathering"}]}]})";
    eng::PrefabResult r =
        eng::PrefabLoader::LoadText(kText, "FullNeutral.json", eng::Engine::Current().templates());
    return r.root;
}

class CrowdBench {
  public:
    CrowdBench(int members, bool module, bool fullModel = false) {
        eng::InstallRegisteredSystems(engine_, eng::SystemFlags{true});
        input_ = eng::InputSystem::Current();
        eng::Physics::IgnoreLayerTriggerPairs(GameLayers::ALLY, GameLayers::ALLY);
        eng::Physics::SetLayerCollisionMask(GameLayers::SOLDIER_JOIN, 1u << GameLayers::ALLY);
        eng::GameObject* master = eng::GameObject::Create("GameMaster");
        endgame_ = master->AddComponent<EndgameController>();
        eng::GameObject* crowdObject = eng::GameObject::Create("Crowd");
        crowd_ = crowdObject->AddComponent<AlliesController>();
        auto* movement = crowdObject->AddComponent<AlliesMovement>();
        movement->endgameController = endgame_;
        crowd_->allyMaterial = eng::Material::Find("Ally");
        eng::GameObject* neutral =
            fullModel ? FullNeutral() : eng::Prefabs::Get("prefabs/NeutralSoldier");
        // A packed block 13 wide, rows of 14, one unit apart (as a gathered crowd stands).
        for (int i = 0; i < members; ++i) {
            eng::Vec3 at(-6.5f + static_cast<float>(i % 14), 0.0f,
                         -static_cast<float>(i / 14) * 1.0f);
            eng::GameObject* m =
                eng::Instantiate(*neutral, at, eng::Quat(1, 0, 0, 0), &crowdObject->transform());
            m->transform().GetChild(2)->gameObject().SetActive(false);
            m->GetComponent<AllyStatus>()->invulnerable = true;
        }
        crowd_->UpdateAllCrowdData();
        if (module) {
            BuildModule(*neutral);
        }
        engine_.Step(kDt);
        endgame_->currentState = EndgameStates::Ready4Play;
        input_->PointerDown({270.0f, 700.0f});
        for (int i = 0; i < 30; ++i) {
            Frame();
        }
    }

    void Frame() {
        // A finger sweeping 120 pixels either way once a second.
        float x = 270.0f + 120.0f * std::sin(static_cast<float>(frame_) * kDt * 6.2831853f);
        input_->PointerMove({x, 700.0f});
        engine_.Step(kDt);
        ++frame_;
    }
    size_t members() const { return crowd_->AlliesCrowd().size(); }
    // How far the front has run: proof that the frames moved the crowd.
    float front() const { return crowd_->TopChar() ? crowd_->TopChar()->position().z : 0.0f; }

  private:
    void BuildModule(eng::GameObject& neutral) {
        eng::GameObject* module = eng::GameObject::Create("Module");
        module->AddComponent<Conveyor>();
        // Ten obstacles over the crowd's block, swept across the track by tweens.
        for (int i = 0; i < 10; ++i) {
            eng::GameObject* root = eng::GameObject::Create("Obstacle", &module->transform());
            root->transform().SetLocalPosition({-6.0f, 0.0f, 4.0f - 2.0f * static_cast<float>(i)});
            eng::GameObject* blade = eng::GameObject::Create("Blade", &root->transform());
            blade->SetTag(Utilities::OBSTACLE_STANDARD_COLLIDER_TAG);
            auto* box = blade->AddComponent<eng::BoxCollider>();
            box->isTrigger = true;
            box->size = {1.5f, 2.0f, 0.6f};
            box->center = {0.0f, 1.0f, 0.0f};
            eng::DOLocalMoveX(root->transform(), 6.0f, 1.0f + 0.1f * static_cast<float>(i))
                .SetLoops(-1, eng::LoopType::Yoyo);
        }
        // Two pads under the block.
        for (int i = 0; i < 2; ++i) {
            eng::GameObject* pad = eng::GameObject::Create("Pad", &module->transform());
            pad->transform().SetLocalPosition({0.0f, 0.0f, -3.0f - 6.0f * static_cast<float>(i)});
            auto* box = pad->AddComponent<eng::BoxCollider>();
            box->isTrigger = true;
            box->size = {14.0f, 0.4f, 2.0f};
        }
        // Thirty neutrals in three groups beside the lanes.
        for (int i = 0; i < 30; ++i) {
            int group = i / 10;
            float side = group == 1 ? 1.0f : -1.0f;
            eng::Vec3 at(side * (10.0f + static_cast<float>(i % 2) * 1.1f), 0.0f,
                         static_cast<float>(group) * 8.0f + static_cast<float>(i % 10 / 2) * 1.1f);
            eng::Instantiate(neutral, at, eng::Quat(1, 0, 0, 0), &module->transform());
        }
    }

    eng::Engine engine_;
    eng::InputSystem* input_ = nullptr;
    EndgameController* endgame_ = nullptr;
    AlliesController* crowd_ = nullptr;
    int frame_ = 0;
};

void BM_CrowdRunAndSteer(benchmark::State& state) {
    CrowdBench bench(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        bench.Frame();
    }
    state.counters["members"] = static_cast<double>(bench.members());
    state.counters["front"] = bench.front();
}
BENCHMARK(BM_CrowdRunAndSteer)->Arg(150)->Unit(benchmark::kMicrosecond);

void BM_CrowdThroughModule(benchmark::State& state) {
    CrowdBench bench(static_cast<int>(state.range(0)), true, state.range(1) != 0);
    for (auto _ : state) {
        bench.Frame();
    }
    state.counters["members"] = static_cast<double>(bench.members());
    state.counters["front"] = bench.front();
    state.SetLabel(state.range(1) != 0 ? "full model" : "light template");
}
BENCHMARK(BM_CrowdThroughModule)
    ->Args({50, 0})
    ->Args({100, 0})
    ->Args({200, 0})
    ->Args({400, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_SpawnNeutrals(benchmark::State& state) {
    eng::Engine engine;
    eng::InstallRegisteredSystems(engine, eng::SystemFlags{true});
    eng::GameObject* tmpl =
        state.range(0) == 0 ? eng::Prefabs::Get("prefabs/NeutralSoldier") : FullNeutral();
    size_t objects = 0;
    for (auto _ : state) {
        eng::GameObject* group = eng::GameObject::Create("Neutrals");
        for (int i = 0; i < 150; ++i) {
            eng::Instantiate(
                *tmpl,
                eng::Vec3(static_cast<float>(i % 12), 0.0f, static_cast<float>(i / 12) * 3.0f),
                eng::Quat(1, 0, 0, 0), &group->transform());
        }
        engine.Step(kDt);  // their Start
        objects = engine.scene().objectCount();
        state.PauseTiming();
        eng::Destroy(group);
        engine.Step(kDt);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.SetLabel(state.range(0) == 0 ? "light template" : "full model");
}
BENCHMARK(BM_SpawnNeutrals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
