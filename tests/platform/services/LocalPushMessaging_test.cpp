/*
 * Checks the local push service, which hands a device token to a callback from a worker thread
 * after a configurable delay. The token is generated once and kept in the data folder, so a new
 * service object reports the same one. Stop ends the worker, after which no callback may arrive.
 */
#include "platform/services/LocalPushMessaging.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/net/TestSupport.h"
#include "platform/services/GeneratedIds.h"

using namespace eng;

namespace {

TEST(LocalPushMessaging, TokenIsGeneratedOnceAndReportedFromAWorker) {
    test::TempDir dir;
    Engine engine(test::ConfigWithDataDir(dir.path()));
    engine.settings().Set("device_answer_delay_ms", 5);
    // Each call builds a new service object, so a token that stays equal between two calls must
    // come from the data folder and not from the object.
    auto startAndWait = [&] {
        LocalPushMessaging push;
        std::atomic<bool> got{false};
        std::string token;
        std::thread::id on;
        push.Start(
            [&](const std::string& t) {
                token = t;
                on = std::this_thread::get_id();
                // Set last: the waiting thread reads the token and the thread id only after it has
                // seen this atomic become true.
                got = true;
            },
            nullptr);
        EXPECT_TRUE(test::WaitUntil([&] { return got.load(); }));
        push.Stop();
        EXPECT_NE(on, std::this_thread::get_id());
        return token;
    };
    std::string first = startAndWait();
    EXPECT_TRUE(IsHex(first, 64)) << first;
    EXPECT_EQ(startAndWait(), first);
    // The file holds the 64 hex digits followed by a newline, which is not part of the reported
    // token.
    EXPECT_EQ(ReadWholeFile(dir.path() + "/push_token").value_or(""), first + "\n");
}

TEST(LocalPushMessaging, NoTokenArrivesAfterStop) {
    test::TempDir dir;
    Engine engine(test::ConfigWithDataDir(dir.path()));
    // The delay is long compared with the immediate Stop below, so the worker is still waiting
    // when it is told to end.
    engine.settings().Set("device_answer_delay_ms", 1000);
    std::atomic<bool> got{false};
    LocalPushMessaging push;
    push.Start([&](const std::string&) { got = true; }, nullptr);
    push.Stop();  // joins the worker: nothing can call back after this
    EXPECT_FALSE(got);
}

}  // namespace
