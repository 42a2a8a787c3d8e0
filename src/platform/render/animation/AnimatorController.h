#pragma once
// Animation content: procedural clips and the controllers that arrange them
// into named states on layers.
//
// A clip is a function of normalised time (0..1 over `length` seconds) that
// writes local poses of the controller's bones. Bones are named children of
// the animated object, found depth first by name ("Body", "ArmL", or a path
// "Body/ArmL"); the empty name is the animated object itself. Before a clip
// samples, every bone holds its rest pose (its local pose when the animator
// bound to it), so a clip writes only what it moves.
//
// Controllers are immutable once built and shared by every animator that uses
// them. Prefabs name them: code registers a controller, or a factory that
// builds one on first use, under a name (the game registers its own content's,
// such as "Soldier" or "Button").

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

struct BonePose {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
};

// One pose per bone of the controller, in the controller's bone order.
using Pose = std::vector<BonePose>;

struct AnimationEvent {
    float time = 0.0f;       // normalised (0..1) unless inSeconds
    bool inSeconds = false;  // `time` counts seconds from the clip's start
    std::string functionName;
};

struct AnimationClip {
    // Writes the bones it moves; `pose` arrives holding the rest pose.
    using Sampler = std::function<void(float normalizedTime, const Pose& rest, Pose& pose)>;

    std::string name;
    float length = 1.0f;  // seconds for normalised time 0..1
    bool loop = true;
    std::vector<AnimationEvent> events;
    Sampler sample;

    float EventNormalizedTime(const AnimationEvent& e) const;

    // A procedural clip, ready to share between states and controllers.
    static std::shared_ptr<AnimationClip> Make(std::string name, float length, bool loop,
                                               Sampler sample,
                                               std::vector<AnimationEvent> events = {});
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    // A one-shot clip (loop false) that reaches its end cross-fades to this state
    // over `nextTransition` (normalised, of this state's length); with no next
    // state it holds its last pose.
    std::string next;
    float nextTransition = 0.1f;
};

// SetTrigger(trigger) while the layer is in `from` ("" = any state) cross-fades to `to`.
struct AnimatorTransition {
    std::string trigger;
    std::string from;
    std::string to;
    float duration = 0.1f;  // normalised, of the source state's length
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state
    // Bones this layer drives (names from the controller's bone list); empty: all.
    // Later layers override earlier ones on the bones they drive.
    std::vector<std::string> mask;
    std::vector<AnimatorTransition> transitions;

    const AnimatorState* FindState(std::string_view stateName) const;
    int StateIndex(std::string_view stateName) const;  // -1 when absent
};

struct AnimatorController {
    std::string name;
    std::vector<std::string> bones;
    std::vector<AnimatorLayer> layers;

    int BoneIndex(std::string_view bone) const;  // -1 when absent

    // --- registry ---
    static void Register(std::shared_ptr<const AnimatorController> controller);
    // Builds the controller the first time it is asked for.
    static void RegisterFactory(const std::string& name,
                                std::function<std::shared_ptr<AnimatorController>()> factory);
    // nullptr when nothing is registered under `name`.
    static std::shared_ptr<const AnimatorController> Find(const std::string& name);
};

}  // namespace eng
