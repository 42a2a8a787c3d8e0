#pragma once
// ButtonController: a UI button that fires its action on pointer down (not on
// release), greys its image while held, and pulses when it offers an ad.
//
// Contract:
//   - Start takes the image of its own element (else keeps `buttonImage`),
//     remembers its colour as `defaultColor` and sets `colorChange` to grey
//     (0.8, 0.8, 0.8, 1). An `ADs` button starts an endless yoyo scale pulse
//     to 1.1, 1.2 s each way.
//   - Pointer down: the image takes `colorChange`, then `CallFunc` runs (if
//     set). Pointer up and OnDisable give the image `defaultColor` back.
//   - A press that arrives before Start (a button shown and pressed in the
//     next frame's event pass) takes the colours first, so the grey is never
//     mistaken for the resting colour.
// `CallFunc` is set by whoever owns the button; it may hide or destroy the
// button (the callback runs from a copy).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiImage.h"

enum class ButtonType : int32_t { Normal = 0, ADs = 1 };
NLOHMANN_JSON_SERIALIZE_ENUM(ButtonType, {{ButtonType::Normal, "Normal"}, {ButtonType::ADs, "ADs"}})

class ButtonController : public eng::Component,
                         public eng::IPointerDownHandler,
                         public eng::IPointerUpHandler {
    ENG_COMPONENT(ButtonController)

  public:
    static constexpr float kPulseScale = 1.1f;
    static constexpr float kPulseSeconds = 1.2f;

    std::function<void()> CallFunc;
    eng::Ref<eng::UiImage> buttonImage;
    eng::Color defaultColor = eng::Colors::White;
    eng::Color colorChange{0.8f, 0.8f, 0.8f, 1.0f};
    ButtonType buttonType = ButtonType::Normal;

    void Start() override;
    void OnDisable() override;
    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;

    // Runs the action as a press would, without the grey flash (the keyboard
    // path through the menus). Nothing happens while the button is hidden.
    void Press();

  private:
    void TakeColors();
    void Invoke();
    bool colorsTaken_ = false;
};
