/*
 * Runs CurlHttpClient against a real HTTP server on the loopback address and checks requests,
 * answers, escaping, failures and timeouts. Transfers go on without the main thread, and each
 * completion is put in the engine's main-thread queue, which a step drains. Exchange therefore
 * sends a request and steps the engine until the callback has run. The order of teardown matters,
 * because a handler may still be waiting at the gate when a test ends.
 */
#include "platform/net/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "platform/net/TestSupport.h"

using namespace eng;

namespace {

class CurlHttpClientTest : public ::testing::Test {
  protected:
    test::LoopbackServer http;
    test::Gate slowGate;
    Engine engine;
    // Optional, so that it can be built once the server is running and destroyed at a chosen
    // moment, before the server stops or in the middle of a test.
    std::optional<CurlHttpClient> client;

    void SetUp() override {
        // Echo what arrived: method, content type and body.
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(
                req.method + "|" + req.get_header_value("Content-Type") + "|" + req.body,
                "text/plain");
        };
        http.server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hi there", "text/plain");
        });
        http.server.Post("/echo", echo);
        http.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        http.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            slowGate.Wait();
            res.set_content("late", "text/plain");
        });
        http.Start();
        client.emplace(engine.mainQueue());
    }
    void TearDown() override {
        // The gate opens first, since a /slow handler may still be blocked there and stopping the
        // server would have to wait for it. The client goes next, while the server is still up.
        slowGate.Open();
        client.reset();
        http.Stop();
    }

    // Sends through `send` and steps until the answer arrives.
    HttpResponse Exchange(const std::function<void(HttpCallback)>& send) {
        // The callback runs inside a step on this same thread, so a plain local needs no lock. If
        // nothing arrives within StepUntil's ten seconds, the failure is recorded and an empty
        // response is returned.
        std::optional<HttpResponse> got;
        send([&](const HttpResponse& r) { got = r; });
        EXPECT_TRUE(test::StepUntil(engine, [&] { return got.has_value(); }));
        return got.value_or(HttpResponse{});
    }
};

TEST_F(CurlHttpClientTest, GetReturnsStatusAndBody) {
    HttpResponse r = Exchange([&](HttpCallback cb) { client->Get(http.Url("/hello"), cb); });
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.body, "hi there");
    EXPECT_EQ(r.error, "");
}

TEST_F(CurlHttpClientTest, PostFormEscapesFieldsInOrder) {
    HttpResponse r = Exchange([&](HttpCallback cb) {
        // Spaces become %20 and not +. Names are escaped like values: k=1 turns into k%3D1, so the
        // bare = can only be the one between name and value.
        client->PostForm(http.Url("/echo"),
                         {{"name", "Tom & Jerry"}, {"city", "New York"}, {"k=1", "a+b/c"}}, cb);
    });
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.body,
              "POST|application/x-www-form-urlencoded|"
              "name=Tom%20%26%20Jerry&city=New%20York&k%3D1=a%2Bb%2Fc");
}

TEST_F(CurlHttpClientTest, PostRawSendsBodyWithItsContentType) {
    std::string body = "{\"a\":[1,2],\"b\":\"x y\"}";
    HttpResponse r = Exchange(
        [&](HttpCallback cb) { client->PostRaw(http.Url("/echo"), body, "application/json", cb); });
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.body, "POST|application/json|" + body);
}

TEST_F(CurlHttpClientTest, EscapeEncodesReservedCharacters) {
    struct Case {
        std::string in, out;
    };
    // Unreserved characters pass unchanged, and a character outside ASCII is escaped byte by byte,
    // here as its three UTF-8 bytes.
    for (const Case& c : {Case{"a b", "a%20b"}, Case{"x&y=z", "x%26y%3Dz"}, Case{"", ""},
                          Case{"safe-._~", "safe-._~"}, Case{"中", "%E4%B8%AD"}}) {
        EXPECT_EQ(client->Escape(c.in), c.out) << c.in;
    }
}

TEST_F(CurlHttpClientTest, FailuresReportStatusAndError) {
    // An error answered by the server keeps its status and body. When no HTTP answer came at all,
    // the status is 0 and the error text says why.
    HttpResponse notFound =
        Exchange([&](HttpCallback cb) { client->Get(http.Url("/missing"), cb); });
    EXPECT_EQ(notFound.status, 404);
    EXPECT_FALSE(notFound.ok());
    EXPECT_EQ(notFound.body, "no such page");

    std::string closed = "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x";
    HttpResponse refused = Exchange([&](HttpCallback cb) { client->Get(closed, cb); });
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.error, "");

    // Only http and https: a file: link from a setting never reads the disk.
    HttpResponse file = Exchange([&](HttpCallback cb) { client->Get("file:///etc/hostname", cb); });
    EXPECT_EQ(file.status, 0);
    EXPECT_NE(file.error, "");
}

TEST_F(CurlHttpClientTest, SlowAnswerTimesOut) {
    // Far below the ten seconds the gate may hold the handler, so it has to be the client that
    // gives up.
    client->SetTimeoutMs(200);
    HttpResponse r = Exchange([&](HttpCallback cb) { client->Get(http.Url("/slow"), cb); });
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error, "");
}

TEST_F(CurlHttpClientTest, TimeoutComesFromTheSetting) {
    // The setting is in seconds and is read when a client is built: 3 gives configured 3000 ms,
    // while client, built in SetUp before this line, keeps its 15000.
    engine.settings().Set("http_timeout_seconds", 3);
    CurlHttpClient configured(engine.mainQueue());
    EXPECT_EQ(configured.timeoutMs(), 3000);
    EXPECT_EQ(client->timeoutMs(), 15000) << "default without the setting";
    configured.SetTimeoutMs(-5);
    EXPECT_EQ(configured.timeoutMs(), 3000) << "a bad timeout is refused";
}

TEST_F(CurlHttpClientTest, CompletionRunsOnTheMainThreadDuringAStep) {
    // Atomic because a completion run on a wrong thread would write it while the test is reading
    // it.
    std::atomic<bool> called{false};
    std::thread::id calledOn;
    client->Get(http.Url("/hello"), [&](const HttpResponse&) {
        calledOn = std::this_thread::get_id();
        called = true;
    });
    // The answer waits in the main-thread queue until the engine drains it.
    ASSERT_TRUE(test::WaitUntil([&] { return engine.mainQueue().pending() > 0; }));
    EXPECT_FALSE(called);
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(called);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
}

TEST_F(CurlHttpClientTest, DestroyedClientDropsItsCompletions) {
    engine.settings().Set("http_shutdown_grace_ms", 50);
    int calls = 0;
    client->Get(http.Url("/hello"), [&](const HttpResponse&) { ++calls; });
    ASSERT_TRUE(test::WaitUntil([&] { return engine.mainQueue().pending() > 0; }));
    client->Get(http.Url("/slow"), [&](const HttpResponse&) { ++calls; });  // still running
    // At this point one completion is already queued and the other request is still held at the
    // gate. Neither callback may run in the steps that follow.
    client.reset();
    engine.Run(3);
    EXPECT_EQ(calls, 0);
}

}  // namespace
