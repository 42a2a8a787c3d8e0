/*
 * Turns raw pointer and key events into one settled state per frame. The event methods only record
 * raw state and queue pointer edges. BeginFrame first lets a script deliver its events, then
 * latches the keys, moves the virtual finger, takes one edge and decides which finger holds. The
 * functions in Input read that result from the current engine's system and answer false or zero
 * when there is none.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/SystemRegistry.h"
#include "platform/input/InputScript.h"

namespace eng {

InputSystem* InputSystem::Current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetSystem<InputSystem>() : nullptr;
}

Vec2 InputSystem::ToBottomLeft(Vec2 topLeft) const {
    Engine* engine = Engine::TryCurrent();
    float height = engine ? static_cast<float>(engine->screenHeight()) : 0.0f;
    return Vec2(topLeft.x, height - topLeft.y);
}

void InputSystem::QueueEdge(bool press, Vec2 topLeftPixels) {
    // Edges alternate, so the newest queued one is always the opposite of this
    // one: dropping both keeps the queue consistent with the pointer's state.
    if (pending_.size() >= kMaxPendingEdges) {
        // Say the queue is full, its newest edge is a release, and a press arrives. Dropping both
        // leaves seven edges ending in a press, which matches the pointer now being held.
        pending_.pop_back();
        return;
    }
    pending_.push_back(Edge{press, topLeftPixels});
}

void InputSystem::PointerDown(Vec2 topLeftPixels, int64_t pointerId) {
    if (rawHeld_) {
        return;  // multi-touch off: a second pointer is ignored
    }
    rawHeld_ = true;
    rawPointer_ = pointerId;
    rawPosition_ = topLeftPixels;
    QueueEdge(true, topLeftPixels);
}

void InputSystem::PointerMove(Vec2 topLeftPixels, int64_t pointerId) {
    // With nothing held, any pointer may move the position, as a hovering mouse does; during a
    // hold only the followed one may.
    if (rawHeld_ && pointerId != rawPointer_) {
        return;
    }
    rawPosition_ = topLeftPixels;
}

void InputSystem::PointerUp(Vec2 topLeftPixels, int64_t pointerId) {
    if (!rawHeld_ || pointerId != rawPointer_) {
        return;
    }
    rawHeld_ = false;
    rawPosition_ = topLeftPixels;
    QueueEdge(false, topLeftPixels);
}

void InputSystem::KeyDown(Key key) {
    int i = Index(key);
    if (i < 0 || i >= kKeys || rawKeys_[i]) {
        return;  // unknown, or a repeat of a held key
    }
    rawKeys_[i] = true;
    rawKeyPressed_[i] = true;
}

void InputSystem::KeyUp(Key key) {
    int i = Index(key);
    if (i >= 0 && i < kKeys) {
        // rawKeyPressed_ stays set, so a tap shorter than a frame still reaches BeginFrame.
        rawKeys_[i] = false;
    }
}

bool InputSystem::key(Key k) const {
    int i = Index(k);
    return i >= 0 && i < kKeys && keys_[i];
}

bool InputSystem::keyDown(Key k) const {
    int i = Index(k);
    return i >= 0 && i < kKeys && keyDown_[i];
}

void InputSystem::UpdateVirtualFinger(float width, float height) {
    // A negative x means the finger has not been placed yet; the clamp below keeps a placed one
    // from looking like that again.
    if (virtualFinger_.x < 0.0f) {
        virtualFinger_ = Vec2(width * 0.5f, height * 0.5f);
    }
    Engine* engine = Engine::TryCurrent();
    float dt = engine ? engine->unscaledDeltaTime() : 0.0f;
    float direction = (key(Key::Right) ? 1.0f : 0.0f) - (key(Key::Left) ? 1.0f : 0.0f);
    // On a screen 1000 pixels wide, a frame of 0.1 seconds moves the finger 60 pixels. Left and
    // Right held together cancel out.
    virtualFinger_.x += direction * kKeyboardFingerSpeed * width * dt;
    virtualFinger_.x = std::clamp(virtualFinger_.x, 0.0f, width);
    virtualFinger_.y = height * 0.5f;
}

void InputSystem::Play(InputScript script) {
    // The shared_ptr captures its deleter here, where InputScript is a complete type, so the
    // header needs only a forward declaration.
    script_ = std::make_shared<InputScript>(std::move(script));
    scriptDone_ = false;
}

void InputSystem::BeginFrame() {
    Engine* engine = Engine::TryCurrent();
    float width = engine ? static_cast<float>(engine->screenWidth()) : 0.0f;
    float height = engine ? static_cast<float>(engine->screenHeight()) : 0.0f;

    if (script_ && engine && !scriptDone_) {
        // Delivery comes before any raw state is read, so events due now show in this same frame.
        script_->Deliver(*this, engine->unscaledTime(), engine->frameCount(), Vec2(width, height));
        if (script_->finished()) {
            scriptDone_ = true;
            Log::Info("input script: all {} events delivered by frame {}", script_->events().size(),
                      engine->frameCount());
        }
    }

    // A key pressed and released between frames is still held for one frame.
    for (int i = 0; i < kKeys; ++i) {
        keyDown_[i] = rawKeyPressed_[i];
        keys_[i] = rawKeys_[i] || rawKeyPressed_[i];
        rawKeyPressed_[i] = false;
    }
    // Must follow the key loop, because it steers by this frame's keys_.
    UpdateVirtualFinger(width, height);

    // One pointer edge per frame, so a quick tap still shows its Down and its Up.
    Vec2 pointerPosition = rawPosition_;
    if (!pending_.empty()) {
        Edge edge = pending_.front();
        pending_.erase(pending_.begin());
        pointerHeld_ = edge.press;
        if (!pending_.empty()) {
            // With more edges waiting, rawPosition_ already belongs to a later event, so the
            // edge's own position is shown. After the last edge the newest raw position is the
            // right one.
            pointerPosition = edge.position;
        }
    }

    bool keyboardHeld = keys_[Index(Key::Space)] || keys_[Index(Key::Up)];
    Source previous = source_;
    // A hold ends only when its own finger lifts; the other finger has no say in it.
    if ((source_ == Source::Pointer && !pointerHeld_) ||
        (source_ == Source::Keyboard && !keyboardHeld)) {
        source_ = Source::None;
    }
    // If the pointer lifts while Space is down, this frame reports Up with no source, and the next
    // reports Down for the keyboard.
    bool ended = previous != Source::None && source_ == Source::None;
    // A new hold never starts in the frame another one ended: Up and Down stay apart.
    if (!ended && source_ == Source::None) {
        if (pointerHeld_) {
            source_ = Source::Pointer;
        } else if (keyboardHeld) {
            source_ = Source::Keyboard;
        }
    }

    held_ = source_ != Source::None;
    down_ = held_ && previous == Source::None;
    up_ = ended;
    // In the Up frame source_ is already None, so the previous source tells whose position to
    // report.
    keyboardFinger_ = source_ == Source::Keyboard || (ended && previous == Source::Keyboard);
    position_ = keyboardFinger_ ? virtualFinger_ : ToBottomLeft(pointerPosition);
}

namespace Input {

bool GetMouseButtonDown(int button) {
    InputSystem* input = InputSystem::Current();
    // Only button 0 exists here; other numbers read as not pressed.
    return button == 0 && input && input->down();
}

bool GetMouseButtonUp(int button) {
    InputSystem* input = InputSystem::Current();
    return button == 0 && input && input->up();
}

bool GetMouseButton(int button) {
    InputSystem* input = InputSystem::Current();
    return button == 0 && input && input->held();
}

Vec2 mousePosition() {
    InputSystem* input = InputSystem::Current();
    return input ? input->position() : Vec2(0.0f);
}

bool IsPointerOverUI() {
    InputSystem* input = InputSystem::Current();
    return input && input->overUI();
}

bool GetKey(Key key) {
    InputSystem* input = InputSystem::Current();
    return input && input->key(key);
}

bool GetKeyDown(Key key) {
    InputSystem* input = InputSystem::Current();
    return input && input->keyDown(key);
}

bool touchSupported() {
    InputSystem* input = InputSystem::Current();
    return input && input->touchSupported();
}

}  // namespace Input

// The factory ignores its flags, so headless engines get input too.
ENG_REGISTER_SYSTEM("input", [](Engine&, const SystemFlags&) -> std::unique_ptr<EngineSystem> {
    return std::make_unique<InputSystem>();
})

}  // namespace eng
