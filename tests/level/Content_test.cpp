// The level content as the generator, the track building and the battle need
// it: every prefab loads, the module lists hold enough modules of each kind and
// difficulty, every castle carries its named points, the modules hold every
// hazard of the track, the handmade levels bring one new thing each, and no
// neutral stands where a hazard reaches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TempDir.h"
#include "battle/BattleController.h"
#include "battle/EndgameController.h"
#include "battle/GunFightDetector.h"
#include "bonus/BonusLevelController.h"
#include "bonus/FinalBonusCtr.h"
#include "crowd/AlliesController.h"
#include "crowd/AlliesMovement.h"
#include "crowd/BoostingTrigger.h"
#include "crowd/EndgameDetector.h"
#include "crowd/ItemPickUp.h"
#include "crowd/JumperTrigger.h"
#include "crowd/Obstacle11_SpikeWall_Stab.h"
#include "crowd/Obstacle12_StabbingSpikes_Stab.h"
#include "crowd/Obstacle13_SpikePit.h"
#include "crowd/Obstacle15_SpikeBarrier_Open.h"
#include "crowd/Obstacle15_SpikeBarrier_Spin.h"
#include "crowd/Obstacle16_RollingSpikeCylinder_Movement.h"
#include "crowd/Obstacle17_FragileObstacle.h"
#include "crowd/Obstacle1_MovingLongBox.h"
#include "crowd/Obstacle1_MovingPanel.h"
#include "crowd/Obstacle2_MobileSphere.h"
#include "crowd/Obstacle3_ImmobileSphere.h"
#include "crowd/Obstacle4_Springs_Bounce.h"
#include "crowd/Obstacle5_Saw_GoAround.h"
#include "crowd/Obstacle5_Saw_Horizontal_Movement.h"
#include "crowd/Obstacle5_Saw_ManualTrigger.h"
#include "crowd/Obstacle8_SlamHammer.h"
#include "crowd/Obstacle9_Axe.h"
#include "crowd/Obstacle_Jail.h"
#include "crowd/Obstacle_Jail_Collider.h"
#include "crowd/Obstacle_SelfSpinner.h"
#include "crowd/Obstacle_XMovement.h"
#include "crowd/TriggerButton.h"
#include "game/Utilities.h"
#include "level/BaseEnemyObj.h"
#include "level/ItemMapModel.h"
#include "level/LevelController.h"
#include "platform/backend/Backend.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SystemRegistry.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/animation/Animator.h"
#include "platform/storage/DataFiles.h"
#include "sdk/SdkWiring.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// World length of one box, the unit a module's lenght is counted in. A module of lenght 8 spans 50
// units along z, so the tests let its contents lie between -25 and 25 of its centre.
constexpr float kBox = 6.25f;
constexpr float kReach = 7.0f;  // outermost x a soldier's centre reaches between the fences

// Expected item type for a folder below modules. The bonus folder has no entry on purpose: the
// test that uses this map handles it before the lookup, and reports an unknown folder with count()
// before at() could throw.
const std::map<std::string, Map_item_type> kKindFolders = {
    {"jump", Map_item_type::Jumping},
    {"ordinary", Map_item_type::Module},
    {"speed", Map_item_type::Speed},
};

class Content : public ::testing::Test {
  protected:
    Engine engine;

    // Asset names ("modules/jump/X") of the JSON files under a folder of the assets.
    std::vector<std::string> NamesUnder(const std::string& folder) const {
        std::vector<std::string> names;
        fs::path root = fs::path(engine.assetsDir()) / folder;
        // A missing folder gives an empty list, because the directory iterator would throw on it.
        // Tests that loop over the result therefore also check a minimum count, or they would pass
        // with nothing examined.
        if (!fs::exists(root)) {
            return names;
        }
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (e.is_regular_file() && e.path().extension() == ".json") {
                // Made relative to the assets folder, stripped of its extension and written with
                // forward slashes, the path becomes the name that Prefabs::Get is called with on
                // any platform.
                fs::path rel = fs::relative(e.path(), engine.assetsDir());
                names.push_back(rel.replace_extension().generic_string());
            }
        }
        // Directory iteration has no defined order; sorting keeps the order of loading and of
        // failure messages the same from run to run.
        std::sort(names.begin(), names.end());
        return names;
    }

    LevelController& Root() {
        GameObject* root = Prefabs::Get("prefabs/LevelRoot");
        // Non-fatal EXPECT is used because gtest's ASSERT macros return void and cannot stand in a
        // function that returns a reference.
        EXPECT_NE(root, nullptr);
        auto* level = root ? root->GetComponent<LevelController>() : nullptr;
        EXPECT_NE(level, nullptr);
        return *level;
    }
};

// Where an object of a template tree stands relative to the tree's root.
Vec3 InRoot(const GameObject& go) {
    // Starts at the object's own origin and applies one local transform after another on the way
    // up. The loop stops at the transform without a parent, so the root's own placement is left
    // out and the root itself gives zero. Example: an object at z 3 under a group at z 10 that is
    // turned 180 degrees about y ends at 10 - 3 = 7.
    Vec3 p(0.0f);
    for (const Transform* t = &go.transform(); t->parent(); t = t->parent()) {
        p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    }
    return p;
}

// The axis-aligned extent, in the template root's space, of a box collider whose
// object and ancestors are turned only about y by multiples of 90 degrees (the
// track's static parts).
struct Extent {
    Vec3 min{0.0f}, max{0.0f};
};
Extent InRoot(const BoxCollider& box) {
    // Inverted limits, so the first corner sets both min and max and no special case is needed for
    // it.
    Extent e{Vec3(1e9f), Vec3(-1e9f)};
    // The three low bits of the counter pick the sign on x, y and z, which visits the eight
    // corners once. Corner 5 (binary 101) is +x, -y, +z. All of them go through the ancestors
    // because a turn can swap which corner is the smallest.
    for (int corner = 0; corner < 8; ++corner) {
        Vec3 p = box.center + 0.5f * box.size *
                                  Vec3(corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f,
                                       corner & 4 ? 1.0f : -1.0f);
        for (const Transform* t = &box.transform(); t->parent(); t = t->parent()) {
            p = t->localPosition() + t->localRotation() * (t->localScale() * p);
        }
        e.min = glm::min(e.min, p);
        e.max = glm::max(e.max, p);
    }
    return e;
}

// Deadliness is judged by the tag of the object that holds the collider, not by its obstacle
// component. Destroyable walls carry a different tag and do not count as deadly here.
bool IsDeadly(const GameObject& go) {
    return go.tag() == Utilities::OBSTACLE_STANDARD_COLLIDER_TAG ||
           go.tag() == Utilities::FRAGILE_OBSTACLE_STANDARD_COLLIDER;
}

template <class T>
int CountEnabled(const GameObject& root) {
    // Looks at the component's own enabled flag, so a behaviour that is switched off in a prefab
    // does not count as a hazard the module offers.
    int n = 0;
    for (T* c : root.GetComponentsInChildren<T>(true)) {
        n += c->enabled() ? 1 : 0;
    }
    return n;
}

// Those that carry a deadly part: coins and saw blades spin too, as decoration.
template <class T>
int CountDeadly(const GameObject& root) {
    int n = 0;
    for (T* c : root.GetComponentsInChildren<T>(true)) {
        // The colliders are searched in the component's whole subtree, since the deadly part may
        // be a child of the turning object. The component counts once however many deadly boxes it
        // carries. The template keyword is needed because the type of c depends on T.
        auto colliders = c->gameObject().template GetComponentsInChildren<BoxCollider>(true);
        n += c->enabled() && std::any_of(colliders.begin(), colliders.end(),
                                         [](BoxCollider* b) { return IsDeadly(b->gameObject()); });
    }
    return n;
}

// The soldiers standing in a module's "Neutrals" groups.
std::vector<GameObject*> NeutralsOf(const GameObject& module) {
    // Expects exactly two levels, Neutrals, then group, then soldier. A soldier placed directly
    // under Neutrals would be taken for a group and its parts for soldiers. A module without a
    // Neutrals child gives an empty list.
    std::vector<GameObject*> out;
    if (Transform* neutrals = module.transform().Find("Neutrals")) {
        for (Transform* group : neutrals->children()) {
            for (Transform* soldier : group->children()) {
                out.push_back(&soldier->gameObject());
            }
        }
    }
    return out;
}

// Every obstacle behaviour of the track, by name, with how many enabled ones a tree holds.
struct ObstacleKind {
    const char* name;
    int (*count)(const GameObject&);
};
// A new obstacle behaviour belongs in this table. Once listed, it must appear in at least one
// generated module, and a handmade level that holds it must name it in its lesson.
// Obstacle_SelfSpinner goes through CountDeadly, so a spinning coin is not mistaken for a hazard.
const ObstacleKind kObstacleKinds[] = {
    {"Obstacle1_MovingLongBox", CountEnabled<Obstacle1_MovingLongBox>},
    {"Obstacle1_MovingPanel", CountEnabled<Obstacle1_MovingPanel>},
    {"Obstacle2_MobileSphere", CountEnabled<Obstacle2_MobileSphere>},
    {"Obstacle3_ImmobileSphere", CountEnabled<Obstacle3_ImmobileSphere>},
    {"Obstacle4_Springs_Bounce", CountEnabled<Obstacle4_Springs_Bounce>},
    {"Obstacle5_Saw_GoAround", CountEnabled<Obstacle5_Saw_GoAround>},
    {"Obstacle5_Saw_Horizontal_Movement", CountEnabled<Obstacle5_Saw_Horizontal_Movement>},
    {"Obstacle5_Saw_ManualTrigger", CountEnabled<Obstacle5_Saw_ManualTrigger>},
    {"Obstacle8_SlamHammer", CountEnabled<Obstacle8_SlamHammer>},
    {"Obstacle9_Axe", CountEnabled<Obstacle9_Axe>},
    {"Obstacle11_SpikeWall_Stab", CountEnabled<Obstacle11_SpikeWall_Stab>},
    {"Obstacle12_StabbingSpikes_Stab", CountEnabled<Obstacle12_StabbingSpikes_Stab>},
    {"Obstacle13_SpikePit", CountEnabled<Obstacle13_SpikePit>},
    {"Obstacle15_SpikeBarrier_Open", CountEnabled<Obstacle15_SpikeBarrier_Open>},
    {"Obstacle15_SpikeBarrier_Spin", CountEnabled<Obstacle15_SpikeBarrier_Spin>},
    {"Obstacle16_RollingSpikeCylinder_Movement",
     CountEnabled<Obstacle16_RollingSpikeCylinder_Movement>},
    {"Obstacle_SelfSpinner", CountDeadly<Obstacle_SelfSpinner>},
    {"Obstacle_XMovement", CountEnabled<Obstacle_XMovement>},
    {"Obstacle17_FragileObstacle", CountEnabled<Obstacle17_FragileObstacle>},
    {"Obstacle_Jail", CountEnabled<Obstacle_Jail>},
    {"Obstacle_Jail_Collider", CountEnabled<Obstacle_Jail_Collider>},
};

int Coins(const GameObject& root) {
    int n = 0;
    for (ItemPickUp* item : root.GetComponentsInChildren<ItemPickUp>(true)) {
        n += item->itemType == ItemType::Coin ? 1 : 0;
    }
    return n;
}

int DestroyableWalls(const GameObject& root) {
    int n = 0;
    // Walks transforms because the tag sits on the object and needs no particular component. It
    // counts tagged objects, so a wall with the tag on two of its parts counts as two.
    for (Transform* t : root.GetComponentsInChildren<Transform>(true)) {
        n += t->gameObject().tag() == Utilities::DESTROYABLE_OBSTACLE_TAG ? 1 : 0;
    }
    return n;
}

// A trap button that drives script elements, all of them set.
bool IsScriptButton(const TriggerButton& b) {
    // The separate check for an empty list matters: all_of is true for an empty range, and a
    // button with no elements would otherwise pass as a working one.
    return b.usingScript && !b.trapElements.empty() &&
           std::all_of(b.trapElements.begin(), b.trapElements.end(),
                       [](const auto& e) { return static_cast<bool>(e); });
}

// A trap button that sets off its trap's animator, found as the button's Start finds it.
bool IsAnimatorButton(const TriggerButton& b) {
    // Script buttons are ruled out first, so a button is of one kind at most and the two tallies
    // in the module test do not overlap.
    if (b.usingScript) {
        return false;
    }
    Transform* trap = b.transform().parent();
    // Index -1 means the button's parent is itself the trap. An index from 0 up picks that child
    // of the parent, so 2 is the third child. Another negative number leaves no trap, and the
    // button then counts as driving nothing.
    if (trap && b.trapAnimatorIndex != -1) {
        trap = b.trapAnimatorIndex >= 0 ? trap->GetChild(static_cast<size_t>(b.trapAnimatorIndex))
                                        : nullptr;
    }
    return trap && trap->gameObject().GetComponent<Animator>();
}

// The enemy gunmen of a track piece, each found by its fight detector; one that is
// not turned toward the crowd (its detector before it) is reported and not counted.
int Gunmen(const GameObject& root) {
    int n = 0;
    for (GunFightDetector* d : root.GetComponentsInChildren<GunFightDetector>(true)) {
        const Transform* gunman = d->transform().parent();
        // The crowd runs toward +z, so a gunman facing it has its detector at a smaller z, by more
        // than 6 units. With the gunman at z 20 the detector must lie below z 14. A detector
        // without a parent has no gunman and fails as well.
        bool facing = gunman && InRoot(d->gameObject()).z < InRoot(gunman->gameObject()).z - 6.0f;
        // The expectation sits in the helper, so a wrongly turned gunman fails the test that asked
        // for the count, on top of lowering that count.
        EXPECT_TRUE(facing) << root.name << ": a gunman's detector lies behind it";
        n += facing ? 1 : 0;
    }
    return n;
}

TEST_F(Content, EveryPrefabOfTheLevelContentLoadsWithoutALogLine) {
    std::vector<std::string> names;
    for (const char* folder : {"modules", "prefabs/track", "prefabs/castles", "prefabs/levels"}) {
        std::vector<std::string> more = NamesUnder(folder);
        names.insert(names.end(), more.begin(), more.end());
    }
    names.push_back("prefabs/FinalBonus");
    names.push_back("prefabs/LevelRoot");
    // Guards against a wrong assets folder: with few or no files found, the loop below would
    // succeed without proving anything.
    ASSERT_GT(names.size(), 40u);
    for (const std::string& name : names) {
        // The capture is opened and closed around a single load, so that a logged line is blamed
        // on the prefab that caused it. The log text is added to the failure message because the
        // capture takes it.
        Log::BeginCapture();
        GameObject* tmpl = Prefabs::Get(name);
        std::string log = Log::EndCapture();
        EXPECT_NE(tmpl, nullptr) << name << ": " << log;
        EXPECT_EQ(log.find("[error]"), std::string::npos) << name << ": " << log;
        EXPECT_EQ(log.find("[warning]"), std::string::npos) << name << ": " << log;
    }
}

TEST_F(Content, EveryModuleIsARecordOfItsFolderWithinTheTrack) {
    std::vector<std::string> names = NamesUnder("modules");
    std::set<std::string> kinds;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The folder directly above the file is the kind: modules/jump/X gives jump.
        std::string kind = fs::path(name).parent_path().filename().string();
        GameObject* tmpl = Prefabs::Get(name);
        ASSERT_NE(tmpl, nullptr);
        auto* item = tmpl->GetComponent<ItemMapModel>();
        ASSERT_NE(item, nullptr) << "a module's root carries its ItemMapModel";
        EXPECT_GT(item->lenght, 0);
        EXPECT_GE(item->hardlevel, 1);
        EXPECT_LE(item->hardlevel, 4);
        if (kind == "bonus") {
            // A bonus map is a defence level, or a track that ends at the final bonus.
            if (tmpl->GetComponent<BonusLevelController>()) {
                // A defence level is not laid out as a stretch of track, so the checks on
                // placement, anchor and neutrals do not apply to it. A bonus map that is a track
                // goes on to them, though it has no folder type to compare.
                continue;
            }
        } else {
            kinds.insert(kind);
            ASSERT_TRUE(kKindFolders.count(kind)) << "unknown module folder " << kind;
            EXPECT_EQ(static_cast<int>(item->type), static_cast<int>(kKindFolders.at(kind)));
        }
        EXPECT_EQ(tmpl->transform().localPosition(), Vec3(0.0f)) << "placed by its centre";

        // Half the module's length in world units. The root stands at the origin and marks the
        // centre, so contents must lie within this distance on both sides; a lenght of 6 gives
        // 18.75.
        float half = item->lenght * kBox / 2.0f;
        // The anchor is optional, so a module without one passes here. That enough modules have
        // one is checked over the whole set in the hazard test.
        if (GameObject* anchor = item->itemAnchor.get()) {
            Vec3 p = InRoot(*anchor);
            EXPECT_LE(std::abs(p.x), kReach) << "the crowd must reach the pickup";
            EXPECT_LE(std::abs(p.z), half) << "the anchor lies within the module";
        }
        Transform* neutrals = tmpl->transform().Find("Neutrals");
        ASSERT_NE(neutrals, nullptr);
        int count = 0;
        for (Transform* group : neutrals->children()) {
            for (Transform* soldier : group->children()) {
                Vec3 p = InRoot(soldier->gameObject());
                EXPECT_LE(std::abs(p.x), kReach) << soldier->gameObject().name;
                EXPECT_LE(std::abs(p.z), half) << soldier->gameObject().name;
                ++count;
            }
        }
        EXPECT_GE(count, 8) << "every module has neutrals to gather";
    }
    // Three kinds seen means none of the folders jump, ordinary and speed was empty or missing;
    // the loop alone would not notice that.
    EXPECT_EQ(kinds.size(), 3u);
}

TEST_F(Content, TheLevelRootListsEnoughModulesForTheGenerator) {
    LevelController& level = Root();

    // The lists are the saved format's indices: every file is listed under its kind.
    struct List {
        const char* folder;
        const std::vector<Ref<ItemMapModel>>* items;
    };
    const List lists[] = {{"modules/jump", &level.mapItemJump},
                          {"modules/ordinary", &level.mapItemModule},
                          {"modules/speed", &level.mapItemSpeed},
                          {"modules/bonus", &level.mapItemBonus}};
    std::map<int, int> endLists;  // hardlevel bucket -> members
    int middle = 0;
    for (const List& list : lists) {
        SCOPED_TRACE(list.folder);
        // Compared by address, which relies on Prefabs::Get handing out the same template object
        // that the level root refers to. No entry twice, every file of the folder listed and equal
        // sizes together make list and folder the same set.
        std::set<const GameObject*> listed;
        for (const Ref<ItemMapModel>& item : *list.items) {
            ASSERT_TRUE(item);
            EXPECT_TRUE(listed.insert(&item->gameObject()).second) << "listed twice";
        }
        for (const std::string& name : NamesUnder(list.folder)) {
            EXPECT_TRUE(listed.count(Prefabs::Get(name))) << name << " is not in the level root";
        }
        EXPECT_EQ(listed.size(), NamesUnder(list.folder).size());
        if (list.items == &level.mapItemBonus) {
            continue;
        }
        for (const Ref<ItemMapModel>& item : *list.items) {
            int h = item->hardlevel;
            // Difficulties 2, 3 and 4 have a bucket of their own and anything else falls into
            // bucket 1, so a stray 0 or 5 would be counted as the easiest. Speed modules count
            // here too.
            ++endLists[h >= 2 && h <= 4 ? h : 1];
            // The pool for the middle of a track takes jump and ordinary modules up to difficulty
            // 3. Speed modules and difficulty 4 are left out, so adding those does not help to
            // reach the 17 required below.
            if (list.items != &level.mapItemSpeed && h <= 3) {
                ++middle;
            }
        }
    }
    EXPECT_GE(middle, 17) << "the pool must supply 16 modules besides the end module";
    for (int h = 1; h <= 4; ++h) {
        // The index operator creates a zero for a bucket that no module filled, which then fails
        // the comparison instead of being skipped.
        EXPECT_GE(endLists[h], 1) << "end list of difficulty " << h;
    }
    EXPECT_GE(level.mapItemSpeed.size(), 2u);
    ASSERT_GE(level.mapItemBonus.size(), 1u);
    // Only the first bonus entry is required to be a defence level, so the order of that list
    // matters.
    EXPECT_NE(level.mapItemBonus[0]->GetComponent<BonusLevelController>(), nullptr);

    ASSERT_TRUE(level.startPiece);
    EXPECT_EQ(static_cast<int>(level.startPiece->type),
              static_cast<int>(Map_item_type::Module_empty2));
    EXPECT_EQ(level.startPiece->lenght, 2);
    EXPECT_TRUE(level.startPiece->isEmptyEnd);

    ASSERT_GE(level.mapStart.size(), 5u);
    for (const Ref<ItemMapModel>& handmade : level.mapStart) {
        ASSERT_TRUE(handmade);
        EXPECT_GT(handmade->lenght, 0);
        // The start piece checked above is 2 boxes long. A handmade level that began at box 0 or 1
        // would overlap it.
        EXPECT_GE(handmade->posStart, 2) << "the start piece stands before every handmade level";
    }

    ASSERT_TRUE(level.mapItemFinalBonus);
    EXPECT_TRUE(level.mapItemFinalBonus->chest);
    EXPECT_TRUE(level.mapItemFinalBonus->deployingAnchorAlly);
    EXPECT_TRUE(level.keyPickup);
    EXPECT_TRUE(level.giftPickup);
    EXPECT_EQ(level.alliesInfo.get(), level.gameObject().GetComponent<BaseEnemyObj>());

    // The permanent start ground is the root's first child.
    Transform* first = level.transform().GetChild(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name, "StartGround");
    EXPECT_EQ(first->gameObject().GetComponentInChildren<ItemMapModel>(), nullptr);
}

TEST_F(Content, EveryCastleCarriesThePointsTheBattleUses) {
    LevelController& level = Root();
    ASSERT_GE(level.listCastle.size(), 3u);
    float previousWidth = 0.0f;
    for (const Ref<BattleController>& castle : level.listCastle) {
        ASSERT_TRUE(castle);
        SCOPED_TRACE(castle->gameObject().name);
        const BattleController& b = *castle;
        // The list holds pointers to the references themselves, so the test checks whether each is
        // set without copying it. Once these are checked, the lines below use the effects, the
        // gate and the anchors directly.
        for (const Ref<GameObject>* point :
             {&b.leftSpawner, &b.rightSpawner, &b.deployingAnchorEnemy, &b.gateAnchor,
              &b.kingSpawnAnchor, &b.heroDanceAnchor, &b.gateExplosion, &b.winningEffect,
              &b.gate}) {
            EXPECT_TRUE(*point);
        }
        // Fatal, because the next line indexes both points of the path.
        ASSERT_EQ(b.gatePath.size(), 2u);
        EXPECT_TRUE(b.gatePath[0] && b.gatePath[1]);
        // Hidden until the finale shows them, so their effects start when shown.
        EXPECT_FALSE(b.gateExplosion->activeSelf());
        EXPECT_FALSE(b.winningEffect->activeSelf());
        EXPECT_TRUE(b.gate->activeSelf());

        ASSERT_TRUE(b.bossTemplate);
        auto* boss = b.bossTemplate->GetComponent<BaseEnemyObj>();
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(boss->typeEnemy, 1);
        ASSERT_TRUE(b.kingTemplate);
        // Follows the path the finale takes, first child and then its first child. An extra object
        // put in front of either one in the king's prefab would move the Rigidbody out of reach.
        Transform* model = b.kingTemplate->transform().GetChild(0);
        ASSERT_NE(model, nullptr);
        ASSERT_NE(model->GetChild(0), nullptr);
        EXPECT_NE(model->GetChild(0)->gameObject().GetComponent<Rigidbody>(), nullptr)
            << "the finale pushes the king's child 0's child 0";

        // Formation anchors inside the row size, defenders beyond the crowd.
        Vec3 enemy = InRoot(*b.deployingAnchorEnemy);
        EXPECT_LE(std::abs(enemy.x), b.rowSizeEnemy);
        EXPECT_LE(std::abs(InRoot(*b.leftSpawner).x), b.rowSizeEnemy);
        EXPECT_LE(std::abs(InRoot(*b.rightSpawner).x), b.rowSizeEnemy);

        // The end-of-track triggers: the pre-battle one first, then the battle one.
        std::vector<EndgameDetector*> triggers =
            b.gameObject().GetComponentsInChildren<EndgameDetector>(true);
        ASSERT_EQ(triggers.size(), 2u);
        // Sorted by position along the track, because the order of the components in the tree says
        // nothing about which trigger the crowd meets first. From here on, index 0 is the nearer
        // one and index 1 the battle trigger.
        std::sort(triggers.begin(), triggers.end(), [](auto* l, auto* r) {
            return InRoot(l->gameObject()).z < InRoot(r->gameObject()).z;
        });
        EXPECT_TRUE(triggers[0]->prebattleTrigger);
        EXPECT_FALSE(triggers[1]->prebattleTrigger);
        for (EndgameDetector* t : triggers) {
            auto* box = t->GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr) << "the trigger disables its own box collider";
            EXPECT_TRUE(box->isTrigger);
            // The width is the box size times the trigger's own scale, so a size of 8 at scale 2
            // just passes. The limit of 16 is wider than the 14 units between the outermost
            // positions a soldier's centre reaches, so the crowd cannot pass beside it.
            EXPECT_GE(box->size.x * t->transform().localScale().x, 16.0f) << "spans the track";
        }
        // Along z the order must be battle trigger, then the crowd's anchor, then the enemy's. The
        // crowd then deploys past the trigger and still in front of the defenders.
        ASSERT_TRUE(triggers[1]->allyCrowdAnchor);
        Vec3 ally = InRoot(*triggers[1]->allyCrowdAnchor);
        EXPECT_GT(ally.z, InRoot(triggers[1]->gameObject()).z);
        EXPECT_LT(ally.z, enemy.z);
        EXPECT_LE(std::abs(ally.x), b.rowSizeAlly);

        // Castles grow with the level: each at least as wide as the one before.
        Transform* walls = b.transform().Find("Castle");
        ASSERT_NE(walls, nullptr);
        float width = 0.0f;
        for (Transform* part : walls->children()) {
            // Width is taken from the origins of the direct children of Castle, as the largest
            // distance from the middle, and not from the size of the walls. The first castle is
            // compared with 0 and passes; equal widths are allowed.
            width = std::max(width, std::abs(InRoot(part->gameObject()).x));
        }
        EXPECT_GE(width, previousWidth);
        previousWidth = width;
    }
}

TEST_F(Content, HandmadeLevelsHaveEnemyListsTheBattleCanRead) {
    LevelController& level = Root();
    // Config files are numbered from 1 while the list starts at 0, so the first handmade level
    // goes with Level1.json. Adding a level to the list calls for adding its file.
    for (size_t n = 1; n <= level.mapStart.size(); ++n) {
        SCOPED_TRACE(n);
        std::optional<std::string> text =
            ReadWholeFile(engine.assetsDir() + "/LevelConfig/Level" + std::to_string(n) + ".json");
        ASSERT_TRUE(text);
        EXPECT_GT(text->size(), 10u) << "a shorter file counts as absent";
        nlohmann::ordered_json doc = ParseOrderedJson(*text);
        ASSERT_TRUE(doc.is_object());
        int fighters = 0;
        for (auto& [key, value] : doc.items()) {
            ASSERT_TRUE(value.is_object()) << key;
            for (const char* field : {"blood", "power", "armor"}) {
                // The contains test comes first because the index operator on a non-const JSON
                // object would insert a null for a missing field.
                ASSERT_TRUE(value.contains(field) && value[field].is_number()) << key << field;
                EXPECT_GE(value[field].get<double>(), 0.0);
            }
            if (key == "enemys") {
                // A missing count comes back as null, which is no integer and fails here. An
                // enemys entry adds its count and a boss adds one, so a count of 5 with a boss
                // makes 6 fighters. A level with neither has nobody to fight and fails below.
                ASSERT_TRUE(value["count"].is_number_integer());
                fighters += value["count"].get<int>();
            } else if (key == "boss") {
                ++fighters;
            } else {
                // Keys other than enemys and boss must be allies, so a misspelled key is reported
                // instead of being passed over.
                EXPECT_EQ(key, "allies");
            }
        }
        EXPECT_GE(fighters, 1);
        EXPECT_TRUE(doc.contains("allies"));
    }
}

TEST_F(Content, ModulesAndCastlesWakeInTheSceneWithoutALogLine) {
    LevelController& level = Root();
    std::vector<GameObject*> templates;
    for (const auto* list : {&level.mapItemJump, &level.mapItemModule, &level.mapItemSpeed}) {
        for (const Ref<ItemMapModel>& item : *list) {
            templates.push_back(&item->gameObject());
        }
    }
    for (const Ref<BattleController>& castle : level.listCastle) {
        templates.push_back(&castle->gameObject());
    }
    templates.push_back(&level.startPiece->gameObject());
    templates.push_back(&level.mapItemFinalBonus->gameObject());
    Log::BeginCapture();
    float z = 0.0f;
    for (GameObject* t : templates) {
        Instantiate(*t, Vec3(0, 0, z), kIdentity);
        // Pieces stand 80 units apart along z. Modules are placed by their centre, so two
        // neighbours of up to 12 boxes (75 units) do not reach into each other and set off
        // triggers that have nothing to do with waking.
        z += 80.0f;
    }
    // Loading a template does not wake its components; instances in a running scene do wake. The
    // five frames stay inside the log capture, so that lines logged on waking or in the first
    // updates are caught.
    engine.Run(5, 1.0f / 50.0f);
    std::string log = Log::EndCapture();
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[warning]"), std::string::npos) << log;
}

// The generated track's modules: every template of the jump, ordinary and speed lists.
std::vector<const ItemMapModel*> TrackModules(const LevelController& level) {
    // The pointers refer to the templates and own nothing. Bonus maps and handmade levels are left
    // out; tests that need those add them on their own.
    std::vector<const ItemMapModel*> out;
    for (const auto* list : {&level.mapItemJump, &level.mapItemModule, &level.mapItemSpeed}) {
        for (const Ref<ItemMapModel>& item : *list) {
            out.push_back(item.get());
        }
    }
    return out;
}

TEST_F(Content, TheModulesHoldEveryHazardOfTheTrack) {
    LevelController& level = Root();
    std::vector<const ItemMapModel*> modules = TrackModules(level);
    EXPECT_GE(modules.size(), 30u);

    std::set<std::pair<int, int>> kindAndDifficulty;
    std::map<std::string, std::vector<std::string>> obstacleIn;
    int scriptButtons = 0, animatorButtons = 0, destroyable = 0, coinRows = 0, anchors = 0,
        gunmen = 0;
    for (const ItemMapModel* item : modules) {
        const GameObject& m = item->gameObject();
        SCOPED_TRACE(m.name);
        // Records the pairs that occur. The loop after this one asks for the 12 combinations of
        // three types and four difficulties, so a gap is reported by its exact type and
        // difficulty.
        kindAndDifficulty.insert({static_cast<int>(item->type), item->hardlevel});
        for (const ObstacleKind& kind : kObstacleKinds) {
            if (kind.count(m) > 0) {
                obstacleIn[kind.name].push_back(m.name);
            }
        }
        for (TriggerButton* b : m.GetComponentsInChildren<TriggerButton>(true)) {
            EXPECT_TRUE(IsScriptButton(*b) || IsAnimatorButton(*b))
                << b->gameObject().name << " drives nothing";
            scriptButtons += IsScriptButton(*b) ? 1 : 0;
            animatorButtons += IsAnimatorButton(*b) ? 1 : 0;
        }
        destroyable += DestroyableWalls(m);
        // Adds one for a module with at least three coins, whatever their number or layout. Two
        // coins add nothing and thirty add one.
        coinRows += Coins(m) >= 3 ? 1 : 0;
        anchors += item->itemAnchor ? 1 : 0;

        // A speed module boosts, a jump module throws (what it throws over is checked below).
        int pads = CountEnabled<BoostingTrigger>(m), jumps = CountEnabled<JumperTrigger>(m);
        if (item->type == Map_item_type::Speed) {
            EXPECT_GE(pads, 1) << "a speed module carries a speed pad";
        } else if (item->type == Map_item_type::Jumping) {
            EXPECT_GE(jumps, 1) << "a jump module carries a jump pad";
        }
        gunmen += Gunmen(m);
        EXPECT_EQ(m.transform().Find("HazardSlots"), nullptr) << "a hazard left as a marker";
    }
    for (int type : {1, 2, 3}) {
        for (int hard = 1; hard <= 4; ++hard) {
            EXPECT_TRUE(kindAndDifficulty.count({type, hard}))
                << "no module of type " << type << " and difficulty " << hard;
        }
    }
    for (const ObstacleKind& kind : kObstacleKinds) {
        // The index operator makes an empty entry for a kind no module holds, so a missing kind is
        // reported here by name.
        EXPECT_FALSE(obstacleIn[kind.name].empty()) << kind.name << " is in no module";
    }
    EXPECT_GE(scriptButtons, 1) << "a trap button driving script elements";
    EXPECT_GE(animatorButtons, 1) << "a trap button setting off an animated trap";
    EXPECT_GE(destroyable, 1);
    EXPECT_GE(coinRows, 1);
    EXPECT_GE(gunmen, 1) << "an enemy gunman on the track";
    EXPECT_GE(anchors, static_cast<int>(modules.size()) / 2) << "key and gift places";

    // The jail holds neutrals for the crowd to free.
    for (const std::string& name : obstacleIn["Obstacle_Jail"]) {
        SCOPED_TRACE(name);
        const GameObject* m = nullptr;
        for (const ItemMapModel* item : modules) {
            // Finds the module again by its name, because the table keeps names for readable
            // messages. The loop runs to its end, so with equal names the last one would be used.
            m = item->gameObject().name == name ? &item->gameObject() : m;
        }
        ASSERT_NE(m, nullptr);
        int inside = 0;
        for (Obstacle_Jail* jail : m->GetComponentsInChildren<Obstacle_Jail>(true)) {
            Vec3 c = InRoot(jail->gameObject());
            for (GameObject* soldier : NeutralsOf(*m)) {
                Vec3 p = InRoot(*soldier);
                // A soldier is inside when it stands less than 2 units from the jail's origin on
                // both x and z, a square 4 units wide. The count runs over all jails of the
                // module, so four soldiers spread over two jails are enough.
                inside += std::abs(p.x - c.x) < 2.0f && std::abs(p.z - c.z) < 2.0f ? 1 : 0;
            }
        }
        EXPECT_GE(inside, 4);
    }
}

TEST_F(Content, EveryJumpPadThrowsOverSpikesAndLandsClear) {
    LevelController& level = Root();
    std::vector<const GameObject*> tracks;
    for (const ItemMapModel* item : TrackModules(level)) {
        tracks.push_back(&item->gameObject());
    }
    for (const Ref<ItemMapModel>& handmade : level.mapStart) {
        tracks.push_back(&handmade->gameObject());
    }
    int pads = 0;
    for (const GameObject* m : tracks) {
        // Deadly boxes are collected for the whole piece first, since the spikes under a jump are
        // not children of the pad. Sphere colliders are not looked at here.
        std::vector<Extent> deadly;
        for (BoxCollider* box : m->GetComponentsInChildren<BoxCollider>(true)) {
            if (IsDeadly(box->gameObject())) {
                deadly.push_back(InRoot(*box));
            }
        }
        for (JumperTrigger* pad : m->GetComponentsInChildren<JumperTrigger>(true)) {
            SCOPED_TRACE(m->name + "/" + pad->transform().parent()->gameObject().name);
            auto* box = pad->GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr);
            Extent p = InRoot(*box);
            // A soldier takes off at the trigger's far edge at the latest and lands a
            // flight later: 2 v / g seconds at the running speed.
            float flight = 2.0f * 52.0f / Utilities::JUMPTING_GRAVITY_MAGNITUDE *
                           Utilities::CROWDS_STANDARD_MOVING_SPEED;
            // The lane is judged on the pad's middle line alone: a hazard counts when its x range
            // contains that line, even if it covers only part of the pad's width.
            float x = 0.5f * (p.min.x + p.max.x);
            bool over = false, landsOn = false;
            for (const Extent& d : deadly) {
                bool inLane = d.min.x <= x && x <= d.max.x;
                // Taking off with its capsule (radius 0.45) just on the trigger, a soldier
                // comes down with its back 0.9 short of the trigger's start plus a flight.
                over |= inLane && d.min.z > p.max.z && d.max.z < p.min.z + flight - 1.0f;
                landsOn |= inLane && d.min.z <= p.max.z + flight + 1.0f &&
                           d.max.z >= p.min.z + flight - 1.0f;
            }
            EXPECT_TRUE(over) << "a jump pad throws the crowd over spikes";
            EXPECT_FALSE(landsOn) << "the crowd lands on a hazard";
            ++pads;
        }
    }
    // Without this minimum, a change that lost the pads would leave the loop empty and the test
    // green.
    EXPECT_GE(pads, 5);
}

// What each handmade level brings in; anything deadly not listed there is not yet taught.
TEST_F(Content, HandmadeLevelsBringOneNewThingEach) {
    LevelController& level = Root();
    ASSERT_GE(level.mapStart.size(), 5u);
    struct Lesson {
        std::set<std::string> obstacles;  // of kObstacleKinds, all present, no other
        bool speedPad, jumpPad, scriptButton;
        int gunmen;
    };
    // Matched with the handmade levels by position, so reordering the levels means reordering
    // these rows. Levels after the fifth have no row and are not checked here.
    const Lesson lessons[] = {
        {{}, false, false, false, 0},
        {{"Obstacle1_MovingLongBox", "Obstacle13_SpikePit"}, false, false, false, 0},
        {{"Obstacle1_MovingLongBox"}, true, false, false, 0},
        {{"Obstacle5_Saw_Horizontal_Movement"}, false, true, false, 0},
        {{"Obstacle15_SpikeBarrier_Open", "Obstacle8_SlamHammer"}, false, false, true, 1},
    };
    for (size_t i = 0; i < std::size(lessons); ++i) {
        const GameObject& m = level.mapStart[i]->gameObject();
        SCOPED_TRACE(m.name);
        const Lesson& lesson = lessons[i];
        std::set<std::string> present;
        for (const ObstacleKind& kind : kObstacleKinds) {
            if (kind.count(m) > 0) {
                present.insert(kind.name);
            }
        }
        // Compares whole sets, so a lesson fails both when its obstacle is missing and when
        // another kind has slipped in.
        EXPECT_EQ(present, lesson.obstacles);
        EXPECT_EQ(CountEnabled<BoostingTrigger>(m) > 0, lesson.speedPad);
        EXPECT_EQ(CountEnabled<JumperTrigger>(m) > 0, lesson.jumpPad);
        int scriptButtons = 0;
        for (TriggerButton* b : m.GetComponentsInChildren<TriggerButton>(true)) {
            scriptButtons += IsScriptButton(*b) ? 1 : 0;
        }
        EXPECT_EQ(scriptButtons > 0, lesson.scriptButton);
        EXPECT_EQ(Gunmen(m), lesson.gunmen);
        if (i == 0) {
            // Looks at deadly boxes directly and not through the table of kinds, so a deadly box
            // without any obstacle behaviour is found as well.
            for (BoxCollider* box : m.GetComponentsInChildren<BoxCollider>(true)) {
                EXPECT_FALSE(IsDeadly(box->gameObject())) << "level 1 is steering and gathering";
            }
        }
        // The walls of the speed lesson stand across the whole track: the boost breaks them.
        if (lesson.speedPad) {
            EXPECT_GE(DestroyableWalls(m), 2);
        }
    }
}

// A full platform for the content to run in: physics, tweens, animators.
class ContentRun : public ::testing::Test {
  protected:
    static EngineConfig Config(const test::TempDir& dir) {
        EngineConfig c;
        c.dataDir = dir.str();
        return c;
    }
    // Declared before the engine because the engine's config takes its path from it. Members are
    // destroyed in reverse order, so the folder also outlives the engine that uses it.
    test::TempDir dir;
    Engine engine{Config(dir)};
    // Runs after both members are built, since the systems are installed into a finished engine.
    // The flag has the value that the play fixture passes when it has no window.
    ContentRun() { InstallRegisteredSystems(engine, SystemFlags{true}); }
};

// On a neutral's standard collider: notes what the neutral would react to.
class HazardProbe : public Component {
    ENG_COMPONENT(HazardProbe)
  public:
    std::string module;
    // Borrowed from the test, which owns the vector and has to keep it alive while the engine
    // runs. Null means the probe has nothing more to report.
    std::vector<std::string>* report = nullptr;
    void OnTriggerEnter(Collider& other) override { Check(other); }
    // Listening to stay as well as enter also reports a contact that is still going on when the
    // enter call brought no reason to react.
    void OnTriggerStay(Collider& other) override { Check(other); }

  private:
    void Check(const Collider& c) {
        const GameObject& go = c.gameObject();
        bool reacts = IsDeadly(go) || go.tag() == Utilities::TRIGGER_BUTTON_TAG ||
                      go.GetComponent<ItemPickUp>() || go.GetComponent<JumperTrigger>() ||
                      go.GetComponent<BoostingTrigger>();
        if (!reacts || !report) {
            return;
        }
        const Transform* parent = c.transform().parent();
        Vec3 p = transform().position();
        // Instances stand 60 apart on x, so the module's offset is taken off again to print a
        // position inside the module: at x 123.5 the nearest multiple is 120 and the line says
        // 3.5. This holds while a neutral stands less than 30 from its module's centre.
        report->push_back(module + ": the neutral at x " +
                          std::to_string(p.x - std::round(p.x / 60.0f) * 60.0f) + ", z " +
                          std::to_string(p.z) + " meets " +
                          (parent ? parent->gameObject().name + "/" : std::string()) + go.name +
                          " at " + std::to_string(Time::time()) + " s");
        report = nullptr;  // one line per neutral
    }
};

// Neutrals wait on the track for the crowd; standing where an obstacle reaches, on a
// pad, a pickup or a trap button, they would die or set it off before the crowd comes.
// Every module runs for eight seconds (a full cycle of the slowest obstacle) with
// every trap button pressed after one, and no neutral may touch any of them.
TEST_F(ContentRun, NoNeutralStandsWhereAHazardReaches) {
    GameObject* rootTemplate = Prefabs::Get("prefabs/LevelRoot");
    ASSERT_NE(rootTemplate, nullptr);
    const LevelController& level = *rootTemplate->GetComponent<LevelController>();
    std::vector<const GameObject*> templates;
    for (const ItemMapModel* item : TrackModules(level)) {
        templates.push_back(&item->gameObject());
    }
    for (const auto* list : {&level.mapStart, &level.mapItemBonus}) {
        for (const Ref<ItemMapModel>& item : *list) {
            // Defence levels are left out, as they are not a track with waiting neutrals. Bonus
            // maps that are tracks take part together with the handmade levels.
            if (!item->GetComponent<BonusLevelController>()) {
                templates.push_back(&item->gameObject());
            }
        }
    }

    std::vector<std::string> report;
    // Kept as references that turn false when the object is destroyed. The last check relies on
    // this to find a neutral that died without its probe saying why.
    std::vector<Ref<GameObject>> neutrals;
    std::vector<Ref<TriggerButton>> buttons;
    float x = 0.0f;
    for (const GameObject* t : templates) {
        GameObject* m = Instantiate(*t, Vec3(x, 0, 0), kIdentity);
        x += 60.0f;  // wider than any module's reach, fences to hammer posts
        for (GameObject* soldier : NeutralsOf(*m)) {
            neutrals.push_back(soldier);
            // The probe goes on the child with the neutral's standard collider, because trigger
            // calls are to arrive for that collider and not for the soldier's root.
            for (Transform* part : soldier->transform().children()) {
                if (part->gameObject().tag() == Utilities::NEUTRAL_STANDARD_COLLIDER_TAG) {
                    auto* probe = part->gameObject().AddComponent<HazardProbe>();
                    probe->module = t->name;
                    probe->report = &report;
                }
            }
        }
        for (TriggerButton* b : m->GetComponentsInChildren<TriggerButton>(true)) {
            buttons.push_back(b);
        }
    }
    // Proves that the modules really were filled with neutrals; with none of them, an empty report
    // would mean nothing.
    ASSERT_GT(neutrals.size(), 500u);

    // 50 steps of 0.02 s are the one second before the buttons are pressed, and the 350 steps
    // further down make the remaining seven. Traps are thus seen both at rest and set off.
    engine.Run(50, 0.02f);
    for (const Ref<TriggerButton>& b : buttons) {
        ASSERT_TRUE(b);
        b->OnButtonTriggered();
    }
    engine.Run(350, 0.02f);
    // The lines become failures after the run and not during it, so a single run lists every
    // neutral that has to be moved.
    for (const std::string& line : report) {
        ADD_FAILURE() << line;
    }
    EXPECT_TRUE(std::all_of(neutrals.begin(), neutrals.end(), [](const Ref<GameObject>& n) {
        return static_cast<bool>(n);
    })) << "a neutral died on its own";
}

// --- Play: the game scene with a bot at the finger --------------------------------

// A player on the game scene's finger: presses the start area, holds to run, steers
// the crowd's centre along a line of (z, x) points and lifts the finger before a
// moving hazard that is about to cross its lane; `careless` runs straight on and
// never lifts. It counts the crowd when the crowd reaches the castle's first trigger.
class CrowdBot {
  public:
    struct Point {
        float z, x;
    };
    std::vector<Point> line;  // world z ascending; x of the crowd's centre there
    bool careless = false;

    int atCastle = -1;  // members when the end-of-track hand-over began
    int most = 0;       // the largest crowd on the way
    int dead = 0;       // members that died on the track
    float seconds = 0;  // of running until the castle
    bool lost = false;  // the crowd died on the track

    // One frame: read the crowd, then move the finger.
    void Step(float dt) {
        // The objects are looked up anew each frame and the step is skipped while one is missing.
        // Once atCastle is set, the bot does nothing more.
        InputSystem* input = InputSystem::Current();
        AlliesController* crowd = FindObjectOfType<AlliesController>();
        if (!input || !crowd || atCastle >= 0) {
            return;
        }
        if (!started_) {
            // Waits one second of game time before the first press. Hazards are gathered again in
            // each of these frames, the last time in the frame of the press; a hazard that is
            // created later is not known to the bot.
            if ((waited_ += dt) > 1.0f) {
                Press(*input);
                started_ = true;
            }
            Collect();
            return;
        }
        EndgameStates state = EndgameController::Instance
                                  ? EndgameController::Instance->CurrentState()
                                  : EndgameStates::None;
        const auto& members = crowd->AlliesCrowd();
        if (members.empty()) {
            lost = true;  // the run is over
            return;
        }
        most = std::max(most, static_cast<int>(members.size()));
        if (crowd->deadCharsContainer) {
            dead = static_cast<int>(crowd->deadCharsContainer->transform().childCount());
        }
        // Taken at the first frame of the hand-over, before the battle can change the number.
        // Setting atCastle is also what ends the loop in Play.
        if (state == EndgameStates::Prebattle || state == EndgameStates::DeployingStarted) {
            atCastle = static_cast<int>(members.size());
            return;
        }
        seconds += dt;
        float minX = 1e9f, maxX = -1e9f, front = -1e9f, back = 1e9f;
        for (const auto& m : members) {
            Vec3 p = m->position();
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            front = std::max(front, p.z);
            back = std::min(back, p.z);
        }
        auto* movement = crowd->GetComponent<AlliesMovement>();
        bool boosting = movement && movement->Boosting();
        // Steers by where the front is, so the crowd turns when its first soldiers reach a point
        // of the line. The middle between the outermost soldiers is what gets moved to the target.
        float target = careless ? 0.0f : TargetX(front);
        float centre = 0.5f * (minX + maxX);
        // Has to run in every frame of the run, also while boosting, or a hazard's time since its
        // last movement would be out of date when the bot next asks for danger.
        Track(dt);
        bool hold = careless || boosting || !DangerAhead(minX, maxX, front, back);
        if (!hold) {
            // Waiting time adds up while there is danger. After 6 seconds, 360 frames at 1/60 s,
            // the bot runs on regardless. The time goes back to 0 only when the danger is gone, so
            // the bot does not stop again for the same hazard halfway through.
            waiting_ += dt;
            hold = waiting_ > 6.0f;  // nothing to wait for any more: go
        } else if (!careless) {
            waiting_ = 0.0f;
        }
        if (!hold) {
            if (held_) {
                input->PointerUp(Vec2(fingerX_, kFingerY));
                held_ = false;
            }
            return;
        }
        if (!held_) {
            // The press puts the finger back in the middle; steering goes on in the next frame
            // from there.
            Press(*input);
            return;
        }
        float pending = movement ? movement->XAxisInput : 0.0f;
        float px = movement ? movement->kConvertPxtoWorldUnit : 45.0f;
        // Input that the movement still has pending is subtracted, or the same correction would be
        // sent again in the next frame and the crowd would overshoot. With the target at 3, the
        // centre at 1 and 0.5 pending, 1.5 remains. Below 0.15 the finger rests, which avoids
        // trembling around the line.
        float want = (target - centre) - pending;
        if (std::abs(want) < 0.15f) {
            return;
        }
        // Turns world units into finger pixels, with at most 1.5 units a frame. At 45 px per unit
        // that is 67.5 px, and 45 px while boosting, when the move is divided by 1.5.
        float next =
            fingerX_ + std::clamp(want, -1.5f, 1.5f) * px * (boosting ? 1.0f / 1.5f : 1.0f);
        // Keeps 20 px from the edges of the 540 px wide screen. Steering depends on how far the
        // finger moves, so lifting and pressing again in the middle gives new room for the rest of
        // the way.
        if (next < 20.0f || next > 520.0f) {
            input->PointerUp(Vec2(fingerX_, kFingerY));  // out of room: lift and press again
            held_ = false;
            return;
        }
        fingerX_ = next;
        input->PointerMove(Vec2(fingerX_, kFingerY));
    }

  private:
    static constexpr float kFingerY = 595.0f;  // the start area under the hint
    struct Hazard {
        Ref<Collider> collider;
        Vec3 last{0.0f};
        float sinceMoved = 1e9f;
    };
    std::vector<Hazard> hazards_;
    bool started_ = false, held_ = false;
    float waited_ = 0.0f, waiting_ = 0.0f, fingerX_ = 270.0f;

    void Press(InputSystem& input) {
        // 270 is the middle of the 540 px wide screen, which leaves 250 px to either limit.
        fingerX_ = 270.0f;
        input.PointerDown(Vec2(fingerX_, kFingerY));
        held_ = true;
    }

    float TargetX(float z) const {
        if (line.empty()) {
            return 0.0f;
        }
        if (z <= line.front().z) {
            return line.front().x;
        }
        for (size_t i = 1; i < line.size(); ++i) {
            if (z <= line[i].z) {
                // Straight-line blend between two points; before the first and after the last, x
                // stays constant. Between z 28.75 with x 0 and z 41.25 with x -4, a front at z 35
                // gives t 0.5 and x -2. The lower bound on the divisor covers two points at the
                // same z.
                float t = (z - line[i - 1].z) / std::max(1e-3f, line[i].z - line[i - 1].z);
                return line[i - 1].x + (line[i].x - line[i - 1].x) * t;
            }
        }
        return line.back().x;
    }

    // The deadly parts that move (a still one is for the line to avoid, not to wait for).
    void Collect() {
        hazards_.clear();
        auto add = [this](Collider* c) {
            if (IsDeadly(c->gameObject())) {
                // Stores the starting position, while the time since the last movement stays at
                // its huge default. A part therefore counts as still until Track sees it move.
                hazards_.push_back({c, c->transform().position()});
            }
        };
        for (BoxCollider* c : FindObjectsOfType<BoxCollider>()) {
            add(c);
        }
        for (SphereCollider* c : FindObjectsOfType<SphereCollider>()) {
            add(c);
        }
    }
    void Track(float dt) {
        for (Hazard& h : hazards_) {
            // A hazard destroyed during the run leaves an empty reference behind and is passed
            // over.
            if (!h.collider) {
                continue;
            }
            Vec3 p = h.collider->transform().position();
            // Compares positions only, so a part that turns about its own origin counts as still,
            // while one swung round by a parent counts as moving.
            h.sinceMoved = glm::length(p - h.last) > 1e-4f ? 0.0f : h.sinceMoved + dt;
            h.last = p;
        }
    }
    static Extent WorldBox(const Collider& c) {
        Extent e{Vec3(1e9f), Vec3(-1e9f)};
        // Uses the full world matrix, so scale and turns are included. For a turned part the
        // result is the upright box around it, which is larger than the part itself and makes the
        // bot a little more careful. A sphere is treated as the cube around it.
        const Mat4& m = c.transform().localToWorldMatrix();
        Vec3 centre(0.0f), half(0.5f);
        if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
            centre = b->center;
            half = 0.5f * b->size;
        } else if (auto* s = dynamic_cast<const SphereCollider*>(&c)) {
            centre = s->center;
            half = Vec3(s->radius);
        }
        for (int k = 0; k < 8; ++k) {
            Vec3 p = centre +
                     half * Vec3(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
            Vec3 w = Vec3(m * glm::vec4(p, 1.0f));
            e.min = glm::min(e.min, w);
            e.max = glm::max(e.max, w);
        }
        return e;
    }
    // A part that moved lately, low enough to hit, in the crowd's lane just ahead of
    // its front (or over the crowd while its rear is still out of it).
    bool DangerAhead(float minX, float maxX, float front, float back) const {
        for (const Hazard& h : hazards_) {
            if (!h.collider || !h.collider->enabled() ||
                !h.collider->gameObject().activeInHierarchy() || h.sinceMoved > 3.0f) {
                continue;
            }
            Extent e = WorldBox(*h.collider);
            bool lane = e.max.x > minX - 1.0f && e.min.x < maxX + 1.0f;
            bool low = e.min.y < 2.2f && e.max.y > 0.0f;
            // With the front at z 50 and the rear at 46, a part from 52 to 54 is a danger, since
            // it starts between 49.5 and 53.5. One that starts at 49 is already among the crowd;
            // stopping would keep the soldiers under it, so the bot runs on.
            bool ahead = e.max.z > back - 0.5f && e.min.z < front + 3.5f;
            if (lane && low && ahead && e.min.z > front - 0.5f) {
                return true;
            }
        }
        return false;
    }
};

// The game scene, in level test mode, with the bot at the finger. With
// SIEGERUN_PLAY_SHOTS=<folder> (run under xvfb-run) the run is drawn in a window
// and a screenshot of every second lands in that folder, to look at what was played.
class ContentPlay : public ::testing::Test {
  protected:
    test::TempDir data;
    // Declared before the engine, so that it is also destroyed after it. TearDown and the start of
    // Play follow the same order by hand.
    std::unique_ptr<Backend> backend;
    std::unique_ptr<Engine> engine;

    // Plays `level` (or the module `module` when set) until the crowd reaches the castle
    // or `seconds` of game time have passed.
    // `extra` neutrals wait just ahead of the hero, so a module is entered with a crowd.
    void Play(CrowdBot& bot, int level, const std::string& module = "", float seconds = 80.0f,
              int extra = 0) {
        // A test may play several times, so what the previous run left is taken down first, the
        // engine before the window it draws in. The data folder is the same for all runs of one
        // test.
        engine.reset();
        backend.reset();
        EngineConfig config;
        config.dataDir = data.str();
        // The finger positions of the bot are pixels of this size: its start point, its limits and
        // its press height must change together with it.
        config.screenWidth = 540;
        config.screenHeight = 960;
        engine = std::make_unique<Engine>(config);
        const char* shots = std::getenv("SIEGERUN_PLAY_SHOTS");
        if (shots) {
            backend = MakeSdlBackend();
            if (backend && !backend->Start(*engine, BackendOptions{540, 960, "content play"})) {
                // If the window cannot be opened, the run goes on without one. Since the backend
                // is only made when the folder variable is set, later code may use that variable
                // whenever there is a backend.
                backend.reset();
            }
        }
        engine->settings().LoadFile(engine->assetsDir() + "/settings.json");
        // The settings are made before the scene is loaded, so that they are in place when the
        // level is built in the first two frames.
        engine->settings().Set("offline", true);
        engine->settings().Set("level_test", level);
        if (!module.empty()) {
            engine->settings().Set("module_test", module);
        }
        // Fixed seeds give the run the same random choices each time; without them the crowd sizes
        // the tests compare could change from run to run.
        Random::Seed(1);
        Random::SetFixedTimeSeed(1);
        InstallRegisteredSystems(*engine, SystemFlags{!backend});
        tolvo::sdk::WireServiceLayer();
        std::string error;
        // A fatal failure here leaves Play but not the test that called it; the bot then keeps
        // atCastle at -1.
        ASSERT_TRUE(LoadSceneFile(engine->assetsDir() + "/scene.json", engine->scene(), &error))
            << error;
        engine->Run(2, 1.0f / 60.0f);  // the level is built
        GameObject* neutral = Prefabs::Get("prefabs/NeutralSoldier");
        ASSERT_NE(neutral, nullptr);
        for (int i = 0; i < extra; ++i) {
            // Rows of five, 1.1 apart and centred on x 0, with each second row shifted by 0.3.
            // Number 7 is in the middle of the second row: x 0 + 0.3, z 2 + 1.05 = 3.05. They are
            // turned by 180 degrees to face the coming crowd.
            Vec3 at((i % 5 - 2) * 1.1f + (i / 5 % 2) * 0.3f, 0.0f, 2.0f + (i / 5) * 1.05f);
            Instantiate(*neutral, at, Euler(Vec3(0, 180, 0)));
        }
        constexpr float kDt = 1.0f / 60.0f;
        int frame = 0;
        // The bot moves the finger before the frame is run, so the input counts in that same
        // frame. The loop ends at the castle, with the loss of the crowd or when time is up; 80
        // seconds are about 4800 frames.
        for (float t = 0.0f; t < seconds && bot.atCastle < 0 && !bot.lost; t += kDt, ++frame) {
            bot.Step(kDt);
            engine->Run(1, kDt);
            if (backend) {
                backend->PumpEvents(*engine);
                backend->Present(*engine);
                if (frame % 60 == 0) {
                    std::string name = module.empty() ? "level" + std::to_string(level) : module;
                    backend->SaveScreenshot(*engine, std::string(shots) + "/" + name + "_" +
                                                         std::to_string(frame / 60) + ".png");
                }
            }
        }
    }
    void TearDown() override {
        engine.reset();  // the renderer goes before the window's GL context
        backend.reset();
    }
};

// World z of box b of a handmade level or a tested module (two start boxes first).
float BoxZ(float b) {
    return (2.0f + b) * kBox;
}

TEST_F(ContentPlay, HandmadeLevelsBringADecentPlayerToTheCastleWithACrowd) {
    struct Run {
        int level;
        std::vector<float> line;  // pairs: box of the level, x of the crowd's centre
    };
    const Run runs[] = {
        {1, {0, 0,     4.0f,  0,     5.6f,  -3.5f, 7.0f,  -1.0f, 8.6f, 3.5f, 10.0f,
             0, 11.6f, -2.5f, 14.0f, -3.5f, 15.0f, -4.0f, 17.0f, 0,    20,   0}},
        {2, {0,     0,     2.6f,  0,     4.6f,  -4.0f, 6.4f, -4.0f, 8.2f, 3.0f,  9.5f, 3.0f, 12.4f,
             -3.0f, 13.5f, -4.0f, 15.5f, -4.0f, 16.6f, 3.0f, 18,    3.0f, 21.6f, 0,    26,   0}},
        {3, {0, 0,     2.6f, 0,  4.0f, -4.0f, 5.5f,  -4.0f, 7,     -3.0f, 9,    0,  10,
             0, 14.6f, 3.0f, 16, 3.0f, 18,    -3.0f, 19.4f, -3.0f, 23.6f, 2.0f, 28, 2.0f}},
        {4, {0,     0,     2.6f,  0,  6, 3.0f,  7.5f, 0,  11.8f, 0,  14,
             -3.0f, 16.8f, -4.0f, 19, 0, 21.6f, 3.0f, 25, -2.0f, 28, -2.0f}},
        {5, {0,    0,  2.6f, 2.0f, 6.0f,  -4.0f, 7.4f,  -3.5f, 9,     0,     12.4f, 0,  13.5f,
             3.0f, 16, 3.0f, 17,   -3.0f, 20,    -3.0f, 22.4f, -1.0f, 26.2f, 0,     30, 0}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE("level " + std::to_string(run.level));
        CrowdBot bot;
        // Takes the numbers two by two; a last one without a partner is dropped. For level 1 the
        // pair 5.6 and -3.5 becomes z (2 + 5.6) * 6.25 = 47.5 and x -3.5. The boxes must ascend,
        // as TargetX takes the first point beyond the front.
        for (size_t i = 0; i + 1 < run.line.size(); i += 2) {
            bot.line.push_back({BoxZ(run.line[i]), run.line[i + 1]});
        }
        Play(bot, run.level);
        std::printf("level %d: %d at the castle (most %d, %d dead, %.1f s)\n", run.level,
                    bot.atCastle, bot.most, bot.dead, bot.seconds);
        // A range on both sides: fewer than 15 means the level is too hard for a player who steers
        // well, more than 32 that it costs too little. A crowd that was lost or ran out of time
        // leaves -1 and fails the lower limit.
        EXPECT_GE(bot.atCastle, 15);
        EXPECT_LE(bot.atCastle, 32);
    }
}

}  // namespace
namespace {
// gtest skips tests with the DISABLED_ prefix unless told to run them. This one prints numbers for
// tuning the modules and sets no limits of its own: it plays each module with a careless and a
// decent bot, to show how much good steering is worth there.
TEST_F(ContentPlay, DISABLED_Survey) {
    struct Run {
        const char* module;
        std::vector<float> line;
    };
    // Each line is made for the present layout of its module, as box and x of the crowd's centre.
    // When hazards in a module are moved, its line has to be adapted, or the decent bot's numbers
    // say little about the module.
    const Run runs[] = {
        {"Jump3_DoubleJump", {0, 0, 0.8f, 2, 1.4f, 0, 4.1f, 0, 4.6f, -3, 7.5f, -2, 8, -2}},
        {"Jump3_AxeJump", {0, 0, 0.9f, 3.5f, 1.6f, 0, 3.3f, -4, 4.2f, -2.5f, 7.1f, -3, 8, -3}},
        {"Jump4_Gauntlet",
         {0, 0, 1.5f, 0, 3.8f, -2, 4.3f, -3.5f, 5.0f, -4.5f, 6, -1, 8.6f, 0, 9, 0}},
        {"Ordinary3_AxeAndPit", {0, 0, 1.2f, 0, 3, 0, 4.5f, 2, 5.8f, 3, 7.2f, -3, 8, -3}},
        {"Ordinary3_RollingCylinder", {0, 0, 1.4f, -3.5f, 3.2f, 3, 4, 2, 6.8f, 4, 7.6f, -3, 8, -3}},
        {"Ordinary3_FragileMaze",
         {0, 0, 0.8f, 0, 1.6f, -4, 3.3f, -4, 4.5f, 3.5f, 5.5f, 3.5f, 6.4f, 3, 7.5f, 3.5f, 8, 3.5f}},
        {"Ordinary3_StabbingSpikes", {0, 0, 0.9f, 3, 2.4f, 2, 3.9f, -3, 5.0f, 0, 6.5f, 0, 7, 0}},
        {"Ordinary3_SawCircuit",
         {0, 0, 1.0f, 4, 2.6f, 4.5f, 4.0f, -3, 4.3f, -3.5f, 5.3f, -2, 6.3f, 3, 7, 3}},
        {"Ordinary4_Jail",
         {0, 0, 0.9f, 0, 2.4f, 3.5f, 3.9f, -3.5f, 5.5f, -4.5f, 6.6f, -4.5f, 7.4f, 0, 8.4f, 0, 9,
          0}},
        {"Ordinary4_TrapButton",
         {0, 0, 1.0f, 3, 2.0f, -2, 2.4f, -3, 3.4f, -2, 4.3f, -2, 5.4f, 0, 8.1f, 2, 9, 2}},
        {"Ordinary4_Gunmen",
         {0, 0, 1.2f, 0, 2.0f, -3.5f, 3.2f, -3.5f, 4.6f, 0, 6.2f, -2, 7.5f, 0, 8, 0}},
        {"Ordinary4_SpikeFloor", {0,    0,     1.2f, -4, 2.0f, 2,  2.2f, 3.5f, 3.0f, 0,
                                  4.0f, -2.5f, 5.6f, -3, 6.6f, -3, 7.6f, 0,    8,    0}},
        {"Speed3_BoostGauntlet", {0, 0, 1.8f, 0, 4.0f, 3, 5.0f, 4.5f, 6.4f, 4.5f, 8.0f, -3, 9, -3}},
        {"Speed4_WallBreaker", {0, 0, 1.7f, 0, 3.4f, 0, 4.4f, 4, 6.4f, 4, 7.4f, -1, 8.6f, 0, 9, 0}},
    };
    for (const Run& run : runs) {
        // Setting SURVEY to a module's name plays that one alone; without the variable the whole
        // table is played.
        if (std::getenv("SURVEY") && std::string(run.module) != std::getenv("SURVEY")) {
            continue;
        }
        // A fresh pair for each module, because a bot keeps its results and its state and would do
        // nothing in a second run after reaching a castle.
        CrowdBot careless, decent;
        careless.careless = true;
        for (size_t i = 0; i + 1 < run.line.size(); i += 2) {
            decent.line.push_back({BoxZ(run.line[i]), run.line[i + 1]});
        }
        // Both enter with 20 extra neutrals waiting in four rows ahead of the hero, so losses can
        // show. The decent bot gets 60 seconds against 40, as it spends time waiting for hazards.
        Play(careless, 12, run.module, 40.0f, 20);
        Play(decent, 12, run.module, 60.0f, 20);
        std::printf(
            "%-26s careless: castle %d most %d dead %d | decent: castle %d most %d dead %d %.1fs\n",
            run.module, careless.atCastle, careless.most, careless.dead, decent.atCastle,
            decent.most, decent.dead, decent.seconds);
    }
}
}  // namespace
