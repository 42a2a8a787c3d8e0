#pragma once
// ButtonSpawnAlly: the bonus level's spawn button (UIController.btnSpawnAlly).
// `callFunc` runs when the button is clicked (the pointer released over it),
// or when S is pressed while the button is shown (the keyboard path). Each
// click gives the button a short punch of its scale. `callFunc` is set by the
// bonus level at its start; it may hide or destroy the button.
//
// Scene wiring: the button object carries a raycast-target image and this
// component; its second child (index 1) is a Filled image, the cooldown
// shade that the bonus level fills from 1 down to 0 after every spawn.

#include <functional>

#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"

class ButtonSpawnAlly : public eng::Component, public eng::IPointerClickHandler {
    ENG_COMPONENT(ButtonSpawnAlly)

  public:
    static constexpr float kPunch = 0.12f;
    static constexpr float kPunchSeconds = 0.2f;

    std::function<void()> callFunc;

    void Update() override;
    void OnPointerClick(eng::PointerEventData& e) override;
    void Click();
};
