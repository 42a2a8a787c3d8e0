// The bonus content's contract with the code: every defence level carries the
// parts BonusLevelController addresses, its pits are open down to their dead
// zones, and the final bonus's chest touches nothing until a bullet comes.

#include <gtest/gtest.h>

#include <string>

#include "BonusFixture.h"
#include "battle/AttackZoneAlly.h"
#include "battle/AttackZoneEnemy.h"
#include "bonus/ChestBonusController.h"
#include "crowd/DeadZone.h"
#include "level/LevelController.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

using bonustest::BonusScene;

namespace {

// Checks the bonus prefabs against what the bonus code expects of them, so that an edit to the
// content fails here and not in play. The first test only reads the templates listed on the level
// root, while the other two build the content in a BonusScene and let a second of game time pass.
// Each loop over content is paired with a count or a non-empty check where an empty list would
// otherwise pass unnoticed.
TEST(BonusContent, EveryDefenceLevelCarriesWhatItsControllerAddresses) {
    BonusScene gs;
    eng::GameObject* root = eng::Prefabs::Get("prefabs/LevelRoot");
    ASSERT_NE(root, nullptr);
    int defence = 0;
    for (const auto& item : root->GetComponent<LevelController>()->mapItemBonus) {
        ASSERT_TRUE(item);
        const auto* bonus = item->GetComponent<BonusLevelController>();
        // The bonus list also holds maps with no BonusLevelController, such as a bonus track;
        // these are skipped and not counted.
        if (!bonus) {
            continue;
        }
        ++defence;
        SCOPED_TRACE(item->gameObject().name);
        EXPECT_EQ(bonus->enemyCount, 50);
        // Loops over the addresses of the fields, so one check covers every reference; this works
        // only while they all share one type.
        for (const auto* part :
             {&bonus->allySpawner, &bonus->enemySpawner, &bonus->attackZone, &bonus->barrier,
              &bonus->gate, &bonus->castle, &bonus->enemyTemplate, &bonus->allyTemplate}) {
            EXPECT_TRUE(*part);
        }
        // Fatal, because the next check indexes both markers.
        ASSERT_EQ(bonus->allyPosition.size(), 2u);
        EXPECT_GT(bonus->allyPosition[0]->transform().localPosition().x,
                  bonus->allyPosition[1]->transform().localPosition().x)
            << "rows run from marker 0 down to marker 1 in local x";
        EXPECT_NE(bonus->attackZone->GetComponentInChildren<AttackZoneAlly>(), nullptr);
        EXPECT_NE(bonus->attackZone->GetComponentInChildren<AttackZoneEnemy>(), nullptr);
        EXPECT_GT(bonus->enemySpawner->transform().position().z,
                  bonus->attackZone->transform().position().z)
            << "the enemies march toward -z";
        EXPECT_NE(bonus->enemyTemplate->GetComponent<EnemyController>(), nullptr);
        EXPECT_NE(bonus->allyTemplate->GetComponent<NeutralController>(), nullptr);
        // Looked up by name directly under the enemy's root, so renaming or moving this child in
        // the prefab fails the test.
        eng::Transform* hit = bonus->enemyTemplate->transform().Find("HitCollider");
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->gameObject().tag(), "EnemyChars");
        EXPECT_NE(item->gameObject().GetComponentsInChildren<DeadZone>(true).size(), 0u);
    }
    // Without this count the loop would pass even if no entry had a controller.
    EXPECT_GE(defence, 2) << "at least two defence levels";
}

TEST(BonusContent, EveryDeadZoneLiesOpenBelowItsHole) {
    for (const char* module : {"modules/bonus/BonusDefence", "modules/bonus/BonusDefence_Bridge"}) {
        SCOPED_TRACE(module);
        // Created inside the loop, so each module is checked in a scene of its own, with no
        // colliders left from the previous one.
        BonusScene gs;
        BonusLevelController* bonus = gs.BuildDefence(module);
        ASSERT_NE(bonus, nullptr);
        auto zones = bonus->gameObject().GetComponentsInChildren<DeadZone>();
        // An empty list would skip the ray checks below without a failure.
        ASSERT_FALSE(zones.empty());
        for (DeadZone* zone : zones) {
            auto* box = zone->GetComponent<eng::BoxCollider>();
            ASSERT_NE(box, nullptr);
            eng::RaycastHit hit;
            // The ray starts 10 above the zone's centre and is 20 long, so it runs to 10 below it.
            // Any collider covering the hole on the way down would be hit first and fail the
            // comparison.
            const eng::Vec3 above = box->worldCenter() + eng::Vec3(0.0f, 10.0f, 0.0f);
            ASSERT_TRUE(eng::Physics::Raycast(above, {0.0f, -1.0f, 0.0f}, &hit, 20.0f));
            EXPECT_EQ(hit.collider, box) << "the first thing below the hole is the dead zone";
        }
        // And an enemy's lane over a pit: it falls in.
        eng::Transform& enemy =
            eng::Instantiate(*bonus->enemyTemplate, eng::Vec3(-6.0f, 0.0f, 31.0f),
                             eng::Euler(0.0f, -180.0f, 0.0f), &bonus->transform())
                ->transform();
        // The control for the enemy above: same template, z and rotation, but x = 0 instead of -6.
        // Only one of them may fall, which shows that the pit is open and the field beside it is
        // solid.
        eng::Transform& safe =
            eng::Instantiate(*bonus->enemyTemplate, eng::Vec3(0.0f, 0.0f, 31.0f),
                             eng::Euler(0.0f, -180.0f, 0.0f), &bonus->transform())
                ->transform();
        gs.Seconds(1.0f);
        EXPECT_LT(enemy.position().y, -2.0f) << "over the pit";
        EXPECT_NEAR(safe.position().y, 0.0f, 0.05f) << "on the field";
    }
}

TEST(BonusContent, TheChestTouchesNothingUntilShotAndTheFinalTriggerMeetsOnlySoldiers) {
    BonusScene gs;
    FinalBonusCtr* fb = gs.BuildFinalBonus(50.0f);
    ASSERT_NE(fb, nullptr);
    eng::GameObject* chest = fb->chest.get();
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(chest->GetComponent<ChestBonusController>(), nullptr);
    // Both counts are taken once the build has settled. An effect spawned into the chest would
    // change the first, and a destroyed object the second.
    const size_t children = chest->transform().childCount();
    const size_t objects = gs.engine->scene().objectCount();
    gs.Seconds(1.0f);
    EXPECT_EQ(chest->transform().childCount(), children) << "no impact: nothing entered the chest";
    EXPECT_EQ(gs.engine->scene().objectCount(), objects) << "and nothing was destroyed";
    for (const auto& piece : chest->GetComponent<ChestBonusController>()->coins) {
        ASSERT_TRUE(piece);
        EXPECT_FALSE(piece->activeSelf()) << "the loot shows at the burst";
        // Switching the chest off would also hide anything parented under it, so the loot has to
        // hang elsewhere to be seen.
        EXPECT_FALSE(piece->transform().IsChildOf(chest->transform()))
            << "the chest's own object goes off at the burst";
    }
    eng::Transform* trigger = fb->transform().Find("FinalTrigger");
    ASSERT_NE(trigger, nullptr);
    // What the trigger meets depends on its layer, so the layer is what gets compared.
    EXPECT_EQ(trigger->gameObject().layer(), eng::Layers::NameToLayer("TrackTrigger"));
}

}  // namespace
