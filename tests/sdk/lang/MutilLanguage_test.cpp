/*
 * Checks text casing, the choice and loading of a language table, the filling of labels, and the
 * language files shipped with the game. The fixture writes small files into a Langs folder, starts
 * the engine on it and records label writes through a hook. Most tests put a file there, store a
 * country code and add a GameHelper, which loads the table. A lookup goes from the language in use
 * to the default strings and then to the caller's fallback, with casing applied at the end. The
 * closing tests read the shipped files instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/storage/DataFiles.h"
#include "sdk/PrefsUtil.h"
#include "sdk/SdkFakes.h"
#include "sdk/device/GameHelper.h"
#include "sdk/lang/MutilLanguage.h"
#include "sdk/lang/TextMutil.h"

using namespace tolvo::sdk;
using sdktest::LogCapture;

namespace {

// FirstCap raises the first letter and leaves the rest; FirstCapOnly lowers the rest too. Casing
// has to work on whole characters, since letters such as "é" and "đ" take more than one byte in
// UTF-8. Chinese characters have no case and pass through.
TEST(StateCapTextTest, CasingRules) {
    struct Case {
        const char* in;
        StateCapText cap;
        const char* out;
    };
    const Case cases[] = {
        {"hELLO wORLD", StateCapText::FirstCapOnly, "Hello world"},
        {"hELLO wORLD", StateCapText::FirstCap, "HELLO wORLD"},
        {"hELLO wORLD", StateCapText::AllCap, "HELLO WORLD"},
        {"hELLO wORLD", StateCapText::AllLow, "hello world"},
        {"hELLO wORLD", StateCapText::None, "hELLO wORLD"},
        {"a", StateCapText::FirstCap, "A"},
        {"a", StateCapText::FirstCapOnly, "A"},
        {"", StateCapText::FirstCap, ""},
        {"", StateCapText::FirstCapOnly, ""},
        {"关卡", StateCapText::FirstCap, "关卡"},
        {"关卡", StateCapText::AllCap, "关卡"},
        {"écran", StateCapText::FirstCap, "Écran"},
        {"ÉTÉ", StateCapText::FirstCapOnly, "Été"},
        {"đường", StateCapText::FirstCap, "Đường"},
        {"ĐƯỜNG", StateCapText::AllLow, "đường"},
        {"màn chơi", StateCapText::AllCap, "MÀN CHƠI"},
        {"nivel", StateCapText::FirstCap, "Nivel"},
        {"привет", StateCapText::FirstCap, "Привет"},
        {"\xff\xfe", StateCapText::AllCap, "\xff\xfe"},  // broken UTF-8 passes unchanged
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplyCap(c.in, c.cap), c.out) << c.in << " / " << static_cast<int>(c.cap);
    }
}

class LanguageTest : public sdktest::SdkTest {
  protected:
    std::filesystem::path assets;
    // One entry for each write to a label, in order, so the size counts writes and the pointer
    // tells which object was written.
    std::vector<std::pair<eng::GameObject*, std::string>> written;

    LanguageTest() {
        assets = dataDir / "assets";
        std::filesystem::create_directories(assets / "Langs");
        // No language file written by these tests has a usable "_win", so reading "Victory" shows
        // that the default filled the gap.
        Put("default", R"({"_level":"Level","_play":"Tap to play","_win":"Victory"})");
        StartEngine(assets.string());
        SdkHooks::setLabelText = [this](eng::GameObject& go, const std::string& text) {
            written.emplace_back(&go, text);
        };
    }
    // Replaces an earlier file of the same code. The temporary stream closes at the end of the
    // statement, so the text is on disk before a load can read it.
    void Put(const std::string& code, const std::string& text) {
        std::ofstream(assets / "Langs" / (code + ".json")) << text;
    }
    // Loads the table the way start-up does: GameHelper with a stored country code.
    void StartWithCountry(const std::string& country) {
        // The code is stored first because adding the GameHelper already loads the table; the
        // tests look strings up without running a frame.
        PrefsUtil::Instance().setString("mem_countryId", country);
        eng::GameObject::Create("Device")->AddComponent<GameHelper>();
    }
    // Reads without casing. The odd fallback cannot be mistaken for a string from a table.
    std::string S(const std::string& key) {
        return MutilLanguage::Instance().getStringWithKey(key, StateCapText::None, "<none>");
    }
};

TEST_F(LanguageTest, CountryLanguageIsFilledFromTheDefault) {
    Put("fr", R"({"_level":"niveau","_play":"Touchez pour jouer"})");
    StartWithCountry("fr");
    EXPECT_EQ(MutilLanguage::Instance().countryid4mutil, "fr");
    EXPECT_EQ(S("_level"), "niveau");
    EXPECT_EQ(S("_win"), "Victory") << "missing keys come from the default";
    EXPECT_EQ(MutilLanguage::Instance().getStringWithKey("_level", StateCapText::FirstCap, "关卡"),
              "Niveau");
}

// A file that cannot be used counts as absent: the code in use becomes "default" rather than "fr",
// and a log line gives the reason.
TEST_F(LanguageTest, UnusableLanguageFilesFallBackToTheDefault) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        const char* logged;
    };
    // The opening text is 11 characters long, so the first bracket is at column 12. The object is
    // level 1 and 127 arrays reach level 128 at column 138; the bracket at column 139 is one too
    // deep. The string must outlive the table below, which keeps a pointer into it.
    const std::string deep =
        R"({"_level": )" + std::string(20000, '[') + std::string(20000, ']') + "}";
    const Case cases[] = {
        {"missing", nullptr, "language file Langs/fr missing"},
        {"nested 20,000 deep", deep.c_str(),
         "Langs/fr is not a JSON object (line 1, column 139: nested deeper than 128 levels); "
         "ignored"},
        {"too short", R"({"a":"b"})", "too short"},
        {"broken JSON", R"({"_level": "niveau",, })", "not a JSON object"},
        {"an array", R"(["niveau", "jouer"])", "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the case before, so that the "missing" case finds none. Removing a
        // file that does not exist is no error here.
        std::filesystem::remove(assets / "Langs" / "fr.json");
        if (c.text) {
            Put("fr", c.text);
        }
        StartEngine(assets.string());
        // Capturing starts before the load, since that is when the message is written.
        LogCapture log;
        StartWithCountry("fr");
        std::string text = log.Text();
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        EXPECT_EQ(S("_level"), "Level");
        EXPECT_EQ(S("_play"), "Tap to play");
        EXPECT_EQ(MutilLanguage::Instance().countryid4mutil, "default");
    }
}

TEST_F(LanguageTest, NonStringMembersAreSkipped) {
    // A member of the wrong type is dropped by itself: the file stays in use, and "_play" falls
    // back to the default string.
    Put("es", R"({"_level":"nivel","_play":7,"_win":null})");
    LogCapture log;
    StartWithCountry("es");
    EXPECT_NE(log.Text().find("\"_play\" is not a string"), std::string::npos);
    EXPECT_EQ(S("_level"), "nivel");
    EXPECT_EQ(S("_play"), "Tap to play");
}

TEST_F(LanguageTest, SavedChoiceBeatsTheCountryAndOddCodesAreRefused) {
    Put("fr", R"({"_level":"niveau","_play":"Touchez"})");
    Put("es", R"({"_level":"nivel","_play":"Toca"})");
    PrefsUtil::Instance().setString("mem_set_lang", "es");
    StartWithCountry("fr");
    EXPECT_EQ(S("_level"), "nivel");
    // Pasted into a path, this code would reach the existing fr.json. Getting "Level" shows that
    // it is refused, and that the default is used rather than the country's French file.
    PrefsUtil::Instance().setString("mem_set_lang", "../Langs/fr");
    // Loads the table again, now with the changed choice.
    MutilLanguage::Instance().initRes();
    EXPECT_EQ(S("_level"), "Level");
}

// Files are named by country code; a country without one gets the default
// strings, even when another country's file is in its language.
TEST_F(LanguageTest, TheCountryCodeNamesTheFileInUse) {
    Put("fr", R"({"_level":"niveau","_play":"Touchez"})");
    Put("cn", R"({"_level":"关卡","_play":"点击开始"})");
    // Present so that "tw" has a tempting file to fall back on. It must be ignored for a country
    // and used when "zh" is the saved choice.
    Put("zh", R"({"_level":"zh file","_play":"zh file"})");
    Put("es", R"({"_level":"nivel","_play":"Toca"})");
    struct Case {
        const char* country;
        const char* chosen;  // saved "mem_set_lang"; null: none
        const char* inUse;
        const char* level;
    };
    const Case cases[] = {
        {"fr", nullptr, "fr", "niveau"},
        {"cn", nullptr, "cn", "关卡"},
        {"tw", nullptr, "default", "Level"},  // no Langs/tw here, and zh is no country
        {"mx", nullptr, "default", "Level"},
        {"", nullptr, "default", "Level"},
        {"default", nullptr, "default", "Level"},
        {"fr", "es", "es", "nivel"},
        {"fr", "zh", "zh", "zh file"},  // a saved choice names its file as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.country) + " / " + (c.chosen ? c.chosen : "no choice"));
        StartEngine(assets.string());
        if (c.chosen) {
            // The choice has to be stored before the load below, which reads it.
            PrefsUtil::Instance().setString("mem_set_lang", c.chosen);
        }
        StartWithCountry(c.country);
        EXPECT_EQ(MutilLanguage::Instance().countryid4mutil, c.inUse);
        EXPECT_EQ(S("_level"), c.level);
        EXPECT_EQ(S("_win"), "Victory");
    }
}

TEST_F(LanguageTest, MissingKeyGivesTheFallbackCased) {
    // Without a default file there is no table at all, and the caller's fallback is what remains.
    // It is cased like a table string: "ok" comes out as "OK".
    std::filesystem::remove(assets / "Langs" / "default.json");
    StartEngine(assets.string());
    StartWithCountry("");
    EXPECT_EQ(MutilLanguage::Instance().getStringWithKey("_level", StateCapText::FirstCap, "关卡"),
              "关卡");
    EXPECT_EQ(MutilLanguage::Instance().getStringWithKey("_x", StateCapText::AllCap, "ok"), "OK");
}

TEST_F(LanguageTest, LabelsAreFilledAndRefreshedAfterALanguageChange) {
    Put("fr", R"({"_level":"niveau","_play":"touchez pour jouer"})");
    StartWithCountry("");
    eng::GameObject* label = eng::GameObject::Create("Label");
    // The key and the casing are set while the object is inactive, so the component has both when
    // it first fills the label.
    label->SetActive(false);
    auto* t = label->AddComponent<TextMutil>();
    t->key = "_play";
    t->stateCap = StateCapText::FirstCap;
    label->SetActive(true);
    eng::GameObject* plain = eng::GameObject::Create("Plain");
    Frames(1);
    EXPECT_TRUE(t->isView);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].second, "Tap to play");

    // Changing the language rewrites the live label at once, without a frame in between.
    MutilLanguage::Instance().setLang("fr");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].second, "Touchez pour jouer");

    // The label's own casing applies to a new key as well: "niveau" is written as "Niveau".
    MutilLanguage::Instance().setTextWithKey(*label, "_level");
    EXPECT_EQ(written.back().second, "Niveau");
    MutilLanguage::Instance().setText(*plain);  // "0d0o": leave the label alone
    MutilLanguage::Instance().setText(*plain, "12");
    EXPECT_EQ(written.back(), (std::pair<eng::GameObject*, std::string>{plain, "12"}));
    // Two fills of the label, "Niveau" and "12" make four; the call without a text wrote nothing.
    EXPECT_EQ(written.size(), 4u);
    // Empty text is refused with false, and the label keeps what it shows.
    EXPECT_FALSE(t->setText(""));
    EXPECT_EQ(written.size(), 4u);
}

// The countries with a language file of their own.
const char* const kShippedCountries[] = {"cn", "tw", "hk", "vn", "fr", "es"};

// The shipped language files: one per country above, each a JSON object of
// strings holding every key of the default file.
TEST(ShippedLanguages, EveryFileHoldsEveryDefaultKey) {
    std::string dir = std::string(SIEGERUN_SOURCE_ASSETS) + "/Langs/";
    auto load = [&](const std::string& code) {
        auto text = eng::ReadWholeFile(dir + code + ".json");
        EXPECT_TRUE(text) << code;
        // With exceptions switched off, broken JSON gives a discarded value, which is not an
        // object and fails the caller's assertion. A missing file is reported above and then
        // parsed as an empty object.
        return nlohmann::json::parse(text.value_or("{}"), nullptr, false);
    };
    nlohmann::json def = load("default");
    ASSERT_TRUE(def.is_object());
    // Guards the loop below, which would pass without checking a thing if the default file were
    // empty.
    ASSERT_TRUE(def.contains("_level"));
    for (const char* code : kShippedCountries) {
        nlohmann::json lang = load(code);
        ASSERT_TRUE(lang.is_object()) << code;
        for (const auto& [key, value] : def.items()) {
            ASSERT_TRUE(lang.contains(key)) << code << " lacks " << key;
            EXPECT_TRUE(lang[key].is_string() && !lang[key].get<std::string>().empty())
                << code << key;
        }
        // Since each default key was found above, equal sizes mean that the two key sets are the
        // same.
        EXPECT_EQ(lang.size(), def.size()) << code << " has keys the default lacks";
    }
}

// A player in a shipped country sees that country's file, whatever its name was before.
TEST_F(LanguageTest, ShippedCountriesLoadTheirOwnFile) {
    std::set<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(SIEGERUN_SOURCE_ASSETS) + "/Langs")) {
        files.insert(entry.path().stem().string());
    }
    std::set<std::string> expected(std::begin(kShippedCountries), std::end(kShippedCountries));
    expected.insert("default");
    // Comparing whole sets catches both a listed country without a file and a file without a
    // listed country.
    EXPECT_EQ(files, expected) << "every language file is named by a country code";
    for (const char* code : kShippedCountries) {
        SCOPED_TRACE(code);
        StartEngine();  // the shipped assets
        StartWithCountry(code);
        EXPECT_EQ(MutilLanguage::Instance().countryid4mutil, code);
        // Differs from the default's word, so the strings come from the country's file and not
        // just its code.
        EXPECT_NE(S("_level"), "Level");
    }
}

}  // namespace
