#include "platform/services/TaskThread.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"

namespace eng {
namespace {
int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TaskThread::TaskThread(std::string name) : name_(std::move(name)) {
    thread_ = std::thread([this] { Run(); });
}

TaskThread::~TaskThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    thread_.join();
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
        tasks_.emplace(std::make_pair(SteadyMs() + std::max(0, delayMs), sequence_++),
                       std::move(task));
    }
    wake_.notify_all();
}

void TaskThread::Cancel() {
    std::lock_guard lock(mutex_);
    tasks_.clear();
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
            continue;
        }
        std::function<void()> task = std::move(first->second);
        tasks_.erase(first);
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            Log::Error("{}: a task failed: {}", name_, e.what());
        }
        lock.lock();
    }
}

}  // namespace eng
