/*
 * Turns pointer events into an immediate action plus a held tint. TakeColors is the gate for the
 * colours: it records the resting colour once, ahead of the first tint, and the code that restores
 * the colour checks that this has happened. Pointer and key presses both end in Invoke.
 */
#include "crowd/ButtonController.h"

#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/tween/Tweens.h"

ENG_REGISTER_COMPONENT(ButtonController, buttonImage, defaultColor, colorChange, buttonType)

void ButtonController::TakeColors() {
    // Runs once only: a second pass after a press would read the grey tint back as defaultColor.
    if (colorsTaken_) {
        return;
    }
    colorsTaken_ = true;
    if (eng::UiImage* own = GetComponent<eng::UiImage>()) {
        buttonImage = own;
    }
    if (eng::UiImage* image = buttonImage.get()) {
        defaultColor = image->color;
        colorChange = eng::Color(0.8f, 0.8f, 0.8f, 1.0f);
    }
}

void ButtonController::Start() {
    TakeColors();
    if (buttonType == ButtonType::ADs) {
        eng::DOScale(transform(), kPulseScale, kPulseSeconds).SetLoops(-1, eng::LoopType::Yoyo);
    }
}

void ButtonController::OnDisable() {
    // Without the colorsTaken_ test, a button disabled before its first capture would be painted
    // with the initial white.
    if (eng::UiImage* image = buttonImage.get(); image && colorsTaken_) {
        image->color = defaultColor;
    }
}

void ButtonController::OnPointerDown(eng::PointerEventData& /*e*/) {
    TakeColors();
    if (eng::UiImage* image = buttonImage.get()) {
        image->color = colorChange;
    }
    eng::Log::Debug("ui: press on '{}'", gameObject().name);
    // Comes last because the action may destroy this button, so no member is touched afterwards.
    Invoke();
}

void ButtonController::OnPointerUp(eng::PointerEventData& /*e*/) {
    if (eng::UiImage* image = buttonImage.get(); image && colorsTaken_) {
        image->color = defaultColor;
    }
}

void ButtonController::Press() {
    if (!isActiveAndEnabled()) {
        return;
    }
    eng::Log::Debug("ui: key press on '{}'", gameObject().name);
    Invoke();
}

void ButtonController::Invoke() {
    if (CallFunc) {
        auto action = CallFunc;  // the action may rebind or destroy this button
        action();
    }
}
