#pragma once
// Tween shortcuts on transforms and plain values. Each returns a Tween handle
// (see Tween.h); the transform ones take the Transform as their target, so
// DOKill(transform) ends them.
//
// Shake and punch tweens run their own motion (a fading series of random or
// elastic offsets around the start) and ignore SetEase; they end exactly at the
// start value.

#include <functional>

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace eng {

class Transform;
class Object;

// --- values ---
Tween DOTo(std::function<float()> get, std::function<void(float)> set, float end, float duration);
Tween DOTo(std::function<Vec2()> get, std::function<void(const Vec2&)> set, Vec2 end,
           float duration);
Tween DOTo(std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 end,
           float duration);
Tween DOTo(std::function<Vec4()> get, std::function<void(const Vec4&)> set, Vec4 end,
           float duration);
// Calls onValue with a float going from `from` to `to`.
Tween DOVirtualFloat(float from, float to, float duration, std::function<void(float)> onValue);
// Calls `callback` once after `delay` seconds (a tween with no motion).
Tween DelayedCall(float delay, std::function<void()> callback);

// --- position ---
Tween DOMove(Transform& t, const Vec3& end, float duration);
Tween DOMoveX(Transform& t, float end, float duration);
Tween DOMoveY(Transform& t, float end, float duration);
Tween DOMoveZ(Transform& t, float end, float duration);
Tween DOLocalMove(Transform& t, const Vec3& end, float duration);
Tween DOLocalMoveX(Transform& t, float end, float duration);
Tween DOLocalMoveY(Transform& t, float end, float duration);
Tween DOLocalMoveZ(Transform& t, float end, float duration);
// Arcs to `end` in `numJumps` hops of height `jumpPower`.
Tween DOJump(Transform& t, const Vec3& end, float jumpPower, int numJumps, float duration);

// --- rotation (Euler degrees) ---
Tween DORotate(Transform& t, const Vec3& endEuler, float duration,
               RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& t, const Vec3& endEuler, float duration,
                    RotateMode mode = RotateMode::Fast);
Tween DORotateQuaternion(Transform& t, const Quat& end, float duration);
Tween DOLocalRotateQuaternion(Transform& t, const Quat& end, float duration);
// Turns to face `worldPoint` (the direction is read when the motion begins).
Tween DOLookAt(Transform& t, const Vec3& worldPoint, float duration, const Vec3& up = Vectors::Up);

// --- scale ---
Tween DOScale(Transform& t, const Vec3& end, float duration);
Tween DOScale(Transform& t, float end, float duration);
Tween DOScaleX(Transform& t, float end, float duration);
Tween DOScaleY(Transform& t, float end, float duration);
Tween DOScaleZ(Transform& t, float end, float duration);

// --- shake and punch ---
Tween DOShakeRotation(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DOShakeRotation(Transform& t, float duration, float strength = 90.0f, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DOShakePosition(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DOShakeScale(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);
Tween DOPunchPosition(Transform& t, const Vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
Tween DOPunchScale(Transform& t, const Vec3& punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);
Tween DOPunchRotation(Transform& t, const Vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);

// Ends every tween whose target is `target` (a step of a sequence stops inside
// it; a sequence whose own target it is ends whole); returns how many.
int DOKill(const Object& target, bool complete = false);
// True while a tween or a sequence step of `target` runs.
bool IsTweening(const Object& target);

}  // namespace eng
