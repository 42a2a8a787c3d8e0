#pragma once
// TutorialHint: the menu's "hold and swipe" hint over the start area. While
// enabled the hand slides from side to side over the swipe arrows (tilting a
// little as it goes) and the label breathes; disabling it ends the motion and
// puts the hand back at its authored place. Pure presentation: the game
// master shows and hides the object.

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

class TutorialHint : public eng::Component {
    ENG_COMPONENT(TutorialHint)

  public:
    eng::Ref<eng::RectTransform> hand;
    eng::Ref<eng::RectTransform> label;  // may be null
    float travel = 220.0f;               // canvas units either side of the hand's place
    float sweepTime = 0.9f;              // seconds from one side to the other
    float tilt = 10.0f;                  // degrees the hand leans toward its motion
    float pulse = 0.06f;                 // the label's extra scale at its largest

    void OnEnable() override;
    void OnDisable() override;

  private:
    eng::Vec2 home_{0.0f};
    bool homeKnown_ = false;
};
