#pragma once
// AllyJumping: a soldier's own jump arc after a jump pad (invulnerable in the
// air; forward and sideways motion go on meanwhile).

#include "platform/core/Engine.h"

class AllyStatus;
class CharacterAnimator;

class AllyJumping : public eng::Component {
    ENG_COMPONENT(AllyJumping)

  public:
    eng::Ref<AllyStatus> allyStatus;
    eng::Ref<CharacterAnimator> selfAnimator;
    bool isJumping = false;
    float jumpingTime = 0.0f;
    float startJumpingSpeed = 32.0f;

    void Start() override;
    void Update() override;
    void Jump();
};
