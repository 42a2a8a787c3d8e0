/*
 * Producers append under the mutex; Drain swaps the whole list out and runs it unlocked, so an
 * action may itself call Enqueue without deadlocking.
 */
#include "platform/core/MainThreadQueue.h"

#include "platform/core/Log.h"

namespace eng {

void MainThreadQueue::Enqueue(std::function<void()> action) {
    // Calling an empty std::function would throw, so it is never queued.
    if (!action) {
        return;
    }
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error("main-thread action failed: {}", e.what());
        }
    }
    // Actions that threw are counted too.
    return batch.size();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace eng
