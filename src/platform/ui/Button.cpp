/*
 * Turns pointer events into a pressed state, a tint, an optional scale change and the onClick
 * call. A press stores the resting scale, and Release, reached from pointer up or from disabling,
 * puts it back. The tint is worked out anew in each LateUpdate, so a changed flag on the button or
 * on a group above shows without any notice.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiSystem.h"

namespace eng {

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) {
        return false;
    }
    if (above_.serial != UiSystem::structureSerial()) {
        above_.groups.clear();
        // Starts at the button's own object, so a group there counts and comes first.
        for (const Transform* t = &transform(); t; t = t->parent()) {
            for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
                above_.groups.emplace_back(g);
            }
        }
        above_.serial = UiSystem::structureSerial();
    }
    for (const Ref<CanvasGroup>& ref : above_.groups) {
        const CanvasGroup* g = ref.get();
        // The list is cached but the flags are read live; destroyed or disabled groups have no
        // say.
        if (!g || !g->enabled()) {
            continue;
        }
        if (!g->interactable) {
            return false;
        }
        // Groups further up no longer matter, even with interactable off. This group's own flag
        // was checked before.
        if (g->ignoreParentGroups) {
            return true;
        }
    }
    return true;
}

void Button::Awake() {
    if (!targetGraphic) {
        targetGraphic = GetComponent<Graphic>();
    }
}

void Button::ApplyTint() {
    if (!targetGraphic) {
        targetGraphic = GetComponent<Graphic>();  // the image may come after the button
    }
    if (Graphic* g = targetGraphic.get()) {
        g->SetTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
    }
}

void Button::LateUpdate() {
    ApplyTint();
}

void Button::Release() {
    // Only a held button has a valid restScale_. Interactability is not asked, so a button
    // switched off while held still gets its size back.
    if (pressed_ && pressedScale != 1.0f) {
        transform().SetLocalScale(restScale_);
    }
    pressed_ = false;
}

void Button::OnDisable() {
    Release();
    ApplyTint();
}

void Button::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) {
        return;
    }
    // A second press while held must not store the shrunken size: at pressedScale 0.9, 0.9 would
    // become the resting scale.
    if (!pressed_ && pressedScale != 1.0f) {
        restScale_ = transform().localScale();
        transform().SetLocalScale(restScale_ * pressedScale);
    }
    pressed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData&) {
    Release();
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData&) {
    // Asked again because the button may have been switched off since the press.
    if (IsInteractable()) {
        onClick.Invoke();
    }
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::Button, interactable, targetGraphic, normalColor, pressedColor,
                       disabledColor, pressedScale)
