#pragma once
// One worker thread that runs posted tasks, each after its own delay, in the
// order they fall due (tasks due at the same time run in posting order). The
// desktop services raise their events from here, like an SDK's own thread.
// Post from any thread. The destructor stops the thread; tasks not yet run are
// dropped without running.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace eng {

class TaskThread {
  public:
    explicit TaskThread(std::string name);
    ~TaskThread();
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    void Post(std::function<void()> task, int delayMs = 0);
    // Drops every task that has not started.
    void Cancel();
    std::thread::id id() const { return thread_.get_id(); }

  private:
    void Run();

    std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // (due time in steady ms, posting sequence) -> task
    std::map<std::pair<int64_t, uint64_t>, std::function<void()>> tasks_;
    uint64_t sequence_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace eng
