#pragma once
// ButtonController: a UI button that fires its action on pointer down (not on
// release), greys its image while held, and pulses when it offers an ad.

#include <cstdint>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiImage.h"

enum class ButtonType : int32_t { Normal = 0, ADs = 1 };

class ButtonController : public eng::Component,
                         public eng::IPointerDownHandler,
                         public eng::IPointerUpHandler {
    ENG_COMPONENT(ButtonController)

  public:
    std::function<void()> CallFunc;
    eng::Ref<eng::UiImage> buttonImage;
    eng::Color defaultColor = eng::Colors::White;
    eng::Color colorChange{0.8f, 0.8f, 0.8f, 1.0f};
    ButtonType buttonType = ButtonType::Normal;

    void Start() override;
    void OnDisable() override;
    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;
};
