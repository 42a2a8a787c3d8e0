#pragma once
// MainThreadDispatcher: carries work from plugin and service threads onto the
// game's main thread. One per app, on a scene object that lives for the run.
//
//   MainThreadDispatcher::Post([] { /* touch game state here */ });   // any thread
//
// Each action is appended under the queue's lock; the engine's main-thread
// queue is drained (under the same kind of lock) at the start of every frame,
// in the order the actions were added, and each action then runs as the first
// step of a timed routine on the dispatcher. An action whose dispatcher has
// gone away by then is dropped with a log line.

#include <functional>

#include "platform/core/Component.h"

namespace tolvo::sdk {

class MainThreadDispatcher : public eng::Component {
    ENG_COMPONENT(MainThreadDispatcher)

  public:
    // The dispatcher, or null with an error log line when the scene has none.
    // Callable from any thread; the result is only valid while the scene lives.
    static MainThreadDispatcher* Instance();
    // Hands `action` to the main thread. Callable from any thread; false (logged)
    // when no dispatcher exists.
    static bool Post(std::function<void()> action);
    // The instance form of Post.
    bool Enqueue(std::function<void()> action) { return Post(std::move(action)); }

    void Awake() override;
    void OnDestroy() override;

  private:
    eng::Routine RunAction(std::function<void()> action);
};

}  // namespace tolvo::sdk
