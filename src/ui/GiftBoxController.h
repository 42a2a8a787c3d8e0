#pragma once
// GiftBoxController: on the surprise gift's box, next to its Animator. The
// box's "GiftBox_Open" animation raises the event "OpenBox" when the content
// shows: the SurpriseGiftPanel above the box's parent reveals and pays it
// (OpenBox), and the box hides. A box with no panel above it logs once.

#include <string_view>

#include "platform/core/Engine.h"
#include "platform/render/animation/Animator.h"

class GiftBoxController : public eng::Component, public eng::AnimationEventReceiver {
    ENG_COMPONENT(GiftBoxController)

  public:
    // Binds the box's Animator once the UI is laid out (PanelKit BindWhenLaidOut).
    void OnEnable() override;
    void OnAnimationEvent(std::string_view functionName) override;
    void OpenBox();

  private:
    bool reported_ = false;
};
