#pragma once
// Runs every started routine. The Engine owns one and drives it: Tick after
// Update, TickEndOfFrame after drawing. See Routine.h for the contract.
//
// This layer sits below the object model and knows nothing of components: a
// routine's owner is an opaque key (the Component that started it), and the
// owner calls StopAll(owner) when it is disabled and before it goes away.
//
// Cost: a routine sleeping on Seconds or RealSeconds sits in a wake-time queue
// and costs nothing until it is due. Routines waiting a frame, a condition or
// another routine are checked once a frame. Routines waiting for something
// outside this layer (a tween) are woken by it through Wake.
//
// Ordering: all routines due in one Tick resume in the order they were started,
// whatever they waited for. Main thread only.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/routine/Routine.h"

namespace eng {

// Names one suspension of one routine, for whoever is to end the wait (Wake).
struct RoutineWakeToken {
    uint64_t routine = 0;
    uint32_t wait = 0;
    explicit operator bool() const { return routine != 0; }
};

namespace detail {
enum class WaitKind { None, Frame, Scaled, Real, EndOfFrame, Until, Other, Woken };

struct RoutineEntry {
    uint64_t id = 0;  // start order
    const void* owner = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    uint32_t waitSerial = 0;  // bumped at every suspension; stale queue items are skipped
    double wake = 0.0;
    int64_t readyFrame = 0;
    std::function<bool()> condition;
    uint64_t waitFor = 0;
    bool running = false;
    bool dead = false;
};
}  // namespace detail

class RoutineScheduler {
  public:
    // Receives the layer's programmer-error lines (a wait outside a routine, an
    // exception out of a routine). The Engine points it at the log.
    using ErrorSink = void (*)(std::string_view message);
    static void SetErrorSink(ErrorSink sink);
    static void ReportError(std::string_view message);

    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once, up to its first wait. `owner` is the key that
    // StopAll finds the routine by.
    RoutineHandle Start(const void* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const void* owner);
    bool IsRunning(const RoutineHandle& handle) const;
    size_t count() const { return live_; }

    // Called by the Engine at the start of each frame with its clocks.
    void BeginFrame(int64_t frame, double scaledTime, double realTime);
    void Tick();
    void TickEndOfFrame();

    // For awaitables defined above this layer (a tween): suspends the routine
    // whose step is running until Wake(token). Outside a routine it logs, does
    // not suspend and returns an empty token.
    static RoutineWakeToken SuspendRunning(std::coroutine_handle<> h, const char* what);
    // The woken routine goes on at the next routine phase (Tick). A token whose
    // routine has ended or moved on is ignored.
    void Wake(const RoutineWakeToken& token);

    // Used by the awaitables.
    int64_t frame() const { return frame_; }
    double scaledTime() const { return scaledTime_; }
    double realTime() const { return realTime_; }
    bool inEndOfFrame() const { return inEndOfFrame_; }
    static RoutineScheduler* Current();
    // Files the running routine `e`, which has just set its wait, into the right queue.
    void Enqueue(detail::RoutineEntry& e);

  private:
    struct Item {
        uint64_t id;
        uint32_t serial;
    };
    struct Sleeper {
        double wake;
        uint64_t id;
        uint32_t serial;
    };
    struct Sleepers {
        std::vector<Sleeper> heap;  // min-heap by (wake, id)
        size_t stale = 0;
        void Push(const Sleeper& s);
        void Pop();
    };

    detail::RoutineEntry* Find(uint64_t id) const;
    detail::RoutineEntry* Valid(const Item& item, detail::WaitKind kind) const;
    void Resume(detail::RoutineEntry& e);
    void Finish(detail::RoutineEntry& e);
    void Release(detail::RoutineEntry& e);
    bool PolledReady(detail::RoutineEntry& e) const;
    void TakeDue(Sleepers& queue, double now, detail::WaitKind kind, std::vector<Item>& out);
    void Prune(Sleepers& queue, detail::WaitKind kind);

    std::unordered_map<uint64_t, std::unique_ptr<detail::RoutineEntry>> entries_;
    std::unordered_map<const void*, uint32_t> owned_;  // running routines per owner
    Sleepers scaled_;
    Sleepers real_;
    std::vector<Item> polled_;  // Frame, Until and Other waits, in start order
    std::vector<Item> polledAdded_;
    std::vector<Item> woken_;
    std::vector<Item> endOfFrame_;
    std::vector<Item> due_;  // scratch
    size_t live_ = 0;
    uint64_t nextId_ = 1;
    int64_t frame_ = 0;
    double scaledTime_ = 0.0;
    double realTime_ = 0.0;
    bool inEndOfFrame_ = false;
};

}  // namespace eng
