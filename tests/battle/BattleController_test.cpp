/*
 * Battles run here on a fresh engine holding a castle, a crowd and level records, with expected
 * values worked out by hand. Some tests send the pre-battle and battle-start triggers and step
 * frames, so that strengths, slots, walking and feeding follow from one another. Others fill the
 * crowd, engaged and reserve lists themselves and call Fight or CheckLosing directly, which
 * isolates one rule in one call. Objects are made first and a frame is stepped before the battle
 * is driven, since the controller registers its Instance on its first frame. Destruction also
 * shows up after the next step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BattleFixture.h"
#include "battle/PoolEnemy.h"
#include "platform/render/RenderSettings.h"

namespace {

using test::BattleTest;
using tolvo::sdk::PrefsUtil;

class Battle : public BattleTest {};

// --- strengths ---

TEST_F(Battle, TheHeroTakesItsStrengthFromTheUpgradesAndEverySoldierTheLevelsRecord) {
    // Attack value 12, defence value 7 and defence level 3: the first becomes the hero's power,
    // the second its armour, and the level alone gives its hit points.
    Stats(12, 7, 3);
    level->alliesInfo->blood = 20;
    level->alliesInfo->power = 4;
    level->alliesInfo->armor = 1;
    // Starting at 99 makes any strength that was not overwritten stand out. The hero is put second
    // and its name carries a suffix, so neither first place nor an exact name would find it.
    BaseEnemyObj* s1 = Member("Soldier", {1, 0, 0}, 99, 99, 99);
    BaseEnemyObj* hero = Member("Main Player(Clone)", {0, 0, 0}, 99, 99, 99);
    BaseEnemyObj* s2 = Member("Soldier", {-1, 0, 0}, 99, 99, 99);
    Step();

    battle->OnPreBattle();
    ASSERT_EQ(battle->allyCrowd.size(), 3u);
    EXPECT_EQ(battle->allyCrowd[0].get(), s1) << "in the member list's order";
    EXPECT_EQ(battle->allyCrowd[1].get(), hero);
    EXPECT_EQ(battle->allyCrowd[2].get(), s2);
    EXPECT_FLOAT_EQ(hero->blood, 35.0f) << "defence level 3 x 10 + 5";
    EXPECT_FLOAT_EQ(hero->power, 12.0f);
    EXPECT_FLOAT_EQ(hero->armor, 7.0f);
    for (const BaseEnemyObj* s : {s1, s2}) {
        EXPECT_FLOAT_EQ(s->blood, 20.0f);
        EXPECT_FLOAT_EQ(s->power, 4.0f);
        EXPECT_FLOAT_EQ(s->armor, 1.0f);
        EXPECT_FLOAT_EQ(s->originBlood, 99.0f) << "the crowd's full hit points are not touched";
    }
}

// Without a pool nobody is spawned, but every record still draws its spawner
// point, so a level with a pool gets the same draws for what follows.
TEST_F(Battle, EveryEnemyRecordDrawsASpawnerPointAndTheBossRecordSpawnsNothing) {
    Member("Main Player", {0, 0, 0});
    // Type 1 marks the boss. It already stands in enemyCrowd, so the type 1 record below must not
    // add a second one.
    Defender("Boss", {0, 0, 48}, 60, 5, 1)->typeEnemy = 1;
    EnemyRecord(0, 10, 1, 0);
    EnemyRecord(1, 60, 5, 1);
    EnemyRecord(0, 10, 1, 0);
    Step();

    eng::Random::Seed(77);
    // This is a copy of the generator, so drawing from it leaves the shared one where the seed put
    // it.
    eng::Rng expected = eng::Random::General();
    // One draw for each of the three records, the boss record included.
    for (int i = 0; i < 3; ++i) {
        expected.Value();
    }
    battle->OnPreBattle();
    // Equal next values mean both generators stand at the same point of the sequence; one draw too
    // many or too few in OnPreBattle would shift them apart.
    EXPECT_EQ(eng::Random::General().Next(), expected.Next());
    ASSERT_EQ(battle->enemyCrowd.size(), 1u) << "the boss, spawned with the castle, stays first";
    EXPECT_EQ(battle->listIdx4fightingEnemy.size(), 1u);
}

// With the real defender pool: defenders come out between the spawners, under
// the castle, with the records' strengths, after the boss.
TEST_F(Battle, DefendersComeFromThePoolBetweenTheSpawners) {
    eng::GameObject* defender = engine->templates().CreateObject("Endgame Enemy");
    defender->AddComponent<BaseEnemyObj>();
    engine->templates().CreateObject("Mesh", &defender->transform());
    eng::GameObject* poolObject = eng::GameObject::Create("PoolEnemy");
    // The object stays inactive while the component is added, so the template is already set when
    // the pool is enabled and registers itself.
    poolObject->SetActive(false);
    poolObject->AddComponent<PoolEnemy>()->enemyTemplate = defender;
    poolObject->SetActive(true);
    ASSERT_NE(PoolEnemy::Instance.get(), nullptr) << "the pool registers itself when enabled";
    Member("Main Player", {0, 0, 0});
    BaseEnemyObj* boss = Defender("Boss", {0, 0, 48}, 60, 5, 1);
    boss->typeEnemy = 1;
    // Hit points 11 and 12 and power 2 and 3 let the loop below compute them from the crowd index:
    // 10 + i and 1 + i for i = 1 and 2.
    EnemyRecord(0, 11, 2, 0.5f);
    EnemyRecord(0, 12, 3, 0.25f);
    Step();

    battle->OnPreBattle();
    ASSERT_EQ(battle->enemyCrowd.size(), 3u);
    EXPECT_EQ(battle->enemyCrowd[0].get(), boss);
    for (size_t i = 1; i < 3; ++i) {
        const BaseEnemyObj& d = *battle->enemyCrowd[i];
        EXPECT_EQ(d.transform().parent(), &castle->transform());
        eng::Vec3 p = d.transform().position();
        // Both spawners stand at z = 50, so z is exact, while x depends on the random draw and can
        // only be bounded by their -9 and 9.
        EXPECT_NEAR(p.z, 50.0f, 1e-4f);
        EXPECT_GE(p.x, -9.0f);
        EXPECT_LE(p.x, 9.0f);
        EXPECT_FLOAT_EQ(d.blood, 10.0f + static_cast<float>(i));
        EXPECT_FLOAT_EQ(d.power, 1.0f + static_cast<float>(i));
    }
    // The reserve holds the whole side at this point, boss included; units leave it when they are
    // engaged.
    EXPECT_EQ(battle->listIdx4fightingEnemy.size(), 3u);
}

// --- balancing ---

struct BalanceCase {
    const char* name;
    int level;
    // Nonzero stands for a retry after a loss, in which the defenders keep their strengths.
    int secondPlay;
    int crowdCount;
    // Strength of a single soldier; the sums in the formula multiply it by crowdCount.
    float crowdBlood, crowdPower, crowdArmor;
    int defenders;
    // Strength of a single defender as well. Armour is not part of a case and stays 0, so Ea is 0
    // throughout.
    float defenderBlood, defenderPower;
    float expectedBlood;  // each defender's blood (and full blood) afterwards
};

class Balancing : public BattleTest, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(Balancing, RaisesTheDefendersOnlyWhenTheCrowdIsFarTooStrong) {
    const BalanceCase& c = GetParam();
    PrefsUtil::Level = c.level;
    PrefsUtil::IsSecondPlay = c.secondPlay;
    // The crowd's strength has to go through the level's record, because OnPreBattle overwrites
    // what the members were created with.
    level->alliesInfo->blood = c.crowdBlood;
    level->alliesInfo->power = c.crowdPower;
    level->alliesInfo->armor = c.crowdArmor;
    for (int i = 0; i < c.crowdCount; ++i) {
        // Nobody is named "Main Player", so no hero with upgrade strengths disturbs the sums: ten
        // soldiers of 10 hit points and 5 power give Ab = 100 and Ap = 50.
        Member("Soldier", {static_cast<float>(i), 0, 0});
    }
    for (int i = 0; i < c.defenders; ++i) {
        Defender("Defender", {static_cast<float>(i), 0, 40}, c.defenderBlood, c.defenderPower);
    }
    Step();
    battle->OnPreBattle();
    for (const auto& d : battle->enemyCrowd) {
        EXPECT_NEAR(d->blood, c.expectedBlood, 1e-3f) << c.name;
        // The full hit points must rise with the current ones, or a raised defender would start
        // with more than its full value.
        EXPECT_NEAR(d->originBlood, c.expectedBlood, 1e-3f) << c.name << ": full = raised";
    }
}

// Crowd sums Ab, Ap, Aa and defender sums Eb, Ep; Q = Ab (Ap - Ea),
// R = (Ep - Aa) Q / Eb, extra = Q / ((Ep - Aa) k) - Eb split over the defenders.
INSTANTIATE_TEST_SUITE_P(
    Cases, Balancing,
    ::testing::Values(
        // Q 5000, R 2000 > 4, k 2: extra 125 - 50 = 75 on the one defender.
        BalanceCase{"one defender, R > 4", 9, 0, 10, 10, 5, 0, 1, 50, 20, 125},
        // The same sums over two defenders: k 1.25, extra 200 - 50 = 150, 75 each.
        BalanceCase{"two defenders", 12, 0, 10, 10, 5, 0, 2, 25, 10, 100},
        // Q 30, R 3: not enough for a single defender (needs R > 4)...
        BalanceCase{"one defender, R 3", 9, 0, 1, 10, 3, 0, 1, 10, 1, 10},
        // ...but enough for two (R > 1.5): extra 30 / 1.25 - 10 = 14, 7 each.
        BalanceCase{"two defenders, R 3", 9, 0, 1, 10, 3, 0, 2, 5, 0.5f, 12},
        BalanceCase{"level 8", 8, 0, 10, 10, 5, 0, 1, 50, 20, 50},
        BalanceCase{"level 1", 1, 0, 10, 10, 5, 0, 1, 50, 20, 50},
        BalanceCase{"a retry", 12, 1, 10, 10, 5, 0, 1, 50, 20, 50},
        // Defenders' damage 20 against crowd armour 10 x 2: not above it.
        BalanceCase{"damage within the armour", 12, 0, 10, 10, 5, 2, 1, 50, 20, 50},
        // R above the bar, but the defenders already last long enough: extra < 0.
        BalanceCase{"extra not positive", 12, 0, 1, 10, 5, 0, 2, 25, 1, 25}),
    [](const ::testing::TestParamInfo<BalanceCase>& info) {
        // Test names may hold only letters, digits and underscores, so other characters are
        // replaced: "two defenders, R 3" becomes "two_defenders__R_3". Case names must still
        // differ after that.
        std::string n = info.param.name;
        for (char& ch : n) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can hold.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return n;
    });

// --- formation ---

TEST(Formation, StaggeredRowsAroundTheAnchor) {
    const eng::Vec3 anchor(0, 0, 38);
    // The arguments are the anchor, the number of slots, the largest |x| a slot may have and the z
    // step between rows.
    auto slots = BattleController::FormationSlots(anchor, 40, 12.5f, 1.5f);
    ASSERT_EQ(slots.size(), 40u);
    struct Slot {
        size_t index;
        float x, z;
    };
    // Row 0 has the centre and eight columns on both sides, 8 x 1.5 = 12, as 13.5 would pass 12.5;
    // that is 17 slots, indices 0 to 16. Row 1 is shifted by half a column and runs from 0.75 to
    // 11.25 on both sides, 16 slots, 17 to 32. Row 2 starts at index 33, centred again. Within a
    // row the right side comes before the left.
    const Slot expected[] = {{0, 0, 38},          {1, 1.5f, 38},       {2, -1.5f, 38},
                             {15, 12, 38},        {16, -12, 38},       {17, 0.75f, 39.5f},
                             {18, -0.75f, 39.5f}, {31, 11.25f, 39.5f}, {32, -11.25f, 39.5f},
                             {33, 0, 41},         {34, 1.5f, 41}};
    for (const Slot& s : expected) {
        EXPECT_FLOAT_EQ(slots[s.index].x, s.x) << s.index;
        EXPECT_FLOAT_EQ(slots[s.index].z, s.z) << s.index;
        EXPECT_FLOAT_EQ(slots[s.index].y, 0.0f);
    }
    // With 18 slots, index 17 is the first one of row 1, so its z is 26 - 1.5 = 24.5.
    auto crowdSlots = BattleController::FormationSlots(eng::Vec3(0, 0, 26), 18, 12.5f, -1.5f);
    EXPECT_FLOAT_EQ(crowdSlots[17].z, 24.5f) << "the crowd's rows grow toward -z";
}

TEST(Formation, RowSizeIsWorldXAndAFarAnchorEndsTheGeneration) {
    // An anchor at x = 10: the row closes at the first column past |x| 12.5 (c = 2,
    // x = 13), though the left side has room.
    auto slots = BattleController::FormationSlots(eng::Vec3(10, 0, 0), 4, 12.5f, 1.5f);
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_FLOAT_EQ(slots[0].x, 10.0f);
    EXPECT_FLOAT_EQ(slots[1].x, 11.5f);
    EXPECT_FLOAT_EQ(slots[2].x, 8.5f);
    EXPECT_FLOAT_EQ(slots[3].x, 10.75f) << "row 1 starts";
    EXPECT_FLOAT_EQ(slots[3].z, 1.5f);
    // The watch captures from its construction on and lowers the log level to Debug, so it has to
    // exist before the call whose message is wanted.
    test::LogWatch log;
    // At x = 20 the very first column is past 12.5, so adding rows would never reach the five
    // slots asked for. The result is an empty list and a log line instead of an endless search.
    auto none = BattleController::FormationSlots(eng::Vec3(20, 0, 0), 5, 12.5f, 1.5f);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(log.Has("no formation slot fits"));
}

// --- deployment and engagement ---

TEST_F(Battle, TheFirstCrowdUnitTakesTheLastSlotInTheTimeOfTheFirstSlot) {
    BaseEnemyObj* hero = Member("Main Player", {0, 0, 5});
    BaseEnemyObj* second = Member("Soldier", {4, 0, 3});
    BaseEnemyObj* third = Member("Soldier", {-3, 0, 2});
    BaseEnemyObj* d0 = Defender("Defender", {0, 0, 50});
    BaseEnemyObj* d1 = Defender("Defender", {6, 0, 50});
    Step();
    endgame->OnPreBattle();
    endgame->OnBattleStart(allyAnchor->transform());

    const auto slots = battle->deployingPositionsAlly;
    ASSERT_EQ(slots.size(), 3u);
    // From z = 5 to the first slot at z = 26 is 21 units, at the crowd's speed of 11 about 1.91 s.
    const float heroTime = eng::Distance(eng::Vec3(0, 0, 5), slots[0]) / 11.0f;
    auto arrived = StepUntil(
        [&] { return eng::Distance(hero->transform().position(), slots[2]) < 1e-3f; }, 5.0);
    ASSERT_TRUE(arrived);
    // StepUntil looks only after whole frames, so a measured time can be off by a frame; one and a
    // half frames cover that.
    EXPECT_NEAR(*arrived, heroTime, 1.5 * kDt);
    Step();
    EXPECT_TRUE(Anim(hero).Got("Shoot1")) << "shoots on arrival; got " << Anim(hero).calls.size();
    // A condition that never holds simply runs the frames for the given time; the empty result is
    // of no interest.
    StepUntil([] { return false; }, 2.0);
    // The crowd fills its slots in reverse: first unit to slots[2], second to slots[1], third to
    // slots[0]. The defenders below take theirs in list order.
    EXPECT_LT(eng::Distance(second->transform().position(), slots[1]), 1e-3f);
    EXPECT_LT(eng::Distance(third->transform().position(), slots[0]), 1e-3f);

    const auto enemySlots = battle->deployingPositionsEnemy;
    ASSERT_EQ(enemySlots.size(), 2u);
    EXPECT_LT(eng::Distance(d0->transform().position(), enemySlots[0]), 1e-3f);
    EXPECT_LT(eng::Distance(d1->transform().position(), enemySlots[1]), 1e-3f);
    for (const BaseEnemyObj* d : {d0, d1}) {
        const auto& calls = Anim(d).calls;
        ASSERT_GE(calls.size(), 2u);
        // An instant trigger would have been recorded as "Run!", so this also checks that the run
        // is not started instantly.
        EXPECT_EQ(calls[0], "Run");
        EXPECT_TRUE(Anim(d).Got("Shoot1"));
    }
}

TEST_F(Battle, DefendersWalkAtTwoThirdsOfTheCrowdsSpeed) {
    Member("Main Player", {0, 0, 0});
    BaseEnemyObj* d = Defender("Defender", {0, 0, 50});
    Step();
    Triggers();
    const eng::Vec3 slot = battle->deployingPositionsEnemy.at(0);
    auto arrived =
        StepUntil([&] { return eng::Distance(d->transform().position(), slot) < 1e-3f; }, 5.0);
    ASSERT_TRUE(arrived);
    // The defender walks from z = 50 to the anchor at z = 38, 12 units at 11 x 0.65 = 7.15 per
    // second, about 1.68 s.
    EXPECT_NEAR(*arrived, 12.0 / (11.0 * 0.65), 1.5 * kDt);
}

TEST_F(Battle, FiveOfEachSideAreFedInFromTheReservesFourTenthsOfASecondApart) {
    for (int i = 0; i < 8; ++i) {
        // Power 0 on both sides keeps everybody alive, so the list sizes below change through
        // feeding alone. The crowd's zero also has to be set in the stats and the level's record,
        // which replace the members' own values.
        Member(i == 0 ? "Main Player" : "Soldier", {static_cast<float>(i), 0, 0}, 10, 0);
        Defender("Defender", {static_cast<float>(i), 0, 50}, 10, 0);
    }
    Stats(0, 0, 1);
    level->alliesInfo->blood = 10;
    level->alliesInfo->power = 0;
    Step();
    Triggers();
    EXPECT_EQ(endgame->currentState, EndgameStates::DeployingStarted);
    StepUntil([&] { return endgame->currentState == EndgameStates::Fighting; }, 3.0);
    const double fightAt = Now();
    EXPECT_EQ(battle->listAllyfighted.size(), 1u) << "the first pair at once";
    EXPECT_EQ(battle->listEnemyfighted.size(), 1u);
    // Eight in reserve less the one just engaged.
    EXPECT_EQ(battle->listIdx4fightingAlly.size(), 7u);
    StepUntil([&] { return Now() - fightAt > 0.45; }, 1.0);
    EXPECT_EQ(battle->listAllyfighted.size(), 2u);
    // At 0.4 s apart the fifth pair is in after 4 x 0.4 = 1.6 s. Waiting until 2.5 s leaves time
    // for a sixth and seventh to show up if the limit did not hold, and three of eight stay in
    // reserve.
    StepUntil([&] { return Now() - fightAt > 2.5; }, 3.0);
    EXPECT_EQ(battle->listAllyfighted.size(), 5u) << "five at most";
    EXPECT_EQ(battle->listEnemyfighted.size(), 5u);
    EXPECT_EQ(battle->listIdx4fightingEnemy.size(), 3u);
}

TEST_F(Battle, ASideOfFewerThanFiveEngagesAll) {
    Member("Main Player", {0, 0, 0});
    Member("Soldier", {1, 0, 0});
    Defender("Defender", {0, 0, 50}, 1000, 0);
    Stats(0, 0, 1);
    level->alliesInfo->blood = 10;
    level->alliesInfo->power = 0;
    Step();
    Triggers();
    // Four seconds cover the walk of about 26 / 11 = 2.4 s and the 0.4 s before the second unit is
    // engaged.
    StepUntil([] { return false; }, 4.0);
    EXPECT_EQ(battle->listAllyfighted.size(), 2u);
    EXPECT_EQ(battle->listEnemyfighted.size(), 1u);
    EXPECT_TRUE(battle->listIdx4fightingAlly.empty());
}

TEST_F(Battle, TargetsAimEveryUnitAtAnOpponentAndAnEmptySideKeepsTheMap) {
    BaseEnemyObj* a = Member("Main Player", {0, 0, 0});
    BaseEnemyObj* b = Member("Soldier", {2, 0, 0});
    BaseEnemyObj* d = Defender("Defender", {0, 0, 20});
    Step();
    // Member adds to the crowd's own list only. OnPreBattle would build allyCrowd from it, but it
    // is not sent here, so the list is set by hand.
    battle->allyCrowd = {a, b};
    battle->UpdateTargetsAlly();
    ASSERT_EQ(battle->targetsMapAlly.size(), 2u);
    EXPECT_EQ(battle->targetsMapAlly[eng::Ref<eng::Transform>(&b->transform())].get(),
              &d->transform());
    StepUntil([] { return false; }, 0.5);
    // From (2, 0, 0) the target lies at -2 in x and 20 in z, an angle of atan(-2 / 20) = -5.7
    // degrees, which reads as 354.3.
    EXPECT_NEAR(b->transform().eulerAngles().y, 354.3f, 0.5f) << "turned toward (0, 0, 20)";

    battle->enemyCrowd.clear();
    battle->UpdateTargetsAlly();
    EXPECT_EQ(battle->targetsMapAlly.size(), 2u) << "an empty side leaves the map as it was";
}

// --- damage ---

TEST_F(Battle, DamageIsSplitOverTheEngagedOpponentsLessArmour) {
    PrefsUtil::Level = 1;
    // The crowd's whole damage (5 x 2 = 10), of which two units are engaged.
    std::vector<BaseEnemyObj*> units;
    for (int i = 0; i < 5; ++i) {
        units.push_back(Member("Soldier", {static_cast<float>(i), 0, 0}, 100, 2, 0.5f));
    }
    BaseEnemyObj* defender = Defender("Defender", {0, 0, 40}, 100, 6, 1);
    // Power 0 leaves the first defender's 6 as the side's whole damage, and armour 20 is far above
    // the share of 5.
    BaseEnemyObj* tough = Defender("Tough", {2, 0, 40}, 100, 0, 20);
    Step();
    battle->allyCrowd.assign(units.begin(), units.end());
    battle->listAllyfighted = {units[0], units[1]};
    battle->listEnemyfighted = {defender, tough};
    battle->Fight();
    // A direct call to Fight counts as one frame, so every change is share less armour, times k:
    // the first defender loses (5 - 1) k, the tough one gains 15 k and the two engaged soldiers
    // lose (3 - 0.5) k.
    const float k = kDt * level->kSubBlood;
    // Each defender's share is the whole crowd's damage over the two engaged defenders.
    EXPECT_NEAR(defender->blood, 100 - (10.0f / 2 - 1) * k, 1e-4f);
    EXPECT_NEAR(tough->blood, 100 + (20 - 10.0f / 2) * k, 1e-4f) << "armour above its share heals";
    // The defenders' damage (6) over the two engaged crowd units; the others are untouched.
    EXPECT_NEAR(units[0]->blood, 100 - (6.0f / 2 - 0.5f) * k, 1e-4f);
    EXPECT_NEAR(units[1]->blood, 100 - (6.0f / 2 - 0.5f) * k, 1e-4f);
    EXPECT_FLOAT_EQ(units[2]->blood, 100);

    // One defender left against five engaged: it takes the crowd's whole damage.
    battle->enemyCrowd = {defender};
    // The share is divided by the engaged opponents, now one, so the defender takes 10 / 1 - 1 = 9
    // times k. How many soldiers are engaged does not change the crowd's damage.
    battle->listEnemyfighted = {defender};
    battle->listAllyfighted.assign(units.begin(), units.end());
    const float before = defender->blood;
    battle->Fight();
    EXPECT_NEAR(defender->blood, before - (10 - 1) * k, 1e-4f);
}

TEST_F(Battle, DeadAreRemovedAndReplacedFromTheReserve) {
    BaseEnemyObj* a = Member("Main Player", {0, 0, 0}, 100, 1000);
    // With 0.01 hit points against an attack of 1000, a single call to Fight is enough to kill.
    BaseEnemyObj* d0 = Defender("Defender", {0, 0, 40}, 0.01f, 0);
    BaseEnemyObj* d1 = Defender("Defender", {2, 0, 40}, 50, 0);
    Step();
    battle->allyCrowd = {a};
    battle->listAllyfighted = {a};
    battle->listEnemyfighted = {d0};
    // The second defender waits in reserve, though Defender has already put it in enemyCrowd along
    // with the first.
    battle->listIdx4fightingEnemy = {d1};
    battle->Fight();
    ASSERT_EQ(battle->enemyCrowd.size(), 1u);
    EXPECT_EQ(battle->enemyCrowd[0].get(), d1);
    // The replacement arrives within the same call that removed the dead one, without the 0.4 s
    // wait of the first feeding.
    ASSERT_EQ(battle->listEnemyfighted.size(), 1u) << "the dead one's place is filled";
    EXPECT_EQ(battle->listEnemyfighted[0].get(), d1);
    EXPECT_TRUE(battle->listIdx4fightingEnemy.empty());

    // A crowd unit dying leaves the crowd's member list too.
    BaseEnemyObj* b = Member("Soldier", {1, 0, 0}, 0.01f, 0);
    battle->allyCrowd = {a, b};
    // Only the weak soldier is engaged, so the other one takes no damage and is the one left in
    // both lists.
    battle->listAllyfighted = {b};
    d1->power = 1000;
    battle->Fight();
    EXPECT_EQ(battle->allyCrowd.size(), 1u);
    EXPECT_EQ(crowd->alliesCrowd.size(), 1u);
    EXPECT_EQ(crowd->alliesCrowd[0].get(), &a->transform());
}

TEST_F(Battle, LastDefenderAndLastSoldierFallingTogetherIsAWin) {
    PrefsUtil::Level = 4;
    BaseEnemyObj* hero = Member("Main Player", {0, 0, 0}, 0.01f, 1000);
    BaseEnemyObj* d = Defender("Defender", {0, 0, 40}, 0.01f, 1000);
    Step();
    battle->allyCrowd = {hero};
    battle->listAllyfighted = {hero};
    battle->listEnemyfighted = {d};
    // The state is set by hand because the deployment that leads to Fighting is skipped.
    battle->SetState(EndgameStates::Fighting);
    battle->Fight();
    battle->CheckLosing();
    EXPECT_EQ(endgame->currentState, EndgameStates::Win);
    // Both sides drop to zero in the same call. The hero is out of hit points yet stays in
    // allyCrowd, so the check finds an empty enemy side and a crowd that is not empty.
    EXPECT_LE(hero->blood, 0.0f);
    EXPECT_EQ(battle->allyCrowd.size(), 1u) << "the last soldier survives the last defender";
    EXPECT_EQ(PrefsUtil::Level, 5) << "the win advanced the level";
}

TEST_F(Battle, ASoldierDestroyedOutsideTheFightDoesNotHoldOffTheLoss) {
    BaseEnemyObj* shot = Member("Soldier", {0, 0, 0}, 5.0f, 0);
    Defender("Defender", {0, 0, 40}, 7.5f, 1000);
    Step();
    battle->allyCrowd = {shot};
    // The soldier goes without passing through Fight, which would have taken it off the list. Its
    // entry stays in allyCrowd as an empty Ref, so the list's size alone would still count one
    // soldier.
    eng::Destroy(&shot->gameObject());
    Step();
    ASSERT_FALSE(battle->allyCrowd[0]) << "the Ref outlives the soldier";
    battle->CheckLosing();
    EXPECT_EQ(endgame->currentState, EndgameStates::Lose);
}

TEST_F(Battle, TheOutcomeIsCheckedOnceAndALossSavesTheSurvivors) {
    PrefsUtil::Level = 4;
    BaseEnemyObj* hero = Member("Main Player", {0, 0, 0}, 0.01f, 0);
    BaseEnemyObj* d = Defender("Defender", {0, 0, 40}, 7.5f, 1000);
    // Full hit points of 9 against current ones of 7.5 show which of the two is saved.
    d->originBlood = 9;
    Step();
    // The hero still exists and is still in the crowd's member list; the loss follows from the
    // empty battle list.
    battle->allyCrowd.clear();
    battle->CheckLosing();
    EXPECT_EQ(endgame->currentState, EndgameStates::Lose);
    // This is the same flag that keeps the balancing from raising the defenders on the next try.
    EXPECT_EQ(PrefsUtil::IsSecondPlay, 1);
    EXPECT_NE(std::string(PrefsUtil::memdataenemy).find("\"blood\":7.5"), std::string::npos)
        << PrefsUtil::memdataenemy.get();
    // An empty enemy side would count as a win if the outcome were worked out again, and would
    // advance the level past 4.
    battle->enemyCrowd.clear();
    battle->CheckLosing();
    EXPECT_EQ(endgame->currentState, EndgameStates::Lose) << "decided once";
    EXPECT_EQ(PrefsUtil::Level, 4);
    EXPECT_LE(hero->blood, 1.0f);
}

TEST_F(Battle, NoDefendersAtAllIsWonAtTheFirstCheck) {
    Member("Main Player", {0, 0, 0});
    Step();
    Triggers();
    StepUntil([&] { return endgame->currentState != EndgameStates::DeployingStarted; }, 3.0);
    // The loop may stop on the very frame the state changes, so one more frame gives the outcome
    // check time to run.
    Step();
    EXPECT_EQ(endgame->currentState, EndgameStates::Win);
}

// --- start, teardown ---

TEST_F(Battle, TheBattleStartRunsOnceSetsTheFogAndWantsTheCastlesInstance) {
    auto* look = eng::GameObject::Create("Look")->AddComponent<eng::RenderSettings>();
    Member("Main Player", {0, 0, 0});
    Step();
    EXPECT_EQ(BattleController::Instance.get(), battle) << "set on its first frame";
    Triggers();
    EXPECT_FLOAT_EQ(look->fogStart, 100.0f);
    EXPECT_FLOAT_EQ(look->fogEnd, 130.0f);
    const auto slots = battle->deployingPositionsAlly;
    // Moving the anchor makes a repeated start visible: slots computed again would lie around (5,
    // 0, 0) instead of (0, 0, 26).
    allyAnchor->transform().SetPosition({5, 0, 0});
    battle->OnBattleStart(allyAnchor->transform());
    EXPECT_EQ(battle->deployingPositionsAlly, slots) << "a second battle trigger is ignored";

    eng::Destroy(castle);
    Step();
    EXPECT_EQ(BattleController::Instance.get(), nullptr);
}

TEST_F(Battle, TeardownHandsTheDefendersBackToThePool) {
    eng::GameObject* defender = engine->templates().CreateObject("Endgame Enemy");
    defender->AddComponent<BaseEnemyObj>();
    engine->templates().CreateObject("Mesh", &defender->transform());
    eng::GameObject* poolObject = eng::GameObject::Create("PoolEnemy");
    poolObject->SetActive(false);
    poolObject->AddComponent<PoolEnemy>()->enemyTemplate = defender;
    poolObject->SetActive(true);
    ASSERT_NE(PoolEnemy::Instance.get(), nullptr) << "the pool registers itself when enabled";
    Member("Main Player", {0, 0, 0});
    EnemyRecord(0, 10, 1, 0);
    EnemyRecord(0, 10, 1, 0);
    Step();
    battle->OnPreBattle();
    // The list is copied because the controller and its own lists go with the castle, while the
    // Refs still tell whether the defenders live.
    std::vector<eng::Ref<BaseEnemyObj>> spawned = battle->enemyCrowd;
    ASSERT_EQ(spawned.size(), 2u);
    eng::Destroy(castle);
    Step();
    for (const auto& d : spawned) {
        // Spawned defenders are children of the castle and would be destroyed with it, so they
        // must be moved under the pool before that happens. There they wait inactive.
        ASSERT_TRUE(d) << "a defender outlives its castle";
        EXPECT_EQ(d->transform().parent(), &poolObject->transform());
        EXPECT_FALSE(d->gameObject().activeSelf());
    }
}

}  // namespace
