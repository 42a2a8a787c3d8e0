/*
 * Drives LevelController through whole levels and through single generation steps, then checks the
 * track in listCurr, the enemies, the castle and the saved PrefsUtil keys. A level is built by
 * StartGame or Prepe4Play and ended by OnWinning, OnFightingLose or FinishBonus, and those endings
 * decide what the next build finds saved. Prefs and analytics counters are shared static state, so
 * tests set the keys they depend on before the call under test. Random choices are checked by
 * reseeding with fixed numbers and then comparing either the set of results or their frequency
 * with what is expected.
 */
#include <map>
#include <set>

#include "LevelTestBase.h"
#include "sdk/remote/AnalyticCommonParam.h"

namespace {

using test::LevelTest;
using test::PrefsUtil;
using tolvo::sdk::AnalyticCommonParam;

bool HasType(const LevelController& lc, Map_item_type type) {
    // The end module is the last entry of listCurr, so it counts here as well.
    for (const auto& m : lc.listCurr) {
        if (m->type == type) {
            return true;
        }
    }
    return false;
}

// Wins the level being played and builds the next one, as the menu does.
void WinAndRebuild(LevelController& lc) {
    // Winning raises the level number and clears the track and its saved text, so the build that
    // follows is for the new level. In the other order, the old level would be built again.
    lc.OnWinning();
    lc.Prepe4Play();
}

TEST_F(LevelTest, HandmadeLevelsThenAGeneratedLevelThatSurvivesARestart) {
    fx->StartGame();
    std::vector<int> bonusAfter;
    for (int level = 1; level <= 5; ++level) {
        ASSERT_EQ(PrefsUtil::Level, level);
        ASSERT_EQ(lc().listCurr.size(), 1u) << "level " << level;
        // Level numbers start at 1 and the list at 0, so level 3 plays mapStart[2].
        EXPECT_EQ(lc().listCurr[0].get(), fx->mapStart[static_cast<size_t>(level - 1)]);
        EXPECT_EQ(PrefsUtil::MemMapgen.get(), "") << "a handmade level is not written";
        WinAndRebuild(lc());
        // The key holds -2 when no bonus map is pending, -1 when one is due and an index once it
        // is chosen. After level 3 the rebuild gives a bonus map instead of level 4, so it has to
        // be finished and the track built once more before the loop goes on.
        if (PrefsUtil::memIdxbonusMap != -2) {
            bonusAfter.push_back(level);
            lc().FinishBonus();
            lc().Prepe4Play();
        }
    }
    EXPECT_EQ(bonusAfter, std::vector<int>{3});

    ASSERT_EQ(PrefsUtil::Level, 6);
    // These are copies taken before the restart, so the later checks compare against what the
    // first run saved.
    const std::string map = PrefsUtil::MemMapgen;
    const std::string enemies = PrefsUtil::memdataenemy;
    EXPECT_GT(map.size(), 3u);
    EXPECT_EQ(fx->Codes(), map);
    EXPECT_EQ(PrefsUtil::memCastleCurr, 1) << "levels 4 to 6 stand before castle 1";
    ASSERT_EQ(lc().ListEnemys.size(), 1u) << "level 6 is a boss level";
    EXPECT_EQ(lc().ListEnemys[0]->typeEnemy, 1);

    Restart();
    // The capture starts before the game does, so it sees the load messages. Equal text alone
    // could come from generating the same track twice; the count of zero "gen" lines rules that
    // out.
    test::LogLines log;
    fx->StartGame();
    EXPECT_EQ(fx->Codes(), map) << "the same track after a restart";
    EXPECT_EQ(PrefsUtil::MemMapgen.get(), map);
    EXPECT_EQ(PrefsUtil::memdataenemy.get(), enemies);
    EXPECT_EQ(lc().ListEnemyString(), enemies);
    EXPECT_EQ(lc().idxCastleCurr, 1);
    EXPECT_TRUE(log.Has("[debug] checkplay: load mem map=" + map)) << log.End();
    EXPECT_TRUE(log.Has("[debug] checkplay: load enemy mem=" + enemies));
    EXPECT_EQ(log.Count("checkplay: gen "), 0u) << "nothing is generated anew";
}

TEST_F(LevelTest, ABonusMapComesAfterEveryThirdWonLevel) {
    RestartInMemory();
    fx->Spawn();
    for (int won = 1; won <= 12; ++won) {
        // Both keys are set anew in each turn because OnWinning changes them. It is the level just
        // won that decides, not the one it moves on to: winning 3 makes a bonus due although the
        // level is then 4.
        PrefsUtil::Level = won;
        PrefsUtil::memIdxbonusMap = -2;
        lc().OnWinning();
        bool due = won % 3 == 0;
        EXPECT_EQ(PrefsUtil::memIdxbonusMap, due ? -1 : -2) << "won level " << won;
    }
}

TEST_F(LevelTest, ABonusMapIsChosenOnceAndItsEndKeepsTheLevelNumber) {
    // A fixed seed makes the draw of the bonus map repeatable.
    test::SeededDraws seed(3);
    PrefsUtil::Level = 3;
    fx->StartGame();
    WinAndRebuild(lc());
    ASSERT_EQ(lc().listCurr.size(), 1u);
    const int chosen = PrefsUtil::memIdxbonusMap;
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(lc().listCurr[0].get(), fx->mapItemBonus[static_cast<size_t>(chosen)]);
    EXPECT_EQ(PrefsUtil::MemMapgen.get(), "") << "a bonus map's list is not saved";

    // Building again without finishing must not draw again. The stored index is 0 or more after
    // the first build, and later builds reuse it.
    for (int i = 0; i < 5; ++i) {
        lc().Prepe4Play();
        EXPECT_EQ(PrefsUtil::memIdxbonusMap, chosen) << "the same bonus map again";
    }
    // The win had already raised the level to 4, so ending the bonus map only clears the key. The
    // next build then takes the fourth handmade level, mapStart[3].
    lc().FinishBonus();
    EXPECT_EQ(PrefsUtil::Level, 4);
    EXPECT_EQ(PrefsUtil::memIdxbonusMap, -2);
    lc().Prepe4Play();
    ASSERT_EQ(lc().listCurr.size(), 1u);
    EXPECT_EQ(lc().listCurr[0].get(), fx->mapStart[3]);
}

TEST_F(LevelTest, CastlesFollowTheLevelNumberThenComeAtRandom) {
    RestartInMemory();
    fx->Spawn();
    // Three levels share a castle: (level - 1) / 3 gives 5 / 3 = 1 for level 6 and 8 / 3 = 2 for
    // level 9.
    const int expected[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    for (int level = 1; level <= 9; ++level) {
        PrefsUtil::Level = level;
        lc().GenCastle();
        EXPECT_EQ(lc().idxCastleCurr, expected[level - 1]) << "level " << level;
    }
    std::set<int> seen;
    // From level 10 on the castle is drawn. The set comparison fails if an index outside 0 to 2
    // turns up and also if one of the three is missing after 60 seeds.
    for (uint64_t s = 0; s < 60; ++s) {
        test::SeededDraws::Reseed(s);
        PrefsUtil::Level = 10 + static_cast<int>(s);
        lc().GenCastle();
        seen.insert(lc().idxCastleCurr);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(LevelTest, Level9AlwaysGetsASpeedModule) {
    RestartInMemory();
    fx->Spawn();
    PrefsUtil::Level = 9;
    int withSpeedEnd = 0;
    for (uint64_t s = 0; s < 300; ++s) {
        test::SeededDraws::Reseed(s);
        lc().GenStartLevel(9);
        ASSERT_FALSE(lc().listCurr.empty());
        // A speed module at the end already meets the rule. Otherwise one must stand somewhere
        // before the end, so the last entry is left out of the body that is searched.
        if (lc().listCurr.back()->type == Map_item_type::Speed) {
            ++withSpeedEnd;
            continue;
        }
        std::vector<ItemMapModel*> body;
        for (size_t i = 0; i + 1 < lc().listCurr.size(); ++i) {
            body.push_back(lc().listCurr[i].get());
        }
        EXPECT_TRUE(std::any_of(body.begin(), body.end(),
                                [](ItemMapModel* m) { return m->type == Map_item_type::Speed; }))
            << "seed " << s << ": " << fx->Codes();
    }
    // If all 300 tracks ended in a speed module, the search of the body above would not have run
    // once.
    EXPECT_LT(withSpeedEnd, 300);
}

TEST_F(LevelTest, SpeedModuleChanceByLevelAndRetry) {
    RestartInMemory();
    fx->Spawn();
    struct Case {
        int level;
        int secondPlay;
        double chance;
    };
    const Case cases[] = {
        {14, 0, 0.52}, {14, 1, 0.90}, {25, 1, 0.80}, {30, 0, 0.80}, {2, 0, 0.16},
    };
    // With 3000 draws the standard error near one half is about 0.009, so the tolerance of 0.035
    // leaves almost four of them. Fewer draws would need a wider tolerance.
    const int draws = 3000;
    for (const auto& c : cases) {
        PrefsUtil::IsSecondPlay = c.secondPlay;
        int withSpeed = 0;
        for (int s = 0; s < draws; ++s) {
            test::SeededDraws::Reseed(static_cast<uint64_t>(s) + 17);
            // The end passed in is an ordinary module, so a speed module found in the track was
            // added by the chance being measured. The last argument allows that addition; the
            // calls below pass false to rule it out.
            lc().GenListMapCurr(c.level, 4, fx->mapItemModule[0], true);
            withSpeed += HasType(lc(), Map_item_type::Speed) ? 1 : 0;
        }
        EXPECT_NEAR(static_cast<double>(withSpeed) / draws, c.chance, 0.035)
            << "level " << c.level << (c.secondPlay ? " retry" : " first play");
    }
    PrefsUtil::IsSecondPlay = 0;
    for (int s = 0; s < 50; ++s) {
        test::SeededDraws::Reseed(static_cast<uint64_t>(s));
        lc().GenListMapCurr(14, 4, fx->mapItemModule[0], false);
        EXPECT_FALSE(HasType(lc(), Map_item_type::Speed)) << "speed modules are never candidates";
        // Here the end is itself a speed module and the addition is allowed. The count must still
        // be 1, whatever the draw.
        lc().GenListMapCurr(14, 4, fx->mapItemSpeed[0], true);
        EXPECT_EQ(lc().listCurr.back().get(), fx->mapItemSpeed[0]);
        EXPECT_EQ(std::count_if(lc().listCurr.begin(), lc().listCurr.end(),
                                [](const auto& m) { return m->type == Map_item_type::Speed; }),
                  1)
            << "no second speed module when the end is one";
    }
}

TEST_F(LevelTest, HardEndModulesComeWithinFiveLevels) {
    RestartInMemory();
    fx->Spawn();
    struct Case {
        int level;
        // A reference to the pref itself, so the loop sets and reads the counter that
        // GenStartLevel uses rather than a copy.
        tolvo::sdk::IntPref& counter;
        int hard;
        double firstChance;
    };
    const Case cases[] = {
        {15, PrefsUtil::Count4Hard3, 3, 0.18},
        {30, PrefsUtil::Count4Hard4, 4, 0.20},
    };
    const int runs = 2000;
    for (const auto& c : cases) {
        PrefsUtil::Level = c.level;
        int firstHard = 0;
        for (int run = 0; run < runs; ++run) {
            // Seeding once per run lets the levels of a run continue one sequence of draws.
            // Seeding inside the inner loop would repeat the same draws for each of the five
            // levels.
            test::SeededDraws::Reseed(static_cast<uint64_t>(run) * 7 + 1);
            c.counter = 0;
            int hardAt = 0;
            // The run stops at the first hard end. Four easy ends in a row bring the counter to
            // where the fifth level is forced, so hardAt cannot stay 0.
            for (int k = 1; k <= 5 && hardAt == 0; ++k) {
                lc().GenStartLevel(c.level);
                if (lc().listCurr.back()->hardlevel == c.hard) {
                    hardAt = k;
                    EXPECT_EQ(c.counter, 0) << "the streak restarts";
                } else if (c.hard == 3) {
                    EXPECT_LT(lc().listCurr.back()->hardlevel, 3) << "easy ends are 1 or 2 here";
                }
            }
            ASSERT_GT(hardAt, 0) << "level " << c.level << " run " << run
                                 << ": the fifth level is certain";
            // Only the first level of a run starts from a counter of 0, so its share measures the
            // plain chance: 0.18 at level 15 means about 360 of 2000 runs.
            firstHard += hardAt == 1 ? 1 : 0;
        }
        EXPECT_NEAR(static_cast<double>(firstHard) / runs, c.firstChance, 0.03)
            << "level " << c.level;
        c.counter = 4;
        lc().GenStartLevel(c.level);
        EXPECT_EQ(lc().listCurr.back()->hardlevel, c.hard) << "a counter above 3 forces it";
        EXPECT_EQ(c.counter, 0);
    }
}

TEST_F(LevelTest, ARetryKeepsItsCastleAndRegeneratesItsTrack) {
    test::SeededDraws seed(11);
    PrefsUtil::Level = 12;
    // Starting from 2 rather than 0 lets a reset be seen as well as an increase.
    PrefsUtil::Count4Hard3 = 2;
    fx->StartGame();
    const int castle = PrefsUtil::memCastleCurr;
    ASSERT_GE(castle, 0);
    // Read after StartGame, because generating level 12 for the first play may change the counter
    // itself.
    const int counter = PrefsUtil::Count4Hard3;

    eng::GameObject* soldier = eng::GameObject::Create("Endgame Enemy");
    auto* survivor = soldier->AddComponent<BaseEnemyObj>();
    // The survivor has 3.5 blood left of its original 14. The retries below must bring it back
    // wounded, not at full strength.
    survivor->SetData({0, 3.5f, 14, 2, 14});
    lc().OnFightingLose({survivor});
    EXPECT_EQ(PrefsUtil::MemMapgen.get(), "");
    EXPECT_EQ(PrefsUtil::IsSecondPlay, 1);
    EXPECT_TRUE(lc().listCurr.empty());

    for (int retry = 0; retry < 20; ++retry) {
        test::LogLines log;
        // The previous turn saved its new track. Clearing both the saved text and the list makes
        // each turn generate again instead of loading that one.
        PrefsUtil::MemMapgen = std::string();
        lc().listCurr.clear();
        lc().Prepe4Play();
        EXPECT_TRUE(log.Has("[debug] checkplay: gen second 0")) << log.End();
        EXPECT_EQ(PrefsUtil::memCastleCurr, castle);
        EXPECT_EQ(lc().idxCastleCurr, castle);
        EXPECT_EQ(PrefsUtil::MemMapgen.get(), fx->Codes());
        EXPECT_EQ(lc().listCurr.back()->hardlevel, 1) << "levels 9 to 30 retry on an easy end";
        EXPECT_EQ(PrefsUtil::Count4Hard3, counter) << "a retry never touches the counters";
        ASSERT_EQ(lc().ListEnemys.size(), 1u);
        EXPECT_FLOAT_EQ(lc().ListEnemys[0]->blood, 3.5f);
    }
}

TEST_F(LevelTest, RetryEndModulesByLevel) {
    RestartInMemory();
    fx->Spawn();
    PrefsUtil::IsSecondPlay = 1;
    for (int s = 0; s < 200; ++s) {
        test::SeededDraws::Reseed(static_cast<uint64_t>(s));
        // GenSecondLevel is called directly, without the saved keys deciding what to build. Levels
        // 5, 20 and 31 each fall in a different range: only ordinary easy ends, then easy ends,
        // then ends of hardness 2 from the first level above 30.
        lc().GenSecondLevel(5);
        const ItemMapModel* end = lc().listCurr.back().get();
        EXPECT_EQ(end->hardlevel, 1);
        EXPECT_EQ(end->type, Map_item_type::Module) << "no jump or speed end up to level 8";
        lc().GenSecondLevel(20);
        EXPECT_EQ(lc().listCurr.back()->hardlevel, 1);
        lc().GenSecondLevel(31);
        EXPECT_EQ(lc().listCurr.back()->hardlevel, 2);
    }
}

TEST_F(LevelTest, SpacersGoBetweenModulesWhenTheEndReachesOverItsBeginning) {
    // A fixture of its own: one end module and six candidates with content at their end.
    Restart();
    test::LevelFixture own(*engine);
    own.startPiece = own.Module({"Spacer", Map_item_type::Module_empty2, 2});
    for (int i = 0; i < 6; ++i) {
        // Content at a module's end followed by a module reaching over its beginning would
        // overlap, and that is what the spacers prevent. With length 6 each, these are long enough
        // that no fill modules disturb the pattern.
        own.mapItemModule.push_back(own.Module({"Full" + std::to_string(i), Map_item_type::Module,
                                                6, 1, false, /*isEmptyEnd=*/false}));
    }
    own.mapItemModule.push_back(
        own.Module({"End", Map_item_type::Module, 6, 1, /*isOverBegin=*/true, true}));
    // Not a candidate: the handmade list.
    own.mapStart.push_back(own.Module({"PlainEnd", Map_item_type::Module, 4, 1}));
    own.listCastle.push_back(own.Castle("Castle"));
    LevelController* level = own.Spawn();

    test::LogLines log;
    level->GenListMapCurr(5, 4, own.mapItemModule[6], false);
    EXPECT_TRUE(log.Has("[debug] checkplay: gen GenListMapCurr num=4, speed=False")) << log.End();
    std::string pattern;
    for (const auto& m : level->listCurr) {
        // The spacer is recognised by its pointer and the end module by its name; what remains is
        // a candidate.
        pattern += m.get() == own.startPiece ? 'S' : m->gameObject().name == "End" ? 'E' : 'M';
    }
    // Four modules and two spacers: the first two modules stand side by side, then one spacer
    // comes before the third and one before the end.
    EXPECT_EQ(pattern, "MMSMSE") << "a spacer stands before every module after the first";

    level->GenListMapCurr(5, 4, own.mapStart[0], false);
    EXPECT_EQ(level->listCurr.size(), 4u) << "no spacers when the end does not reach over";
}

TEST_F(LevelTest, ShortTracksAreFilledUpToTheMinimumLength) {
    Restart();
    test::LevelFixture own(*engine);
    own.startPiece = own.Module({"Spacer", Map_item_type::Module_empty2, 2});
    // With length 1 each, even 4 + 10 = 14 modules stay below the smallest minimum used here, 22.
    // The filling is therefore stopped by its limit and not by reaching the length.
    for (int i = 0; i < 14; ++i) {
        own.mapItemJump.push_back(
            own.Module({"Short" + std::to_string(i), Map_item_type::Jumping, 1, 1}));
    }
    own.listCastle.push_back(own.Castle("Castle"));
    LevelController* level = own.Spawn();

    struct Case {
        int level;
        int minimum;
    };
    // The levels lie on the edges of the ranges: 10 and 11 differ, 11 and 20 share a minimum of
    // 24, and 21 moves on to 28.
    for (const Case c :
         {Case{10, 22}, Case{11, 24}, Case{20, 24}, Case{21, 28}, Case{31, 34}, Case{41, 40}}) {
        test::LogLines log;
        level->GenListMapCurr(c.level, 4, own.mapItemJump[0], false);
        EXPECT_TRUE(log.Has("[debug] checkplay: tolen=4, minlen=" + std::to_string(c.minimum)))
            << log.End();
        EXPECT_EQ(level->listCurr.size(), 14u) << "4 modules and at most 10 fill modules";
    }

    // Six candidates: three fill the track, three more are all the pool has left.
    Restart();
    test::LevelFixture few(*engine);
    few.startPiece = few.Module({"Spacer", Map_item_type::Module_empty2, 2});
    // One of the seven is passed as the end, which leaves six to draw from. Three of them join the
    // end to make the four requested modules, and the other three are used up by filling.
    for (int i = 0; i < 7; ++i) {
        few.mapItemModule.push_back(
            few.Module({"Short" + std::to_string(i), Map_item_type::Module, 1, 1}));
    }
    few.listCastle.push_back(few.Castle("Castle"));
    few.Spawn()->GenListMapCurr(5, 4, few.mapItemModule[0], false);
    EXPECT_EQ(few.level->listCurr.size(), 7u) << "stops when the pool runs out";
}

TEST_F(LevelTest, NumberOfModulesByLevel) {
    RestartInMemory();
    fx->Spawn();
    // Pairs such as 39 and 40 or 59 and 60 stand on both sides of a boundary, so a range shifted
    // by one level fails. The sets must match exactly: a number outside them is an error, and so
    // is an allowed number that no seed gives.
    const std::map<int, std::set<int>> expected = {
        {1, {4}},  {39, {4}}, {40, {4, 5}},    {59, {4, 5}},
        {60, {5}}, {79, {5}}, {80, {5, 6, 7}}, {250, {5, 6, 7}},
    };
    for (const auto& [level, values] : expected) {
        std::set<int> seen;
        for (uint64_t s = 0; s < 80; ++s) {
            test::SeededDraws::Reseed(s);
            seen.insert(lc().GetNumitemMap(level));
        }
        EXPECT_EQ(seen, values) << "level " << level;
    }
}

TEST_F(LevelTest, SavedKeysAfterAWinALostBattleAndABonusEnd) {
    fx->Spawn();
    // Castle 2, gun 3, retry 1 and 4 plays all differ from the values a reset leaves (-1, -1, 0
    // and 0), so a key that was not cleared is noticed. It runs before each ending because the
    // previous one changed the keys.
    auto inPlay = [] {
        PrefsUtil::Level = 7;
        PrefsUtil::MemMapgen = std::string("2003,0,1001");
        PrefsUtil::memdataenemy = std::string(R"({"enemys":[],"allies":{}})");
        PrefsUtil::memCastleCurr = 2;
        PrefsUtil::IsSecondPlay = 1;
        PrefsUtil::memGunBoss = 3;
        PrefsUtil::memIdxbonusMap = -2;
        AnalyticCommonParam::countPlayCurrLevel = 4;
        AnalyticCommonParam::battleLose = 0;
    };
    struct Keys {
        int level;
        const char* map;
        // Only whether the saved text is empty is compared, since a lost battle replaces the list
        // instead of clearing it. The new text is checked separately.
        bool enemiesCleared;
        int castle;
        int second;
        int gun;
        int bonus;
        int plays;
        int lost;
    };
    auto expect = [](const Keys& k, const char* what) {
        EXPECT_EQ(PrefsUtil::Level, k.level) << what;
        EXPECT_EQ(PrefsUtil::MemMapgen.get(), k.map) << what;
        EXPECT_EQ(PrefsUtil::memdataenemy.get().empty(), k.enemiesCleared) << what;
        EXPECT_EQ(PrefsUtil::memCastleCurr, k.castle) << what;
        EXPECT_EQ(PrefsUtil::IsSecondPlay, k.second) << what;
        EXPECT_EQ(PrefsUtil::memGunBoss, k.gun) << what;
        EXPECT_EQ(PrefsUtil::memIdxbonusMap, k.bonus) << what;
        EXPECT_EQ(AnalyticCommonParam::countPlayCurrLevel, k.plays) << what;
        EXPECT_EQ(AnalyticCommonParam::battleLose, k.lost) << what;
    };

    inPlay();
    // The list needs an entry first, or finding it empty after the win would show nothing.
    lc().listCurr = {fx->mapItemModule[0]};
    lc().OnWinning();
    expect({8, "", true, -1, 0, -1, -2, 0, 0}, "won");
    EXPECT_TRUE(lc().listCurr.empty());

    inPlay();
    PrefsUtil::Level = 6;
    lc().OnWinning();
    expect({7, "", true, -1, 0, -1, -1, 0, 0}, "won level 6: a bonus map is due");

    inPlay();
    PrefsUtil::IsSecondPlay = 0;
    lc().listCurr = {fx->mapItemModule[0]};
    lc().OnFightingLose({});
    // Losing keeps the level, castle, gun and play count. It drops the track, marks the next play
    // as a retry and raises the lost count from 0 to 1.
    expect({7, "", false, 2, 1, 3, -2, 4, 1}, "lost battle");
    // No survivors were passed in and no allies were generated in this test, so the list is
    // rewritten with an empty array and zero strengths.
    EXPECT_EQ(PrefsUtil::memdataenemy.get(),
              R"({"enemys":[],"allies":{"blood":0,"power":0,"armor":0,"originBlood":0}})");

    inPlay();
    PrefsUtil::memIdxbonusMap = 1;
    lc().FinishBonus();
    // The end of a bonus map clears the track, enemies, castle and retry mark as a win does, but
    // leaves the level, gun and play count alone.
    expect({7, "", true, -1, 0, 3, -2, 4, 0}, "bonus end");
}

TEST_F(LevelTest, TheLevelTestModeResetsTheLevelAtStartOrAtEveryRebuild) {
    // These are leftovers of an earlier game that the test mode has to replace. The saved list
    // holds no enemies, so the 18 found later can only have been generated.
    PrefsUtil::Level = 3;
    PrefsUtil::memIdxbonusMap = -1;
    PrefsUtil::IsSecondPlay = 1;
    PrefsUtil::memGunBoss = 2;
    PrefsUtil::memdataenemy =
        std::string(R"({"enemys":[],"allies":{"blood":1,"power":1,"armor":1}})");
    // The setting is read while the game starts, so it must be in place before StartGame.
    engine->settings().Set("level_test", 13);
    fx->StartGame();
    EXPECT_EQ(lc().statusTestLevel, 1);
    EXPECT_EQ(lc().levelTest, 13);
    EXPECT_EQ(PrefsUtil::Level, 13);
    EXPECT_EQ(PrefsUtil::memIdxbonusMap, -2);
    EXPECT_EQ(PrefsUtil::IsSecondPlay, 0);
    EXPECT_EQ(PrefsUtil::memGunBoss, -1);
    EXPECT_GT(PrefsUtil::MemMapgen.get().size(), 3u) << "level 13 is generated and saved";
    EXPECT_EQ(lc().ListEnemys.size(), 18u) << "generated for level 13, not the saved list";

    // Winning moves from 13 to 14, and with status 1 the rebuild keeps 14. Changing the status to
    // 2 makes the next rebuild go back to 13.
    lc().OnWinning();
    lc().Prepe4Play();
    EXPECT_EQ(PrefsUtil::Level, 14) << "status 1 applies only when the app starts";

    lc().statusTestLevel = 2;
    lc().Prepe4Play();
    EXPECT_EQ(PrefsUtil::Level, 13) << "status 2 applies at every rebuild";
}

TEST_F(LevelTest, TheModuleTestModeBuildsOneModuleByNameOrPath) {
    engine->settings().Set(kModuleTestSetting, "Jump3");
    fx->StartGame();
    ASSERT_TRUE(lc().testing);
    ASSERT_EQ(lc().listCurr.size(), 1u);
    EXPECT_EQ(lc().listCurr[0].get(), fx->mapItemJump[3]);
    EXPECT_EQ(lc().idxCastleCurr, 0);
    EXPECT_EQ(lc().ListEnemys.size(), 10u) << "the enemies of level 5";
    EXPECT_NE(lc().currBattle, nullptr);
    EXPECT_EQ(PrefsUtil::MemMapgen.get(), "") << "nothing of the level is saved";
    EXPECT_EQ(PrefsUtil::memdataenemy.get(), "");

    Restart();
    Asset("modules/probe/Probe.json",
          R"({"name": "Probe", "components": [{"type": "ItemMapModel", "lenght": 3}]})");
    // The path is given without its .json ending. The loaded length of 3 shows that the module
    // came from this text and not from the lists of the fixture.
    engine->settings().Set(kModuleTestSetting, "modules/probe/Probe");
    fx->StartGame();
    ASSERT_TRUE(lc().testing);
    ASSERT_EQ(lc().listCurr.size(), 1u);
    EXPECT_EQ(lc().listCurr[0]->gameObject().name, "Probe");
    EXPECT_EQ(lc().listCurr[0]->lenght, 3);

    Restart();
    test::LogLines log;
    engine->settings().Set(kModuleTestSetting, "NoSuchModule");
    fx->StartGame();
    EXPECT_FALSE(lc().testing);
    EXPECT_EQ(lc().listCurr[0].get(), fx->mapStart[0]) << "the saved level is played instead";
    // The unknown name is reported exactly once, and play goes on with the handmade module of
    // level 1.
    EXPECT_EQ(log.Count("no module named or at 'NoSuchModule'"), 1u) << log.End();

    // With a level given as well, the module stands in that level: the menu
    // shows it and the module gets its castle; the enemies stay level 5's.
    Restart();
    // Level 2 would stand before castle 0 and level 7 stands before castle 2, so the castle shows
    // which of the two numbers was used.
    PrefsUtil::Level = 2;
    engine->settings().Set(kModuleTestSetting, "Jump3");
    engine->settings().Set("level_test", 7);
    fx->StartGame();
    ASSERT_TRUE(lc().testing);
    ASSERT_EQ(lc().listCurr.size(), 1u);
    EXPECT_EQ(lc().listCurr[0].get(), fx->mapItemJump[3]);
    EXPECT_EQ(PrefsUtil::Level, 7);
    EXPECT_EQ(lc().idxCastleCurr, 2) << "level 7's castle";
    EXPECT_EQ(lc().ListEnemys.size(), 10u);
}

}  // namespace
