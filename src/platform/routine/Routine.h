#pragma once
// Timed routines: C++20 coroutines that run in steps across frames.
//
//   eng::Routine Blink() {
//       co_await eng::Seconds(0.5f);   // scaled game time
//       co_await eng::NextFrame();
//       co_await FadeOut();            // runs another routine to its end
//       co_await eng::DOScale(transform(), 2.0f, 0.3f);  // a tween or sequence (Tween.h)
//   }
//   StartRoutine(Blink());             // on a Component; runs to the first wait now
//
// A routine belongs to the component that started it and ends when that
// component is disabled or destroyed, or when stopped; it is then never resumed
// again, whatever it was waiting for. Waiting routines resume after Update, in
// the order they were started (when several are due in the same frame, start
// order decides, whatever each waited for); EndOfFrame waits resume after the
// frame was drawn. A Seconds or RealSeconds wait costs nothing until it is due.
// Main thread only.
//
// This layer sits below the object model (it knows owners only as keys); the
// Component API (StartRoutine) and the Engine's frame drive it.

#include <coroutine>
#include <cstdint>
#include <functional>

namespace eng {

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() const noexcept;
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

    // Awaiting a Routine runs it nested; the awaiting routine goes on when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept;
    void await_resume() const noexcept {}

  private:
    Handle h_;
};

// Names a started routine; stays harmless after the routine has ended.
struct RoutineHandle {
    uint64_t id = 0;
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct RoutineEntry;
// The routine whose step is running on this thread, or null.
RoutineEntry* RunningRoutine();
}  // namespace detail

struct Seconds {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Waits in unscaled time: goes on while the game's time scale is 0.
struct RealSeconds {
    float seconds;
    explicit RealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Checked once per frame from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return false; }
    bool await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Waits until a routine started elsewhere has ended.
struct WaitRoutine {
    RoutineHandle handle;
    explicit WaitRoutine(RoutineHandle h) : handle(h) {}
    bool await_ready() const;
    bool await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

}  // namespace eng
