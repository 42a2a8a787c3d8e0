// The crowd's content: the soldier templates keep the structure the code
// relies on, stay light, and the crowd and effect prefabs load and fit.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CrowdFixture.h"
#include "battle/AllyTroopAnimator.h"
#include "battle/HeadHolderSlot.h"
#include "battle/HeroAnimator.h"
#include "battle/HeroEquipment.h"
#include "crowd/AlliesGathering.h"
#include "crowd/AllyCollidingHandler.h"
#include "crowd/AllyJumping.h"
#include "crowd/CharactersDeathFX.h"
#include "game/SoldierModel.h"
#include "game/Utilities.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/animation/Animator.h"
#include "platform/render/particles/ParticleSystem.h"

namespace {

using eng::GameObject;
using eng::Transform;

size_t Objects(const Transform& t) {
    size_t n = 1;
    for (const Transform* c : t.children()) {
        n += Objects(*c);
    }
    return n;
}

// "path: Type Type ..." for every object, depth first; materials of renderers
// are left out (the light model dresses the side's parts differently).
void Outline(const Transform& t, const std::string& path, std::vector<std::string>& out) {
    std::string line = path + ":";
    for (const auto& c : t.gameObject().components()) {
        line += std::string(" ") + c->TypeName();
    }
    const eng::Vec3 p = t.localPosition();
    line += " @" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
    out.push_back(line);
    for (const Transform* c : t.children()) {
        Outline(*c, path + "/" + c->gameObject().name, out);
    }
}

class SoldierTemplates : public test::CrowdFixture {};

// The light model is the full model without the parts only the boss and the
// enemies use; everything else, down to positions, is the same.
TEST_F(SoldierTemplates, TheLightModelIsTheFullModelWithoutTheBossParts) {
    GameObject* full = eng::Prefabs::Get("prefabs/Soldier");
    GameObject* light = eng::Prefabs::Get("prefabs/SoldierLight");
    ASSERT_NE(full, nullptr);
    ASSERT_NE(light, nullptr);
    std::vector<std::string> want, got;
    Outline(full->transform(), "", want);
    Outline(light->transform(), "", got);
    const std::vector<std::string> dropped = {
        "/Model/Head/HeadHolderSlot", "/Model/GunHolder/FirePointRocket", "/Model/SecondPistol/"};
    std::vector<std::string> expected;
    for (const std::string& line : want) {
        bool drop = false;
        for (const std::string& d : dropped) {
            drop = drop || line.rfind(d, 0) == 0;
        }
        if (line.rfind("/Model/SecondPistol:", 0) == 0) {
            // The bone stays, without its mesh.
            expected.push_back("/Model/SecondPistol: Transform" + line.substr(line.find(" @")));
        } else if (!drop) {
            expected.push_back(line);
        }
    }
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], expected[i]);
    }
    // The limbs keep their child indices; the gun holder is child 2.
    const Transform& model = *light->transform().GetChild(0);
    EXPECT_EQ(model.GetChild(SoldierModel::kGunHolderChild)->gameObject().name, "GunHolder");
    EXPECT_EQ(model.GetChild(SoldierModel::kSecondPistolChild)->gameObject().name, "SecondPistol");
    EXPECT_EQ(model.GetChild(4)->gameObject().name, "ArmL");
    EXPECT_EQ(model.GetChild(7)->gameObject().name, "LegR");
}

// Root with the status, the animator, the jump and the death effect; child 0
// the model; child 1 the standard collider with the hazard handler; the
// neutral's child 2 its join trigger.
TEST_F(SoldierTemplates, SoldiersHaveTheStructureTheCrowdCodeReadsAndStayLight) {
    struct Case {
        const char* prefab;
        bool hero;
        size_t maxObjects;
    };
    // The hero alone also carries every outfit on its head slot (27 small models).
    const Case cases[] = {{"prefabs/NeutralSoldier", false, 21}, {"prefabs/MainPlayer", true, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        GameObject* s = eng::Prefabs::Get(c.prefab);
        ASSERT_NE(s, nullptr);
        EXPECT_LE(Objects(s->transform()), c.maxObjects);
        EXPECT_NE(s->GetComponent<AllyStatus>(), nullptr);
        EXPECT_NE(s->GetComponent<AllyJumping>(), nullptr);
        auto* death = s->GetComponent<CharactersDeathFX>();
        ASSERT_NE(death, nullptr);
        for (const auto* m : {&death->neutralChar1, &death->neutralChar2, &death->alliedChar1,
                              &death->alliedChar2, &death->enemyChar1, &death->enemyChar2}) {
            EXPECT_NE(*m, nullptr);
        }
        ASSERT_NE(death->deathFX, nullptr);
        const Transform& model = *s->transform().GetChild(0);
        ASSERT_NE(model.gameObject().GetComponent<eng::Animator>(), nullptr);
        EXPECT_EQ(model.gameObject().GetComponent<eng::Animator>()->controllerName,
                  c.hero ? "Hero" : "Soldier");

        const GameObject& body = s->transform().GetChild(1)->gameObject();
        EXPECT_EQ(body.tag(), Utilities::NEUTRAL_STANDARD_COLLIDER_TAG);
        EXPECT_EQ(body.layer(), GameLayers::ALLY);
        auto* capsule = body.GetComponent<eng::CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_TRUE(capsule->isTrigger);
        auto* handler = body.GetComponent<AllyCollidingHandler>();
        ASSERT_NE(handler, nullptr);
        EXPECT_NE(handler->bloodFx, nullptr);
        EXPECT_NE(handler->destructionFX, nullptr);

        const auto* side = model.GetChild(SoldierModel::kBodyChild)
                               ->gameObject()
                               .GetComponent<eng::MeshRenderer>()
                               ->sharedMaterial();
        if (c.hero) {
            EXPECT_EQ(std::string(s->name).rfind("Main Player", 0), 0u);
            EXPECT_NE(s->GetComponent<HeroAnimator>(), nullptr);
            auto* equipment = s->GetComponent<HeroEquipment>();
            ASSERT_NE(equipment, nullptr);
            ASSERT_NE(equipment->skill, nullptr);
            EXPECT_EQ(equipment->skill->gameObject().name, "HeadHolderSlot");
            EXPECT_EQ(s->transform().childCount(), 2u) << "the hero joins no one";
            EXPECT_EQ(side, eng::Material::Find("Ally").get());
        } else {
            EXPECT_NE(s->GetComponent<AllyTroopAnimator>(), nullptr);
            ASSERT_EQ(s->transform().childCount(), 3u);
            const GameObject& join = s->transform().GetChild(2)->gameObject();
            EXPECT_EQ(join.layer(), GameLayers::SOLDIER_JOIN);
            auto* sphere = join.GetComponent<eng::SphereCollider>();
            ASSERT_NE(sphere, nullptr);
            EXPECT_TRUE(sphere->isTrigger);
            auto* gathering = join.GetComponent<AlliesGathering>();
            ASSERT_NE(gathering, nullptr);
            EXPECT_EQ(gathering->allyMat, eng::Material::Find("Ally"));
            ASSERT_NE(side, nullptr);
            EXPECT_EQ(side, eng::Material::Find("Neutral").get());
            // Grey-white: bright and without a hue.
            EXPECT_GT(side->color.r, 0.8f);
            EXPECT_NEAR(side->color.r, side->color.b, 0.05f);
        }
    }
}

// The crowd prefab: the controller's object holds only soldiers; the dead
// container and the speed effect live beside it. A hero starts in it.
TEST_F(SoldierTemplates, TheCrowdPrefabStartsWithItsHeroAndKeepsEverythingElseOutside) {
    GameObject* tmpl = eng::Prefabs::Get("prefabs/Crowd");
    ASSERT_NE(tmpl, nullptr);
    GameObject* rig = eng::Instantiate(*tmpl);
    Frames(1);
    auto* controller = rig->GetComponentInChildren<AlliesController>();
    auto* moving = rig->GetComponentInChildren<AlliesMovement>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(moving, controller->GetComponent<AlliesMovement>());
    ASSERT_EQ(controller->AlliesCrowd().size(), 1u);
    EXPECT_EQ(controller->CenterChar(), controller->AlliesCrowd()[0].get());
    ASSERT_NE(controller->deadCharsContainer, nullptr);
    ASSERT_NE(moving->speedWarpFX, nullptr);
    EXPECT_FALSE(controller->deadCharsContainer->transform().IsChildOf(controller->transform()));
    EXPECT_FALSE(moving->speedWarpFX->transform().IsChildOf(controller->transform()));
    EXPECT_FALSE(moving->speedWarpFX->activeSelf()) << "shown only during a boost";
    EXPECT_NE(controller->heroTemplate, nullptr);
    EXPECT_EQ(controller->allyMaterial, eng::Material::Find("Ally"));
}

// Effects a player notices but short: every particle is gone within 1.5 s.
TEST_F(SoldierTemplates, EffectsAreShort) {
    for (const char* fx : {"prefabs/fx/DeathFX", "prefabs/fx/Blood", "prefabs/fx/Destruction"}) {
        SCOPED_TRACE(fx);
        GameObject* tmpl = eng::Prefabs::Get(fx);
        ASSERT_NE(tmpl, nullptr);
        auto systems = tmpl->GetComponentsInChildren<eng::ParticleSystem>(true);
        ASSERT_FALSE(systems.empty());
        int particles = 0;
        for (const eng::ParticleSystem* ps : systems) {
            EXPECT_FALSE(ps->looping);
            EXPECT_LE(ps->startLifetime.max + ps->duration, 1.6f);
            for (const eng::ParticleBurst& b : ps->bursts) {
                particles += b.count;
            }
        }
        EXPECT_GE(particles, 10) << "a splash, not a puff";
    }
    // The death effect's root and first child take the side's two materials.
    GameObject* death = eng::Prefabs::Get("prefabs/fx/DeathFX");
    EXPECT_NE(death->GetComponent<eng::ParticleSystem>(), nullptr);
    EXPECT_NE(death->transform().GetChild(0)->gameObject().GetComponent<eng::ParticleSystem>(),
              nullptr);
    // The theme colours the destruction effect's root and fourth child.
    GameObject* smash = eng::Prefabs::Get("prefabs/fx/Destruction");
    ASSERT_GE(smash->transform().childCount(), 4u);
    EXPECT_NE(smash->transform().GetChild(3)->gameObject().GetComponent<eng::ParticleSystem>(),
              nullptr);
}

}  // namespace
