#pragma once
// TriggerButton: a floor button that sets off its trap once. The soldiers'
// hazard handler calls OnButtonTriggered every physics step a standard
// collider stays on the button's plate (a child collider tagged
// "TriggerButton"); only the first call acts: the button plays its
// "ButtonClicked" press with the "ButtonTrigger" sound and then either calls
// ChangeTrapStatus on every element of `trapElements` in order (`usingScript`)
// or sets "ButtonClicked" on the trap's animator.
//
// The animated trap is the button's parent, or the parent's child number
// `trapAnimatorIndex` when that is not -1; both animators are found at Start.

#include <vector>

#include "crowd/Obstacle_Trigger_Interface.h"
#include "platform/core/Engine.h"
#include "platform/render/animation/Animator.h"

class TriggerButton : public eng::Component {
    ENG_COMPONENT(TriggerButton)

  public:
    int trapAnimatorIndex = -1;
    eng::Ref<eng::Animator> buttonAnimator;
    eng::Ref<eng::Animator> obstacleAnimator;
    std::vector<eng::Ref<Obstacle_Trigger_Interface>> trapElements;
    bool usingScript = false;
    bool buttonEnabled = true;

    void Start() override;
    void OnButtonTriggered();
};
