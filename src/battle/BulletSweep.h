#pragma once
// BulletSweep: keeps a fast bullet from passing through targets. A bullet
// moves 3 units a frame, more than a soldier's capsule is wide, so the
// physics step's overlap test can miss a target between two steps. Each
// physics step this casts a ray from where the bullet was at the last step to
// where it is now, against the layers the bullet's layer meets (triggers
// included), and hands the first collider hit an OnTriggerEnter with the
// bullet's collider, as the physics world would.
//
// It goes on the bullet template, next to BulletController and the bullet's
// collider. With `onlyInBonusLevel` (the default) it sweeps only while a bonus
// level runs, where bullet hits are the damage model; in the castle battle the
// bullets are decoration and hundreds fly at once. The first step after the
// bullet is handed out (OnEnable) only records its position, so a pooled
// bullet never sweeps across the jump from its last use.

#include "platform/core/Engine.h"

class BulletSweep : public eng::Component {
    ENG_COMPONENT(BulletSweep)

  public:
    bool onlyInBonusLevel = true;

    void OnEnable() override;
    void FixedUpdate() override;

  private:
    eng::Vec3 last_{0.0f};
    bool armed_ = false;
};
