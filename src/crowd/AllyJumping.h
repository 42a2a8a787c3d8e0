#pragma once
// AllyJumping: one soldier's flight after a jump pad. The height is absolute
// (the ground is y = 0): y = -g t^2 / 2 + startJumpingSpeed t with
// g = JUMPTING_GRAVITY_MAGNITUDE and t the time since take-off; the jump ends
// on the first frame with y < 0.1 after 0.6 s, and y is then 0. Forward and
// sideways motion go on meanwhile. The soldier is invulnerable and `jumping`
// in the air; landing makes it vulnerable again even during a boost.
//
// The default take-off speed (52 units/s) flies 1.22 s and peaks at 15.8, so a
// soldier running at the crowd's 11 units/s from a pad's lip clears a gap of
// two track boxes (12.5 units).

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
    float startJumpingSpeed = 52.0f;

    void Start() override;
    void Update() override;
    void Jump();

  private:
    void FindParts();
};
