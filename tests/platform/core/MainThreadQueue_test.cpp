/*
 * Queues actions from several threads and checks that Step runs them on the main thread, in the
 * order each producer added them. Order between different producers is not tested. An action
 * queued by a running action waits for the next Step.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/core/Engine.h"

using namespace eng;

namespace {

TEST(MainThreadQueue, KeepsEachProducersOrderAndRunsOnTheMainThread) {
    Engine engine;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    // Sized before the threads start and filled only by the queued actions, which run on the main
    // thread, so no lock is needed.
    std::vector<std::vector<int>> seen(kThreads);
    std::thread::id mainId = std::this_thread::get_id();
    bool allOnMain = true;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                engine.mainQueue().Enqueue([&, t, i] {
                    allOnMain = allOnMain && std::this_thread::get_id() == mainId;
                    seen[t].push_back(i);
                });
            }
        });
    }
    // Frames run while the producers are still adding.
    for (int f = 0; f < 50; ++f) {
        engine.Step(0.016f);
    }
    for (auto& p : producers) {
        p.join();
    }
    // After the joins nothing more can be added, so this one Step must empty the queue.
    engine.Step(0.016f);
    EXPECT_TRUE(allOnMain);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) {
            ASSERT_EQ(seen[t][i], i) << "producer " << t;
        }
    }
}

TEST(MainThreadQueue, ActionsQueuedWhileDrainingRunNextFrame) {
    Engine engine;
    std::vector<int> order;
    engine.mainQueue().Enqueue([&] {
        order.push_back(1);
        // Queued after 2 and during the drain, so 3 is left for the second Step.
        engine.mainQueue().Enqueue([&] { order.push_back(3); });
    });
    engine.mainQueue().Enqueue([&] { order.push_back(2); });
    engine.Step(0.016f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    engine.Step(0.016f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
