/*
 * Moves, turns and animates the crowd from Update, which chooses between standing still, running
 * forward only, a boosted run and a run that lasts while the finger is down. Finger travel is
 * added to XAxisInput as a sideways distance still to be covered; MoveHorizontally pays it out at
 * the speed increaseSpeed allows and cuts it off at the lateral limit. CurrRotationY is the yaw
 * aimed for and currRotaion.y the yaw shown. In a steering frame CheckChangeDirection must run
 * before prePos takes the new pointer position, because it compares the two.
 */
#include "crowd/AlliesMovement.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/CharacterAnimator.h"
#include "battle/EndgameController.h"
#include "battle/EndgameStates.h"
#include "crowd/AlliesController.h"
#include "game/AudioManager.h"
#include "game/GameMaster.h"
#include "game/Utilities.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"
#include "sdk/PrefsUtil.h"
#include "sdk/remote/CloudHelper.h"

ENG_REGISTER_COMPONENT(AlliesMovement, gameMaster, endgameController, alliesController, boosting,
                       boostingTime, speedmoveHozi, maxSpeedHori, kIncreaseSpeedHori,
                       kConvertPxtoWorldUnit, kModeSpeed, kcheckzero, kcheckpx, kSpeedCurr,
                       XAxisInput, prePos, currRotaion, CurrRotationY, minksh, maxksh, minsh, maxsh,
                       mindxin, maxndxin, speedWarpFX)

namespace {

using tolvo::sdk::PrefsUtil;

constexpr float kTurnRate = 120.0f;      // degrees per second toward the target yaw
constexpr float kFastTurnRate = 360.0f;  // ... when the target lies on the other side
constexpr float kDecayRate = 150.0f;     // degrees per second back to straight ahead
constexpr float kMaxYaw = 60.0f;         // degrees per unit of pending input, and the cap
constexpr float kMinYaw = 10.0f;         // targets smaller than this become kSmallYaw
constexpr float kSmallYaw = 25.0f;
constexpr float kReversalYaw = 2.0f;    // the yaw left on the old side after a reversal
constexpr float kBoostSteering = 1.5f;  // finger motion counts this much more in a boost

}  // namespace

// The assigned reference wins over the global instance; the result may be null, so callers test
// it.
GameMaster* AlliesMovement::Master() const {
    if (GameMaster* gm = gameMaster.get()) {
        return gm;
    }
    return GameMaster::Instance.get();
}

void AlliesMovement::Start() {
    if (!alliesController) {
        alliesController = GetComponent<AlliesController>();
    }
    // The game master's object is tried first, then the global instance. With neither, Update sees
    // the state None and leaves the crowd alone.
    if (!endgameController) {
        GameMaster* gm = Master();
        endgameController = gm ? gm->GetComponent<EndgameController>() : nullptr;
        if (!endgameController) {
            endgameController = EndgameController::Instance;
        }
    }
    kConvertPxtoWorldUnit = static_cast<float>(PrefsUtil::sensitivity.get());
    // This value divides finger travel in Update: zero would give an unusable distance and a
    // negative value would steer the wrong way.
    if (kConvertPxtoWorldUnit <= 0.0f) {
        eng::Log::Warn("AlliesMovement: saved cf_sensitivity {} is not positive; using 45",
                       kConvertPxtoWorldUnit);
        kConvertPxtoWorldUnit = 45.0f;
    }
    minsh = static_cast<float>(PrefsUtil::minVelocityHoz.get());
    maxsh = static_cast<float>(PrefsUtil::maxVelocityHoz.get());
    // increaseSpeed interpolates from minsh up to maxsh, so equal or swapped values would flatten
    // or reverse the ramp. A saved pair of 14 and 12 becomes 14 and 15.
    if (maxsh <= minsh) {
        maxsh = minsh + 1.0f;
    }
}

void AlliesMovement::Update() {
    GameMaster* gm = Master();
    if (gm && gm->isBonusLevel) {
        return;
    }
    const EndgameController* endgame = endgameController.get();
    const EndgameStates state = endgame ? endgame->currentState : EndgameStates::None;
    if (state == EndgameStates::Prebattle) {
        ForwardStep();
        decreaseRotation();
        NotifyMoved();
        return;
    }
    if (state != EndgameStates::Ready4Play) {
        return;
    }
    // The flag is cleared as the event is logged, so one start of play gives one event although
    // this runs every frame.
    if (gm && gm->isPlayNewGame) {
        gm->isPlayNewGame = false;
        tolvo::sdk::CloudHelper::logEvent(GameMaster::LevelEventName(PrefsUtil::Level, "play"));
    }

    AudioManager* audio = AudioManager::Instance.get();
    const float x = eng::Input::mousePosition().x;
    // Press and release both drop the pending distance and the built-up speed, so each drag ramps
    // up from rest. Setting prePos to x makes the first difference zero instead of a jump from the
    // last touch.
    if (eng::Input::GetMouseButtonDown(0)) {
        if (audio) {
            audio->Play("Running", true);
        }
        XAxisInput = 0.0f;
        speedmoveHozi = 0.0f;
        prePos = x;
    } else if (eng::Input::GetMouseButtonUp(0)) {
        if (audio) {
            audio->Stop("Running");
        }
        XAxisInput = 0.0f;
        speedmoveHozi = 0.0f;
        prePos = x;
    }
    const bool held = eng::Input::GetMouseButton(0);
    if (!held) {
        if (audio) {
            audio->Stop("Running");
        }
        decreaseRotation();
    }
    // A hold that began before the run (no sample yet) steers from where it is.
    if (held && prePos == kNoSample) {
        prePos = x;
    }
    const bool steering = held && !eng::Input::IsPointerOverUI();

    // In a boost the crowd runs with or without a finger, which only steers. With a sensitivity of
    // 45, a drag of 45 pixels adds 1.5 units here and 1 unit in a normal run.
    if (boosting) {
        ForwardStep();
        if (steering) {
            CheckChangeDirection(x);
            XAxisInput += (x - prePos) * kBoostSteering / kConvertPxtoWorldUnit;
            prePos = x;
            if (std::abs(XAxisInput) > kcheckzero) {
                MoveHorizontally();
            } else {
                decreaseRotation();
            }
        }
        // The timer advances after the step, so the frame that uses up the duration still moves at
        // boost speed. The sideways factor, the flag and the crowd's immortality then end
        // together.
        boostingTime += eng::Time::deltaTime();
        if (boostingTime >= Utilities::BOOSTING_DURATION) {
            kSpeedCurr = 1.0f;
            boosting = false;
            if (AlliesController* crowd = alliesController.get()) {
                crowd->UpdateCrowdImmortalityStatus(false);
            }
        }
        NotifyMoved();
        return;
    }

    // Without a finger that counts, the crowd stands: there is no forward step and no NotifyMoved,
    // only the idle trigger and the yaw's return to zero.
    if (!steering) {
        AllIdle();
        decreaseRotation();
        return;
    }
    ForwardStep();
    CheckChangeDirection(x);
    XAxisInput += (x - prePos) / kConvertPxtoWorldUnit;
    prePos = x;
    // A remainder within kcheckzero counts as no input, so the soldiers turn back to straight
    // ahead instead of chasing a tiny distance.
    if (std::abs(XAxisInput) > kcheckzero) {
        MoveHorizontally();
    } else {
        decreaseRotation();
    }
    NotifyMoved();
}

// A call during a boost restarts the timer rather than adding to it. kSpeedCurr raises only the
// sideways limit, at the default 1.5 from 16 to 24; the forward gain comes from the boosting flag
// in ForwardStep.
void AlliesMovement::StartBoosting() {
    if (eng::GameObject* fx = speedWarpFX.get()) {
        fx->SetActive(true);
        StartRoutine(HideSpeedWarp());
    }
    if (AlliesController* crowd = alliesController.get()) {
        crowd->UpdateCrowdImmortalityStatus(true);
    }
    boosting = true;
    boostingTime = 0.0f;
    kSpeedCurr = kModeSpeed;
}

eng::Routine AlliesMovement::HideSpeedWarp() {
    co_await eng::Seconds(Utilities::BOOSTING_DURATION);
    if (eng::GameObject* fx = speedWarpFX.get()) {
        fx->SetActive(false);
    }
}

// Members and animators are fetched by the same index, so AnimatorOf must follow the order of
// AlliesCrowd. Only z is changed, which leaves x to the steering and the height to a jump.
void AlliesMovement::ForwardStep() {
    AlliesController* crowd = alliesController.get();
    if (!crowd) {
        return;
    }
    float dz = Utilities::CROWDS_STANDARD_MOVING_SPEED * eng::Time::deltaTime();
    if (boosting) {
        dz *= Utilities::BOOSTING_SPEED_MULTIPLIER;
    }
    const auto& members = crowd->AlliesCrowd();
    for (size_t i = 0; i < members.size(); ++i) {
        if (eng::Transform* m = members[i].get()) {
            eng::Vec3 p = m->localPosition();
            p.z += dz;
            m->SetLocalPosition(p);
        }
        if (CharacterAnimator* anim = crowd->AnimatorOf(i)) {
            anim->OnRunNewStyleTrigger(false);
        }
    }
}

// Drops the distance still owed to the old side when the finger turns back by more than kcheckpx
// pixels in one frame. With 0.8 units pending to the right, 9 pixels left at 45 pixels per unit
// would otherwise leave 0.6 to the right; after the reset the crowd owes 0.2 to the left at once.
void AlliesMovement::CheckChangeDirection(float pointerX) {
    const float d = pointerX - prePos;
    if (XAxisInput < -kcheckzero && d > kcheckpx) {
        currRotaion.y = -kReversalYaw;
        XAxisInput = 0.0f;
        eng::Log::Debug("checkrun: change dir1");
    } else if (XAxisInput > kcheckzero && d < -kcheckpx) {
        currRotaion.y = kReversalYaw;
        XAxisInput = 0.0f;
        eng::Log::Debug("checkrun: change dir2");
    }
}

// Sets the speed cap and the per-frame gain from the size of the pending distance, linearly
// between mindxin and maxndxin. With the field defaults, 0.525 units lies halfway, giving a cap of
// 13.5 and a gain of 1.4.
void AlliesMovement::increaseSpeed() {
    const float a = std::abs(XAxisInput);
    float cap = 0.0f;
    float k = 0.0f;
    if (a <= mindxin) {
        cap = minsh;
        k = minksh;
    } else if (a >= maxndxin) {
        cap = maxsh;
        k = maxksh;
    } else {
        const float t = (a - mindxin) / (maxndxin - mindxin);
        cap = minsh + (maxsh - minsh) * t;
        k = minksh + (maxksh - minksh) * t;
    }
    maxSpeedHori = cap;
    kIncreaseSpeedHori = k;
    const float limit = kSpeedCurr * cap;
    // Speed is only raised here. If the pending distance shrinks and the limit falls below the
    // current speed, the speed stays until the next press or release.
    if (speedmoveHozi < limit) {
        float increment = k;
        // The first quarter of the cap is climbed more gently when the gain is 1 or more: with a
        // cap of 13.5 and a gain of 1.4, the speed rises by 1.12 a frame while it is below 3.375.
        if (k >= 1.0f && speedmoveHozi < cap * 0.25f) {
            increment = k * 0.8f;
        }
        speedmoveHozi = std::min(speedmoveHozi + increment, limit);
    }
}

// Small targets are lifted so that a slight drag still shows as a turn: 0.1 units would give 6
// degrees and becomes 25, while 0.5 gives 30 and anything from 1 upward gives 60.
void AlliesMovement::calcurotation() {
    float target = std::clamp(XAxisInput * kMaxYaw, -kMaxYaw, kMaxYaw);
    if (XAxisInput > 0.0f && target < kMinYaw) {
        target = kSmallYaw;
    } else if (XAxisInput < 0.0f && target > -kMinYaw) {
        target = -kSmallYaw;
    }
    CurrRotationY = target;
}

void AlliesMovement::MoveHorizontally() {
    AlliesController* crowd = alliesController.get();
    if (!crowd) {
        return;
    }
    // Both read the pending distance before it is reduced below, so speed and target yaw follow
    // the whole remaining drag.
    increaseSpeed();
    calcurotation();
    const float s = speedmoveHozi * eng::Time::deltaTime();
    float step = 0.0f;
    // Takes at most s from the pending distance. At speed 12 and a frame of 0.02 s, s is 0.24, so
    // 1.0 pending becomes a step of 0.24 with 0.76 left; a remainder of 0.1 is used up exactly,
    // without overshoot.
    if (XAxisInput > 0.0f) {
        if (XAxisInput > s) {
            step = s;
            XAxisInput -= s;
        } else {
            step = XAxisInput;
            XAxisInput = 0.0f;
        }
        // The outermost member decides for the whole crowd, which keeps its formation. With that
        // member at 6.9, a step of 0.24 is cut to 0.1, and the rest of the drag is dropped so that
        // it does not press on against the fence.
        eng::Transform* right = crowd->RightChar();
        if (right && right->position().x + step >= kLateralLimit) {
            step = kLateralLimit - right->position().x;
            XAxisInput = 0.0f;
            currRotaion.y *= 0.5f;
        }
        if (XAxisInput < kcheckzero) {
            XAxisInput = 0.0f;
            currRotaion.y *= 0.5f;
        }
    } else {
        if (XAxisInput < -s) {
            step = -s;
            XAxisInput += s;
        } else {
            step = XAxisInput;
            XAxisInput = 0.0f;
        }
        eng::Transform* left = crowd->LeftChar();
        if (left && left->position().x + step <= -kLateralLimit) {
            step = -kLateralLimit - left->position().x;
            XAxisInput = 0.0f;
            currRotaion.y *= 0.5f;
        }
        if (XAxisInput > -kcheckzero) {
            XAxisInput = 0.0f;
            currRotaion.y *= 0.5f;
        }
    }
    // Turns from the yaw as it stands after the halvings above, toward the target set earlier in
    // this frame; the result is written together with the position.
    changeRotation();
    const eng::Quat yaw = eng::Euler(currRotaion);
    for (const auto& ref : crowd->AlliesCrowd()) {
        if (eng::Transform* m = ref.get()) {
            eng::Vec3 p = m->localPosition();
            p.x += step;
            m->SetLocalPositionAndRotation(p, yaw);
        }
    }
}

// Crossing from one side to the other uses the fast rate until the yaw passes zero. From -2 toward
// 12 with a frame of 0.02 s, it goes to 5.2 and then by 2.4 a frame; min and max stop it on the
// target.
void AlliesMovement::changeRotation() {
    const float dt = eng::Time::deltaTime();
    float& yaw = currRotaion.y;
    const float target = CurrRotationY;
    if (yaw > target) {
        const float rate = (yaw > 0.0f && target < 0.0f) ? kFastTurnRate : kTurnRate;
        yaw = std::max(yaw - rate * dt, target);
    } else if (yaw < target) {
        const float rate = (yaw < 0.0f && target > 0.0f) ? kFastTurnRate : kTurnRate;
        yaw = std::min(yaw + rate * dt, target);
    }
}

// Falls by 3 degrees in a frame of 0.02 s and stops at zero instead of swinging past it. It writes
// the rotation itself, because MoveHorizontally does not run in the frames that need it; at zero
// it returns early and touches no member.
void AlliesMovement::decreaseRotation() {
    float& yaw = currRotaion.y;
    if (yaw == 0.0f) {
        return;
    }
    const float fall = kDecayRate * eng::Time::deltaTime();
    yaw = yaw > 0.0f ? std::max(yaw - fall, 0.0f) : std::min(yaw + fall, 0.0f);
    ApplyYaw();
}

void AlliesMovement::ApplyYaw() {
    AlliesController* crowd = alliesController.get();
    if (!crowd) {
        return;
    }
    const eng::Quat yaw = eng::Euler(currRotaion);
    for (const auto& ref : crowd->AlliesCrowd()) {
        if (eng::Transform* m = ref.get()) {
            m->SetLocalRotation(yaw);
        }
    }
}

void AlliesMovement::AllIdle() {
    if (AlliesController* crowd = alliesController.get()) {
        for (size_t i = 0; i < crowd->AlliesCrowd().size(); ++i) {
            if (CharacterAnimator* anim = crowd->AnimatorOf(i)) {
                anim->OnIdleTrigger(false);
            }
        }
    }
}

void AlliesMovement::NotifyMoved() {
    if (eng::GameObject* fx = speedWarpFX.get(); fx && fx->activeSelf()) {
        AlliesController* crowd = alliesController.get();
        if (eng::Transform* commander = crowd ? crowd->CenterChar() : nullptr) {
            eng::Vec3 at = commander->position();
            // The effect stays on the ground plane even while the commander is in the air.
            at.y = 0.0f;
            fx->transform().SetPosition(at);
        }
    }
    if (GameMaster* gm = Master()) {
        gm->OnAlliesMoving();
    }
}
