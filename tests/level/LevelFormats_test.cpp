/*
 * Pins the text forms in which level data is saved and loaded: number text, enemy list JSON, level
 * config JSON and comma-separated module codes. Valid input is compared with exact strings or
 * field values, and malformed input must be refused with a reason or, for module codes, skipped
 * and reported. Tests that need game objects create an Engine before anything else, because
 * records are components on objects. One fixture swaps the process-wide C and C++ locales and puts
 * them back afterwards. The last test goes through the prefab loader instead, to check how a
 * module's kind is read from its JSON.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <locale>

#include "LevelFixture.h"
#include "level/LevelFormats.h"
#include "platform/prefab/PrefabLoader.h"

namespace {

using F = LevelFormats;

TEST(LevelFormats, NumbersAreShortestWithUpTo7SignificantDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // The text is the value rounded to 7 significant digits with trailing zeros dropped. 12345678
    // has eight digits, so it turns into 1.234568e+07, while 1234567 still fits as it is. Negative
    // zero, NaN and infinity are written as 0; the last two have no form in JSON, so a saved list
    // holding them could not be read back.
    const Case cases[] = {
        {12.0f, "12"},
        {12.8f, "12.8"},
        {0.9f, "0.9"},
        {104.4f, "104.4"},
        {68.0f, "68"},
        {10.8f, "10.8"},
        {1.8f, "1.8"},
        {0.1f + 0.2f, "0.3"},
        {1.0f / 3.0f, "0.3333333"},
        {-2.5f, "-2.5"},
        {-0.0f, "0"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568e+07"},
        {0.00001f, "1e-05"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
        {std::numeric_limits<float>::infinity(), "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(F::Number(c.value), c.text) << c.text;
    }
    // Whole numbers passed as int keep all their digits. Sent through the float path, 2147483647
    // would be cut to 7 digits and come out as 2.147484e+09.
    EXPECT_EQ(F::Number(-999), "-999");
    EXPECT_EQ(F::Number(2147483647), "2147483647");
}

TEST(LevelFormats, FighterRecordsHaveTheExactSavedShape) {
    eng::Engine engine;
    auto* go = eng::GameObject::Create("Soldier");
    auto* rec = go->AddComponent<BaseEnemyObj>();
    rec->SetData({0, 12.0f, 12.0f, 1.0f, 12.0f});
    EXPECT_EQ(rec->toString(),
              R"({"typeEnemy":0,"blood":12,"power":12,"armor":1,"originBlood":12})");

    auto* other = go->AddComponent<BaseEnemyObj>();
    // The second record differs from the first in all five fields, so a field that copyData left
    // out would show up in the string comparison.
    other->SetData({1, 30.5f, 7.0f, 2.25f, 64.0f});
    rec->copyData(*other);
    EXPECT_EQ(rec->toString(), other->toString()) << "copyData copies all five fields";

    // The allies object has no typeEnemy, although the record passed in carries one. An empty
    // enemy list still writes its "enemys" array, which the parser needs: it refuses a text where
    // that member is not an array.
    EXPECT_EQ(F::EnemyListJson({{1, 64, 64, 2, 64}}, {0, 10, 10, 1, 0}),
              R"({"enemys":[{"typeEnemy":1,"blood":64,"power":64,"armor":2,"originBlood":64}],)"
              R"("allies":{"blood":10,"power":10,"armor":1,"originBlood":0}})");
    EXPECT_EQ(F::EnemyListJson({}, {0, 10.8f, 10.8f, 1.8f, 0}),
              R"({"enemys":[],"allies":{"blood":10.8,"power":10.8,"armor":1.8,"originBlood":0}})");
}

// A decimal comma in the C and C++ locales must not reach the saved strings or
// the debug lines. A real comma locale is used when the machine has one; the
// C++ side always gets a comma facet as well.
class CommaLocale : public ::testing::Test {
  protected:
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        // One byte of value 3 means groups of three digits, so a stream using this facet writes
        // 1234567 as 1.234.567. That makes integers sensitive to the locale as well, not just
        // fractions.
        std::string do_grouping() const override { return "\3"; }
    };
    void SetUp() override {
        // A null name only asks for the current locale. The returned text may be overwritten by
        // the next setlocale call, so it is copied into a string before the loop below.
        previousC_ = std::setlocale(LC_ALL, nullptr);
        previousCpp_ = std::locale();
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"}) {
            // A name the machine does not know returns null and leaves the locale as it was, so
            // the loop can simply try the next one.
            if (std::setlocale(LC_ALL, name)) {
                realLocale_ = name;
                break;
            }
        }
        // The locale object owns the facet through its reference count, so there is no delete.
        // Built from a facet, it has no name, and the probe below confirms that the C locale
        // chosen above is still in force.
        std::locale::global(std::locale(std::locale::classic(), new Comma));
        char probe[16];
        // snprintf follows the C locale. Without this check, a locale that wrote a point after all
        // would let the tests pass without testing a comma.
        std::snprintf(probe, sizeof probe, "%.1f", 12.8);
        if (!realLocale_.empty()) {
            EXPECT_STREQ(probe, "12,8") << "the C locale " << realLocale_ << " writes a comma";
        }
    }
    void TearDown() override {
        // Both locales belong to the whole process, so leaving them changed would alter number
        // text in later tests of the same run.
        std::setlocale(LC_ALL, previousC_.c_str());
        std::locale::global(previousCpp_);
        if (realLocale_.empty()) {
            std::cout << "[ note ] no comma C locale here; checked the C++ facet only\n";
        }
    }
    std::string previousC_;
    std::locale previousCpp_;
    std::string realLocale_;
};

TEST_F(CommaLocale, SavedStringsAndDebugLinesKeepTheDecimalPoint) {
    EXPECT_EQ(F::Number(12.8f), "12.8");
    EXPECT_EQ(F::Number(104.4f), "104.4");
    EXPECT_EQ(F::Number(1234567), "1234567");

    eng::Engine engine;
    test::LevelFixture fx(engine);
    fx.AddDefaultContent();
    LevelController* lc = fx.Spawn();
    test::LogLines log;
    lc->GenEnemy(16);  // allies 10.8 / 10.8 / 1.8
    lc->SaveListEnemy();
    std::string saved = tolvo::sdk::PrefsUtil::memdataenemy;
    EXPECT_NE(saved.find(R"("allies":{"blood":10.8,"power":10.8,"armor":1.8,)"), std::string::npos)
        << saved;
    EXPECT_TRUE(log.Has("[debug] checkplay: gen ally b=10.8,p=10.8,a=1.8")) << log.End();
    // Reading happens under the comma locale too. A parser that followed the locale would stop at
    // the point and read 10 instead of 10.8.
    auto back = F::ParseEnemyList(saved, nullptr);
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->allies->blood, 10.8f);
}

TEST(LevelFormats, SavedEnemyListsReadBackAndMissingOriginBloodIsBlood) {
    const std::string text =
        F::EnemyListJson({{1, 64, 64, 2, 64}, {0, 12.8f, 3, 0.5f, 20}}, {0, 10, 10, 1, 0});
    auto list = F::ParseEnemyList(text, nullptr);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->enemys.size(), 2u);
    // Comparing the rewritten text checks all fields and their order at once, including 12.8,
    // whose short text must give the same float again.
    EXPECT_EQ(F::EnemyListJson(list->enemys, *list->allies), text) << "a round trip is exact";

    // Neither the enemy nor the allies carry originBlood here. The enemy's is filled from its
    // blood, 7.5, and the missing one in allies is no reason to refuse the list.
    auto noOrigin = F::ParseEnemyList(
        R"({"enemys":[{"typeEnemy":0,"blood":7.5,"power":2,"armor":1}],"allies":{"blood":1,"power":2,"armor":3}})",
        nullptr);
    ASSERT_TRUE(noOrigin);
    EXPECT_FLOAT_EQ(noOrigin->enemys[0].originBlood, 7.5f);
    EXPECT_FLOAT_EQ(noOrigin->allies->armor, 3.0f);
}

TEST(LevelFormats, MalformedEnemyListsAreRefusedWithAReason) {
    // The root and "allies" must be objects, "enemys" an array of objects, and typeEnemy a whole
    // number. Strings do not count as numbers. 1e999 is too large even for a double, while 1e39
    // fits a double but not a float, whose limit is about 3.4e38. originBlood may be absent but
    // not null, and NaN is not JSON.
    const char* const bad[] = {
        "not json at all",
        "[1,2,3]",
        R"({"enemys":{},"allies":{"blood":1,"power":1,"armor":1}})",
        R"({"enemys":[]})",
        R"({"enemys":[],"allies":[1,2,3]})",
        R"({"enemys":[],"allies":{"blood":1,"power":1}})",
        R"({"enemys":[5],"allies":{"blood":1,"power":1,"armor":1}})",
        R"({"enemys":[{"typeEnemy":0,"blood":"12","power":1,"armor":1}],"allies":{"blood":1,"power":1,"armor":1}})",
        R"({"enemys":[{"typeEnemy":0.5,"blood":1,"power":1,"armor":1}],"allies":{"blood":1,"power":1,"armor":1}})",
        R"({"enemys":[{"blood":1,"power":1,"armor":1}],"allies":{"blood":1,"power":1,"armor":1}})",
        R"({"enemys":[{"typeEnemy":0,"blood":1e999,"power":1,"armor":1}],"allies":{"blood":1,"power":1,"armor":1}})",
        R"({"enemys":[{"typeEnemy":0,"blood":1e39,"power":1,"armor":1}],"allies":{"blood":1,"power":1,"armor":1}})",
        R"({"enemys":[{"typeEnemy":0,"blood":1,"power":1,"armor":1,"originBlood":null}],"allies":{"blood":1,"power":1,"armor":1}})",
        R"({"enemys":[],"allies":{"blood":NaN,"power":1,"armor":1}})",
    };
    for (const char* text : bad) {
        std::string why;
        EXPECT_FALSE(F::ParseEnemyList(text, &why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

TEST(LevelFormats, LevelConfigsAreReadInDocumentOrder) {
    // Members are taken in the order they are written: the boss becomes entry 0 and the count of 3
    // adds entries 1 to 3, four in all. A config gives no originBlood, so it is set from blood.
    auto bossFirst = F::ParseLevelConfig(
        R"({"boss":{"blood":50,"power":5,"armor":2},"enemys":{"count":3,"blood":10,"power":2,"armor":1}})",
        nullptr);
    ASSERT_TRUE(bossFirst);
    ASSERT_EQ(bossFirst->enemys.size(), 4u);
    EXPECT_EQ(bossFirst->enemys[0].typeEnemy, 1);
    EXPECT_FLOAT_EQ(bossFirst->enemys[0].originBlood, 50.0f);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(bossFirst->enemys[i].typeEnemy, 0);
        EXPECT_FLOAT_EQ(bossFirst->enemys[i].blood, 10.0f);
        EXPECT_FLOAT_EQ(bossFirst->enemys[i].originBlood, 10.0f);
        EXPECT_FLOAT_EQ(bossFirst->enemys[i].power, 2.0f);
    }
    EXPECT_FALSE(bossFirst->allies) << "no \"allies\" member: the ally strength is left alone";

    // With the boss written last it lands at index 2, after the two enemies. The unknown "note"
    // member between them is passed over without an error.
    auto bossLast = F::ParseLevelConfig(
        R"({"allies":{"blood":9,"power":8,"armor":0.5},"enemys":{"count":2,"blood":10,"power":2,"armor":1},"note":"x","boss":{"blood":50,"power":5,"armor":2}})",
        nullptr);
    ASSERT_TRUE(bossLast);
    ASSERT_EQ(bossLast->enemys.size(), 3u);
    EXPECT_EQ(bossLast->enemys[2].typeEnemy, 1);
    ASSERT_TRUE(bossLast->allies);
    EXPECT_FLOAT_EQ(bossLast->allies->armor, 0.5f);

    // Zero and negative counts are valid and give an empty list, unlike the fractional and huge
    // counts refused in the next test.
    for (int count : {0, -4}) {
        auto none = F::ParseLevelConfig(R"({"enemys":{"count":)" + std::to_string(count) +
                                            R"(,"blood":10,"power":2,"armor":1}})",
                                        nullptr);
        ASSERT_TRUE(none) << count;
        EXPECT_TRUE(none->enemys.empty()) << "a count below 1 adds none";
    }
}

TEST(LevelFormats, MalformedLevelConfigsAreRefused) {
    // The count is required, must be whole and has an upper bound, since a billion would ask for
    // that many records. An object lacking one strength value, such as the boss without power,
    // refuses the whole config.
    const char* const bad[] = {
        "{\"enemys\": ",
        "[]",
        R"({"enemys":[1,2]})",
        R"({"enemys":{"count":2.5,"blood":1,"power":1,"armor":1}})",
        R"({"enemys":{"count":1000000000,"blood":1,"power":1,"armor":1}})",
        R"({"enemys":{"blood":1,"power":1,"armor":1}})",
        R"({"boss":{"blood":50,"armor":2}})",
        R"({"allies":{"blood":"lots","power":1,"armor":1}})",
    };
    for (const char* text : bad) {
        std::string why;
        EXPECT_FALSE(F::ParseLevelConfig(text, &why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

TEST(LevelFormats, ModuleCodesAndTheirSlots) {
    // A code is the kind's number times 1000 plus the index in that kind's list: kind 2 with index
    // 3 gives 2003, and kind 0 with index 0 gives plain 0.
    EXPECT_EQ(F::ModuleCode(Map_item_type::Module, 3), 2003);
    EXPECT_EQ(F::ModuleCode(Map_item_type::Module_empty2, 0), 0);
    EXPECT_EQ(F::ModuleCode(Map_item_type::Jumping, 1), 1001);
    EXPECT_EQ(F::ModuleCode(Map_item_type::Speed, 2), 3002);
    EXPECT_EQ(F::ModuleListString({2003, 0, 1001, 2005, 3002}), "2003,0,1001,2005,3002");
    EXPECT_EQ(F::ModuleListString({}), "");

    struct Case {
        int code;
        std::optional<Map_item_type> kind;
        int index;
    };
    // Splitting a code divides by 1000 and rounds towards zero. So -999 still belongs to kind 0
    // and keeps its negative index, while -1000 gives -1 and has no kind. At the upper end, 3999
    // is kind 3 with index 999, and 4000 is past the last kind.
    const Case slots[] = {
        {-999, Map_item_type::Module_empty2, -999},
        {-1000, std::nullopt, 0},
        {999, Map_item_type::Module_empty2, 999},
        {1000, Map_item_type::Jumping, 0},
        {1999, Map_item_type::Jumping, 999},
        {2005, Map_item_type::Module, 5},
        {3999, Map_item_type::Speed, 999},
        {4000, std::nullopt, 0},
        {9000, std::nullopt, 0},
    };
    for (const auto& c : slots) {
        auto slot = F::SlotOfCode(c.code);
        // The assertion stops the test before kind is read from an empty optional; the index in
        // those rows is not used.
        ASSERT_EQ(slot.has_value(), c.kind.has_value()) << c.code;
        if (slot) {
            EXPECT_EQ(slot->kind, *c.kind) << c.code;
            EXPECT_EQ(slot->index, c.index) << c.code;
        }
    }
}

TEST(LevelFormats, ModulePiecesThatAreNotIntegersAreSkipped) {
    struct Case {
        const char* text;
        std::vector<int> codes;
        std::vector<std::string> skipped;
    };
    // Spaces around a piece and one leading plus are accepted. An empty piece counts as skipped,
    // so "2003,,1001," reports two: one between the commas and one after the last. 99999999999
    // does not fit an int, and "+-4" has two signs. Skipped pieces are reported in the order they
    // stand in the text.
    const Case cases[] = {
        {"2003,0,1001", {2003, 0, 1001}, {}},
        {" 2003 ,+5,-3", {2003, 5, -3}, {}},
        {"2003,x,1001", {2003, 1001}, {"x"}},
        {"2003,,1001,", {2003, 1001}, {"", ""}},
        {"2003,12.5,99999999999,+-4,1e3", {2003}, {"12.5", "99999999999", "+-4", "1e3"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> skipped;
        EXPECT_EQ(F::ParseModuleCodes(c.text, &skipped), c.codes) << c.text;
        EXPECT_EQ(skipped, c.skipped) << c.text;
    }
}

}  // namespace

namespace {

TEST(ModulePrefabs, TheKindIsSetByNameOrNumber) {
    eng::Engine engine;
    struct Case {
        const char* fields;
        std::optional<Map_item_type> kind;  // nullopt: the load fails
    };
    const Case cases[] = {
        {R"({"type": "Jumping"})", Map_item_type::Jumping},
        {R"({"type": 3})", Map_item_type::Speed},
        {R"({"type": "Module_empty2", "lenght": 2})", Map_item_type::Module_empty2},
        {R"({"type": "Jump"})", std::nullopt},
        {R"({"type": 7})", std::nullopt},
    };
    for (const auto& c : cases) {
        // Cutting the opening brace off the case's text lets its members continue the component
        // object: {"type": 3} ends up as "lenght": 4, "type": 3}. The component is named under
        // "component" here, which leaves "type" free for the module's kind.
        std::string text =
            std::string(R"({"name": "M", "components": [{"component": "ItemMapModel", )") +
            R"("lenght": 4, )" + std::string(c.fields).substr(1) + "]}";
        eng::Log::BeginCapture();
        eng::PrefabResult r = eng::PrefabLoader::LoadText(text, "m.json", engine.templates());
        eng::Log::EndCapture();
        ASSERT_EQ(static_cast<bool>(r), c.kind.has_value()) << c.fields << " " << r.error;
        if (r) {
            EXPECT_EQ(r.root->GetComponent<ItemMapModel>()->type, *c.kind) << c.fields;
        }
    }
}

}  // namespace
