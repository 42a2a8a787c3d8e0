/*
 * Resolves states, bones and controllers by name. State and bone lookups are linear scans, while
 * controllers sit in two maps shared by the whole process: finished ones and factories. Find tries
 * the finished map first, then runs a matching factory and stores its result, so later lookups
 * share the same object.
 */
#include "platform/render/animation/AnimatorController.h"

#include <unordered_map>

namespace eng {

namespace {

struct Registry {
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> built;
    std::unordered_map<std::string, std::function<std::shared_ptr<AnimatorController>()>> factories;
};

// Factories register during static initialisation, from any library.
Registry& registry() {
    // Built on the first call, so a registration made during another file's static initialisation
    // finds the maps ready, whatever the initialisation order.
    static Registry r;
    return r;
}

}  // namespace

float AnimationClip::EventNormalizedTime(const AnimationEvent& e) const {
    if (!e.inSeconds) {
        return e.time;
    }
    // An event at 0.5 s in a 2 s clip gives 0.25. A zero or negative length gives 0 instead of
    // dividing, and the result is not clamped: 3 s in that clip gives 1.5.
    return length > 0.0f ? e.time / length : 0.0f;
}

std::shared_ptr<AnimationClip> AnimationClip::Make(std::string name, float length, bool loop,
                                                   Sampler sample,
                                                   std::vector<AnimationEvent> events) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = loop;
    c->sample = std::move(sample);
    c->events = std::move(events);
    return c;
}

const AnimatorState* AnimatorLayer::FindState(std::string_view stateName) const {
    int i = StateIndex(stateName);
    // Points into the `states` vector, so it is valid only until that vector is changed.
    return i < 0 ? nullptr : &states[static_cast<size_t>(i)];
}

// The first match wins when two states share a name.
int AnimatorLayer::StateIndex(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::BoneIndex(std::string_view bone) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i] == bone) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void AnimatorController::Register(std::shared_ptr<const AnimatorController> controller) {
    if (!controller) {
        return;
    }
    // std::move is only a cast here: the pointer is emptied inside the assignment, after
    // `controller->name` has chosen the slot. Registering a name again replaces the entry, while
    // holders of the earlier controller keep it alive.
    registry().built[controller->name] = std::move(controller);
}

void AnimatorController::RegisterFactory(
    const std::string& name, std::function<std::shared_ptr<AnimatorController>()> factory) {
    // Replacing a factory has no effect on a controller already built under that name, because
    // Find looks at `built` first.
    registry().factories[name] = std::move(factory);
}

std::shared_ptr<const AnimatorController> AnimatorController::Find(const std::string& name) {
    Registry& r = registry();
    if (auto it = r.built.find(name); it != r.built.end()) {
        return it->second;
    }
    auto f = r.factories.find(name);
    if (f == r.factories.end() || !f->second) {
        return nullptr;
    }
    std::shared_ptr<AnimatorController> made = f->second();
    // A null result is not cached, so the next lookup runs the factory again.
    if (!made) {
        return nullptr;
    }
    // The lookup name overrides the one the factory set, so the map key and the controller's name
    // agree.
    made->name = name;
    r.built[name] = made;
    return made;
}

}  // namespace eng
