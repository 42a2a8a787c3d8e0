#pragma once
// Animator: plays an AnimatorController's states on the bones under its object.
//
// Contract:
// - The controller comes from `controllerName` (a registered name, resolved at
//   Awake; an unknown name logs once and the animator stays still) or from
//   SetController. Each layer enters its default state at Awake.
// - Update advances every layer by the frame's delta (scaled, or unscaled with
//   `useUnscaledTime`) times `speed` and the state's speed, then writes the
//   bones. A disabled animator holds its pose.
// - Play, CrossFade and SetTrigger take effect at once for the state queries;
//   the bones move at the next Update.
// - CrossFade to the state the layer is already heading to (the playing state
//   with no transition, or the target of the running transition) is ignored,
//   so repeating a trigger never restarts or stutters an animation. Play with
//   an explicit normalised time always restarts there.
// - A CrossFade during a transition fades from the pose shown at that moment.
// - Triggers: SetTrigger latches a name until the next Update, which hands it
//   to the first matching transition of every layer; a trigger no transition
//   takes is dropped then (it never fires a surprise transition later).
// - Animation events fire when a state's playback time passes the event's
//   time: once per loop for looping clips, once for one-shots, for both states
//   of a cross-fade. A state that starts at normalised time t fires events at
//   exactly t. Events are delivered after the bones are written, to every
//   enabled AnimationEventReceiver component on this object (not its
//   children), in component order; receivers may Play or CrossFade from the
//   callback.
// Main thread only.

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/animation/AnimatorController.h"

namespace eng {

// Implemented by components that handle animation events; dispatch by name.
class AnimationEventReceiver {
  public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(std::string_view functionName) = 0;
};

struct AnimatorStateInfo {
    std::string name;             // empty when the layer plays nothing
    float normalizedTime = 0.0f;  // integer part counts completed loops
    float length = 0.0f;          // seconds of one pass at speed 1
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
    ENG_COMPONENT(Animator)
  public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    std::string controllerName;
    float speed = 1.0f;
    bool useUnscaledTime = false;

    Animator() = default;
    Animator(const Animator& other);

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }
    int layerCount() const;

    // Jumps to `stateName` on `layer` (-1: the first layer that has it). With
    // kKeepTime a state that already plays keeps playing; otherwise it starts at
    // `normalizedTime`. Unknown states log and change nothing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    // Blends to `stateName` over `normalizedTransitionTime` (a fraction of the
    // current state's length); the new state starts at `normalizedTimeOffset`.
    void CrossFade(std::string_view stateName, float normalizedTransitionTime, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);

    bool HasState(int layer, std::string_view stateName) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The incoming state of a transition; empty name when there is none.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    // Finds the bones again (after the model's children changed); rest poses stay.
    void Rebind();

    void Awake() override;
    void Update() override;

  private:
    struct LayerRun {
        int current = -1;
        float time = 0.0f;   // normalised, unwrapped
        bool fresh = false;  // next advance fires events at `time` itself
        int next = -1;
        float nextTime = 0.0f;
        bool nextFresh = false;
        float fadeElapsed = 0.0f;  // seconds
        float fadeDuration = 0.0f;
        bool fromSnapshot = false;
        bool oneShotHandled = false;
        Pose snapshot;
        Pose shown;  // the layer's pose at the last Update
        Pose a, b;   // scratch
    };

    AnimatorStateInfo Info(int layer, bool next) const;
    int ResolveLayer(std::string_view stateName, int layer) const;
    const AnimatorState& State(int layer, int index) const;
    float StateSeconds(const AnimatorState& s) const;
    void EnterDefaults();
    void Bind();
    void StartState(LayerRun& run, int index, float normalizedTime);
    void StartFade(int layer, int target, float normalizedDuration, float offset);
    void ApplyTriggers();
    void Advance(int layer, float dt);
    void AdvanceState(const AnimatorState& s, float& time, bool& fresh, float dn);
    void Sample(const AnimatorState& s, float time, Pose& out) const;
    void WritePose();
    void Dispatch();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<LayerRun> layers_;
    std::vector<std::string> triggers_;
    std::vector<Ref<Transform>> bones_;
    Pose rest_;
    Pose out_;
    std::vector<std::vector<bool>> masks_;
    std::vector<std::string> pendingEvents_;
    bool bound_ = false;
    bool warnedMissing_ = false;
};

}  // namespace eng
