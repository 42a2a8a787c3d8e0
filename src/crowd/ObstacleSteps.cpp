/*
 * Each public step works out its target, creates the matching tween and passes it to Finish, which
 * adds the easing, the delay and the link to the next step. Nothing is stored between steps: a
 * cycle lives only in the callbacks.
 */
#include "crowd/ObstacleSteps.h"

#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

using eng::Tween;

Tween ObstacleSteps::MoveBy(eng::Component& owner, int axis, float delta, const Timing& timing,
                            Next next) {
    eng::Transform& t = owner.transform();
    // The target is fixed here, before the delay runs: from x 3 with delta -5 the tween goes to
    // -2.
    const float target = t.position()[axis] + delta;
    Tween tween = axis == 0   ? eng::DOMoveX(t, target, timing.duration)
                  : axis == 1 ? eng::DOMoveY(t, target, timing.duration)
                              : eng::DOMoveZ(t, target, timing.duration);
    return Finish(tween, owner, timing, std::move(next));
}

Tween ObstacleSteps::ScaleTo(eng::Component& owner, const eng::Vec3& scale, const Timing& timing,
                             Next next) {
    return Finish(eng::DOScale(owner.transform(), scale, timing.duration), owner, timing,
                  std::move(next));
}

Tween ObstacleSteps::ScaleAxisTo(eng::Component& owner, int axis, float value, const Timing& timing,
                                 Next next) {
    eng::Transform& t = owner.transform();
    Tween tween = axis == 0   ? eng::DOScaleX(t, value, timing.duration)
                  : axis == 1 ? eng::DOScaleY(t, value, timing.duration)
                              : eng::DOScaleZ(t, value, timing.duration);
    return Finish(tween, owner, timing, std::move(next));
}

Tween ObstacleSteps::RotateTo(eng::Component& owner, const eng::Vec3& angles, bool addToCurrent,
                              eng::RotateMode mode, const Timing& timing, Next next) {
    eng::Transform& t = owner.transform();
    // The sum is not wrapped, so it may pass 360; the mode decides which way the turn goes.
    const eng::Vec3 target = addToCurrent ? t.eulerAngles() + angles : angles;
    return Finish(eng::DORotate(t, target, timing.duration, mode), owner, timing, std::move(next));
}

Tween ObstacleSteps::Finish(Tween tween, eng::Component& owner, const Timing& timing, Next next) {
    tween.SetEase(timing.ease).SetDelay(timing.delay);
    if (next) {
        eng::Ref<eng::Component> self(&owner);
        // The kill hook covers both completion and an early kill. It checks a reference to the
        // owner because callers' callbacks capture a bare `this`, which must not be used once the
        // owner is gone.
        tween.OnKill([self, next = std::move(next)] {
            if (self) {
                next();
            }
        });
    }
    return tween;
}
