// The saved forms as the level controller writes and reads them, bad input included.

#include "LevelTestBase.h"

namespace {

using test::LevelTest;
using test::PrefsUtil;

// The three codes show the scheme: 2003 is entry 3 of mapItemModule, 0 is the start piece and 1001
// is entry 1 of mapItemJump. The list mixes all three kinds out of code order, so a load that
// sorted or regrouped the pieces would fail.
TEST_F(LevelTest, TheModuleListIsSavedAsCodesAndReadBackToTheSameTemplates) {
    fx->Spawn();
    lc().listCurr = {fx->mapItemModule[3], fx->startPiece, fx->mapItemJump[1]};
    lc().idxCastleCurr = 1;
    {
        // The inner block ends this capture before the second LogLines is made further down.
        test::LogLines log;
        lc().SaveListCurr();
        EXPECT_TRUE(log.Has("[debug] checkplay: save map=2003,0,1001, catle=1")) << log.End();
    }
    EXPECT_EQ(PrefsUtil::MemMapgen.get(), "2003,0,1001");
    EXPECT_EQ(PrefsUtil::memCastleCurr, 1);

    // Emptied so that the three entries checked below can only come from the saved string.
    lc().listCurr.clear();
    test::LogLines log;
    lc().LoadMapifHasGen(6);
    EXPECT_TRUE(log.Has("[debug] checkplay: fun load map if has 0")) << log.End();
    EXPECT_TRUE(log.Has("[debug] checkplay: load mem map=2003,0,1001"));
    ASSERT_EQ(lc().listCurr.size(), 3u);
    EXPECT_EQ(lc().listCurr[0].get(), fx->mapItemModule[3]);
    EXPECT_EQ(lc().listCurr[1].get(), fx->startPiece);
    EXPECT_EQ(lc().listCurr[2].get(), fx->mapItemJump[1]);
    EXPECT_EQ(lc().idxCastleCurr, 1);

    lc().listCurr.clear();
    lc().idxCastleCurr = 0;
    lc().SaveListCurr();
    EXPECT_EQ(PrefsUtil::MemMapgen.get(), "2003,0,1001") << "an empty list writes nothing";
}

// Each case puts a saved string in the preferences, loads it and compares the names of the
// templates that result. Pieces that cannot be used are dropped and the rest keep their order; if
// no piece is left, a new track is generated and saved.
TEST_F(LevelTest, BadModulePiecesAreSkippedWithOneLineNamingTheKey) {
    fx->Spawn();
    struct Case {
        const char* saved;
        std::vector<std::string> expected;  // "" = generated anew
        bool warned;
    };
    // The third row has two bad pieces, 2099 and 3002, and still expects a single warning line. A
    // -5 comes back as the start piece without a warning. "1,2" yields no piece and no warning
    // either, so it goes the same way as "abc,def" but quietly.
    const Case cases[] = {
        {"2003,9000,1001", {"Ordinary3", "Jump1"}, true},
        {"2003,abc,1001", {"Ordinary3", "Jump1"}, true},
        {"2003,2099,1001,3002", {"Ordinary3", "Jump1"}, true},
        {"-5,2003", {"StartPiece", "Ordinary3"}, false},
        {"abc,def", {}, true},
        {"1,2", {}, false},
    };
    for (const auto& c : cases) {
        // Both saved values are set again for each case, because a case that generates anew leaves
        // its own track in the preferences.
        PrefsUtil::MemMapgen = std::string(c.saved);
        PrefsUtil::memCastleCurr = 2;
        lc().listCurr.clear();
        test::LogLines log;
        lc().LoadMapifHasGen(7);
        EXPECT_EQ(log.Count("mem_map_genlv: skipped"), c.warned ? 1u : 0u) << c.saved << log.End();
        if (c.expected.empty()) {
            EXPECT_TRUE(log.Has("[debug] checkplay: gen start ran")) << c.saved;
            EXPECT_EQ(PrefsUtil::MemMapgen.get(), fx->Codes()) << "the new track is saved";
            EXPECT_FALSE(lc().listCurr.empty());
            continue;
        }
        std::vector<std::string> names;
        // These are the templates themselves, not clones, so the names carry no "(Clone)".
        for (const auto& m : lc().listCurr) {
            names.push_back(m->gameObject().name);
        }
        EXPECT_EQ(names, c.expected) << c.saved;
        EXPECT_EQ(lc().idxCastleCurr, 2);
    }
}

TEST_F(LevelTest, AMissingTemplateIsSkippedAndACodeNamingItToo) {
    // A prefab that failed to load leaves its list entry empty.
    fx->mapItemJump[2] = nullptr;
    // Capture starts before Spawn(), since the missing entry is reported while the controller
    // starts up.
    test::LogLines log;
    fx->Spawn();
    EXPECT_EQ(log.Count("mapItemJump[2] is missing"), 1u) << log.End();
    for (const auto* list :
         {&lc().listEndHard1, &lc().listEndHard2, &lc().listEndHard3, &lc().listEndHard4}) {
        for (const auto& m : *list) {
            EXPECT_TRUE(m) << "no empty entry reaches an end list";
        }
    }
    // A code is built from the list index. If entry 3 moved down to fill the gap it would be saved
    // as 1002, and older saves holding 1003 would name a different template.
    EXPECT_EQ(fx->mapItemJump[3]->idxinList, 3) << "indices stay those of the list";

    // 1002 points at the empty entry and is dropped; 1003 still finds Jump3.
    PrefsUtil::MemMapgen = std::string("1002,1003");
    lc().LoadMapifHasGen(7);
    ASSERT_EQ(lc().listCurr.size(), 1u);
    EXPECT_EQ(lc().listCurr[0].get(), fx->mapItemJump[3]);

    // The modules are drawn at random, so forty fixed seeds give the gap many chances to be picked
    // while a failure stays repeatable.
    for (uint64_t s = 0; s < 40; ++s) {
        test::SeededDraws::Reseed(s);
        lc().GenStartLevel(20);
        for (const auto& m : lc().listCurr) {
            EXPECT_TRUE(m);
        }
    }
}

// The list a module sits in decides its type. The slip is reported once at Spawn(), and the module
// is then saved and loaded as a jump item.
TEST_F(LevelTest, AModuleTakesTheTypeOfTheListItSitsIn) {
    fx->mapItemJump[4]->type = Map_item_type::Module;  // a content slip
    test::LogLines log;
    fx->Spawn();
    EXPECT_EQ(log.Count("mapItemJump[4] 'Jump4' has type 2 but sits in mapItemJump"), 1u)
        << log.End();
    lc().listCurr = {fx->mapItemJump[4]};
    lc().SaveListCurr();
    // 1004 is the 1000 of mapItemJump plus index 4. Going by the wrong type would give 2004, which
    // names a module on loading.
    EXPECT_EQ(PrefsUtil::MemMapgen.get(), "1004") << "saved against the list it came from";
    lc().listCurr.clear();
    lc().LoadMapifHasGen(7);
    ASSERT_EQ(lc().listCurr.size(), 1u);
    EXPECT_EQ(lc().listCurr[0].get(), fx->mapItemJump[4]);
}

// Only the castle is bad here: the saved track is sound in each round, so the one warning must
// come from the castle index. The replacement is written back, and the next round has to put a bad
// value in again.
TEST_F(LevelTest, ABadSavedCastleIsChosenAnewAndSaved) {
    fx->Spawn();
    PrefsUtil::Level = 5;
    for (int bad : {3, 17, -4}) {
        PrefsUtil::MemMapgen = std::string("2003,1001");
        PrefsUtil::memCastleCurr = bad;
        test::LogLines log;
        lc().LoadMapifHasGen(7);
        EXPECT_EQ(log.Count("mem_CastleCurlv: " + std::to_string(bad)), 1u) << log.End();
        EXPECT_EQ(lc().idxCastleCurr, 1);
        EXPECT_EQ(PrefsUtil::memCastleCurr, 1);
    }
}

TEST_F(LevelTest, TheSavedEnemyListIsReadWithoutWritingItBack) {
    fx->Spawn();
    // No originBlood on the second soldier: it takes its blood.
    const std::string saved =
        R"({"enemys":[{"typeEnemy":1,"blood":64,"power":64,"armor":2,"originBlood":80},)"
        R"({"typeEnemy":0,"blood":7.5,"power":3,"armor":1}],"allies":{"blood":10,"power":11,"armor":1.5,"originBlood":99}})";
    PrefsUtil::memdataenemy = saved;
    test::LogLines log;
    lc().LoadEnemyIfHasGen(7);
    EXPECT_TRUE(log.Has("[debug] checkplay: load enemy if has0")) << log.End();
    EXPECT_TRUE(log.Has("[debug] checkplay: load enemy mem=" + saved));
    // A write-back would also change the text, because the second soldier is written with
    // originBlood 7.5, which the saved text lacks.
    EXPECT_EQ(log.Count("checkplay: save list enemy="), 0u);
    EXPECT_EQ(PrefsUtil::memdataenemy.get(), saved);
    ASSERT_EQ(lc().ListEnemys.size(), 2u);
    EXPECT_EQ(lc().ListEnemys[0]->toString(),
              R"({"typeEnemy":1,"blood":64,"power":64,"armor":2,"originBlood":80})");
    EXPECT_EQ(lc().ListEnemys[1]->toString(),
              R"({"typeEnemy":0,"blood":7.5,"power":3,"armor":1,"originBlood":7.5})");
    EXPECT_FLOAT_EQ(lc().alliesInfo->power, 11.0f);
    EXPECT_FLOAT_EQ(lc().alliesInfo->armor, 1.5f);
    EXPECT_FLOAT_EQ(lc().alliesInfo->originBlood, 0.0f) << "the saved ally originBlood is not read";
    // Compares addresses: alliesInfo has to be the component found on the controller's object, not
    // a second record with equal values.
    EXPECT_EQ(lc().alliesInfo.get(), lc().GetComponent<BaseEnemyObj>())
        << "the ally record is the one on the controller's own object";
    for (const auto& r : lc().ListEnemys) {
        EXPECT_EQ(&r->gameObject(), lc().enemyRecordHolder());
    }
    // Root children after the first are replaced when the track is rebuilt, so records kept there
    // would go with the old track.
    EXPECT_EQ(lc().enemyRecordHolder()->transform().parent(), lc().transform().parent())
        << "the records live next to the level root, not under it";
}

TEST_F(LevelTest, ABadSavedEnemyListCountsAsAbsent) {
    fx->Spawn();
    // In order: no JSON at all, no "allies", "enemys" of the wrong type, and a number beyond the
    // range of a double. The last three parse or nearly parse, so they test the checks on content
    // rather than on syntax.
    const char* const bad[] = {
        R"(this is not json)",
        R"({"enemys":[{"typeEnemy":0,"blood":1,"power":1,"armor":1}]})",
        R"({"enemys":"none","allies":{"blood":1,"power":1,"armor":1}})",
        R"({"enemys":[{"typeEnemy":0,"blood":1e999,"power":1,"armor":1}],"allies":{"blood":1,"power":1,"armor":1}})",
    };
    for (const char* text : bad) {
        PrefsUtil::memdataenemy = std::string(text);
        test::LogLines log;
        lc().LoadEnemyIfHasGen(7);
        EXPECT_EQ(log.Count("mem_data_enemylv: "), 1u) << text << log.End();
        EXPECT_TRUE(log.Has("[debug] checkplay: load enemy from resource")) << text;
        // 12 is level 7 plus 5; levels 8, 10 and 11 in the next test give 13, 15 and 16 by the
        // same sum.
        EXPECT_EQ(lc().ListEnemys.size(), 12u) << "level 7 generated instead";
        auto back = LevelFormats::ParseEnemyList(PrefsUtil::memdataenemy.get(), nullptr);
        ASSERT_TRUE(back) << "a sound list replaces the bad one";
        EXPECT_EQ(back->enemys.size(), 12u);
    }
    PrefsUtil::memdataenemy = std::string("{\"x\":1}");  // 7 characters: absent, no complaint
    test::LogLines log;
    lc().LoadEnemyIfHasGen(7);
    EXPECT_EQ(log.Count("mem_data_enemylv: "), 0u) << log.End();
}

// The boss stands before "enemys" in the text and so becomes record 0, followed by the three
// soldiers: four records in all. An originBlood that the config does not give is taken from blood.
TEST_F(LevelTest, LevelConfigResourcesSetTheEnemiesInDocumentOrder) {
    Asset(
        "LevelConfig/Level7.json",
        R"({"boss":{"blood":50,"power":5,"armor":2},"enemys":{"count":3,"blood":10,"power":2,"armor":1},"allies":{"blood":9,"power":8,"armor":3}})");
    Asset("LevelConfig/Level8.json", "{}");
    // Cut off before its last two braces, so it is not JSON. Level 8 above is valid but names no
    // enemies, and level 11 has no file; those two must fall back without a warning.
    Asset("LevelConfig/Level10.json", R"({"enemys":{"count":3,"blood":10,"power":2,"armor":1)");
    fx->Spawn();

    test::LogLines log;
    lc().LoadEnemyIfHasGen(7);
    EXPECT_TRUE(log.Has("[debug] checkplay: load enemy from resource")) << log.End();
    ASSERT_EQ(lc().ListEnemys.size(), 4u);
    EXPECT_EQ(lc().ListEnemys[0]->toString(),
              R"({"typeEnemy":1,"blood":50,"power":5,"armor":2,"originBlood":50})");
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(lc().ListEnemys[i]->toString(),
                  R"({"typeEnemy":0,"blood":10,"power":2,"armor":1,"originBlood":10})");
    }
    EXPECT_FLOAT_EQ(lc().alliesInfo->blood, 9.0f);
    EXPECT_EQ(PrefsUtil::memdataenemy.get(), lc().ListEnemyString()) << "the result is saved";

    struct Case {
        int level;
        size_t generated;
        const char* warning;
    };
    for (const Case c : {Case{8, 13, nullptr}, Case{10, 15, "LevelConfig/Level10: not JSON"},
                         Case{11, 16, nullptr}}) {
        // Cleared because the round before saved its result, and a usable saved list is read ahead
        // of the config.
        PrefsUtil::memdataenemy = std::string();
        test::LogLines again;
        lc().LoadEnemyIfHasGen(c.level);
        EXPECT_EQ(lc().ListEnemys.size(), c.generated) << "level " << c.level << " is generated";
        if (c.warning) {
            EXPECT_EQ(again.Count(c.warning), 1u) << again.End();
        }
    }
}

}  // namespace
