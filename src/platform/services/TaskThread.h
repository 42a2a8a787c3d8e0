#pragma once
// One worker thread that runs posted tasks, each after its own delay, in the
// order they fall due (tasks due at the same time run in posting order). The
// desktop services raise their events from here, like an SDK's own thread.
// Post from any thread. The destructor stops the thread; tasks not yet run are
// dropped without running.
//
// Lockstep (repeatable runs: a seeded headless game, see Runtime.h): a
// TaskThread made while lockstep is on starts no thread. Its delays count on
// Clock::Current() (the runtime's frame clock then), and its due tasks run on
// the main thread in RunDueTasks, which the runtime calls before every frame,
// so every service event falls into the same frame on every run. Switch
// lockstep only while no TaskThread exists.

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
    // The worker's id; in lockstep, the id of no thread.
    std::thread::id id() const { return thread_.get_id(); }
    bool lockstep() const { return lockstep_; }

    static void SetLockstep(bool on);
    static bool LockstepEnabled();
    // Runs every task of every lockstep TaskThread that is due by now
    // (Clock::Current()), threads in creation order, including tasks that
    // those tasks post due by now. Returns how many ran. Main thread only.
    static int RunDueTasks();

  private:
    void Run();
    // Takes the first task when it is due at `nowMs`; false when none is.
    bool TakeDue(int64_t nowMs, std::function<void()>& task);
    void RunTask(std::function<void()>& task);
    int64_t NowMs() const;

    std::string name_;
    bool lockstep_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    // (due time in ms, posting sequence) -> task
    std::map<std::pair<int64_t, uint64_t>, std::function<void()>> tasks_;
    uint64_t sequence_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace eng
