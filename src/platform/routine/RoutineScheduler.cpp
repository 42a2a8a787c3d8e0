/*
 * Owns the started routines and resumes them as their waits end. Start runs a routine to its first
 * wait, whose awaiter files an item (id and wait serial) in a time heap, the polled list or the
 * end-of-frame list. BeginFrame sets the clocks that Tick and TickEndOfFrame then compare against,
 * so it has to come first in a frame. Stopping a routine leaves its items queued; they are
 * recognised as outdated when they come up. Ids grow with each start, so sorting by id gives start
 * order.
 */
#include "platform/routine/RoutineScheduler.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace eng {

using detail::RoutineEntry;
using detail::WaitKind;

namespace {
// Both are set for the length of a step by Resume; awaiters use them to find their entry and
// scheduler.
thread_local RoutineEntry* g_running = nullptr;
thread_local RoutineScheduler* g_scheduler = nullptr;

void StderrSink(std::string_view message) {
    // A string_view need not end in a null character, so the length is passed along.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}
RoutineScheduler::ErrorSink g_sink = &StderrSink;

// Due-time tolerance: a wait of exactly the frames' sum of float deltas is due.
constexpr double kWakeSlack = 1e-5;

// The std heap functions keep the greatest element in front. Using "later" as their "less"
// therefore brings the earliest wake there, and the lower id when two times are equal.
bool Later(double wakeA, uint64_t idA, double wakeB, uint64_t idB) {
    return wakeA != wakeB ? wakeA > wakeB : idA > idB;
}
}  // namespace

RoutineEntry* detail::RunningRoutine() {
    return g_running;
}

RoutineScheduler* RoutineScheduler::Current() {
    return g_scheduler;
}

void RoutineScheduler::SetErrorSink(ErrorSink sink) {
    g_sink = sink ? sink : &StderrSink;
}

void RoutineScheduler::ReportError(std::string_view message) {
    g_sink(message);
}

void RoutineScheduler::Sleepers::Push(const Sleeper& s) {
    heap.push_back(s);
    std::push_heap(heap.begin(), heap.end(), [](const Sleeper& a, const Sleeper& b) {
        return Later(a.wake, a.id, b.wake, b.id);
    });
}

void RoutineScheduler::Sleepers::Pop() {
    std::pop_heap(heap.begin(), heap.end(), [](const Sleeper& a, const Sleeper& b) {
        return Later(a.wake, a.id, b.wake, b.id);
    });
    heap.pop_back();
}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    for (auto& [id, e] : entries_) {
        // Destroying the root frame also destroys nested routines whose Routine objects live in
        // it.
        if (e->root) {
            e->root.destroy();
            e->root = {};
        }
    }
}

RoutineEntry* RoutineScheduler::Find(uint64_t id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second.get();
}

// Returns the entry only if the item still names its current wait. The serial rejects items from a
// wait that has since ended, and WaitKind::None as the argument accepts whatever kind the entry
// has.
RoutineEntry* RoutineScheduler::Valid(const Item& item, WaitKind kind) const {
    RoutineEntry* e = Find(item.id);
    if (!e || e->dead || e->running || e->waitSerial != item.serial) {
        return nullptr;
    }
    return kind == WaitKind::None || e->wait == kind ? e : nullptr;
}

RoutineHandle RoutineScheduler::Start(const void* owner, Routine routine) {
    if (!routine.valid()) {
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    RoutineEntry& e = *entry;
    e.id = nextId_++;
    e.owner = owner;
    e.root = routine.release();
    e.leaf = e.root;
    // The entry must be registered and counted before its first step, because that step may
    // already stop it or look it up. The returned handle may thus name a routine that has ended.
    entries_.emplace(e.id, std::move(entry));
    ++owned_[owner];
    ++live_;
    RoutineHandle handle{e.id};
    Resume(e);
    return handle;
}

void RoutineScheduler::Enqueue(RoutineEntry& e) {
    switch (e.wait) {
        case WaitKind::Scaled:
            scaled_.Push({e.wake, e.id, e.waitSerial});
            break;
        case WaitKind::Real:
            real_.Push({e.wake, e.id, e.waitSerial});
            break;
        case WaitKind::Frame:
        case WaitKind::Until:
        case WaitKind::Other:
            polledAdded_.push_back({e.id, e.waitSerial});
            break;
        case WaitKind::EndOfFrame:
            endOfFrame_.push_back({e.id, e.waitSerial});
            break;
        case WaitKind::Woken:
        case WaitKind::None:
            break;
    }
}

void RoutineScheduler::Wake(const RoutineWakeToken& token) {
    RoutineEntry* e = Find(token.routine);
    if (!e || e->dead || e->wait != WaitKind::Woken || e->waitSerial != token.wait) {
        return;
    }
    // A second Wake of the same wait must not queue it twice.
    ++e->waitSerial;
    e->wait = WaitKind::Frame;
    // Ready in the current frame, but resumed by the next Tick to collect woken_; a Wake from
    // inside Tick's pass comes too late for that pass.
    e->readyFrame = frame_;
    woken_.push_back({e->id, e->waitSerial});
}

void RoutineScheduler::Resume(RoutineEntry& e) {
    // Steps nest: a routine that starts another runs the new one's first step inside its own, so
    // the outer values are put back afterwards.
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
    if (e.dead) {
        Release(e);  // stopped during its own step
    } else if (e.root.done() || e.wait == WaitKind::None) {
        Finish(e);
    }
}

void RoutineScheduler::Finish(RoutineEntry& e) {
    if (e.dead) {
        return;
    }
    // Marked before the frame is destroyed, so a destructor in that frame that stops this routine
    // again finds it dead and does nothing.
    e.dead = true;
    --live_;
    if (auto it = owned_.find(e.owner); it != owned_.end() && --it->second == 0) {
        owned_.erase(it);
    }
    if (e.running) {
        return;  // torn down once its step returns (Resume calls Release)
    }
    Release(e);
}

void RoutineScheduler::Release(RoutineEntry& e) {
    // Stale queue items name this id; they are skipped when they come up.
    if (e.wait == WaitKind::Scaled) {
        // The wait kind tells which heap is charged with the item left behind; Prune uses this
        // count.
        ++scaled_.stale;
    } else if (e.wait == WaitKind::Real) {
        ++real_.stale;
    }
    if (e.root) {
        Routine::Handle root = e.root;
        e.root = {};
        root.destroy();
    }
    entries_.erase(e.id);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (RoutineEntry* e = Find(handle.id); e && !e->dead) {
        Finish(*e);
    }
}

void RoutineScheduler::StopAll(const void* owner) {
    auto it = owned_.find(owner);
    if (it == owned_.end()) {
        return;
    }
    // Finish erases from entries_, so ids are collected first. Each is looked up again because
    // ending one routine may run destructors that end others.
    std::vector<uint64_t> ids;
    for (auto& [id, e] : entries_) {
        if (e->owner == owner && !e->dead) {
            ids.push_back(id);
        }
    }
    for (uint64_t id : ids) {
        if (RoutineEntry* e = Find(id); e && !e->dead) {
            Finish(*e);
        }
    }
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
    RoutineEntry* e = handle.id ? Find(handle.id) : nullptr;
    return e && !e->dead;
}

void RoutineScheduler::BeginFrame(int64_t frame, double scaledTime, double realTime) {
    frame_ = frame;
    scaledTime_ = scaledTime;
    realTime_ = realTime;
}

bool RoutineScheduler::PolledReady(RoutineEntry& e) const {
    if (frame_ < e.readyFrame) {
        return false;
    }
    switch (e.wait) {
        case WaitKind::Frame:
            return true;
        case WaitKind::Until:
            // An empty condition is not ready on any check, so such a wait lasts until the routine
            // is stopped.
            return e.condition && e.condition();
        case WaitKind::Other:
            return !IsRunning(RoutineHandle{e.waitFor});
        default:
            return false;
    }
}

void RoutineScheduler::TakeDue(Sleepers& queue, double now, WaitKind kind, std::vector<Item>& out) {
    // Items due by time but waited for this very frame stay for the next one.
    std::vector<Sleeper> notYet;
    while (!queue.heap.empty() && queue.heap.front().wake <= now + kWakeSlack) {
        Sleeper s = queue.heap.front();
        queue.Pop();
        RoutineEntry* e = Valid({s.id, s.serial}, kind);
        if (!e) {
            if (queue.stale > 0) {
                --queue.stale;
            }
            continue;
        }
        // Seconds(0) filed earlier in frame 7 is due by time but has readyFrame 8. It is set aside
        // and pushed back after the loop; pushed back at once, it would be popped again forever.
        if (frame_ < e->readyFrame) {
            notYet.push_back(s);
            continue;
        }
        out.push_back({s.id, s.serial});
    }
    for (const Sleeper& s : notYet) {
        queue.Push(s);
    }
    Prune(queue, kind);
}

void RoutineScheduler::Prune(Sleepers& queue, WaitKind kind) {
    // Routines stopped while asleep leave items behind; drop them once they pile up.
    if (queue.stale < 64 || queue.stale * 2 < queue.heap.size()) {
        return;
    }
    std::vector<Sleeper> keep;
    // The count can exceed the heap size, as a routine stopped after its item was taken out is
    // counted too; min keeps the unsigned subtraction from wrapping.
    keep.reserve(queue.heap.size() - std::min(queue.stale, queue.heap.size()));
    for (const Sleeper& s : queue.heap) {
        if (Valid({s.id, s.serial}, kind)) {
            keep.push_back(s);
        }
    }
    queue.heap.clear();
    queue.stale = 0;
    for (const Sleeper& s : keep) {
        queue.Push(s);
    }
}

void RoutineScheduler::Tick() {
    due_.clear();
    TakeDue(scaled_, scaledTime_, WaitKind::Scaled, due_);
    TakeDue(real_, realTime_, WaitKind::Real, due_);
    for (const Item& w : woken_) {
        due_.push_back(w);
    }
    woken_.clear();
    auto byId = [](const Item& a, const Item& b) { return a.id < b.id; };
    std::sort(due_.begin(), due_.end(), byId);

    // Waits filed since the last Tick join the polled list, which stays in start order.
    std::vector<Item> polled = std::move(polled_);
    polled_.clear();
    if (!polledAdded_.empty()) {
        std::sort(polledAdded_.begin(), polledAdded_.end(), byId);
        size_t mid = polled.size();
        polled.insert(polled.end(), polledAdded_.begin(), polledAdded_.end());
        std::inplace_merge(polled.begin(), polled.begin() + static_cast<std::ptrdiff_t>(mid),
                           polled.end(), byId);
        polledAdded_.clear();
    }

    // One pass in start order over both: timed wakes were decided at the top,
    // polled waits are checked when their turn comes (an earlier routine may
    // have just made a condition true).
    std::vector<Item> due = std::move(due_);
    // Merges two lists sorted by id: due 3 and 8 with polled 5 resume as 3, 5, 8. Waits filed by
    // these steps go to other lists and are left for a later Tick.
    size_t i = 0, j = 0;
    while (i < due.size() || j < polled.size()) {
        bool takeDue = j >= polled.size() || (i < due.size() && due[i].id < polled[j].id);
        if (takeDue) {
            // Checked again because a routine resumed earlier in this pass may have stopped this
            // one.
            if (RoutineEntry* e = Valid(due[i], WaitKind::None)) {
                Resume(*e);
            }
            ++i;
            continue;
        }
        const Item item = polled[j++];
        RoutineEntry* e = Valid(item, WaitKind::None);
        if (!e || (e->wait != WaitKind::Frame && e->wait != WaitKind::Until &&
                   e->wait != WaitKind::Other)) {
            continue;
        }
        if (PolledReady(*e)) {
            Resume(*e);
        } else {
            // Items are put back in the order visited, which keeps polled_ sorted for the next
            // merge.
            polled_.push_back(item);
        }
    }
    due.clear();
    // Hands the buffer back so its capacity is reused next time.
    due_ = std::move(due);
}

void RoutineScheduler::TickEndOfFrame() {
    // While this is set, a new EndOfFrame wait gets the next frame as its readyFrame. It lands in
    // the emptied endOfFrame_, not in the list being walked, so a routine looping on EndOfFrame
    // runs once per pass.
    inEndOfFrame_ = true;
    std::vector<Item> waiting = std::move(endOfFrame_);
    endOfFrame_.clear();
    std::sort(waiting.begin(), waiting.end(),
              [](const Item& a, const Item& b) { return a.id < b.id; });
    for (const Item& item : waiting) {
        RoutineEntry* e = Valid(item, WaitKind::EndOfFrame);
        if (!e) {
            continue;
        }
        if (frame_ < e->readyFrame) {
            endOfFrame_.push_back(item);
            continue;
        }
        Resume(*e);
    }
    inEndOfFrame_ = false;
}

}  // namespace eng
