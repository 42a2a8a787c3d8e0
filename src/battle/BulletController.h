#pragma once
// BulletController: a straight bullet. Move stores the direction and starts
// the bullet's return: 1.5 s later it goes back to the bullet pool (destroyed
// when there is none). Every frame it moves by `dir` x 3, a step per frame,
// not scaled by the frame time. Switching the bullet off (a hit returns it)
// ends a pending return; the next Move starts a new one.

#include "platform/core/Engine.h"
#include "platform/routine/Routine.h"

class BulletController : public eng::Component {
    ENG_COMPONENT(BulletController)

  public:
    static constexpr float STEP_PER_FRAME = 3.0f;
    static constexpr float LIFETIME = 1.5f;

    eng::Vec3 dir{0.0f, 0.0f, 1.0f};

    void Update() override;
    void Move(const eng::Vec3& _dir);

  private:
    eng::Routine despawn();
    eng::RoutineHandle pendingReturn_;
};
