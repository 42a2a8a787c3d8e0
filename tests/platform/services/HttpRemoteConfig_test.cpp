/*
 * Runs the remote config client against a loopback HTTP server whose body and status each test
 * sets. A fetch goes out through the curl client, its status comes back while the engine is
 * stepped, and the fetched values become readable only after Activate. The tests cover the
 * conversion of JSON values to text, repeated fetches, and answers that must be refused without
 * touching the values already active.
 */
#include "platform/services/HttpRemoteConfig.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/net/CurlHttpClient.h"
#include "platform/net/TestSupport.h"

using namespace eng;

namespace {

// The engine is declared before the client and the config because both take its main queue in
// their initializers.
class HttpRemoteConfigTest : public ::testing::Test {
  protected:
    test::LoopbackServer http;
    std::string answer;  // what /config serves
    int answerStatus = 200;
    Engine engine;
    CurlHttpClient client{engine.mainQueue()};
    HttpRemoteConfig config{client, engine.mainQueue()};

    void SetUp() override {
        // The handler reads the body and status when a request comes in, so a test changes the
        // next answer just by assigning the two fields.
        http.server.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            res.status = answerStatus;
            res.set_content(answer, "application/json");
        });
        http.Start();
        engine.settings().Set("remote_config_url", http.Url("/config"));
    }

    // Turns the asynchronous fetch into a blocking call by stepping the engine until the callback
    // has stored a status. If none arrives in time, the expectation fails and Pending is returned,
    // which matches neither Success nor Failure in the callers.
    FetchStatus FetchNow() {
        std::optional<FetchStatus> status;
        config.Fetch([&](FetchStatus s) { status = s; });
        EXPECT_TRUE(test::StepUntil(engine, [&] { return status.has_value(); }));
        return status.value_or(FetchStatus::Pending);
    }
};

TEST_F(HttpRemoteConfigTest, FetchedValuesBecomeTextOnActivate) {
    answer = R"({"LvShowRate1": 4, "ratio": 0.5, "IsShowBtnCloseRatePn": true, "name": "x y",
                 "empty": null, "ads_region": {"default": {"steps": "1,2"}}, "list": [1, "a"]})";
    ASSERT_EQ(FetchNow(), FetchStatus::Success);
    EXPECT_EQ(config.GetString("LvShowRate1"), std::nullopt) << "nothing is active before Activate";

    config.Activate();
    EXPECT_EQ(config.GetString("LvShowRate1"), "4");
    EXPECT_EQ(config.GetString("ratio"), "0.5");
    EXPECT_EQ(config.GetString("IsShowBtnCloseRatePn"), "true");
    EXPECT_EQ(config.GetString("name"), "x y");
    EXPECT_EQ(config.GetString("empty"), "");
    EXPECT_EQ(config.GetString("list"), R"([1,"a"])");
    // The nested object is parsed again instead of compared as text, so the check does not depend
    // on spacing.
    auto region =
        nlohmann::json::parse(config.GetString("ads_region").value_or(""), nullptr, false);
    EXPECT_EQ(region["default"]["steps"], "1,2");
    EXPECT_EQ(config.GetString("missing"), std::nullopt);
    // Seven is the number of top-level keys: the null one counts, while the keys inside ads_region
    // do not.
    EXPECT_EQ(config.Keys().size(), 7u);
}

TEST_F(HttpRemoteConfigTest, EveryFetchAsksTheServerAgain) {
    answer = R"({"k": "first"})";
    ASSERT_EQ(FetchNow(), FetchStatus::Success);
    config.Activate();
    // Only the served body changes here, not the URL, so a client that reused its first answer
    // would still show "first" below.
    answer = R"({"k": "second"})";
    ASSERT_EQ(FetchNow(), FetchStatus::Success);
    config.Activate();
    EXPECT_EQ(config.GetString("k"), "second");
}

TEST_F(HttpRemoteConfigTest, FailedFetchLeavesTheActiveValues) {
    answer = R"({"k": "kept"})";
    ASSERT_EQ(FetchNow(), FetchStatus::Success);
    config.Activate();

    struct Case {
        const char* label;
        std::string url;  // empty: the loopback /config
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"server error", "", 500, R"({"k": "bad"})"},
        {"not JSON", "", 200, "<html>oops</html>"},
        {"JSON but not an object", "", 200, R"(["k", "bad"])"},
        {"truncated JSON", "", 200, R"({"k": "ba)"},
        {"nobody listening", "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/c", 0,
         ""},
        {"no URL setting", "-", 0, ""},
    };
    // All cases share one config object, so "kept" has to survive every earlier failure as well as
    // the current one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        answerStatus = c.status;
        answer = c.body;
        // An empty url already selects the loopback server, so "-" marks the case that runs
        // without a URL.
        if (c.url == "-") {
            engine.settings().Set("remote_config_url", "");
        } else {
            engine.settings().Set("remote_config_url", c.url.empty() ? http.Url("/config") : c.url);
        }
        EXPECT_EQ(FetchNow(), FetchStatus::Failure);
        // Activating after the failure shows that no part of the refused answer was left waiting
        // to become active.
        config.Activate();
        EXPECT_EQ(config.GetString("k"), "kept");
    }
}

TEST_F(HttpRemoteConfigTest, AnswersNestedTooDeepAreRefusedWithALogLine) {
    answer = R"({"k": "kept"})";
    ASSERT_EQ(FetchNow(), FetchStatus::Success);
    config.Activate();

    // 100,000 levels (200 KB) used to overflow the main thread's stack.
    answer = R"({"k": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    Log::BeginCapture();
    EXPECT_EQ(FetchNow(), FetchStatus::Failure);
    std::string log = Log::EndCapture();
    // The column follows from the limit: the text before the first bracket takes 6 columns and the
    // outer object is level 1. The 128th bracket therefore opens level 129, at column 6 + 128 =
    // 134.
    EXPECT_NE(log.find("is not a JSON object (line 1, column 134: nested deeper than 128 levels); "
                       "the stored values stay"),
              std::string::npos)
        << log.substr(0, 400);
    config.Activate();
    EXPECT_EQ(config.GetString("k"), "kept");
}

TEST_F(HttpRemoteConfigTest, DependencyCheckAnswersAvailableOnTheMainThread) {
    std::optional<int> status;
    std::thread::id on;
    config.CheckDependencies([&](int s) {
        status = s;
        on = std::this_thread::get_id();
    });
    EXPECT_FALSE(status.has_value()) << "answered later, not inside the call";
    // A single step is enough to deliver the answer, and because this thread runs the step, the
    // callback sees this thread's id.
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(on, std::this_thread::get_id());
}

}  // namespace
