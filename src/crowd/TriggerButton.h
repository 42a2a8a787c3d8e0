#pragma once
// TriggerButton: a floor button that sets off its trap once (an animation of
// the trap, or the trap's script elements).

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
