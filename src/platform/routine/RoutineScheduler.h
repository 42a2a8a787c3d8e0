#pragma once
// Runs every started routine. The Engine owns one and drives it: Tick after
// Update, TickEndOfFrame after drawing. See Routine.h for the contract.

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace eng {

class Component;

namespace detail {
enum class WaitKind { None, Frame, Scaled, Real, EndOfFrame, Until, Other };

struct RoutineEntry {
    uint64_t id = 0;
    const Component* owner = nullptr;
    Ref<Component> ownerRef;
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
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
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* owner);
    bool IsRunning(const RoutineHandle& handle) const;
    size_t count() const;

    // Called by the Engine at the start of each frame with its clocks.
    void BeginFrame(int64_t frame, double scaledTime, double realTime);
    void Tick();
    void TickEndOfFrame();

    // Used by the awaitables.
    int64_t frame() const { return frame_; }
    double scaledTime() const { return scaledTime_; }
    double realTime() const { return realTime_; }
    bool inEndOfFrame() const { return inEndOfFrame_; }
    static RoutineScheduler* Current();

  private:
    void Resume(detail::RoutineEntry& e);
    void Finish(detail::RoutineEntry& e);
    bool Ready(detail::RoutineEntry& e) const;
    void Compact();

    std::vector<std::unique_ptr<detail::RoutineEntry>> entries_;
    uint64_t nextId_ = 1;
    int64_t frame_ = 0;
    double scaledTime_ = 0.0;
    double realTime_ = 0.0;
    bool inEndOfFrame_ = false;
    bool needsCompact_ = false;
    int ticking_ = 0;
};

}  // namespace eng
