/*
 * Covers parsing, error positions, the nesting limit and shortened previews of JSON text. Bad
 * input does not throw: the parser returns a discarded value and, when given a string, fills it
 * with a line, a column and a reason. Depth is counted from brackets outside strings, and input
 * over the limit is refused at the bracket that crosses it. Previews cut at a byte count but keep
 * whole characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Json.h"

using namespace eng;

namespace {

// Nested(3) gives [[[0]]], and depth 0 gives just the inner text.
std::string Nested(int depth, const std::string& inner = "0") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(Json, ParsesAndKeepsDocumentOrderWhenAsked) {
    std::string error = "stale";
    nlohmann::json j = ParseJson(R"({"b": 1, "a": [true, null, "x"]})", &error);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(error, "") << "a success clears the error";
    EXPECT_EQ(j["a"][2], "x");

    nlohmann::ordered_json o = ParseOrderedJson(R"({"zz": 1, "aa": 2, "mm": 3})");
    std::string keys;
    for (auto& [k, v] : o.items()) {
        keys += k;
    }
    // The plain json type sorts its keys and would give "aammzz" here.
    EXPECT_EQ(keys, "zzaamm");
}

TEST(Json, SyntaxErrorsSayLineAndColumn) {
    struct Case {
        const char* text;
        const char* expect;
    };
    // Columns count from 1 and name the last character read. In the trailing case the object ends
    // at column 8 and the word starts at 10; "tr" could still begin "true", so the error falls on
    // the "a" at column 12.
    const Case cases[] = {
        {"{\n  \"a\": 1,\n  \"b\": tru\n}", "line 3, column "},
        {"[1, 2", "line 1, column 6: "},
        {"", "line 1, column 1: "},
        {"{\"a\": 1} trailing", "line 1, column 12: "},
        {"\n\n   @", "line 3, column 4: "},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_TRUE(ParseJson(c.text, &error).is_discarded()) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix.
        EXPECT_EQ(error.rfind(c.expect, 0), 0u) << c.text << " gave: " << error;
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
        EXPECT_TRUE(ParseOrderedJson(c.text).is_discarded()) << c.text;
    }
}

TEST(Json, ErrorsQuoteOnlyAShortPieceOfTheInput) {
    std::string text = "[\"" + std::string(100000, 'x');  // unterminated string
    std::string error;
    EXPECT_TRUE(ParseJson(text, &error).is_discarded());
    EXPECT_LT(error.size(), 200u) << error;
}

TEST(Json, NestingBeyondTheLimitIsRefusedWithItsPosition) {
    std::string error;
    EXPECT_FALSE(ParseJson(Nested(kJsonMaxDepth), &error).is_discarded()) << error;
    EXPECT_TRUE(ParseJson(Nested(kJsonMaxDepth + 1), &error).is_discarded());
    // The limit itself is allowed: 128 brackets pass, and the 129th, at column 129, is the one
    // reported.
    EXPECT_EQ(error, "line 1, column 129: nested deeper than 128 levels");

    // A remote answer of 100,000 levels (200 KB) is refused without building anything.
    EXPECT_TRUE(ParseOrderedJson(Nested(100000), &error).is_discarded());
    EXPECT_NE(error.find("nested deeper"), std::string::npos);

    std::string objects;
    for (int i = 0; i < 5; ++i) {
        objects += "{\"k\": ";
    }
    objects += "1" + std::string(5, '}');
    EXPECT_FALSE(ParseJson(objects, nullptr, 5).is_discarded());
    EXPECT_TRUE(ParseJson(objects, nullptr, 4).is_discarded());
    // The brace is level 1 and the two brackets on the second line are levels 2 and 3. After the
    // leading space the second bracket stands at column 3.
    EXPECT_TRUE(ParseJson("{\"a\":\n [[1]]}", &error, 2).is_discarded());
    EXPECT_EQ(error, "line 2, column 3: nested deeper than 2 levels");
}

TEST(Json, BracketsInsideStringsDoNotCount) {
    struct Case {
        std::string text;
        int depth;
    };
    // An escaped quote must not end a string, or the brackets after it would count. An escaped
    // backslash must not hide the closing quote, or the real [[1]] in the third case would be
    // missed.
    const Case cases[] = {
        {"[\"" + std::string(500, '[') + "\"]", 1},
        {R"(["\"[[[[", {"a": "]]]]"}])", 2},
        {R"(["\\", [[1]]])", 3},
        {"\"no brackets\"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonNestingDepth(c.text, 1000), c.depth) << c.text;
        // Using the measured depth as the limit shows that both count alike; a bare string passes
        // even with a limit of 0.
        EXPECT_FALSE(ParseJson(c.text, nullptr, c.depth).is_discarded()) << c.text;
    }
}

TEST(Json, PreviewsCutOnCharacterBoundaries) {
    EXPECT_EQ(TextPreview("short"), "short");
    std::string big(1000, 'a');
    EXPECT_EQ(TextPreview(big, 10), "aaaaaaaaaa... (1000 bytes)");
    // "é" is two bytes: a cut at 5 bytes keeps two whole characters.
    std::string accents;
    for (int i = 0; i < 10; ++i) {
        accents += "\xC3\xA9";
    }
    // Byte 5 is the first half of the third character, so the cut moves back to 4 bytes.
    EXPECT_EQ(TextPreview(accents, 5), "\xC3\xA9\xC3\xA9... (20 bytes)");

    nlohmann::json values = nlohmann::json::array();
    for (int i = 0; i < 10000; ++i) {
        values.push_back(i);
    }
    // The size is that of the full text: 38890 digits, 9999 commas and 2 brackets make 48891.
    EXPECT_EQ(JsonPreview(values, 8), "[0,1,2,3... (48891 bytes)");
    EXPECT_EQ(JsonPreview(nlohmann::json("x")), "\"x\"");
    // Broken UTF-8 in a string is shown, not thrown on.
    EXPECT_NO_THROW(JsonPreview(nlohmann::json(std::string("\xFF\xFE"))));
    EXPECT_EQ(JsonPreview(nlohmann::ordered_json{{"b", 1}, {"a", 2}}), R"({"b":1,"a":2})");
}

}  // namespace
