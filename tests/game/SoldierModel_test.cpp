/*
 * Builds soldiers through SoldierModel and checks the object tree, the sharing of meshes and
 * materials, the poses and events of the animation states, and the prefab files. The fixture tests
 * share one pattern: build a soldier, step the engine at a fixed rate, then read transforms or
 * animator state back from the root's child 0. The prefab test turns the builder's description
 * into a template, fetches the prefab of the same name, and compares both trees as lists of text
 * lines. Those lines contain mesh, material and sprite pointers, so both trees must come from the
 * same process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>

#include "game/SoldierModel.h"
#include "platform/core/Engine.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/animation/Animator.h"
#include "platform/render/particles/ParticleSystem.h"

using namespace eng;

namespace {

// A 1/64 step is exact in a float, so 64 steps add up to one second without rounding error. Run
// lengths below are therefore written as 64 times the seconds.
constexpr float kDt = 1.0f / 64.0f;
// These are the state names without a weapon prefix. The pose test joins them to each prefix of a
// controller, so "Rifle_" and "Idle" become "Rifle_Idle", and a name added here must exist for
// each of those prefixes.
const char* const kPlainStates[] = {"Idle",  "Run",   "Run_New_Style", "Run_And_Shoot_Straight",
                                    "Flip",  "Dance", "ShowOff",       "Shoot1",
                                    "Shoot2"};

// Records the function names of the animation events it receives. The multiset keeps repeats, so
// count() tells how often an event fired and not merely that it did.
class EventNames : public Component, public AnimationEventReceiver {
    ENG_COMPONENT(EventNames)
  public:
    std::multiset<std::string> heard;
    void OnAnimationEvent(std::string_view functionName) override { heard.emplace(functionName); }
};

class Soldiers : public ::testing::Test {
  protected:
    Engine engine;
    // The "Collider" child is created before the model is built, yet the layout test expects the
    // model at child 0. Building must therefore put the model in front of children that are
    // already there.
    GameObject* Soldier(const SoldierOptions& options = {}) {
        GameObject* root = GameObject::Create("Soldier");
        GameObject::Create("Collider", &root->transform());
        SoldierModel::Build(&root->transform(), options);
        return root;
    }
};

TEST_F(Soldiers, ModelHasTheChildLayoutTheGameReliesOn) {
    GameObject* root = Soldier();
    Transform& model = *root->transform().GetChild(0);
    EXPECT_EQ(model.gameObject().name, "Model") << "the model is the root's child 0";
    EXPECT_NE(model.gameObject().GetComponent<Animator>(), nullptr);

    // The gun holder and the second pistol are reached by index, so the order of the model's
    // children is part of the contract. The name checks that follow catch an index that has come
    // to mean another child.
    Transform* gun = model.GetChild(SoldierModel::kGunHolderChild);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->gameObject().name, "GunHolder");
    ASSERT_NE(gun->gameObject().GetComponent<MeshFilter>(), nullptr);
    EXPECT_NE(gun->gameObject().GetComponent<MeshFilter>()->mesh, nullptr);
    // The gun's first two children each carry a particle effect as their own child 0. The pointer
    // is asserted first, because a null point would crash the lookup below it.
    for (size_t i : {0u, 1u}) {
        Transform* point = gun->GetChild(i);
        ASSERT_NE(point, nullptr);
        EXPECT_NE(point->GetChild(0)->gameObject().GetComponent<ParticleSystem>(), nullptr)
            << point->gameObject().name << " holds its effect as child 0";
    }

    Transform* second = model.GetChild(SoldierModel::kSecondPistolChild);
    EXPECT_EQ(second->gameObject().name, "SecondPistol");
    // The second pistol is built for this default soldier too but starts inactive, so it has to be
    // switched on before it shows.
    EXPECT_FALSE(second->gameObject().activeSelf());
    EXPECT_NE(second->gameObject().GetComponent<MeshFilter>(), nullptr);
    EXPECT_EQ(second->GetChild(0)->gameObject().name, "FirePoint1");

    EXPECT_NE(model.Find("Head/HeadHolderSlot"), nullptr);
    for (const char* limb : {"ArmL", "ArmR", "LegL", "LegR"}) {
        EXPECT_NE(model.Find(limb), nullptr) << limb;
    }

    engine.Run(30, kDt);
    // The muzzle looks where the gun looks, in every pose.
    Transform* muzzle = gun->GetChild(0);
    // For unit vectors a dot product above 0.999 allows an angle of about 2.5 degrees between the
    // two directions. The 30 steps before it, nearly half a second, let the animator move the gun
    // first.
    EXPECT_GT(glm::dot(muzzle->forward(), gun->forward()), 0.999f);
}

TEST_F(Soldiers, AThousandPartsShareAFewMaterialsAndMeshes) {
    std::vector<GameObject*> roots;
    // Odd indices become enemies and even ones allies, 20 of each, so both team materials appear
    // among the renderers.
    for (int i = 0; i < 40; ++i) {
        roots.push_back(Soldier({i % 2 ? SoldierTeam::Enemy : SoldierTeam::Ally, "Soldier", true}));
    }
    // Both sets hold pointers, so they count distinct objects and not equal contents. A soldier
    // that made its own copy of a material would add an entry even if the copy looked the same.
    std::set<std::pair<const Mesh*, const Material*>> batches;
    std::set<const Material*> materials;
    for (GameObject* root : roots) {
        for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
            const Mesh* mesh = r->GetComponent<MeshFilter>()->mesh.get();
            batches.insert({mesh, r->sharedMaterial()});
            materials.insert(r->sharedMaterial());
        }
    }
    EXPECT_LE(batches.size(), 6u);
    EXPECT_EQ(materials.size(), 4u) << "ally, enemy, skin, gun";
    EXPECT_TRUE(materials.count(SoldierModel::TeamMaterial(SoldierTeam::Ally).get()));
    EXPECT_TRUE(materials.count(SoldierModel::TeamMaterial(SoldierTeam::Enemy).get()));
}

// Plays the nine plain states under each weapon prefix of three controllers and compares the poses
// as vectors of numbers. Within one prefix the nine poses must differ from one another, and across
// prefixes the idle poses must differ as well.
TEST_F(Soldiers, EveryStateNamePlaysAPose) {
    struct Case {
        const char* controller;
        std::vector<std::string> prefixes;
    };
    const Case cases[] = {
        {"Soldier", {""}},
        {"Hero", {"", "Rifle_", "AUG_"}},
        {"Boss", {"", "Dual_Pistol_", "Rifle_", "Nova_", "Gatling_", "Bazooka_", "Canon_"}},
    };
    for (const Case& c : cases) {
        GameObject* root = Soldier({SoldierTeam::Enemy, c.controller, false});
        Transform& model = *root->transform().GetChild(0);
        auto* anim = model.gameObject().GetComponent<Animator>();
        engine.Step(kDt);
        // Each state starts from the same 0.3 and runs one step before it is read, so a difference
        // comes from the clip and not from the moment of sampling. The lambda returns a value, so
        // it has to use EXPECT; a failing ASSERT returns nothing and would not compile here.
        auto posed = [&](const std::string& state) {
            anim->Play(state, -1, 0.3f);
            engine.Step(kDt);
            EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, state);
            std::vector<float> pose;
            for (Transform* t : {&model, model.Find("Body"), model.Find("ArmL"), model.Find("ArmR"),
                                 model.Find("LegL"), model.Find("LegR"), model.Find("GunHolder")}) {
                Quat q = t->localRotation();
                Vec3 p = t->localPosition();
                for (float v : {q.x, q.y, q.z, q.w, p.x, p.y, p.z}) {
                    // Values are rounded to hundredths, so 0.123 and 0.124 both become 12 and tiny
                    // differences do not count as another pose. Seven transforms with seven
                    // numbers each give 49 entries per pose. A rounded -0 compares equal to 0.
                    pose.push_back(std::round(v * 100.0f));
                }
            }
            return pose;
        };
        std::set<std::vector<float>> idles;
        for (const std::string& prefix : c.prefixes) {
            std::set<std::vector<float>> distinct;
            for (const char* plain : kPlainStates) {
                ASSERT_TRUE(anim->HasState(0, prefix + plain))
                    << c.controller << " " << prefix + plain;
                // insert() reports false when an equal pose is already in the set, which names the
                // very state that duplicates an earlier one. The size check after the loop can
                // only confirm the total of nine.
                EXPECT_TRUE(distinct.insert(posed(prefix + plain)).second)
                    << prefix + plain << " looks like another state";
            }
            EXPECT_EQ(distinct.size(), std::size(kPlainStates)) << c.controller << " " << prefix;
            idles.insert(posed(prefix + "Idle"));
        }
        EXPECT_EQ(idles.size(), c.prefixes.size())
            << c.controller << ": each gun is held its own way";
        // The soldier is removed before the next controller's turn, so the following steps do not
        // go on animating it.
        Destroy(root);
    }
}

TEST_F(Soldiers, ShootingClipsSendTheirFiringEvents) {
    struct Case {
        const char* controller;
        const char* state;
        std::vector<const char*> expected;
    };
    const Case cases[] = {
        {"Soldier", "Shoot1", {"PlayPistolFX"}},
        {"Soldier", "Shoot2", {"PlayGunSound", "PlayRifleGunFX"}},
        {"Soldier", "Run_And_Shoot_Straight", {"PlayPistolFX"}},
        {"Hero", "Rifle_Shoot1", {"PlayGunSound"}},
        {"Hero", "AUG_Shoot1", {"PlayGunSound"}},
        {"Boss", "Dual_Pistol_Shoot1", {"PlayDualHandGun1", "PlayDualHandGun2"}},
        {"Boss", "Rifle_Shoot1", {"PlayRifleGunFX"}},
        {"Boss", "Nova_Shoot1", {"PlayShotGunFX"}},
        {"Boss", "Gatling_Shoot1", {"PlayMachineGunFX"}},
        {"Boss", "Bazooka_Shoot2", {"PlayRocketFX"}},
        {"Boss", "Canon_Shoot2", {"PlayCanonGunFX"}},
    };
    for (const Case& c : cases) {
        GameObject* root = Soldier({SoldierTeam::Enemy, c.controller, false});
        GameObject& model = root->transform().GetChild(0)->gameObject();
        // The receiver sits on the same object as the animator and is added before the cross-fade,
        // so it is present from the first event on.
        auto* ears = model.AddComponent<EventNames>();
        model.GetComponent<Animator>()->CrossFade(c.state, 0.15f, -1, 0.0f);
        engine.Run(64 * 3, kDt);
        for (const char* name : c.expected) {
            // Three seconds of stepping must deliver the event at least twice, which a clip that
            // plays through once and stops would not do for a single event. Names that are heard
            // but not listed in the table do not fail the test.
            EXPECT_GE(ears->heard.count(name), 2u) << c.state << " keeps firing " << name;
        }
        Destroy(root);
    }
}

TEST_F(Soldiers, ShowOffReturnsToTheGunsIdle) {
    GameObject* root = Soldier({SoldierTeam::Ally, "Hero", false});
    auto* anim = root->transform().GetChild(0)->gameObject().GetComponent<Animator>();
    anim->CrossFade("AUG_ShowOff", 0.15f, -1, 0.0f);
    engine.Run(64 * 2, kDt);
    // The return goes to the idle of the same weapon prefix. Ending in plain "Idle" would mean
    // that the hero had dropped the gun's stance.
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "AUG_Idle");
}

// One line per object and per component of a template tree, with every
// prefab field of the soldier's component types, so two trees compare whole.
void DescribeTree(const GameObject& go, const std::string& path, std::vector<std::string>& out) {
    std::ostringstream o;
    // Nine significant digits are enough to tell two different floats apart, so equal text means
    // equal values.
    o << std::setprecision(9);
    // The lambda is generic because it prints positions, rotations, colors and box sizes, and the
    // caller passes how many elements to read by index.
    auto vec = [&](const auto& v, int n) {
        o << "(";
        for (int i = 0; i < n; ++i) {
            o << (i ? "," : "") << v[i];
        }
        o << ")";
    };
    auto range = [&](const char* name, const FloatRange& r) {
        o << " " << name << "=" << r.min << ".." << r.max;
    };
    const Transform& t = go.transform();
    o << path << ": name=" << go.name << " tag=" << go.tag() << " layer=" << go.layer()
      << " active=" << go.activeSelf() << " position=";
    vec(t.localPosition(), 3);
    o << " rotation=";
    vec(t.localRotation(), 4);
    o << " scale=";
    vec(t.localScale(), 3);
    out.push_back(o.str());
    for (const auto& c : go.components()) {
        // Emptying the buffer keeps the stream's formatting, so the precision of nine set above
        // still holds for the component lines.
        o.str("");
        o << path << ": " << c->TypeName() << " enabled=" << c->enabled();
        if (dynamic_cast<const Transform*>(c.get())) {
            o << " (see the object's line)";
        } else if (auto* f = dynamic_cast<const MeshFilter*>(c.get())) {
            // Meshes, materials and sprites are printed as addresses. Two trees match only if they
            // refer to the same shared object; an equal copy counts as a difference.
            o << " mesh=" << f->mesh.get();
        } else if (auto* r = dynamic_cast<const MeshRenderer*>(c.get())) {
            o << " castShadows=" << r->castShadows << " materials=";
            for (const auto& m : r->materials) {
                o << (m ? m->name : "null") << "@" << m.get() << " ";
            }
        } else if (auto* a = dynamic_cast<const Animator*>(c.get())) {
            o << " controllerName=" << a->controllerName << " speed=" << a->speed
              << " useUnscaledTime=" << a->useUnscaledTime;
        } else if (auto* p = dynamic_cast<const ParticleSystem*>(c.get())) {
            o << " duration=" << p->duration << " looping=" << p->looping
              << " playOnAwake=" << p->playOnAwake << " useUnscaledTime=" << p->useUnscaledTime
              << " maxParticles=" << p->maxParticles;
            range("startLifetime", p->startLifetime);
            range("startSpeed", p->startSpeed);
            range("startSize", p->startSize);
            range("startRotation", p->startRotation);
            o << " startColor=";
            vec(p->startColor.min, 4);
            vec(p->startColor.max, 4);
            o << " gravityModifier=" << p->gravityModifier
              << " simulationSpace=" << static_cast<int>(p->simulationSpace)
              << " scalingMode=" << static_cast<int>(p->scalingMode)
              << " randomSeed=" << p->randomSeed << " rateOverTime=" << p->rateOverTime
              << " bursts=";
            for (const ParticleBurst& b : p->bursts) {
                o << b.time << "/" << b.count << "/" << b.cycles << "/" << b.repeatInterval << " ";
            }
            const ParticleShape& sh = p->shape;
            o << " shape=" << sh.enabled << "/" << static_cast<int>(sh.type) << "/" << sh.radius
              << "/" << sh.angle;
            vec(sh.boxSize, 3);
            vec(sh.position, 3);
            o << " colorOverLifetime=" << p->colorOverLifetime.enabled;
            vec(p->colorOverLifetime.from, 4);
            vec(p->colorOverLifetime.to, 4);
            o << " sizeOverLifetime=" << p->sizeOverLifetime.enabled << "/"
              << p->sizeOverLifetime.from << "/" << p->sizeOverLifetime.to;
            const TextureSheetAnimation& ts = p->textureSheetAnimation;
            o << " textureSheet=" << ts.enabled << "/" << ts.tilesX << "/" << ts.tilesY << "/"
              << static_cast<int>(ts.mode) << "/" << ts.rowIndex << "/" << ts.cycleCount
              << " renderEnabled=" << p->renderEnabled << " sprite=" << p->sprite.get()
              << " additive=" << p->additive;
        } else {
            // A component type without a branch here fails the test. Otherwise a newly added type
            // would be compared by name and enabled flag alone, and differing fields would go
            // unnoticed.
            ADD_FAILURE() << path << ": no comparison for " << c->TypeName()
                          << "; add its fields here";
        }
        out.push_back(o.str());
    }
    // Parents come before their children, and children follow in sibling order. A changed child
    // order therefore shows up as differing lines even when the same objects exist.
    for (const Transform* child : t.children()) {
        DescribeTree(child->gameObject(), path + "/" + child->gameObject().name, out);
    }
}

TEST_F(Soldiers, PrefabFilesAreTheBuiltModels) {
    struct Variant {
        const char* name;
        SoldierOptions options;
    };
    // Soldier.json is the builder's ally written out; the others are variants of it.
    const Variant variants[] = {
        {"Soldier", {SoldierTeam::Ally, "Soldier", true}},
        {"SoldierEnemy", {SoldierTeam::Enemy, "Soldier", true}},
        {"SoldierHero", {SoldierTeam::Ally, "Hero", true}},
        {"SoldierBoss", {SoldierTeam::Enemy, "Boss", true}},
    };
    {
        const char* path = "assets/prefabs/Soldier.json";
        nlohmann::ordered_json described = SoldierModel::DescribeSoldier(variants[0].options);
        described["name"] = "Soldier";
        if (std::getenv("SIEGERUN_WRITE_SOLDIER_PREFAB")) {
            // The temporary stream is destroyed at the end of this statement, which flushes and
            // closes the file before it is opened for reading below. The path is relative, so
            // writing and reading both depend on the working directory.
            std::ofstream(path) << described.dump(2) << "\n";
        }
        std::ifstream in(path);
        ASSERT_TRUE(in) << path << " is missing; run with SIEGERUN_WRITE_SOLDIER_PREFAB=1";
        // With exceptions switched off, malformed text gives a discarded value and a failed
        // comparison in place of a throw. The description is dumped and parsed again so that both
        // sides are plain json, where the order of keys does not matter.
        EXPECT_EQ(nlohmann::json::parse(in, nullptr, false),
                  nlohmann::json::parse(described.dump()))
            << path << " differs from the builder; regenerate with SIEGERUN_WRITE_SOLDIER_PREFAB=1";
    }
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        nlohmann::ordered_json described = SoldierModel::DescribeSoldier(v.options);
        described["name"] = v.name;
        // The description goes through the same loader as a prefab, so defaults and references are
        // resolved by the loader on this side as well before the trees are compared.
        PrefabResult built =
            PrefabLoader::LoadJson(nlohmann::json::parse(described.dump()),
                                   std::string("described ") + v.name, engine.templates());
        ASSERT_TRUE(built) << built.error;
        GameObject* tmpl = Prefabs::Get(std::string("prefabs/") + v.name);
        ASSERT_NE(tmpl, nullptr);
        std::vector<std::string> want, got;
        DescribeTree(*built.root, v.name, want);
        DescribeTree(*tmpl, v.name, got);
        // Equal sizes are asserted before the loop, which indexes both lists with one counter.
        ASSERT_EQ(got.size(), want.size());
        EXPECT_GT(got.size(), 40u) << "the whole model is compared";
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i], want[i]);
        }

        // Equal trees do not yet prove a usable prefab, so an instance is stepped and must reach
        // "Idle" under the controller of its variant.
        GameObject* soldier = Instantiate(*tmpl);
        engine.Run(10, kDt);
        auto* anim = soldier->transform().GetChild(0)->gameObject().GetComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Idle");
        EXPECT_EQ(anim->controllerName, v.options.controller);
    }
}

}  // namespace
