#pragma once
// A headless engine with every platform system, a temporary data folder and
// the pieces the track's trigger and obstacle tests build on: soldiers with a
// standard collider, a crowd root, prefab copies and physics stepping.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TempDir.h"
#include "crowd/AlliesController.h"
#include "crowd/AlliesMovement.h"
#include "crowd/AllyJumping.h"
#include "crowd/AllyStatus.h"
#include "game/GameLayers.h"
#include "game/Utilities.h"
#include "platform/core/Engine.h"
#include "platform/core/SystemRegistry.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/PrefabLoader.h"

namespace track_test {

// Notes the tags of the colliders its object's trigger meets.
class TagProbe : public eng::Component {
    ENG_COMPONENT(TagProbe)
  public:
    std::vector<std::string> entered;
    void OnTriggerEnter(eng::Collider& other) override {
        entered.push_back(other.gameObject().tag());
    }
    bool Met(const char* tag) const {
        return std::find(entered.begin(), entered.end(), tag) != entered.end();
    }
};

inline eng::EngineConfig Config(const test::TempDir& dir) {
    eng::EngineConfig c;
    c.dataDir = dir.str();
    return c;
}

class TrackWorld {
  protected:
    static constexpr float kStep = 0.02f;  // one physics step per frame

    test::TempDir dir;
    eng::Engine engine{Config(dir)};

    TrackWorld() { eng::InstallRegisteredSystems(engine, eng::SystemFlags{true}); }

    void Steps(int n) { engine.Run(n, kStep); }

    // A copy of a prefab of assets/ at `pos`; fails the test when it does not load.
    eng::GameObject* Spawn(const std::string& prefab, const eng::Vec3& pos = eng::Vec3(0.0f)) {
        eng::GameObject* t = eng::Prefabs::Get(prefab);
        EXPECT_NE(t, nullptr) << prefab;
        return t ? eng::Instantiate(*t, pos, eng::kIdentity) : nullptr;
    }

    // A soldier root (AllyStatus, AllyJumping) with its standard collider as
    // child 0: a trigger capsule 2 tall on layer Ally, tagged as the game expects.
    eng::GameObject* Soldier(const eng::Vec3& pos, eng::Transform* crowd = nullptr,
                             const char* tag = Utilities::NEUTRAL_STANDARD_COLLIDER_TAG) {
        eng::GameObject* root = eng::GameObject::Create("Soldier", crowd);
        root->transform().SetPosition(pos);
        root->AddComponent<AllyStatus>();
        root->AddComponent<AllyJumping>();
        eng::GameObject* body = eng::GameObject::Create("StandardCollider", &root->transform());
        body->SetTag(tag);
        body->SetLayer(GameLayers::ALLY);
        auto* capsule = body->AddComponent<eng::CapsuleCollider>();
        capsule->isTrigger = true;
        capsule->center = {0.0f, 1.0f, 0.0f};
        capsule->radius = 0.45f;
        capsule->height = 2.0f;
        return root;
    }

    // The crowd's root: its children are the members.
    eng::GameObject* Crowd() {
        eng::GameObject* crowd = eng::GameObject::Create("Crowd");
        crowd->AddComponent<AlliesController>();
        crowd->AddComponent<AlliesMovement>();
        return crowd;
    }
};

}  // namespace track_test
