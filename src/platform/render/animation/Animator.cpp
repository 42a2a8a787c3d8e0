/*
 * Runs a small state machine per controller layer and turns the result into local bone transforms.
 * Play, CrossFade and triggers only edit a layer's LayerRun; Update then binds bones, applies
 * triggers, advances times, blends and writes the pose, and finally delivers the events collected
 * on the way. Bone data is index-parallel: the controller's bone list, bones_, rest_, out_ and
 * each mask share one index. Times are normalised to the clip length and left unwrapped, while
 * fades are measured in seconds.
 */
#include "platform/render/animation/Animator.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/prefab/ComponentRegistry.h"

namespace eng {

namespace {

// An empty name means the root itself, and a name with a slash is handed to Transform::Find as a
// path. Otherwise direct children are checked before any subtree, so a child "Hand" of the root
// wins over a "Hand" nested under an earlier sibling. Returns null when nothing matches.
Transform* FindBone(Transform& root, const std::string& name) {
    if (name.empty()) {
        return &root;
    }
    if (name.find('/') != std::string::npos) {
        return root.Find(name);
    }
    for (Transform* child : root.children()) {
        if (child->gameObject().name == name) {
            return child;
        }
    }
    for (Transform* child : root.children()) {
        if (Transform* found = FindBone(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

float SampleTime(const AnimationClip& clip, float time) {
    if (!clip.loop) {
        return Mathf::Clamp01(time);
    }
    // Subtracting the floor also wraps negative times: 2.25 gives 0.25 and -0.25 gives 0.75.
    float f = time - std::floor(time);
    return f;
}

}  // namespace

// A copy continues the same playback, but bones_ and bound_ are left at their defaults because the
// other animator's bones belong to its own hierarchy; the first Update binds the copy's. The rest
// pose is copied so that Bind does not take a mid-animation pose as rest. Latched triggers and
// pending events are not carried over.
Animator::Animator(const Animator& other)
    : Component(other),
      controllerName(other.controllerName),
      speed(other.speed),
      useUnscaledTime(other.useUnscaledTime),
      controller_(other.controller_),
      layers_(other.layers_),
      rest_(other.rest_),
      masks_(other.masks_) {}

// Drops all playback, triggers and bindings of the previous controller. Clearing rest_ makes the
// next Bind capture the pose the bones hold at that time. Passing null leaves an animator without
// layers, which Update skips.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    layers_.clear();
    triggers_.clear();
    bones_.clear();
    rest_.clear();
    bound_ = false;
    if (!controller_) {
        return;
    }
    controllerName = controller_->name;
    layers_.resize(controller_->layers.size());
    // A layer without a mask drives every bone; one with a mask starts from none and enables the
    // names it lists, ignoring names the controller has no bone for.
    masks_.assign(controller_->layers.size(), std::vector<bool>(controller_->bones.size(), true));
    for (size_t l = 0; l < controller_->layers.size(); ++l) {
        const auto& mask = controller_->layers[l].mask;
        if (mask.empty()) {
            continue;
        }
        std::fill(masks_[l].begin(), masks_[l].end(), false);
        for (const auto& bone : mask) {
            int i = controller_->BoneIndex(bone);
            if (i >= 0) {
                masks_[l][static_cast<size_t>(i)] = true;
            }
        }
    }
    EnterDefaults();
}

int Animator::layerCount() const {
    return static_cast<int>(layers_.size());
}

void Animator::Awake() {
    // A controller that is already set, by SetController or by copying, takes precedence over the
    // name.
    if (!controller_ && !controllerName.empty()) {
        auto found = AnimatorController::Find(controllerName);
        if (!found) {
            Log::Error("Animator on '{}': no animator controller named '{}'; it stays still",
                       gameObject().name, controllerName);
            return;
        }
        SetController(std::move(found));
    }
}

void Animator::EnterDefaults() {
    for (size_t l = 0; l < layers_.size(); ++l) {
        const AnimatorLayer& layer = controller_->layers[l];
        // Layers that already play are left alone, and a layer without states stays at -1, which
        // Advance and WritePose skip. An unknown default state falls back to the first one.
        if (layers_[l].current >= 0 || layer.states.empty()) {
            continue;
        }
        int index = layer.defaultState.empty() ? 0 : layer.StateIndex(layer.defaultState);
        StartState(layers_[l], index < 0 ? 0 : index, 0.0f);
    }
}

const AnimatorState& Animator::State(int layer, int index) const {
    return controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(index)];
}

// Real duration of one pass, used to turn fade fractions into seconds: a 2 s clip at speed -2
// takes 1 s. A state without a clip counts as 1 s long, and speed 0 uses the plain length to avoid
// dividing by zero.
float Animator::StateSeconds(const AnimatorState& s) const {
    float len = s.clip ? s.clip->length : 1.0f;
    float rate = std::fabs(s.speed);
    return rate > 0.0f ? len / rate : len;
}

// A result of 0 or more guarantees that the layer exists and has the state, so callers index with
// it and StateIndex unchecked. -1 covers a missing controller, layer or state.
int Animator::ResolveLayer(std::string_view stateName, int layer) const {
    if (!controller_) {
        return -1;
    }
    if (layer >= 0) {
        if (layer < layerCount() &&
            controller_->layers[static_cast<size_t>(layer)].StateIndex(stateName) >= 0) {
            return layer;
        }
        return -1;
    }
    for (int l = 0; l < layerCount(); ++l) {
        if (controller_->layers[static_cast<size_t>(l)].StateIndex(stateName) >= 0) {
            return l;
        }
    }
    return -1;
}

void Animator::StartState(LayerRun& run, int index, float normalizedTime) {
    run.current = index;
    run.time = normalizedTime;
    // Lets the next advance fire events placed exactly at the start time. Resetting next and
    // fromSnapshot below also cancels any running fade.
    run.fresh = true;
    run.next = -1;
    run.fromSnapshot = false;
    run.oneShotHandled = false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int l = ResolveLayer(stateName, layer);
    if (l < 0) {
        Log::Warn("Animator on '{}': no state '{}' on layer {}; nothing changes", gameObject().name,
                  stateName, layer);
        return;
    }
    LayerRun& run = layers_[static_cast<size_t>(l)];
    int index = controller_->layers[static_cast<size_t>(l)].StateIndex(stateName);
    bool keep = std::isinf(normalizedTime) && normalizedTime < 0.0f;
    // Keeping applies only outside a transition: playing the current state during a fade cuts the
    // fade and restarts the state at 0. The infinite marker is replaced by 0 below, since it must
    // not reach the stored time.
    if (keep && run.current == index && run.next < 0) {
        return;
    }
    StartState(run, index, keep ? 0.0f : normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionTime, int layer,
                         float normalizedTimeOffset) {
    int l = ResolveLayer(stateName, layer);
    if (l < 0) {
        Log::Warn("Animator on '{}': no state '{}' to cross-fade to on layer {}; nothing changes",
                  gameObject().name, stateName, layer);
        return;
    }
    int index = controller_->layers[static_cast<size_t>(l)].StateIndex(stateName);
    StartFade(l, index, normalizedTransitionTime, normalizedTimeOffset);
}

void Animator::StartFade(int layer, int target, float normalizedDuration, float offset) {
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    // During a fade the target counts as the layer's state: while A fades to B, a request for B is
    // ignored, but one for A starts a fade back.
    int heading = run.next >= 0 ? run.next : run.current;
    if (heading == target) {
        return;
    }
    if (run.current < 0 || normalizedDuration <= 0.0f) {
        StartState(run, target, offset);
        return;
    }
    // A fraction of 0.25 on a 2 s clip at state speed 2 gives 0.25 * 1 = 0.25 s.
    float duration = normalizedDuration * StateSeconds(State(layer, run.current));
    if (run.next >= 0 && !run.shown.empty()) {
        // Interrupted: fade from what the player sees now. Before the first
        // frame nothing was shown: the fade starts from the playing state.
        run.snapshot = run.shown;
        // From here the outgoing side is a frozen pose: Advance no longer moves the current
        // state's time or fires its events, and WritePose blends from the snapshot.
        run.fromSnapshot = true;
    }
    run.next = target;
    run.nextTime = offset;
    run.nextFresh = true;
    run.fadeElapsed = 0.0f;
    run.fadeDuration = duration;
}

void Animator::SetTrigger(std::string_view trigger) {
    // Triggers form a set, so setting one twice before an Update acts once.
    for (const auto& t : triggers_) {
        if (t == trigger) {
            return;
        }
    }
    triggers_.emplace_back(trigger);
}

void Animator::ResetTrigger(std::string_view trigger) {
    std::erase_if(triggers_, [&](const std::string& t) { return t == trigger; });
}

bool Animator::HasState(int layer, std::string_view stateName) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) {
        return false;
    }
    return controller_->layers[static_cast<size_t>(layer)].StateIndex(stateName) >= 0;
}

AnimatorStateInfo Animator::Info(int layer, bool next) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= layerCount()) {
        return info;
    }
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    // The outgoing state stays current until its fade has finished; the incoming one is reported
    // only as next.
    int index = next ? run.next : run.current;
    if (index < 0) {
        return info;
    }
    const AnimatorState& s = State(layer, index);
    info.name = s.name;
    info.normalizedTime = next ? run.nextTime : run.time;
    info.length = s.clip ? s.clip->length : 0.0f;
    info.loop = s.clip && s.clip->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    return Info(layer, false);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    return Info(layer, true);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].next >= 0;
}

void Animator::Rebind() {
    // rest_ keeps its size, so a Bind after the first one looks the bones up again without
    // recording their animated pose as rest.
    bound_ = false;
    Bind();
}

void Animator::Bind() {
    if (bound_ || !controller_) {
        return;
    }
    bound_ = true;
    const auto& names = controller_->bones;
    bones_.assign(names.size(), Ref<Transform>());
    bool keepRest = rest_.size() == names.size();
    if (!keepRest) {
        rest_.assign(names.size(), BonePose{});
    }
    for (size_t i = 0; i < names.size(); ++i) {
        Transform* t = FindBone(transform(), names[i]);
        if (!t) {
            // Only the first missing bone is logged in this animator's lifetime. Each missing one
            // keeps an empty Ref, which WritePose skips, so the indices still line up.
            if (!warnedMissing_) {
                Log::Warn(
                    "Animator on '{}': no bone '{}' under it for controller '{}'; that bone stays "
                    "still",
                    gameObject().name, names[i], controller_->name);
                warnedMissing_ = true;
            }
            continue;
        }
        bones_[i] = t;
        if (!keepRest) {
            rest_[i] = BonePose{t->localPosition(), t->localRotation()};
        }
    }
    out_ = rest_;
}

void Animator::ApplyTriggers() {
    if (triggers_.empty()) {
        return;
    }
    for (int l = 0; l < layerCount(); ++l) {
        const AnimatorLayer& layer = controller_->layers[static_cast<size_t>(l)];
        LayerRun& run = layers_[static_cast<size_t>(l)];
        // The first usable transition in list order wins, at most one per layer. One whose source
        // does not match, whose target is unknown or whose target is already being headed to is
        // passed over, so a later one can still take the trigger.
        for (const AnimatorTransition& tr : layer.transitions) {
            auto taken = std::find(triggers_.begin(), triggers_.end(), tr.trigger);
            if (taken == triggers_.end()) {
                continue;
            }
            int heading = run.next >= 0 ? run.next : run.current;
            bool fromMatches =
                tr.from.empty() || (heading >= 0 && State(l, heading).name == tr.from);
            int target = layer.StateIndex(tr.to);
            if (!fromMatches || target < 0 || target == heading) {
                continue;
            }
            StartFade(l, target, tr.duration, 0.0f);
            break;
        }
    }
    // Cleared only after all layers have looked, so one trigger can start a transition on several
    // layers.
    triggers_.clear();
}

// Moves a state's time by dn clip lengths and queues the events it crosses. The window excludes
// its start and includes its end, so an event on a frame boundary fires once; `fresh` adds the
// start for a state's first step.
void Animator::AdvanceState(const AnimatorState& s, float& time, bool& fresh, float dn) {
    const AnimationClip* clip = s.clip.get();
    float from = time;
    float to = time + dn;
    if (clip && !clip->loop) {
        // One-shots stop at 1: from 0.9 a step of 0.3 ends at 1.0. One started beyond the end, say
        // at 1.5, stays there instead of jumping back.
        to = std::min(to, std::max(from, 1.0f));
    }
    // Backward playback queues no events. A zero step still passes, so a fresh state fires its
    // starting event even when dt is 0.
    if (clip && !clip->events.empty() && to >= from) {
        for (const AnimationEvent& e : clip->events) {
            float et = clip->EventNormalizedTime(e);
            if (!clip->loop) {
                if ((et > from || (fresh && et == from)) && et <= to) {
                    pendingEvents_.push_back(e.functionName);
                }
                continue;
            }
            // Every occurrence et + k inside the window, k a whole number of loops.
            float k = std::ceil(from - et);
            // For an event at 0.25 and a step from 0.9 to 2.3, k is ceil(0.65) = 1, so it fires at
            // 1.25 and 2.25, once for each loop passed.
            for (float t = et + k; t <= to; t += 1.0f) {
                if (t > from || (fresh && t == from)) {
                    pendingEvents_.push_back(e.functionName);
                }
            }
        }
    }
    time = to;
    fresh = false;
}

void Animator::Advance(int layer, float dt) {
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    if (run.current < 0) {
        return;
    }
    const AnimatorState& cur = State(layer, run.current);
    float rate = speed * cur.speed;
    // The lower bound keeps the division below finite for a zero-length clip; a state without a
    // clip runs as if it were 1 s long.
    float len = cur.clip ? std::max(cur.clip->length, 1e-4f) : 1.0f;
    if (!run.fromSnapshot) {
        AdvanceState(cur, run.time, run.fresh, dt * rate / len);
    }
    if (run.next >= 0) {
        const AnimatorState& nxt = State(layer, run.next);
        float nlen = nxt.clip ? std::max(nxt.clip->length, 1e-4f) : 1.0f;
        AdvanceState(nxt, run.nextTime, run.nextFresh, dt * speed * nxt.speed / nlen);
        // The fade follows the animator's speed but not the states' own: speed 0 pauses it, and a
        // negative speed still carries it forward.
        run.fadeElapsed += dt * std::fabs(speed);
        if (run.fadeElapsed >= run.fadeDuration) {
            run.current = run.next;
            run.time = run.nextTime;
            // The incoming state has already had its first step above, so a fresh flag here would
            // queue an event at its present time twice.
            run.fresh = false;
            run.next = -1;
            run.fromSnapshot = false;
            run.oneShotHandled = false;
        }
        // A one-shot's follow-up state is therefore not considered while a fade runs, nor in the
        // Update that ends it.
        return;
    }
    const AnimatorState& now = State(layer, run.current);
    bool oneShotDone = now.clip && !now.clip->loop && run.time >= 1.0f;
    // The time stays at the end once reached, so this flag limits the follow-up to one attempt per
    // run of the state, even if its name is unknown.
    if (oneShotDone && !run.oneShotHandled && !now.next.empty()) {
        run.oneShotHandled = true;
        int target = controller_->layers[static_cast<size_t>(layer)].StateIndex(now.next);
        if (target >= 0) {
            StartFade(layer, target, now.nextTransition, 0.0f);
        }
    }
}

void Animator::Sample(const AnimatorState& s, float time, Pose& out) const {
    // Starting from rest gives a state without a clip the rest pose, and bones the sampler does
    // not write keep theirs.
    out = rest_;
    if (s.clip && s.clip->sample) {
        s.clip->sample(SampleTime(*s.clip, time), rest_, out);
    }
}

// Layers are applied in order, each replacing the bones in its mask outright, so a later layer
// without a mask hides all earlier ones. Needs rest_ sized by Bind.
void Animator::WritePose() {
    out_ = rest_;
    for (int l = 0; l < layerCount(); ++l) {
        LayerRun& run = layers_[static_cast<size_t>(l)];
        if (run.current < 0) {
            continue;
        }
        if (run.fromSnapshot) {
            // Copied because the blend below overwrites run.a in place, and the snapshot must stay
            // intact for the fade's later frames.
            run.a = run.snapshot;
        } else {
            Sample(State(l, run.current), run.time, run.a);
        }
        if (run.next >= 0) {
            Sample(State(l, run.next), run.nextTime, run.b);
            // 0.1 s into a 0.25 s fade gives a weight of 0.4 for the incoming state.
            float w =
                run.fadeDuration > 0.0f ? Mathf::Clamp01(run.fadeElapsed / run.fadeDuration) : 1.0f;
            for (size_t i = 0; i < run.a.size(); ++i) {
                run.a[i].position = glm::mix(run.a[i].position, run.b[i].position, w);
                run.a[i].rotation = Slerp(run.a[i].rotation, run.b[i].rotation, w);
            }
        }
        // Saved before masking as the layer's own full pose, which StartFade takes as its snapshot
        // if the fade is interrupted.
        run.shown = run.a;
        const auto& mask = masks_[static_cast<size_t>(l)];
        for (size_t i = 0; i < out_.size(); ++i) {
            if (mask[i]) {
                out_[i] = run.a[i];
            }
        }
    }
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (Transform* t = bones_[i].get()) {
            t->SetLocalPositionAndRotation(out_[i].position, out_[i].rotation);
        }
    }
}

void Animator::Dispatch() {
    if (pendingEvents_.empty()) {
        return;
    }
    std::vector<std::string> events;
    // Taking the list out first means callbacks cannot disturb the loop over it, and nothing is
    // delivered twice.
    events.swap(pendingEvents_);
    std::vector<Component*> receivers;
    // Receivers are gathered before any callback runs, so a callback that changes the component
    // list does not affect this iteration; a component added meanwhile misses this batch.
    for (const auto& c : gameObject().components()) {
        if (dynamic_cast<AnimationEventReceiver*>(c.get())) {
            receivers.push_back(c.get());
        }
    }
    for (const std::string& name : events) {
        // The state is checked again for each event, so a receiver disabled by an earlier callback
        // gets no more of them.
        for (Component* c : receivers) {
            // Destruction is deferred to the end of the frame, so `c` is alive.
            if (!c->engineState().destroyed && c->isActiveAndEnabled()) {
                dynamic_cast<AnimationEventReceiver*>(c)->OnAnimationEvent(name);
            }
        }
    }
}

void Animator::Update() {
    if (!controller_) {
        return;
    }
    // Binding comes first because sampling and writing need rest_ and bones_. Triggers precede the
    // advance, so a state they start already moves in this frame.
    Bind();
    float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    ApplyTriggers();
    for (int l = 0; l < layerCount(); ++l) {
        Advance(l, dt);
    }
    WritePose();
    Dispatch();
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::Animator, controllerName, speed, useUnscaledTime)
