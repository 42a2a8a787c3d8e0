// App analytics, engine analytics and attribution: the lines they leave in the
// data folder and the batches they post.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/TestSupport.h"
#include "platform/services/JsonLinesAppAnalytics.h"
#include "platform/services/JsonLinesAttribution.h"
#include "platform/services/JsonLinesEngineAnalytics.h"

using namespace eng;
using nlohmann::json;

namespace {

// Parses without exceptions: a broken line becomes a discarded value and still counts, so tests
// can check the number of lines and their validity separately. A file that cannot be opened gives
// an empty list.
std::vector<json> ReadLines(const std::string& path) {
    std::vector<json> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        lines.push_back(json::parse(text, nullptr, false));
    }
    return lines;
}

// Gives each test its own data folder and a clock that moves only when told to, so timestamps can
// be compared exactly.
class JsonLinesTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    ManualClock clock{1'700'000'123'456};
    Engine engine{test::ConfigWithDataDir(dir.path())};
    CurlHttpClient client{engine.mainQueue()};

    void SetUp() override { Clock::SetCurrent(&clock); }
    // Must run before the clock member is destroyed, or the global current clock would point at a
    // dead object. TearDown runs ahead of the fixture's destructor, which ensures that.
    void TearDown() override { Clock::SetCurrent(nullptr); }
    std::string File(const std::string& name) { return dir.path() + "/analytics/" + name; }
};

TEST_F(JsonLinesTest, AppAnalyticsWritesOneLinePerCall) {
    JsonLinesAppAnalytics app(&client);
    app.LogEvent("level_001_play");
    // Moves the time from ...123'456 to ...123'706. The first line keeps the old stamp and the
    // later ones carry the new one, so the stamp is taken per call.
    clock.Advance(250);
    app.LogEvent("show_ads_full_3", "where", "end panel");
    app.LogEvent("coins", "amount", 12.5);
    app.LogLogin();
    app.SetUserProperty("country", "fr");

    auto lines = ReadLines(File("app.jsonl"));
    ASSERT_EQ(lines.size(), 5u);
    // An event logged without parameters still has a params field, holding an empty object.
    EXPECT_EQ(lines[0], json({{"ts", 1'700'000'123'456},
                              {"type", "event"},
                              {"name", "level_001_play"},
                              {"params", json::object()}}));
    EXPECT_EQ(lines[1]["ts"], 1'700'000'123'706);
    EXPECT_EQ(lines[1]["params"], json({{"where", "end panel"}}));
    EXPECT_EQ(lines[2]["params"]["amount"], 12.5);
    EXPECT_EQ(lines[3]["name"], "login");
    EXPECT_EQ(lines[4], json({{"ts", 1'700'000'123'706},
                              {"type", "user_property"},
                              {"name", "country"},
                              {"value", "fr"}}));
}

TEST_F(JsonLinesTest, EngineAnalyticsKeepsTheParameterMap) {
    JsonLinesEngineAnalytics analytics(&client);
    analytics.CustomEvent("Login", {{"Login", "1"}});
    // JSON escapes the quote and the newline, so the record stays on one physical line and reads
    // back unchanged.
    analytics.CustomEvent("quote\"and\nnewline", {});
    auto lines = ReadLines(File("engine.jsonl"));
    ASSERT_EQ(lines.size(), 2u) << "a newline in a name must not split the line";
    EXPECT_EQ(lines[0]["params"], json({{"Login", "1"}}));
    EXPECT_EQ(lines[1]["name"], "quote\"and\nnewline");
}

TEST_F(JsonLinesTest, AttributionKeepsPartnerParametersInOrder) {
    JsonLinesAttribution attribution(&client);
    // The order is deliberately not alphabetical: a JSON object with sorted keys would put Atk_lv
    // ahead of Count_level_lose. The parameter with an empty value must be kept too.
    std::vector<std::pair<std::string, std::string>> params = {
        {"Count_level_lose", "2"}, {"Atk_lv", "5"}, {"gcm_key", ""}, {"upgrade", "atk"}};
    attribution.TrackEvent("ab12cd", params);
    attribution.TrackEvent("NOT-A-TOKEN", {});  // recorded anyway, with a log line

    auto lines = ReadLines(File("attribution.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["token"], "ab12cd");
    EXPECT_EQ(lines[0]["ts"], 1'700'000'123'456);
    // Stops the test on a wrong count, before the loop below indexes into the array.
    ASSERT_EQ(lines[0]["partner_params"].size(), params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        // Each parameter is a two-element array such as ["Atk_lv","5"]. Since both elements are
        // plain strings, this initializer builds an array and not an object.
        EXPECT_EQ(lines[0]["partner_params"][i], json({params[i].first, params[i].second}));
    }
    EXPECT_EQ(lines[1]["token"], "NOT-A-TOKEN");
}

TEST_F(JsonLinesTest, TokensAreSixLowerCaseLettersOrDigits) {
    for (const char* ok : {"ab12cd", "000000", "zzzzzz"}) {
        EXPECT_TRUE(JsonLinesAttribution::IsValidToken(ok)) << ok;
    }
    // Covers five characters, seven characters, upper case, a space and a dash; the last three
    // have the right length and fail on their characters alone.
    for (const char* bad : {"", "ab12c", "ab12cde", "AB12CD", "ab 2cd", "ab-2cd"}) {
        EXPECT_FALSE(JsonLinesAttribution::IsValidToken(bad)) << bad;
    }
}

// Four threads write 50 events each through two objects that share one file, so a lock held per
// object would not be enough to keep the lines whole.
TEST_F(JsonLinesTest, ThreadsWritingOneFileNeverInterleave) {
    JsonLinesAppAnalytics first(&client);
    JsonLinesAppAnalytics second(&client);  // same file, separate objects
    std::string longValue(3000, 'x');
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Odd threads use the first object and even ones the second, so there is contention both
        // within an object and between the two.
        JsonLinesAppAnalytics& target = t % 2 ? first : second;
        std::string name = "writer";
        name += std::to_string(t);
        // The name is copied because it is local to this loop pass. The target and the long value
        // can be captured by reference because the threads are joined before either goes out of
        // scope.
        threads.emplace_back([&target, &longValue, name] {
            for (int i = 0; i < 50; ++i) {
                target.LogEvent(name, "v", longValue);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    auto lines = ReadLines(File("app.jsonl"));
    // 4 threads times 50 events makes 200 lines; a lost or split record would change the count.
    ASSERT_EQ(lines.size(), 200u);
    for (const auto& line : lines) {
        // Mixed output from two writers would break the JSON and show up here as a discarded
        // value.
        ASSERT_FALSE(line.is_discarded());
        EXPECT_EQ(line["params"]["v"], longValue);
    }
}

TEST_F(JsonLinesTest, CollectorReceivesBatchesAndTheRestAtShutdown) {
    test::LoopbackServer collector;
    std::mutex mutex;
    std::vector<json> posts;
    std::vector<std::string> types;
    collector.server.Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        // Requests are handled off the test's thread, so the lists are guarded here and in
        // postCount.
        std::lock_guard lock(mutex);
        posts.push_back(json::parse(req.body, nullptr, false));
        types.push_back(req.get_header_value("Content-Type"));
        res.status = 204;
    });
    collector.Start();
    engine.settings().Set("analytics_url", collector.Url("/collect"));
    // With a batch size of 2, events a and b fill the first post and c waits alone until the
    // service is destroyed.
    engine.settings().Set("analytics_batch_size", 2);
    auto postCount = [&] {
        std::lock_guard lock(mutex);
        return posts.size();
    };
    {
        JsonLinesAppAnalytics app(&client);
        app.LogEvent("a");
        app.LogEvent("b");
        app.LogEvent("c");
        // Waiting for exactly one post while the service is alive shows that the full batch goes
        // out by itself and that c is not in it.
        ASSERT_TRUE(test::StepUntil(engine, [&] { return postCount() == 1; }));
    }  // the last, partial batch goes when the service stops
    // The service is already gone at this point; the client and the engine outlive it and carry
    // the last post through.
    ASSERT_TRUE(test::StepUntil(engine, [&] { return postCount() == 2; }));
    std::lock_guard lock(mutex);
    // The counts are asserted before indexing, and together they show that no event was sent twice
    // or dropped.
    ASSERT_EQ(posts[0].size(), 2u);
    EXPECT_EQ(posts[0][0]["name"], "a");
    EXPECT_EQ(posts[0][1]["name"], "b");
    ASSERT_EQ(posts[1].size(), 1u);
    EXPECT_EQ(posts[1][0]["name"], "c");
    EXPECT_EQ(types[0], "application/json");
    EXPECT_EQ(ReadLines(File("app.jsonl")).size(), 3u) << "posted lines stay in the file";
}

TEST_F(JsonLinesTest, FailedPostIsLoggedAndTheLinesStayInTheFile) {
    // Nothing listens on this port, so the connection is refused and no collector is needed.
    engine.settings().Set("attribution_url",
                          "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/collect");
    Log::BeginCapture();
    JsonLinesAttribution attribution(&client);
    attribution.TrackEvent("ab12cd", {});
    // Waits without stepping until work is queued for the main thread; the one step below then
    // runs it. The log capture stays open across that step to catch what the queued work logs.
    ASSERT_TRUE(test::WaitUntil([&] { return engine.mainQueue().pending() > 0; }));
    engine.Step(1.0f / 60.0f);
    std::string log = Log::EndCapture();
    EXPECT_NE(log.find("analytics: posting 1 lines"), std::string::npos) << log;
    EXPECT_EQ(ReadLines(File("attribution.jsonl")).size(), 1u);
}

}  // namespace
