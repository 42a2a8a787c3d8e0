#pragma once
// Button: calls onClick when pressed and released over it (see the event
// order in EventSystem.h). While held it tints its target graphic
// (pressedColor) and optionally scales its Transform by pressedScale; when
// not interactable (its flag, or a CanvasGroup above with interactable off)
// it shows disabledColor and ignores presses. The tint multiplies the
// graphic's colour, so code that sets the colour keeps working.
// targetGraphic defaults to the Graphic on the same object.

#include <cstdint>
#include <vector>

#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace eng {

class CanvasGroup;

namespace detail {
// The CanvasGroups above a button, nearest first, as of a UI structure serial.
// A copy starts empty.
struct GroupsAbove {
    std::vector<Ref<CanvasGroup>> groups;
    uint64_t serial = 0;
    GroupsAbove() = default;
    GroupsAbove(const GroupsAbove&) {}
    GroupsAbove& operator=(const GroupsAbove&) {
        groups.clear();
        serial = 0;
        return *this;
    }
};
}  // namespace detail

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
    ENG_COMPONENT(Button)

  public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Colors::White;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 1.0f;  // 1: no scale feedback

    UiEvent onClick;

    // Its own flag and every CanvasGroup above it allow interaction.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

  private:
    void Release();
    void ApplyTint();
    bool pressed_ = false;
    Vec3 restScale_{1.0f};
    mutable detail::GroupsAbove above_;  // looked up again only when the UI's structure changed
};

}  // namespace eng
