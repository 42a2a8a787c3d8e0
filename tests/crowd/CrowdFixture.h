#pragma once
// A headless engine with the platform systems (physics, input, UI), a game
// master object with the end-of-level state and the blood limiter, and the
// crowd: an object with AlliesController and AlliesMovement, a dead container,
// the soldier templates of assets/prefabs, and the soldier layer rules the
// game scene uses. The state is Ready4Play after Begin().

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "battle/CharacterAnimator.h"
#include "battle/EndgameController.h"
#include "crowd/AlliesController.h"
#include "crowd/AlliesMovement.h"
#include "crowd/AllyStatus.h"
#include "crowd/BloodFXDelayer.h"
#include "game/GameLayers.h"
#include "platform/core/Engine.h"
#include "platform/core/SystemRegistry.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/prefab/PrefabLoader.h"
#include "sdk/PrefsUtil.h"

namespace test {

class CrowdFixture : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr float kW = 540.0f, kH = 960.0f;

    TempDir dir;
    eng::Engine engine{Config(dir)};
    eng::InputSystem* input = nullptr;
    eng::GameObject* master = nullptr;
    EndgameController* endgame = nullptr;
    BloodFXDelayer* blood = nullptr;
    eng::GameObject* crowdObject = nullptr;
    AlliesController* crowd = nullptr;
    AlliesMovement* movement = nullptr;
    eng::GameObject* dead = nullptr;

    static eng::EngineConfig Config(const TempDir& d) {
        eng::EngineConfig c;
        c.dataDir = d.str();
        return c;
    }

    CrowdFixture() {
        eng::InstallRegisteredSystems(engine, eng::SystemFlags{true});
        input = eng::InputSystem::Current();
        // Soldiers' standard colliders ignore each other; join triggers meet only them.
        eng::Physics::IgnoreLayerTriggerPairs(GameLayers::ALLY, GameLayers::ALLY);
        eng::Physics::SetLayerCollisionMask(GameLayers::SOLDIER_JOIN, 1u << GameLayers::ALLY);
        master = eng::GameObject::Create("GameMaster");
        endgame = master->AddComponent<EndgameController>();
        blood = master->AddComponent<BloodFXDelayer>();
        crowdObject = eng::GameObject::Create("Crowd");
        crowd = crowdObject->AddComponent<AlliesController>();
        movement = crowdObject->AddComponent<AlliesMovement>();
        movement->endgameController = endgame;
        dead = eng::GameObject::Create("DeadChars");
        crowd->deadCharsContainer = dead;
        crowd->heroTemplate = eng::Prefabs::Get("prefabs/MainPlayer");
        crowd->allyMaterial = eng::Material::Find("Ally");
    }

    // One frame to start everything, then the run state.
    void Begin(EndgameStates state = EndgameStates::Ready4Play) {
        engine.Step(kDt);
        endgame->currentState = state;
    }

    eng::GameObject* Spawn(const char* prefab, eng::Vec3 at, eng::Transform* parent = nullptr) {
        eng::GameObject* tmpl = eng::Prefabs::Get(prefab);
        EXPECT_NE(tmpl, nullptr) << prefab;
        return eng::Instantiate(*tmpl, at, eng::Quat(1, 0, 0, 0), parent);
    }
    // A crowd member (a neutral soldier that has joined) at `at`.
    eng::GameObject* Member(eng::Vec3 at) {
        eng::GameObject* m = Spawn("prefabs/NeutralSoldier", at, &crowdObject->transform());
        m->transform().GetChild(2)->gameObject().SetActive(false);  // its join trigger
        return m;
    }
    eng::GameObject* Neutral(eng::Vec3 at) { return Spawn("prefabs/NeutralSoldier", at); }
    // Members at the given spots, then the crowd's data recomputed.
    std::vector<eng::GameObject*> Members(const std::vector<eng::Vec3>& at) {
        std::vector<eng::GameObject*> out;
        for (const eng::Vec3& p : at) {
            out.push_back(Member(p));
        }
        crowd->UpdateAllCrowdData();
        return out;
    }

    // Pointer actions in top-left pixels; the frame follows separately.
    void Down(float x, float y = 700.0f) { input->PointerDown({x, y}); }
    void Move(float x, float y = 700.0f) { input->PointerMove({x, y}); }
    void Up(float x, float y = 700.0f) { input->PointerUp({x, y}); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Step(kDt);
        }
    }

    static float X(const eng::GameObject* go) { return go->transform().position().x; }
    static float Z(const eng::GameObject* go) { return go->transform().position().z; }
    static AnimationStates State(const eng::GameObject* soldier) {
        const auto* anim = soldier->GetComponent<CharacterAnimator>();
        return anim ? anim->currentState : AnimationStates::None;
    }
    // Live objects whose name starts with `name` (copies are "<name>(Clone)").
    size_t Count(const std::string& name) {
        size_t n = 0;
        engine.scene().ForEachObject([&](eng::GameObject& go) {
            if (!go.pendingDestroy && go.activeInHierarchy() && go.name.rfind(name, 0) == 0) {
                ++n;
            }
        });
        return n;
    }
};

}  // namespace test
