/*
 * Runs delayed tasks one at a time, either on a thread of its own or, in lockstep mode, inside
 * RunDueTasks on the caller's thread. Post queues tasks by due time; Run or TakeDue removes the
 * earliest one, and RunTask executes it with the queue unlocked, so a task may Post or Cancel.
 * Lockstep threads are found through a shared registry, which they join on construction and leave
 * on destruction.
 */
#include "platform/services/TaskThread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"

namespace eng {
namespace {
int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<bool> g_lockstep{false};

// The lockstep threads alive, in creation order.
std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}
std::vector<TaskThread*>& Registry() {
    static std::vector<TaskThread*> threads;
    return threads;
}
bool Alive(TaskThread* t) {
    std::lock_guard lock(RegistryMutex());
    const auto& r = Registry();
    return std::find(r.begin(), r.end(), t) != r.end();
}
}  // namespace

// Affects only objects created afterwards, since each one copies the flag in its constructor.
void TaskThread::SetLockstep(bool on) {
    g_lockstep = on;
}

bool TaskThread::LockstepEnabled() {
    return g_lockstep;
}

TaskThread::TaskThread(std::string name) : name_(std::move(name)), lockstep_(g_lockstep) {
    if (lockstep_) {
        std::lock_guard lock(RegistryMutex());
        Registry().push_back(this);
        return;
    }
    thread_ = std::thread([this] { Run(); });
}

TaskThread::~TaskThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Waiting tasks are dropped, not run; a task already running on the thread finishes before
        // the join returns.
        tasks_.clear();
    }
    if (lockstep_) {
        std::lock_guard lock(RegistryMutex());
        auto& r = Registry();
        r.erase(std::remove(r.begin(), r.end(), this), r.end());
        return;
    }
    wake_.notify_all();
    thread_.join();
}

int64_t TaskThread::NowMs() const {
    return lockstep_ ? Clock::Current().NowMs() : SteadyMs();
}

void TaskThread::Post(std::function<void()> task, int delayMs) {
    if (!task) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        // The sequence number orders equal due times by posting. At time 1000, delays of 50, 20
        // and 50 give the keys (1050,0), (1020,1) and (1050,2), so the second task runs first,
        // then the first, then the third.
        tasks_.emplace(std::make_pair(NowMs() + std::max(0, delayMs), sequence_++),
                       std::move(task));
    }
    wake_.notify_all();
}

void TaskThread::Cancel() {
    std::lock_guard lock(mutex_);
    tasks_.clear();
}

bool TaskThread::TakeDue(int64_t nowMs, std::function<void()>& task) {
    std::lock_guard lock(mutex_);
    if (stopping_ || tasks_.empty() || tasks_.begin()->first.first > nowMs) {
        return false;
    }
    task = std::move(tasks_.begin()->second);
    tasks_.erase(tasks_.begin());
    return true;
}

void TaskThread::RunTask(std::function<void()>& task) {
    try {
        task();
    } catch (const std::exception& e) {
        // An exception leaving the thread function would end the process, so it is logged and the
        // next task goes on.
        Log::Error("{}: a task failed: {}", name_, e.what());
    }
}

int TaskThread::RunDueTasks() {
    // A task that keeps posting itself with no delay would never let the frame go.
    constexpr int kMaxPerCall = 10000;
    // Read once, so tasks that fall due later wait for another call.
    const int64_t now = Clock::Current().NowMs();
    int ran = 0;
    // Passes repeat until one runs nothing, so a due task posted to an earlier thread still runs
    // in this call. Within a pass, threads go in creation order, whatever their due times.
    for (bool any = true; any && ran < kMaxPerCall;) {
        any = false;
        std::vector<TaskThread*> threads;
        {
            std::lock_guard lock(RegistryMutex());
            // A copy, so that the registry is unlocked while tasks create or destroy threads.
            threads = Registry();
        }
        for (TaskThread* t : threads) {
            std::function<void()> task;
            // A task may destroy a thread (itself or a later one of this pass).
            while (ran < kMaxPerCall && Alive(t) && t->TakeDue(now, task)) {
                t->RunTask(task);
                ++ran;
                any = true;
            }
        }
    }
    if (ran >= kMaxPerCall) {
        Log::Warn("service tasks: {} ran in one frame; the rest wait for the next", ran);
    }
    return ran;
}

void TaskThread::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = tasks_.begin();
        int64_t wait = first->first.first - SteadyMs();
        if (wait > 0) {
            wake_.wait_for(lock, std::chrono::milliseconds(wait));
            // Looks at the queue again after waking, as an earlier task may have been posted or
            // all of them cancelled.
            continue;
        }
        std::function<void()> task = std::move(first->second);
        tasks_.erase(first);
        lock.unlock();
        RunTask(task);
        lock.lock();
    }
}

}  // namespace eng
