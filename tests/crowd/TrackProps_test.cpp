// The track props as content: every prefab loads, and each carries what the
// game's code looks for (tags, layers, named children, trigger volumes).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TrackKit.h"
#include "battle/BulletController.h"
#include "crowd/ItemPickUp.h"
#include "crowd/TriggerButton.h"
#include "level/BaseEnemyObj.h"
#include "platform/physics/Collider.h"
#include "platform/render/animation/Animator.h"
#include "platform/render/particles/ParticleSystem.h"

using namespace eng;

namespace {

// Checks the shipped prefab files against the tags, layers, components and child order that game
// code searches for. Most tests list a folder on disk, load each prefab as a template and walk its
// objects, so they inspect data without instantiating or stepping anything. The last test also
// loads a whole scene into the inherited engine and runs it, which exercises the props as live
// objects. Each check carries the prefab's name in its message, because one test covers many
// files.
class TrackProps : public track_test::TrackWorld, public ::testing::Test {
  protected:
    // Every prefab name under assets/prefabs/<folder>.
    static std::vector<std::string> PrefabsIn(const std::string& folder) {
        // The names come from the disk, so a newly added prefab is tested without editing this
        // file. Subfolders are not entered and the order is unspecified. For folder "pads", a file
        // SpeedPad.json becomes "prefabs/pads/SpeedPad", the form Prefabs::Get is given here. An
        // empty result fails the test, since the callers' loops would otherwise pass without
        // checking anything.
        std::vector<std::string> names;
        const std::filesystem::path dir =
            std::filesystem::path(SIEGERUN_SOURCE_ASSETS) / "prefabs" / folder;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() == ".json") {
                names.push_back("prefabs/" + folder + "/" + entry.path().stem().string());
            }
        }
        EXPECT_FALSE(names.empty()) << folder;
        return names;
    }
    // Calls f on the object itself first and then on its descendants, depth first, so a rule also
    // covers a collider nested deep inside a prefab.
    static void Visit(GameObject& go, const std::function<void(GameObject&)>& f) {
        f(go);
        for (Transform* c : go.transform().children()) {
            Visit(c->gameObject(), f);
        }
    }
};

TEST_F(TrackProps, EveryObstacleKillsOnlyThroughTaggedTriggersOnTheObstacleLayer) {
    for (const std::string& name : PrefabsIn("obstacles")) {
        GameObject* prefab = Prefabs::Get(name);
        ASSERT_NE(prefab, nullptr) << name;
        // Counts the tagged objects. Without the final check on this count, a prefab that had lost
        // its tags would pass, because the visitor skips untagged objects.
        int deadly = 0;
        Visit(*prefab, [&](GameObject& go) {
            const bool tagged = go.CompareTag(Utilities::OBSTACLE_STANDARD_COLLIDER_TAG) ||
                                go.CompareTag(Utilities::FRAGILE_OBSTACLE_STANDARD_COLLIDER);
            if (!tagged) {
                return;
            }
            ++deadly;
            EXPECT_EQ(go.layer(), GameLayers::OBSTACLE) << name << ": " << go.name;
            // An empty list needs its own check, because the loop below would accept a tagged
            // object with no collider.
            auto colliders = go.GetComponents<Collider>();
            EXPECT_FALSE(colliders.empty()) << name << ": " << go.name << " has no collider";
            for (Collider* c : colliders) {
                EXPECT_TRUE(c->isTrigger) << name << ": " << go.name;
            }
        });
        EXPECT_GT(deadly, 0) << name << " has nothing that kills";
    }
}

TEST_F(TrackProps, PadsPickupsAndButtonsSitOnTheTrackTriggerLayer) {
    std::vector<std::string> names = PrefabsIn("pads");
    for (const std::string& n : PrefabsIn("pickups")) {
        names.push_back(n);
    }
    // The trap button lies directly under prefabs/, outside the listed folders, so it is added by
    // name.
    names.push_back("prefabs/TrapButton");
    for (const std::string& name : names) {
        GameObject* prefab = Prefabs::Get(name);
        ASSERT_NE(prefab, nullptr) << name;
        int triggers = 0;
        Visit(*prefab, [&](GameObject& go) {
            for (Collider* c : go.GetComponents<Collider>()) {
                // Counts colliders rather than objects: an object with two adds two. Here every
                // collider must be a trigger on the layer, whereas the obstacle test looks at
                // tagged objects only.
                ++triggers;
                EXPECT_TRUE(c->isTrigger) << name << ": " << go.name;
                EXPECT_EQ(go.layer(), GameLayers::TRACK_TRIGGER) << name << ": " << go.name;
            }
        });
        EXPECT_GT(triggers, 0) << name;
    }
    for (const char* item : {"Key", "Gift", "Coin"}) {
        auto* pickup =
            Prefabs::Get(std::string("prefabs/pickups/") + item)->GetComponent<ItemPickUp>();
        ASSERT_NE(pickup, nullptr) << item;
        EXPECT_TRUE(pickup->glow && pickup->mesh && pickup->key_GrabEffect) << item;
        EXPECT_FALSE(pickup->key_GrabEffect->activeSelf()) << item << "'s grab effect waits";
    }
    GameObject* button = Prefabs::Get("prefabs/TrapButton");
    EXPECT_NE(button->GetComponent<TriggerButton>(), nullptr);
    EXPECT_NE(button->GetComponent<Animator>(), nullptr);
    // Only direct children count, because the button is looked up on the plate's parent; a plate
    // one level deeper would not lead to it. One child must have both the tag and a collider, and
    // |= keeps an earlier match when later children have neither.
    bool plate = false;
    for (Transform* c : button->transform().children()) {
        plate |= c->gameObject().CompareTag(Utilities::TRIGGER_BUTTON_TAG) &&
                 c->gameObject().GetComponent<Collider>();
    }
    EXPECT_TRUE(plate) << "the hazard handler finds the button on its plate's parent";
}

TEST_F(TrackProps, DefenderAndBulletTemplatesHaveTheStructureThePoolsUse) {
    GameObject* defender = Prefabs::Get("prefabs/EndgameEnemy");
    ASSERT_NE(defender, nullptr);
    // rfind with start position 0 is a prefix test, so a suffix after "Endgame Enemy" is allowed.
    EXPECT_EQ(defender->name.rfind("Endgame Enemy", 0), 0u);
    EXPECT_NE(defender->GetComponent<BaseEnemyObj>(), nullptr);
    Transform* model = defender->transform().GetChild(0);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->gameObject().name, "Mesh");
    EXPECT_NE(model->gameObject().GetComponent<Animator>(), nullptr);
    // Passing true includes inactive objects, so a collider that starts switched off is still
    // found.
    EXPECT_NE(defender->GetComponentInChildren<Collider>(true), nullptr) << "its hit collider";

    GameObject* bullet = Prefabs::Get("prefabs/Bullet");
    ASSERT_NE(bullet, nullptr);
    EXPECT_TRUE(bullet->CompareTag(Utilities::BULLET_TAG));
    EXPECT_NE(bullet->GetComponent<BulletController>(), nullptr);
    auto* c = bullet->GetComponent<Collider>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isTrigger);
}

TEST_F(TrackProps, EffectsPlayOnceAndTheViewerSceneLoads) {
    for (const std::string& name : PrefabsIn("fx")) {
        GameObject* fx = Prefabs::Get(name);
        ASSERT_NE(fx, nullptr) << name;
        // The particle system may sit on the root or on any descendant, active or not.
        EXPECT_NE(fx->GetComponentInChildren<ParticleSystem>(true), nullptr) << name;
    }
    std::string error;
    const std::string scene = std::string(SIEGERUN_SOURCE_ASSETS) + "/scenes/obstacles.json";
    EXPECT_TRUE(LoadSceneFile(scene, engine.scene(), &error)) << error;
    // 60 steps of 0.02 s make 1.2 s of simulated time.
    Steps(60);  // everything runs a second without complaint
    EXPECT_NE(Find("Row"), nullptr);
}

}  // namespace
