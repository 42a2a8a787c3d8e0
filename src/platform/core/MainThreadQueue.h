#pragma once
// Actions handed to the main thread. Enqueue from any thread; the Engine
// drains the queue once per frame, at the start of the frame, running the
// actions in the order they were enqueued (per producer, and overall in the
// order they took the lock). Actions enqueued while draining run next frame.

#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
  public:
    void Enqueue(std::function<void()> action);
    // Runs what was queued before this call; returns how many ran.
    size_t Drain();
    size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace eng
