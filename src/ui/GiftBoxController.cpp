/*
 * Turns the open animation's event into the reveal: enabling the box binds its animator after
 * layout, and the event later has the panel above pay out before the box hides.
 */
#include "ui/GiftBoxController.h"

#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "ui/CollectionClips.h"
#include "ui/PanelKit.h"
#include "ui/SurpriseGiftPanel.h"

ENG_REGISTER_COMPONENT(GiftBoxController)

void GiftBoxController::OnEnable() {
    if (auto* anim = GetComponent<eng::Animator>(); anim && anim->controller()) {
        StartRoutine(panelkit::BindWhenLaidOut(anim));
    }
}

void GiftBoxController::OnAnimationEvent(std::string_view functionName) {
    if (functionName == CollectionClips::kGiftOpenEvent) {
        OpenBox();
    }
}

void GiftBoxController::OpenBox() {
    eng::Transform* parent = transform().parent();
    // The search starts at the parent; a box without one takes the warning branch.
    SurpriseGiftPanel* panel =
        parent ? parent->gameObject().GetComponentInParent<SurpriseGiftPanel>() : nullptr;
    if (panel) {
        panel->OpenBox();
    } else if (!reported_) {
        reported_ = true;
        eng::Log::Warn("gift box '{}': no SurpriseGiftPanel above it; the box opens empty",
                       gameObject().name);
    }
    // Runs with or without a panel, so an opened box does not stay on screen.
    gameObject().SetActive(false);
}
