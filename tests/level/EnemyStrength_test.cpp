/*
 * Checks how a LevelController builds, scales and saves the enemies of a level. Each test puts a
 * fixture level in the scene, drives the controller directly, then compares its enemy records,
 * ally stats and the saved PrefsUtil values with numbers worked out by hand. Seeded draws make the
 * random soldier counts repeatable, so their rates can be measured. The last test also restarts
 * the engine to prove that the saved enemies come back.
 */
#include <set>

#include "LevelTestBase.h"
#include "game/PlayerStats.h"
#include "sdk/remote/AnalyticCommonParam.h"

namespace {

using test::LevelTest;
using test::PrefsUtil;

TEST_F(LevelTest, GeneratedEnemiesAndAlliesByLevel) {
    fx->Spawn();
    struct Case {
        int level;
        size_t count;
        // Fields run typeEnemy, blood, power, armor, originBlood. A typeEnemy of 1 marks the boss,
        // who stands alone, and 0 a soldier.
        LevelFormats::Fighter enemy;
        // Only blood, power and armor are compared for the allies, so the other two values here
        // have no effect.
        LevelFormats::Fighter allies;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {3,
         1,
         {1, 68, 68, 2, 68},
         {0, 10, 10, 1, 0},
         {"checkplay: gen boss b=68,p=68,a=2", "checkplay: gen ally b=10,p=10,a=1"}},
        {7,
         12,
         {0, 11, 11, 1, 11},
         {0, 10, 10, 1, 0},
         {"checkplay: gen enemy num=12b=11,p=11,a=1", "checkplay: gen ally b=10,p=10,a=1"}},
        {12,
         1,
         {1, 167.2f, 167.2f, 3, 167.2f},
         {0, 12, 12, 2, 0},
         {"checkplay: gen boss b=167.2,p=167.2,a=3"}},
        {14,
         19,
         {0, 13, 13, 2, 13},
         {0, 12, 12, 2, 0},
         {"checkplay: gen enemy num=19b=13,p=13,a=2"}},
    };
    for (const auto& c : cases) {
        // A fresh capture per case keeps earlier levels' lines out of the counts. GenEnemy has to
        // run before the first Has or Count, because either one ends the capture.
        test::LogLines log;
        lc().GenEnemy(c.level);
        ASSERT_EQ(lc().ListEnemys.size(), c.count) << "level " << c.level;
        for (const auto& r : lc().ListEnemys) {
            EXPECT_EQ(r->toString(), LevelFormats::FighterJson(c.enemy)) << "level " << c.level;
        }
        EXPECT_EQ(lc().alliesInfo->blood, c.allies.blood) << "level " << c.level;
        EXPECT_EQ(lc().alliesInfo->power, c.allies.power);
        EXPECT_EQ(lc().alliesInfo->armor, c.allies.armor);
        for (const auto& line : c.lines) {
            EXPECT_TRUE(log.Has("[debug] " + line)) << line << "\n" << log.End();
        }
        EXPECT_EQ(log.Count("checkplay: gen enemy num="), c.enemy.typeEnemy == 0 ? 1u : 0u)
            << "one line for the first soldier only";
    }
    // From level 16 the allies are 90 % as strong.
    lc().GenEnemy(16);
    // Level 16 starts from the same 12, 12, 2 as level 14, and 12 x 0.9 = 10.8, 2 x 0.9 = 1.8.
    // Comparing the formatted text avoids float rounding differences.
    EXPECT_EQ(LevelFormats::Number(lc().alliesInfo->blood), "10.8");
    EXPECT_EQ(LevelFormats::Number(lc().alliesInfo->power), "10.8");
    EXPECT_EQ(LevelFormats::Number(lc().alliesInfo->armor), "1.8");
}

TEST_F(LevelTest, EnemyCountsAndTheCutToTwoThirds) {
    RestartInMemory();
    fx->Spawn();
    struct Case {
        int level;
        double cutChance;
    };
    const int draws = 2000;
    // Level 14 is never expected to cut, 20 and 31 cover two cut rates, and 40 reaches the branch
    // above 35.
    for (const Case c : {Case{14, 0.0}, Case{20, 0.20}, Case{31, 0.30}, Case{40, 0.30}}) {
        int cut = 0;
        std::set<size_t> counts;
        for (int s = 0; s < draws; ++s) {
            // Reseeding on every pass ties each draw to s alone, so a failing count can be
            // reproduced without replaying the earlier ones.
            test::SeededDraws::Reseed(static_cast<uint64_t>(s) + 5);
            lc().GenEnemy(c.level);
            const size_t n = lc().ListEnemys.size();
            counts.insert(n);
            const int m = c.level / 10;
            // Level 14 gives m = 1 and b = 13; level 40 gives m = 4 and b = 19.
            const float b = static_cast<float>(2 * m + 10 + 1);
            if (c.level < 36) {
                const size_t full = static_cast<size_t>(c.level + 5);
                // Integer division rounds the cut down: level 14 would go from 19 to 12, level 20
                // goes from 25 to 16.
                ASSERT_TRUE(n == full || n == full * 2 / 3) << n;
                cut += n < full ? 1 : 0;
                EXPECT_FLOAT_EQ(lc().ListEnemys[0]->blood, b);
                continue;
            }
            // Above 35: d of 35..41 soldiers share the strength of all 45, then maybe the cut.
            const bool wasCut = n < 35;
            cut += wasCut ? 1 : 0;
            ASSERT_TRUE(wasCut ? (n >= 23 && n <= 27) : (n >= 35 && n <= 41)) << n;
            float total = 0.0f;
            for (const auto& r : lc().ListEnemys) {
                total += r->blood;
                EXPECT_EQ(r->blood, r->power);
                EXPECT_EQ(r->blood, r->originBlood);
                EXPECT_EQ(r->armor, 1.0f + static_cast<float>(m));
            }
            if (!wasCut) {
                EXPECT_NEAR(total, 45.0f * b, 0.01f) << "the sum before the cut is 45 x b";
            } else {
                // The weakest uncut share comes with 41 soldiers: 19 x 45 / 41, about 20.85. A
                // soldier left after the cut must be stronger than that.
                EXPECT_GT(lc().ListEnemys[0]->blood, b * 45.0f / 41.0f);
            }
        }
        // With 2000 draws at a chance of 0.30 the standard deviation is about 0.01, so 0.03 leaves
        // room for roughly three.
        EXPECT_NEAR(static_cast<double>(cut) / draws, c.cutChance, 0.03) << "level " << c.level;
        if (c.level == 40) {
            for (size_t d = 35; d <= 41; ++d) {
                EXPECT_TRUE(counts.count(d)) << d << " soldiers should occur";
            }
        }
    }
}

TEST_F(LevelTest, EnemyLevelsCloseAQuarterOfTheGapPerWin) {
    fx->Spawn();
    PrefsUtil::ATKLevel = 9;
    PrefsUtil::DEFLevel = 5;
    struct After {
        int power, powerStep, armor, armorStep;
    };
    // Each win first adds the step stored by the win before, then stores a quarter of the
    // remaining gap, rounded down but at least 1 while a gap remains. For power, (9 - 1) / 4 = 2
    // lifts 1 to 3, then (9 - 3) / 4 = 1. At 9 the gap is closed and the step stays 0.
    const After wins[] = {
        {1, 2, 1, 1}, {3, 1, 2, 1}, {4, 1, 3, 1}, {5, 1, 4, 1}, {6, 1, 5, 0},
        {7, 1, 5, 0}, {8, 1, 5, 0}, {9, 0, 5, 0}, {9, 0, 5, 0},
    };
    int won = 0;
    for (const auto& w : wins) {
        lc().OnWinning();
        ++won;
        EXPECT_EQ(PrefsUtil::enemyLvPower, w.power) << "after win " << won;
        EXPECT_EQ(PrefsUtil::enemyLvPowerDeltaic, w.powerStep) << "after win " << won;
        EXPECT_EQ(PrefsUtil::enemyLvArmor, w.armor) << "after win " << won;
        EXPECT_EQ(PrefsUtil::enemyLvArmorDeltaic, w.armorStep) << "after win " << won;
    }

    // A big step never passes the player; the player's stats win over the saved levels.
    PrefsUtil::enemyLvPower = 7;
    // 7 + 3 would be 10, so the level has to stop at the player's 9.
    PrefsUtil::enemyLvPowerDeltaic = 3;
    lc().ProgressEnemyLevels();
    EXPECT_EQ(PrefsUtil::enemyLvPower, 9);
    EXPECT_EQ(PrefsUtil::enemyLvPowerDeltaic, 0);

    eng::GameObject* statsObject = eng::GameObject::Create("Stats");
    statsObject->SetActive(false);
    auto* stats = statsObject->AddComponent<PlayerStats>();
    stats->playerATK.level = 17;
    PlayerStats::Instance = stats;
    lc().ProgressEnemyLevels();
    EXPECT_EQ(PrefsUtil::enemyLvPowerDeltaic, 2) << "(17 - 9) / 4";
    // Instance is static and would otherwise still point at this test's object in later tests.
    PlayerStats::Instance = nullptr;
}

TEST_F(LevelTest, ALostBattleCarriesExactlyTheSurvivorsOver) {
    PrefsUtil::Level = 11;
    fx->StartGame();
    // Starting from the full 11 + 5 soldiers shows that the four found later replaced them.
    ASSERT_EQ(lc().ListEnemys.size(), 16u);
    std::vector<eng::Ref<BaseEnemyObj>> survivors;
    std::vector<eng::GameObject*> soldiers;
    // 12.8 has no exact binary form, so it also tests that the saved text reads back to the same
    // float.
    const float bloods[] = {0.25f, 3.5f, 12.8f, 16.0f};
    for (float blood : bloods) {
        eng::GameObject* go = eng::GameObject::Create("Endgame Enemy");
        auto* rec = go->AddComponent<BaseEnemyObj>();
        rec->SetData({0, blood, 16, 3, 16});
        survivors.push_back(rec);
        soldiers.push_back(go);
    }
    lc().OnFightingLose(survivors);
    EXPECT_EQ(tolvo::sdk::AnalyticCommonParam::battleLose, 1);
    // The battle hands its soldiers back to the pool: the level's records must not follow.
    for (eng::GameObject* go : soldiers) {
        eng::Destroy(go);
    }
    Step();
    ASSERT_EQ(lc().ListEnemys.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lc().ListEnemys[i]->blood, bloods[i]);
        EXPECT_EQ(lc().ListEnemys[i]->originBlood, 16.0f);
    }
    const std::string saved = PrefsUtil::memdataenemy;
    EXPECT_NE(saved.find(R"({"typeEnemy":0,"blood":12.8,"power":16,"armor":3,"originBlood":16})"),
              std::string::npos)
        << saved;

    Restart();
    fx->StartGame();
    ASSERT_EQ(lc().ListEnemys.size(), 4u) << "the retry meets the same four";
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lc().ListEnemys[i]->blood, bloods[i]);
    }
    // Loading the survivors must leave the saved text unchanged, or repeated restarts could drift.
    EXPECT_EQ(PrefsUtil::memdataenemy.get(), saved);
}

}  // namespace
