#pragma once
// ObstacleSteps: one step of an obstacle's cycle on the engine's tweens.
//
// Contract of a step:
//   - It reads its object's current world position, world Euler angles or
//     local scale when it is called and computes its target from that (the
//     current value plus a change, or an absolute value).
//   - It starts one tween toward that target, waiting `delay` seconds before
//     the motion begins, with the given duration and easing.
//   - When the tween ends, whether it completed or was killed, `next` runs,
//     so a chain of steps keeps cycling. `next` does not run once `owner` is
//     gone, and a tween whose object was destroyed ends without calling it.
// Axes are 0 x, 1 y, 2 z. The "default" easing of the step tables is
// eng::kDefaultEase.

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

class ObstacleSteps {
  public:
    using Next = std::function<void()>;

    struct Timing {
        float duration = 1.0f;
        eng::Ease ease = eng::kDefaultEase;
        float delay = 0.0f;
    };

    // World position: `axis` moves by `delta`.
    static eng::Tween MoveBy(eng::Component& owner, int axis, float delta, const Timing& timing,
                             Next next = {});
    // Local scale to `scale`.
    static eng::Tween ScaleTo(eng::Component& owner, const eng::Vec3& scale, const Timing& timing,
                              Next next = {});
    // One axis of the local scale to `value`.
    static eng::Tween ScaleAxisTo(eng::Component& owner, int axis, float value,
                                  const Timing& timing, Next next = {});
    // World Euler angles: to `angles`, or to the current angles plus `angles`
    // when `addToCurrent`. Fast turns the short way, FastBeyond360 by the
    // full signed difference.
    static eng::Tween RotateTo(eng::Component& owner, const eng::Vec3& angles, bool addToCurrent,
                               eng::RotateMode mode, const Timing& timing, Next next = {});

  private:
    static eng::Tween Finish(eng::Tween tween, eng::Component& owner, const Timing& timing,
                             Next next);
};
