/*
 * Turns calls such as DOMove or DOShakeScale into running tweens. A shortcut fills in a core and
 * hands it to the current TweenManager, which owns it from then on and gives back the handle.
 * Startup reads the start value when the motion begins, not when the shortcut is called, and
 * Apply(p) then writes the value for progress p, where 0 is the start and 1 the end. The cores
 * keep plain pointers to their transforms, and the transform shortcuts also name that transform as
 * the target, which is what DOKill and IsTweening search by.
 */
#include "platform/tween/Tweens.h"

#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"

namespace eng {

using detail::TweenCore;
using detail::ValueTween;

namespace {

// Callers here pass a null target, so the tween is tied to no object by this call and a search by
// transform does not find it.
template <class V, class G, class S>
Tween AddValue(G get, S set, const V& end, float duration, const Object* target) {
    auto core = std::make_unique<ValueTween<V>>();
    core->get = std::move(get);
    core->set = std::move(set);
    core->endValue = end;
    core->duration = duration;
    return TweenManager::Current().Add(std::move(core), target);
}

// Euler-angle rotation with the four rotate modes.
struct RotateTween : TweenCore {
    // Not owned; AddRotate also registers this transform as the tween's target.
    Transform* t = nullptr;
    bool local = false;
    RotateMode mode = RotateMode::Fast;
    Vec3 endEuler{0.0f};
    // The axis-add modes build on startQ, the Euler modes on startE. Both are read in Startup,
    // since the mode only matters from there on.
    Quat startQ{1, 0, 0, 0};
    Vec3 startE{0.0f};
    Vec3 change{0.0f};

    Quat Read() const { return local ? t->localRotation() : t->rotation(); }
    void Write(const Quat& q) const { local ? t->SetLocalRotation(q) : t->SetRotation(q); }

    // Settles start and change once, so Apply only has to scale change by p.
    void Startup() override {
        startQ = Read();
        startE = ToEuler(startQ);
        switch (mode) {
            case RotateMode::Fast:
                // A relative amount is taken as it is, without wrapping: 370 really turns 370
                // degrees.
                if (relative) {
                    change = endEuler;
                } else {
                    // Takes the short way round on each axis: from 350 to 10 the change is +20,
                    // not -340.
                    change = Vec3(Mathf::DeltaAngle(startE.x, endEuler.x),
                                  Mathf::DeltaAngle(startE.y, endEuler.y),
                                  Mathf::DeltaAngle(startE.z, endEuler.z));
                }
                break;
            case RotateMode::FastBeyond360:
                // Plain subtraction keeps full turns: from 0 to 720 spins twice, and from 350 to
                // 10 goes back by 340.
                change = relative ? endEuler : endEuler - startE;
                break;
            case RotateMode::WorldAxisAdd:
            case RotateMode::LocalAxisAdd:
                change = endEuler;  // always an amount to add
                break;
        }
    }
    void Apply(float p) override {
        switch (mode) {
            case RotateMode::Fast:
            case RotateMode::FastBeyond360:
                // Blends the angles and only then makes a quaternion. A blend between two
                // quaternions could not show more than the arc between them, so turns past 360
                // would be lost.
                Write(Euler(startE + change * p));
                break;
            case RotateMode::WorldAxisAdd: {
                // The added rotation is about world axes: pre-multiply in world space.
                Quat add = Euler(change * p);
                // parentRot * startQ is the start rotation in world space. The added turn goes in
                // front of it, and the inverse of the parent's rotation brings the result back to
                // local space. The parent is read on each call, so the axes stay the world's even
                // while the parent turns.
                if (local && t->parent()) {
                    Quat parentRot = t->parent()->rotation();
                    Quat world = add * (parentRot * startQ);
                    t->SetLocalRotation(glm::inverse(parentRot) * world);
                } else {
                    Write(add * startQ);
                }
                break;
            }
            case RotateMode::LocalAxisAdd:
                // Multiplying on the right turns about the object's own axes as they stood at the
                // start.
                Write(startQ * Euler(change * p));
                break;
        }
    }
    // Moves the start on by one pass. startQ is taken from the transform, so the transform must
    // already show the end of the pass. startE is added up instead, because angles read back may
    // come out wrapped: with a change of 90 it runs 0, 90, 180, 270, 360.
    void Increment() override {
        startQ = Read();
        startE = startE + change;
    }
};

// Blends between two rotations. The end is worked out once, from the start rotation, and stays
// fixed while the tween runs. The relative flag is not looked at here, so the end is whatever
// endOf returns.
struct QuatTween : TweenCore {
    std::function<Quat()> get;
    std::function<void(const Quat&)> set;
    std::function<Quat(const Quat&)> endOf;  // end rotation from the start one
    Quat start{1, 0, 0, 0};
    Quat end{1, 0, 0, 0};
    void Startup() override {
        start = get();
        end = endOf(start);
    }
    // slerp takes the shorter arc; normalizing keeps rounding errors from reaching the transform
    // as a non-unit rotation.
    void Apply(float p) override { set(glm::normalize(glm::slerp(start, end, p))); }
};

// Piecewise-linear offsets from the start value, ending at zero offset.
struct KeyframeTween : TweenCore {
    std::function<Vec3()> get;
    std::function<void(const Vec3&)> set;
    // Called in Startup, so a shake draws its random directions when the motion begins.
    std::function<std::vector<Vec3>()> makeOffsets;
    Vec3 start{0.0f};
    std::vector<Vec3> offsets;  // offsets[0] is zero, the last is zero
    bool rotation = false;

    void Startup() override {
        start = get();
        offsets = makeOffsets();
        // Apply needs at least one segment: with fewer than two offsets, size() - 2 would wrap
        // round to a huge index.
        if (offsets.size() < 2) {
            offsets = {Vec3(0.0f), Vec3(0.0f)};
        }
    }
    // Finds the segment that p falls in and blends across it. With 5 offsets, p = 0.6 gives f =
    // 2.4, so segment 2 at 0.4 of its length. At p = 1, f is 4 and i is held at 3, so local is 1
    // and the last offset, zero, lands exactly on the start value. p must not be negative, as f is
    // cast to an unsigned index.
    void Apply(float p) override {
        float f = p * static_cast<float>(offsets.size() - 1);
        size_t i = std::min(static_cast<size_t>(f), offsets.size() - 2);
        float local = f - static_cast<float>(i);
        set(start + offsets[i] + (offsets[i + 1] - offsets[i]) * local);
    }
};

std::vector<Vec3> ShakeOffsets(float duration, const Vec3& strength, int vibrato, float randomness,
                               bool fadeOut) {
    // At least two steps, so that even a very short shake has one offset between the zeros.
    int steps = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    std::vector<Vec3> out{Vec3(0.0f)};
    Vec3 dir = Random::Cosmetic().OnUnitSphere();
    for (int i = 1; i < steps; ++i) {
        float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(steps) : 1.0f;
        // Turn away from the last direction by up to `randomness` degrees. Two
        // statements: argument evaluation order differs between compilers.
        float angle = Random::Cosmetic().Range(-randomness, randomness);
        Quat turn = AngleAxis(angle, Random::Cosmetic().OnUnitSphere());
        // The minus sign throws the next offset to the opposite side, and the turn then varies it.
        // With randomness 0 the shake swings back and forth along one line.
        dir = SafeNormalize(-(turn * dir));
        // A unit vector has length 1, so a length below 0.5 means there was no direction to
        // normalize; a fresh one is drawn.
        if (glm::length(dir) < 0.5f) {
            dir = Random::Cosmetic().OnUnitSphere();
        }
        // Strength multiplies axis by axis, so an axis with strength 0 stays still.
        out.push_back(dir * strength * fade);
    }
    out.push_back(Vec3(0.0f));
    return out;
}

// Swings between the punch and its opposite while fading. With 5 steps and elasticity 0.5 the
// factors are 1, -0.4, 0.6 and -0.2, between zeros at both ends. Elasticity 0 makes the back
// swings zero, so the value returns to the start but does not cross it.
std::vector<Vec3> PunchOffsets(const Vec3& punch, float duration, int vibrato, float elasticity) {
    int steps = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    std::vector<Vec3> out{Vec3(0.0f)};
    float e = Mathf::Clamp01(elasticity);
    for (int i = 1; i < steps; ++i) {
        // Counts from i - 1, so the first swing has the full punch; a fading shake starts one step
        // lower.
        float fade = 1.0f - static_cast<float>(i - 1) / static_cast<float>(steps);
        float sign = (i % 2 == 1) ? 1.0f : -e;
        out.push_back(punch * fade * sign);
    }
    out.push_back(Vec3(0.0f));
    return out;
}

// Channel 0 is the local position, 1 the local Euler angles and any other number the local scale.
// All three work in the parent's space, so a shaken child still follows its parent.
Tween AddKeyframes(Transform& t, int channel, float duration,
                   std::function<std::vector<Vec3>()> makeOffsets) {
    auto core = std::make_unique<KeyframeTween>();
    Transform* tp = &t;
    switch (channel) {
        case 0:
            core->get = [tp] { return tp->localPosition(); };
            core->set = [tp](const Vec3& v) { tp->SetLocalPosition(v); };
            break;
        case 1:
            // The angles are read once, at the start; the offsets are then added in degrees to
            // that reading, not to the current rotation.
            core->get = [tp] { return tp->localEulerAngles(); };
            core->set = [tp](const Vec3& v) { tp->SetLocalRotation(Euler(v)); };
            break;
        default:
            core->get = [tp] { return tp->localScale(); };
            core->set = [tp](const Vec3& v) { tp->SetLocalScale(v); };
            break;
    }
    core->makeOffsets = std::move(makeOffsets);
    core->duration = duration;
    // The offsets carry their own fade, so progress through them is even.
    core->ease = Ease::Linear;
    return TweenManager::Current().Add(std::move(core), &t);
}

Tween AddRotate(Transform& t, bool local, const Vec3& endEuler, float duration, RotateMode mode) {
    auto core = std::make_unique<RotateTween>();
    core->t = &t;
    core->local = local;
    core->mode = mode;
    core->endEuler = endEuler;
    core->duration = duration;
    return TweenManager::Current().Add(std::move(core), &t);
}

// endOf receives the start rotation in the same space that `local` selects and must return the end
// in that space.
Tween AddQuat(Transform& t, bool local, std::function<Quat(const Quat&)> endOf, float duration) {
    auto core = std::make_unique<QuatTween>();
    Transform* tp = &t;
    if (local) {
        core->get = [tp] { return tp->localRotation(); };
        core->set = [tp](const Quat& q) { tp->SetLocalRotation(q); };
    } else {
        core->get = [tp] { return tp->rotation(); };
        core->set = [tp](const Quat& q) { tp->SetRotation(q); };
    }
    core->endOf = std::move(endOf);
    core->duration = duration;
    return TweenManager::Current().Add(std::move(core), &t);
}

// Position is in world space; LocalPosition and Scale are relative to the parent.
enum class Channel { Position, LocalPosition, Scale };

// A transform's position or scale, all three axes or one (the other two are
// left as they are each frame). The common tweens of the game: one virtual
// call and no indirection per frame.
template <Channel C, int Axis>
struct TransformTween final : TweenCore {
    // What Apply reads first, next to the base's hot fields.
    Transform* t = nullptr;
    Vec3 start{0.0f};
    Vec3 change{0.0f};
    Vec3 endValue{0.0f};

    // A root's world position is its local one: no matrix on the way.
    bool Local() const { return C != Channel::Position || !t->parent(); }
    // For Position the result is a world position with or without a parent. Write asks Local()
    // anew, so start and change still mean the same if the transform gains or loses its parent on
    // the way.
    Vec3 Read() const {
        if constexpr (C == Channel::Scale) {
            return t->localScale();
        } else {
            return Local() ? t->localPosition() : t->position();
        }
    }
    void Write(const Vec3& v) const {
        if constexpr (C == Channel::Scale) {
            t->SetLocalScale(v);
        } else if (Local()) {
            t->SetLocalPosition(v);
        } else {
            t->SetPosition(v);
        }
    }
    void Startup() override {
        start = Read();
        Vec3 end = relative ? start + endValue : endValue;
        // A negative Axis stands for all three axes.
        if constexpr (Axis < 0) {
            change = end - start;
        } else {
            // The other two stay zero, so Increment can add the whole vector without shifting
            // them.
            change = Vec3(0.0f);
            change[Axis] = end[Axis] - start[Axis];
        }
    }
    void Apply(float p) override {
        if constexpr (Axis < 0) {
            Write(start + change * p);
        } else {
            const float x = start[Axis] + change[Axis] * p;
            if constexpr (C == Channel::Scale) {
                t->SetLocalScaleAxis(Axis, x);
            } else if (Local()) {
                t->SetLocalPositionAxis(Axis, x);  // one store, no copy of the rest
            } else {
                // The other two axes come from the present position, not from start, so DOMoveX
                // and DOMoveZ can run together on one transform.
                Vec3 v = t->position();
                v[Axis] = x;
                t->SetPosition(v);
            }
        }
    }
    // The next pass begins where this one ended: start 2 with change 3 goes on from 5.
    void Increment() override { start += change; }
};

template <Channel C, int Axis = -1>
Tween AddTransform(Transform& t, const Vec3& end, float duration) {
    auto core = std::make_unique<TransformTween<C, Axis>>();
    core->t = &t;
    core->endValue = end;
    core->duration = duration;
    return TweenManager::Current().Add(std::move(core), &t);
}

// The two zeros left in v have no effect, as Startup uses only the component at Axis.
template <Channel C, int Axis>
Tween AddAxis(Transform& t, float end, float duration) {
    Vec3 v(0.0f);
    v[Axis] = end;
    return AddTransform<C, Axis>(t, v, duration);
}

}  // namespace

Tween DOTo(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return AddValue<float>(
        std::move(get), [set = std::move(set)](const float& v) { set(v); }, end, duration, nullptr);
}

Tween DOTo(std::function<Vec2()> get, std::function<void(const Vec2&)> set, Vec2 end,
           float duration) {
    return AddValue<Vec2>(std::move(get), std::move(set), end, duration, nullptr);
}

Tween DOTo(std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 end,
           float duration) {
    return AddValue<Vec3>(std::move(get), std::move(set), end, duration, nullptr);
}

Tween DOTo(std::function<Vec4()> get, std::function<void(const Vec4&)> set, Vec4 end,
           float duration) {
    return AddValue<Vec4>(std::move(get), std::move(set), end, duration, nullptr);
}

// The getter returns `from` whenever it is read, so a delay does not alter the start. The value is
// shared because both lambdas outlive this call.
Tween DOVirtualFloat(float from, float to, float duration, std::function<void(float)> onValue) {
    auto value = std::make_shared<float>(from);
    return AddValue<float>([value, from] { return *value = from; },
                           [value, onValue = std::move(onValue)](const float& v) {
                               *value = v;
                               // Calling an empty std::function throws, so a missing callback is
                               // skipped.
                               if (onValue) {
                                   onValue(v);
                               }
                           },
                           to, duration, nullptr);
}

// The motion has no length and goes from 0 to 0; the delay makes up all the waiting, and the
// callback runs as the tween's completion.
Tween DelayedCall(float delay, std::function<void()> callback) {
    return AddValue<float>([] { return 0.0f; }, [](const float&) {}, 0.0f, 0.0f, nullptr)
        .SetDelay(delay)
        .OnComplete(std::move(callback));
}

Tween DOMove(Transform& t, const Vec3& end, float duration) {
    return AddTransform<Channel::Position>(t, end, duration);
}
Tween DOMoveX(Transform& t, float end, float duration) {
    return AddAxis<Channel::Position, 0>(t, end, duration);
}
Tween DOMoveY(Transform& t, float end, float duration) {
    return AddAxis<Channel::Position, 1>(t, end, duration);
}
Tween DOMoveZ(Transform& t, float end, float duration) {
    return AddAxis<Channel::Position, 2>(t, end, duration);
}

Tween DOLocalMove(Transform& t, const Vec3& end, float duration) {
    return AddTransform<Channel::LocalPosition>(t, end, duration);
}
Tween DOLocalMoveX(Transform& t, float end, float duration) {
    return AddAxis<Channel::LocalPosition, 0>(t, end, duration);
}
Tween DOLocalMoveY(Transform& t, float end, float duration) {
    return AddAxis<Channel::LocalPosition, 1>(t, end, duration);
}
Tween DOLocalMoveZ(Transform& t, float end, float duration) {
    return AddAxis<Channel::LocalPosition, 2>(t, end, duration);
}

// Moves along the straight line to the end in world space and adds the hops to y, so the end may
// lie higher or lower than the start.
Tween DOJump(Transform& t, const Vec3& end, float jumpPower, int numJumps, float duration) {
    struct JumpTween : TweenCore {
        Transform* t = nullptr;
        Vec3 endValue{0.0f}, start{0.0f}, finish{0.0f};
        float power = 1.0f;
        int jumps = 1;
        void Startup() override {
            start = t->position();
            finish = relative ? start + endValue : endValue;
        }
        void Apply(float p) override {
            Vec3 pos = start + (finish - start) * p;
            // The fraction of the current hop. With 2 jumps, p = 0.25 gives 0.5, the top of the
            // first hop, and p = 0.5 gives 0, back on the line.
            float hop = std::fmod(p * static_cast<float>(jumps), 1.0f);
            // Past the end the fraction would start another hop; zero keeps the object on the
            // line.
            if (p >= 1.0f) {
                hop = 0.0f;
            }
            // h * (1 - h) peaks at 0.25 when h is 0.5, so the factor 4 makes the peak equal to
            // power.
            pos.y += power * 4.0f * hop * (1.0f - hop);
            t->SetPosition(pos);
        }
    };
    auto core = std::make_unique<JumpTween>();
    core->t = &t;
    core->endValue = end;
    core->power = jumpPower;
    // Zero or a negative count still makes one hop.
    core->jumps = std::max(1, numJumps);
    core->duration = duration;
    core->ease = Ease::Linear;
    return TweenManager::Current().Add(std::move(core), &t);
}

Tween DORotate(Transform& t, const Vec3& endEuler, float duration, RotateMode mode) {
    return AddRotate(t, false, endEuler, duration, mode);
}

Tween DOLocalRotate(Transform& t, const Vec3& endEuler, float duration, RotateMode mode) {
    return AddRotate(t, true, endEuler, duration, mode);
}

Tween DORotateQuaternion(Transform& t, const Quat& end, float duration) {
    return AddQuat(
        t, false, [end](const Quat&) { return end; }, duration);
}

Tween DOLocalRotateQuaternion(Transform& t, const Quat& end, float duration) {
    return AddQuat(
        t, true, [end](const Quat&) { return end; }, duration);
}

// The point is copied and the direction is worked out once, so the turn does not follow if the
// transform moves meanwhile.
Tween DOLookAt(Transform& t, const Vec3& worldPoint, float duration, const Vec3& up) {
    Transform* tp = &t;
    return AddQuat(
        t, false,
        [tp, worldPoint, up](const Quat& start) {
            Vec3 d = worldPoint - tp->position();
            // Standing on the point gives no direction to look in, so the end is the start and the
            // rotation holds.
            return glm::length(d) < 1e-6f ? start : LookRotation(d, up);
        },
        duration);
}

Tween DOScale(Transform& t, const Vec3& end, float duration) {
    return AddTransform<Channel::Scale>(t, end, duration);
}
Tween DOScale(Transform& t, float end, float duration) {
    return DOScale(t, Vec3(end), duration);
}
Tween DOScaleX(Transform& t, float end, float duration) {
    return AddAxis<Channel::Scale, 0>(t, end, duration);
}
Tween DOScaleY(Transform& t, float end, float duration) {
    return AddAxis<Channel::Scale, 1>(t, end, duration);
}
Tween DOScaleZ(Transform& t, float end, float duration) {
    return AddAxis<Channel::Scale, 2>(t, end, duration);
}

Tween DOShakeRotation(Transform& t, float duration, const Vec3& strength, int vibrato,
                      float randomness, bool fadeOut) {
    // The lambda runs only when the motion begins. [=] copies strength too, although it is a
    // reference parameter, so the caller's vector may be gone by then. Channel 1 makes the
    // strength degrees.
    return AddKeyframes(t, 1, duration, [=] {
        return ShakeOffsets(duration, strength, vibrato, randomness, fadeOut);
    });
}

Tween DOShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness,
                      bool fadeOut) {
    return DOShakeRotation(t, duration, Vec3(strength), vibrato, randomness, fadeOut);
}

Tween DOShakePosition(Transform& t, float duration, const Vec3& strength, int vibrato,
                      float randomness, bool fadeOut) {
    return AddKeyframes(t, 0, duration, [=] {
        return ShakeOffsets(duration, strength, vibrato, randomness, fadeOut);
    });
}

Tween DOShakeScale(Transform& t, float duration, const Vec3& strength, int vibrato,
                   float randomness, bool fadeOut) {
    return AddKeyframes(t, 2, duration, [=] {
        return ShakeOffsets(duration, strength, vibrato, randomness, fadeOut);
    });
}

Tween DOPunchPosition(Transform& t, const Vec3& punch, float duration, int vibrato,
                      float elasticity) {
    return AddKeyframes(t, 0, duration,
                        [=] { return PunchOffsets(punch, duration, vibrato, elasticity); });
}

Tween DOPunchScale(Transform& t, const Vec3& punch, float duration, int vibrato, float elasticity) {
    return AddKeyframes(t, 2, duration,
                        [=] { return PunchOffsets(punch, duration, vibrato, elasticity); });
}

Tween DOPunchRotation(Transform& t, const Vec3& punch, float duration, int vibrato,
                      float elasticity) {
    // On channel 1 the punch is an Euler offset in degrees.
    return AddKeyframes(t, 1, duration,
                        [=] { return PunchOffsets(punch, duration, vibrato, elasticity); });
}

// Only the address is used, to match targets by identity.
int DOKill(const Object& target, bool complete) {
    return TweenManager::Current().Kill(&target, complete);
}

bool IsTweening(const Object& target) {
    return TweenManager::Current().IsTweening(&target);
}

}  // namespace eng
