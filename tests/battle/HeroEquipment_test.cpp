/*
 * Tests how the saved attack level selects the hero's gun and how the head slot shows the worn
 * item. Build assembles a hero by hand from the soldier model, the gun meshes and three head
 * items; the last test takes the finished prefab instead. Both leave the hero in root, which
 * GunHolder reads to reach the displayed mesh. Saved values are read when ResetData runs or the
 * slot starts, so a test writes them before that point.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TempDir.h"
#include "battle/HeadHolderSlot.h"
#include "battle/HeroEquipment.h"
#include "game/SoldierModel.h"
#include "platform/core/Engine.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/MeshRenderer.h"
#include "sdk/PrefsUtil.h"
#include "sdk/SdkFakes.h"

using namespace eng;
using tolvo::sdk::PrefsUtil;

namespace {

EngineConfig Config(const test::TempDir& dir) {
    EngineConfig cfg;
    cfg.dataDir = dir.str();
    return cfg;
}

class Hero : public ::testing::Test {
  protected:
    // Declared before the engine, which takes its data folder from it: members are built in this
    // order and destroyed in reverse, so the folder outlives the engine.
    test::TempDir dir;
    Engine engine{Config(dir)};
    GameObject* root = nullptr;
    HeroEquipment* equipment = nullptr;
    HeadHolderSlot* slot = nullptr;

    // The hero as the game builds it; `luxuryCount` luxury guns in its list.
    void Build(int luxuryCount = kHeroGunCount) {
        root = GameObject::Create("Main Player");
        // The hero stays inactive until its gun lists, head slot and items are complete, so its
        // components do not wake up with half of them missing.
        root->SetActive(false);
        SoldierModel::Build(&root->transform(), SoldierOptions{SoldierTeam::Ally, "Hero", false});
        equipment = root->AddComponent<HeroEquipment>();
        for (int i = 0; i < kHeroGunCount; ++i) {
            equipment->classicGuns.push_back(
                Mesh::Find(HeroGunMeshName(static_cast<HeroGuns>(i), false)));
            // A shorter luxury list leaves out the last guns: with a count of 2 only the first two
            // have a luxury version.
            if (i < luxuryCount) {
                equipment->luxuryGuns.push_back(
                    Mesh::Find(HeroGunMeshName(static_cast<HeroGuns>(i), true)));
            }
        }
        Transform* head = root->transform().Find("Model/Head/HeadHolderSlot");
        slot = head->gameObject().AddComponent<HeadHolderSlot>();
        // "head9" is deliberately not among these; the slot test uses it as the missing item.
        for (const char* item : {"head1", "head12", "hat7"}) {
            GameObject::Create(item, head);
        }
        root->SetActive(true);
    }
    GameObject& GunHolder() const {
        return root->transform().GetChild(0)->GetChild(SoldierModel::kGunHolderChild)->gameObject();
    }
    // Joins the names of the active children, each followed by a semicolon, so one comparison
    // shows both that the right item is visible and that the others are hidden.
    std::string ShownItems() const {
        std::string shown;
        for (Transform* child : slot->transform().children()) {
            if (child->gameObject().activeSelf()) {
                shown += child->gameObject().name + ";";
            }
        }
        return shown;
    }
};

}  // namespace

TEST_F(Hero, TheAttackLevelPicksTheGunAndItsMesh) {
    // Levels alternate between classic and luxury: odd ones give classic gun (level - 1) / 2, even
    // ones luxury gun level / 2 - 1. Level 5 is classic 2 and level 8 luxury 3. Beyond twice the
    // luxury count the last luxury gun stays, so with 2 guns level 5 already gives luxury 1.
    const struct {
        int luxuryGuns;
        int attackLevel;
        bool luxury;
        int index;
        HeroGuns gun;
    } cases[] = {
        {4, 1, false, 0, HeroGuns::AK47}, {4, 2, true, 0, HeroGuns::AK47},
        {4, 3, false, 1, HeroGuns::AKS},  {4, 4, true, 1, HeroGuns::AKS},
        {4, 5, false, 2, HeroGuns::AUG},  {4, 8, true, 3, HeroGuns::M4},
        {4, 9, true, 3, HeroGuns::M4},    {4, 12, true, 3, HeroGuns::M4},
        {2, 5, true, 1, HeroGuns::AKS},    // past twice the luxury list: its last gun
        {4, 0, false, 0, HeroGuns::AK47},  // a broken save reads as level 1
    };
    for (const auto& c : cases) {
        Build(c.luxuryGuns);
        PrefsUtil::ATKLevel = c.attackLevel;
        // Build has activated the hero before the level is written, so the choice has to be made
        // again here.
        equipment->ResetData();
        SCOPED_TRACE(testing::Message()
                     << "level " << c.attackLevel << " with " << c.luxuryGuns << " luxury guns");
        EXPECT_EQ(equipment->isLuxury, c.luxury);
        EXPECT_EQ(equipment->currentGunIndex, c.index);
        EXPECT_EQ(equipment->CurrentGun(), c.gun);
        EXPECT_EQ(GunHolder().GetComponent<MeshFilter>()->mesh->name,
                  HeroGunMeshName(c.gun, c.luxury));
        EXPECT_EQ(GunHolder().GetComponent<MeshRenderer>()->hasInstanceColor(), c.luxury)
            << "luxury guns are gold";
        // Every row builds a new hero, so the old one is destroyed and a step taken for the
        // removal to take effect.
        Destroy(root);
        engine.Step(0.02f);
    }
}

TEST_F(Hero, EveryGunMeshIsDistinctAndRegistered) {
    std::set<std::string> names;
    for (int i = 0; i < kHeroGunCount; ++i) {
        for (bool luxury : {false, true}) {
            const char* name = HeroGunMeshName(static_cast<HeroGuns>(i), luxury);
            auto mesh = Mesh::Find(name);
            ASSERT_NE(mesh, nullptr) << name;
            EXPECT_FALSE(mesh->vertices.empty());
            names.insert(name);
        }
    }
    // Four guns in two versions make 8 names; a name used twice would collapse in the set and
    // lower the count.
    EXPECT_EQ(names.size(), 8u);
}

TEST_F(Hero, TheHeadSlotShowsExactlyTheWornItem) {
    PrefsUtil::CurrentItemOutfit = "head12";
    Build();
    engine.Step(0.02f);  // Start wears the saved outfit
    EXPECT_EQ(ShownItems(), "head12;");
    ASSERT_TRUE(slot->currentItem);
    EXPECT_EQ(slot->currentItem->name, "head12");

    slot->EquipItem("hat7");
    EXPECT_EQ(ShownItems(), "hat7;");
    slot->EquipItem("");
    EXPECT_EQ(ShownItems(), "");
    EXPECT_FALSE(slot->currentItem);

    // Capturing starts here, so the log holds just these four calls. Wearing "head1" in between
    // checks that the missing item is not reported again after a successful change, and that
    // asking for it takes the worn item off.
    sdktest::LogCapture log;
    slot->EquipItem("head9");
    slot->EquipItem("head9");
    slot->EquipItem("head1");
    slot->EquipItem("head9");
    const std::string text = log.Text();
    EXPECT_EQ(ShownItems(), "");
    EXPECT_FALSE(slot->currentItem) << "a missing item leaves the slot empty";
    size_t first = text.find("\"head9\"");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("\"head9\"", first + 1), std::string::npos) << "logged once: " << text;
}

TEST_F(Hero, TheHeroPrefabWearsItsGunAndHasItsHeadSlot) {
    GameObject* prefab = Prefabs::Get("prefabs/MainPlayer");
    ASSERT_NE(prefab, nullptr);
    // Level 4 is even, so it gives luxury gun 4 / 2 - 1 = 1, the AKS. The prefab has to bring all
    // four luxury guns, or the limit could change that choice.
    PrefsUtil::ATKLevel = 4;
    root = Instantiate(*prefab);
    engine.Step(0.02f);
    equipment = root->GetComponent<HeroEquipment>();
    ASSERT_NE(equipment, nullptr);
    ASSERT_NE(equipment->HeadSlot(), nullptr);
    EXPECT_EQ(equipment->HeadSlot()->gameObject().name, "HeadHolderSlot");
    EXPECT_EQ(equipment->luxuryGuns.size(), 4u);
    equipment->ResetData();
    EXPECT_EQ(GunHolder().GetComponent<MeshFilter>()->mesh->name, "HeroAKSLuxury");
}
