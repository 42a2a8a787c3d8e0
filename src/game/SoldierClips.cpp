/*
 * Builds the soldiers' animation controllers in code, with each clip a function that writes bone
 * poses for a time from 0 to 1. Styles lists the weapon styles, StatesFor turns one of them into
 * nine states whose names start with its prefix, and Controller joins the states of the styles
 * asked for. The guns are bones of their own that do not follow the arms, so a clip sets the arms
 * first and then places the gun with Aim or Carry. Three named controllers are registered when the
 * program starts.
 */
#include "game/SoldierClips.h"

#include <cmath>
#include <string>
#include <vector>

using namespace eng;

namespace {

// The values index both kBones and a Pose, so the enum and the name list must keep the same order.
// The empty name stands for kRoot.
enum Bone : size_t { kRoot, kBody, kHead, kGun, kPistol2, kArmL, kArmR, kLegL, kLegR };
const std::vector<std::string> kBones = {"",     "Body", "Head", "GunHolder", "SecondPistol",
                                         "ArmL", "ArmR", "LegL", "LegR"};
constexpr float kTau = 2.0f * Mathf::PI;
constexpr float kArmLength = 0.58f;

// Angles are in degrees, lengths in seconds, and event times are fractions of the clip. Styles
// fills this by position, so inserting or reordering members shifts the values of every entry.
struct Style {
    std::string prefix;
    float rPitch, rYaw, lPitch, lYaw;
    bool dual = false;
    bool shoulder = false;  // launcher carried on the right shoulder
    float kick = 8.0f;      // recoil, degrees of arm lift
    float shoot1Length = 0.5f;
    float shoot2Length = 0.8f;
    std::vector<AnimationEvent> shoot1, shoot2;
};

// Each time gets every name, so three times and two names give six events, grouped by time.
std::vector<AnimationEvent> At(std::initializer_list<float> times,
                               std::initializer_list<const char*> names) {
    std::vector<AnimationEvent> out;
    for (float t : times) {
        for (const char* n : names) {
            out.push_back({t, false, n});
        }
    }
    return out;
}

// An arm at pitch 0 hangs down and at -90 points straight along +z, so values near -90 aim level.
// The launcher styles are less steep because the gun rests on the shoulder.
std::vector<Style> Styles() {
    std::vector<Style> s;
    // Troops: one gun, the pistol shot on Shoot1, a rifle burst on Shoot2.
    s.push_back({"", -80, 0, -75, -25, false, false, 8, 0.5f, 0.8f, At({0.2f}, {"PlayPistolFX"}),
                 At({0.15f, 0.4f, 0.65f}, {"PlayGunSound", "PlayRifleGunFX"})});
    s.push_back({"Rifle_", -88, 0, -84, -28, false, false, 6, 0.5f, 0.8f,
                 At({0.2f}, {"PlayGunSound", "PlayRifleGunFX"}),
                 At({0.15f, 0.4f, 0.65f}, {"PlayGunSound", "PlayRifleGunFX"})});
    s.push_back({"AUG_", -86, 4, -88, -22, false, false, 5, 0.45f, 0.8f,
                 At({0.2f}, {"PlayGunSound", "PlayRifleGunFX"}),
                 At({0.15f, 0.4f, 0.65f}, {"PlayGunSound", "PlayRifleGunFX"})});
    s.push_back({"Dual_Pistol_",
                 -90,
                 6,
                 -90,
                 -6,
                 true,
                 false,
                 12,
                 0.6f,
                 0.8f,
                 At({0.2f}, {"PlayDualHandGun1"}) /* left follows */,
                 {}});
    // The two pistols take turns: 0.2 and 0.6 in Shoot1, then 0.1, 0.3, 0.55 and 0.8 in Shoot2.
    // The second gun's events are appended after the first's, so the list is not in time order;
    // Recoil does not depend on it.
    s.back().shoot1.push_back({0.6f, false, "PlayDualHandGun2"});
    s.back().shoot2 = At({0.1f, 0.55f}, {"PlayDualHandGun1"});
    for (float t : {0.3f, 0.8f}) {
        s.back().shoot2.push_back({t, false, "PlayDualHandGun2"});
    }
    s.push_back({"Nova_", -86, 0, -80, -30, false, false, 16, 0.7f, 0.9f,
                 At({0.25f}, {"PlayShotGunFX"}), At({0.2f, 0.65f}, {"PlayShotGunFX"})});
    s.push_back({"Gatling_", -40, 8, -45, -30, false, false, 3, 0.6f, 0.8f,
                 At({0.1f, 0.3f, 0.5f, 0.7f, 0.9f}, {"PlayMachineGunFX"}),
                 At({0.1f, 0.3f, 0.5f, 0.7f, 0.9f}, {"PlayMachineGunFX"})});
    s.push_back({"Bazooka_", -60, 10, -70, -35, false, true, 14, 1.0f, 1.2f,
                 At({0.4f}, {"PlayRocketFX"}), At({0.4f}, {"PlayRocketFX"})});
    s.push_back({"Canon_", -55, 10, -65, -35, false, true, 18, 1.0f, 1.3f,
                 At({0.4f}, {"PlayCanonGunFX"}), At({0.4f}, {"PlayCanonGunFX"})});
    return s;
}

// Applied to a vector, the roll acts first, then the pitch, then the yaw.
Quat Q(float pitch, float yaw = 0.0f, float roll = 0.0f) {
    return AngleAxis(yaw, Vectors::Up) * AngleAxis(pitch, Vectors::Right) *
           AngleAxis(roll, Vectors::Forward);
}

// Eases from 0 to 1 with no speed at either end. The clamp matters to ShowOff, which passes times
// before and after its windows and relies on getting exactly 0 or 1.
float Smooth(float t) {
    t = Mathf::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

Vec3 Hand(const Pose& rest, size_t arm, const Quat& rot) {
    return rest[arm].position + rot * Vec3(0.0f, -kArmLength, 0.0f);
}

// Recoil envelope: a sharp lift at each shot that decays within a tenth of a second.
float Recoil(float t, float length, const std::vector<AnimationEvent>& shots) {
    // Starts at 0, which is also the result for an empty shot list.
    float k = 0.0f;
    for (const AnimationEvent& e : shots) {
        float d = t - e.time;
        // A shot still to come counts as the one from the previous loop: at t 0.1 a shot at 0.2
        // gives d = -0.1, which becomes 0.9.
        if (d < 0.0f) {
            d += 1.0f;
        }
        // d * length turns the fraction into seconds, so the fade has the same speed in clips of
        // any length: 0.05 s after a shot about 0.37 is left. Taking the maximum instead of a sum
        // keeps rapid fire from exceeding 1.
        k = std::max(k, std::exp(-d * length / 0.05f));
    }
    return k;
}

// Arms aiming the gun forward; `kick` lifts them.
void Aim(const Style& s, const Pose& rest, Pose& pose, float kick, float sway = 0.0f) {
    // A more negative pitch lifts the arm, so the kick is subtracted: -80 with a kick of 8 gives
    // -88. The left arm follows with four fifths of it.
    Quat r = Q(s.rPitch - kick + sway, s.rYaw);
    Quat l = Q(s.lPitch - kick * 0.8f + sway, s.lYaw);
    pose[kArmR].rotation = r;
    pose[kArmL].rotation = l;
    if (s.shoulder) {
        // A launcher is placed from the shoulder, not the hand. The kick pushes it back and tips
        // it by half the angle: 14 degrees move it 0.056 and turn it by 7.
        pose[kGun].position = rest[kArmR].position + Vec3(-0.05f, 0.2f, -0.05f - kick * 0.004f);
        pose[kGun].rotation = AngleAxis(-kick * 0.5f, Vectors::Right);
    } else {
        // The kick lifts the hands, never the barrel: the shot leaves at the peak of
        // the kick (its event fires after the pose is written), and bullets that
        // must hit (the bonus level's damage model) fly level.
        pose[kGun].position = Hand(rest, kArmR, r);
        pose[kGun].rotation = kIdentity;
    }
    if (s.dual) {
        pose[kPistol2].position = Hand(rest, kArmL, l);
        pose[kPistol2].rotation = kIdentity;
    }
}

// Gun carried along the swinging arm (running freely, dancing, flipping).
void Carry(const Style& s, const Pose& rest, Pose& pose) {
    // Reads the arm rotations already in the pose, so the clip must have set both arms before
    // calling this.
    const Quat& r = pose[kArmR].rotation;
    pose[kGun].position =
        s.shoulder ? rest[kArmR].position + r * Vec3(0, -0.1f, 0) : Hand(rest, kArmR, r);
    // The quarter turn makes the barrel, which points along +z at rest, run down the length of the
    // arm.
    pose[kGun].rotation = r * AngleAxis(90.0f, Vectors::Right);
    if (s.dual) {
        const Quat& l = pose[kArmL].rotation;
        pose[kPistol2].position = Hand(rest, kArmL, l);
        pose[kPistol2].rotation = l * AngleAxis(90.0f, Vectors::Right);
    }
}

// The legs swing in opposition, one full stride per clip.
void Legs(Pose& pose, float swing, float phase) {
    float s = std::sin(kTau * phase);
    pose[kLegL].rotation = Q(swing * s);
    pose[kLegR].rotation = Q(-swing * s);
}

// The clip functions outlive the list that Styles returns, so each lambda captures its Style by
// value.
std::vector<AnimatorState> StatesFor(const Style& s) {
    const std::string& p = s.prefix;
    std::vector<AnimatorState> out;
    auto add = [&](std::shared_ptr<AnimationClip> clip, std::string next = "") {
        AnimatorState st;
        // The name has to be copied before the next line moves the clip away.
        st.name = clip->name;
        st.clip = std::move(clip);
        st.next = std::move(next);
        st.nextTransition = 0.15f;
        out.push_back(std::move(st));
    };

    add(AnimationClip::Make(p + "Idle", 2.0f, true, [s](float t, const Pose& rest, Pose& pose) {
        float w = std::sin(kTau * t);
        Aim(s, rest, pose, 0.0f, 1.5f * w);
        // Clips that add to a position expect the pose to arrive holding the rest pose; otherwise
        // the offsets would pile up from frame to frame.
        pose[kBody].position.y += 0.01f * w;
        pose[kHead].rotation = Q(0, 6.0f * w);
    }));
    add(AnimationClip::Make(p + "Run", 0.6f, true, [s](float t, const Pose& rest, Pose& pose) {
        Legs(pose, 35.0f, t);
        // Twice the stride's frequency gives one bob per step, from 0 up to 0.04, highest when the
        // legs are furthest apart.
        pose[kRoot].position.y += 0.02f * (1.0f - std::cos(2.0f * kTau * t));
        pose[kBody].rotation = Q(8.0f);
        Aim(s, rest, pose, 0.0f, 3.0f * std::sin(2.0f * kTau * t));
    }));
    add(AnimationClip::Make(
        p + "Run_New_Style", 0.55f, true, [s](float t, const Pose& rest, Pose& pose) {
            float w = std::sin(kTau * t);
            Legs(pose, 45.0f, t);
            pose[kRoot].position.y += 0.03f * (1.0f - std::cos(2.0f * kTau * t));
            pose[kBody].rotation = Q(14.0f, 6.0f * w);
            pose[kArmR].rotation = Q(-20.0f + 40.0f * w, 0, 8.0f);
            pose[kArmL].rotation = Q(-20.0f - 40.0f * w, 0, -8.0f);
            Carry(s, rest, pose);
        }));
    const float runShootLength = 0.6f;
    // The same list goes to the pose function and to the clip's events, so the kick and the shot
    // stay together. Over 0.6 s a shot at 0.2 comes after 0.12 s.
    std::vector<AnimationEvent> runShots = s.shoot1;
    add(AnimationClip::Make(
        p + "Run_And_Shoot_Straight", runShootLength, true,
        [s, runShots, runShootLength](float t, const Pose& rest, Pose& pose) {
            Legs(pose, 35.0f, t);
            pose[kRoot].position.y += 0.02f * (1.0f - std::cos(2.0f * kTau * t));
            Aim(s, rest, pose, s.kick * Recoil(t, runShootLength, runShots));
        },
        runShots));
    add(AnimationClip::Make(p + "Flip", 0.8f, false, [s](float t, const Pose& rest, Pose& pose) {
        const Vec3 centre(0.0f, 0.9f, 0.0f);
        Quat spin = Q(-360.0f * Smooth(t));
        pose[kRoot].rotation = rest[kRoot].rotation * spin;
        // Turns the body about a point 0.9 above the root instead of about the feet. Halfway
        // through, the spin is 180 degrees and the root is 1.8 higher, upside down; after the full
        // turn it is back at its rest place.
        pose[kRoot].position = rest[kRoot].position + centre - spin * centre;
        // Zero at both ends, so the limbs fold in mid-air and are down again for the landing.
        float tuck = std::sin(Mathf::PI * t);
        pose[kLegL].rotation = Q(-80.0f * tuck);
        pose[kLegR].rotation = Q(-80.0f * tuck);
        pose[kArmL].rotation = Q(-170.0f * tuck, 0, 10.0f);
        pose[kArmR].rotation = Q(-170.0f * tuck, 0, -10.0f);
        Carry(s, rest, pose);
    }));
    add(AnimationClip::Make(p + "Dance", 1.2f, true, [s](float t, const Pose& rest, Pose& pose) {
        float w = std::sin(kTau * t);
        float w2 = std::sin(2.0f * kTau * t);
        pose[kRoot].rotation = rest[kRoot].rotation * Q(0, 20.0f * w);
        pose[kRoot].position.y += 0.03f * (1.0f - std::cos(2.0f * kTau * t));
        pose[kBody].rotation = Q(0, 0, 10.0f * w2);
        pose[kHead].rotation = Q(0, 0, 10.0f * w);
        pose[kArmR].rotation = Q(-150.0f + 25.0f * w2, 0, -10.0f);
        pose[kArmL].rotation = Q(-150.0f - 25.0f * w2, 0, 10.0f);
        // The max with 0 lets each leg lift in its own half of the cycle while the other stands.
        pose[kLegL].rotation = Q(-25.0f * std::max(0.0f, w));
        pose[kLegR].rotation = Q(-25.0f * std::max(0.0f, -w));
        Carry(s, rest, pose);
    }));
    add(AnimationClip::Make(p + "ShowOff", 1.6f, false,
                            [s](float t, const Pose& rest, Pose& pose) {
                                // The aiming pose is the base for the blends below, and with raise
                                // back at 0 it is also the end pose, which fits the Idle that
                                // follows.
                                Aim(s, rest, pose, 0.0f);
                                float raise =
                                    Smooth(t / 0.25f) * (1.0f - Smooth((t - 0.8f) / 0.2f));
                                // Runs from 0.25 to 0.8, so both turns of the gun take place while
                                // it is held up and are finished before it comes down.
                                float spin = Smooth((t - 0.25f) / 0.55f);
                                Quat up = Q(-170.0f, 0, -5.0f);
                                pose[kArmR].rotation = Slerp(pose[kArmR].rotation, up, raise);
                                pose[kArmL].rotation =
                                    Slerp(pose[kArmL].rotation, Q(-15.0f, 0, 40.0f), raise);
                                // Taken after the arm has been blended, so the gun meets the hand
                                // where it really is. For a launcher the mix also carries it from
                                // the shoulder to the hand and back.
                                Vec3 hand = Hand(rest, kArmR, pose[kArmR].rotation);
                                pose[kGun].position = glm::mix(pose[kGun].position, hand, raise);
                                pose[kGun].rotation = AngleAxis(720.0f * spin, Vectors::Up) *
                                                      AngleAxis(-90.0f * raise, Vectors::Right);
                                pose[kHead].rotation = Q(-20.0f * raise);
                            }),
        p + "Idle");
    for (int which = 1; which <= 2; ++which) {
        const auto& shots = which == 1 ? s.shoot1 : s.shoot2;
        float length = which == 1 ? s.shoot1Length : s.shoot2Length;
        add(AnimationClip::Make(
            p + "Shoot" + std::to_string(which), length, true,
            [s, shots, length, which](float t, const Pose& rest, Pose& pose) {
                // Uses this clip's own length and shots, so the body's jolt coincides with the
                // arms' kick.
                float k = Recoil(t, length, shots);
                Aim(s, rest, pose, s.kick * k);
                if (which == 1) {
                    pose[kBody].rotation = Q(-3.0f * k);
                    pose[kLegL].rotation = Q(-12.0f);
                    pose[kLegR].rotation = Q(10.0f);
                } else {
                    // Braced: feet apart, knees bent, leaning into the gun.
                    pose[kRoot].position.y -= 0.08f;
                    // The forward lean of 10 degrees eases to 6 at the peak of a shot.
                    pose[kBody].rotation = Q(10.0f - 4.0f * k);
                    pose[kLegL].rotation = Q(-25.0f, 0, -8.0f);
                    pose[kLegR].rotation = Q(15.0f, 0, 8.0f);
                }
            },
            shots));
    }
    return out;
}

}  // namespace

// Prefixes are compared whole, and one that matches no style adds nothing. States come in the
// order of Styles, whatever the order of the arguments.
std::shared_ptr<AnimatorController> SoldierClips::Controller(
    std::initializer_list<const char*> prefixes) {
    auto c = std::make_shared<AnimatorController>();
    c->bones = kBones;
    AnimatorLayer base;
    base.name = "Base Layer";
    // This is the Idle of the style with the empty prefix, so a list of prefixes has to contain ""
    // for the default state to exist.
    base.defaultState = "Idle";
    for (const Style& s : Styles()) {
        bool wanted = false;
        for (const char* p : prefixes) {
            wanted = wanted || s.prefix == p;
        }
        if (wanted) {
            auto states = StatesFor(s);
            base.states.insert(base.states.end(), states.begin(), states.end());
        }
    }
    c->layers.push_back(std::move(base));
    return c;
}

namespace {

// The lambda is called on the spot during static initialisation, and the constant exists only to
// trigger it. Each factory builds a fresh controller when asked; the hero's has three styles and
// therefore 27 states.
[[maybe_unused]] const bool kRegistered = [] {
    AnimatorController::RegisterFactory("Soldier", [] { return SoldierClips::Controller({""}); });
    AnimatorController::RegisterFactory("Hero", [] {
        return SoldierClips::Controller({"", "Rifle_", "AUG_"});
    });
    AnimatorController::RegisterFactory("Boss", [] {
        return SoldierClips::Controller(
            {"", "Dual_Pistol_", "Rifle_", "Nova_", "Gatling_", "Bazooka_", "Canon_"});
    });
    return true;
}();

}  // namespace
