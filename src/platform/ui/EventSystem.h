#pragma once
// Pointer events of the UI. UiSystem hit-tests the primary pointer every
// frame (BeginFrame, after input) against raycast targets in reverse draw
// order and delivers events to components implementing the handler
// interfaces below. An event goes to the hit object, or to its nearest
// ancestor that has an enabled component handling it; every such component
// on that object receives it.
//
// Order within one press:
//   OnPointerDown   on press, to the handler above the hit element
//   OnBeginDrag     once the pointer moved dragThreshold pixels from the press,
//                   to the drag handler found at press time; if that is not
//                   the pressed object, the pressed object gets OnPointerUp
//                   now and loses its click
//   OnDrag          every later frame the pointer moved while dragging
//   OnPointerUp     on release, to the object that got OnPointerDown
//   OnPointerClick  on release, when the release is over the same click
//                   handler that was pressed
//   OnEndDrag       on release, after the click, when a drag had begun
// Handlers may destroy or deactivate objects; later events of the press then
// go nowhere. Positions are screen pixels, origin bottom left.

#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace eng {

class GameObject;

struct PointerEventData {
    Vec2 position{0.0f};       // now
    Vec2 delta{0.0f};          // since the previous frame
    Vec2 pressPosition{0.0f};  // where the press began
    int button = 0;
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<GameObject> pointerCurrentRaycast;  // element under the pointer (may be null)
    Ref<GameObject> pointerPress;           // object that took the press (may be null)
    Ref<GameObject> rawPointerPress;        // element hit at press time
    Ref<GameObject> pointerDrag;            // object receiving drag events (may be null)
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// A list of parameterless callbacks (a button's onClick). Invoke calls a
// copy of the list, so listeners may add or remove listeners.
class UiEvent {
  public:
    void AddListener(std::function<void()> f) {
        if (f) {
            listeners_.push_back(std::move(f));
        }
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void Invoke() const {
        auto copy = listeners_;
        for (auto& f : copy) {
            f();
        }
    }

  private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace eng
