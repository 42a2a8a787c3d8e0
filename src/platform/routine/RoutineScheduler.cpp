#include "platform/routine/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace eng {

using detail::RoutineEntry;
using detail::WaitKind;

namespace {
thread_local RoutineEntry* g_running = nullptr;
thread_local RoutineScheduler* g_scheduler = nullptr;
}  // namespace

RoutineEntry* detail::RunningRoutine() {
    return g_running;
}

RoutineScheduler* RoutineScheduler::Current() {
    return g_scheduler;
}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) {
        if (e && e->root) {
            e->root.destroy();
            e->root = {};
        }
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.valid()) {
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextId_++;
    entry->owner = &owner;
    entry->ownerRef = Ref<Component>(&owner);
    entry->root = routine.release();
    entry->leaf = entry->root;
    RoutineEntry& e = *entry;
    ++owner.engineState().routines;
    entries_.push_back(std::move(entry));
    RoutineHandle handle{e.id};
    // Like any routine start, the first step runs at once, up to its first wait.
    Resume(e);
    return handle;
}

void RoutineScheduler::Resume(RoutineEntry& e) {
    RoutineEntry* prevEntry = g_running;
    RoutineScheduler* prevScheduler = g_scheduler;
    g_running = &e;
    g_scheduler = this;
    e.running = true;
    e.wait = WaitKind::None;
    e.condition = nullptr;
    std::coroutine_handle<> leaf = e.leaf;
    leaf.resume();
    e.running = false;
    g_running = prevEntry;
    g_scheduler = prevScheduler;
    if (e.dead || e.root.done() || e.wait == WaitKind::None) {
        Finish(e);
    }
}

void RoutineScheduler::Finish(RoutineEntry& e) {
    if (e.running) {
        e.dead = true;  // torn down once its step returns
        return;
    }
    e.dead = true;
    if (Component* owner = e.ownerRef.get(); owner && owner->engineState().routines > 0) {
        --owner->engineState().routines;
    }
    if (e.root) {
        Routine::Handle root = e.root;
        e.root = {};
        root.destroy();
    }
    e.condition = nullptr;
    needsCompact_ = true;
    if (ticking_ == 0) {
        Compact();
    }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (handle.id == 0) {
        return;
    }
    for (auto& e : entries_) {
        if (e && e->id == handle.id && !e->dead) {
            Finish(*e);
            return;
        }
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (owner && owner->engineState().routines == 0) {
        return;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        auto& e = entries_[i];
        if (e && e->owner == owner && !e->dead) {
            Finish(*e);
        }
    }
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
    if (handle.id == 0) {
        return false;
    }
    for (const auto& e : entries_) {
        if (e && e->id == handle.id) {
            return !e->dead;
        }
    }
    return false;
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const auto& e) { return e && !e->dead; }));
}

void RoutineScheduler::BeginFrame(int64_t frame, double scaledTime, double realTime) {
    frame_ = frame;
    scaledTime_ = scaledTime;
    realTime_ = realTime;
}

bool RoutineScheduler::Ready(RoutineEntry& e) const {
    if (e.dead || e.running || frame_ < e.readyFrame) {
        return false;
    }
    switch (e.wait) {
        case WaitKind::Frame:
            return true;
        case WaitKind::Scaled:
            return scaledTime_ + 1e-5 >= e.wake;
        case WaitKind::Real:
            return realTime_ + 1e-5 >= e.wake;
        case WaitKind::Until:
            return e.condition && e.condition();
        case WaitKind::Other:
            return !IsRunning(RoutineHandle{e.waitFor});
        case WaitKind::EndOfFrame:
        case WaitKind::None:
            return false;
    }
    return false;
}

void RoutineScheduler::Tick() {
    ++ticking_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry* e = entries_[i].get();
        if (!e || e->dead) {
            continue;
        }
        if (!e->ownerRef) {
            Finish(*e);
            continue;
        }
        if (Ready(*e)) {
            Resume(*e);
        }
    }
    --ticking_;
    Compact();
}

void RoutineScheduler::TickEndOfFrame() {
    inEndOfFrame_ = true;
    ++ticking_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry* e = entries_[i].get();
        if (!e || e->dead || e->wait != WaitKind::EndOfFrame || frame_ < e->readyFrame) {
            continue;
        }
        if (!e->ownerRef) {
            Finish(*e);
            continue;
        }
        Resume(*e);
    }
    --ticking_;
    inEndOfFrame_ = false;
    Compact();
}

void RoutineScheduler::Compact() {
    if (!needsCompact_ || ticking_ > 0) {
        return;
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const auto& e) { return !e || (e->dead && !e->running); }),
                   entries_.end());
    needsCompact_ = false;
}

}  // namespace eng
