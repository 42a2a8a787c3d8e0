// A pointer-only stand-in for the input system, used while the real one is
// not in the build (it switches itself off once it is).
#if !__has_include("../../../src/platform/input/InputSystem.cpp") && \
                   !__has_include("../../../src/platform/input/Input.cpp")

#include "platform/input/Input.h"
#include "platform/ui/InputBridge.h"

namespace eng {

// Raw positions stay as they arrive, with y counted from the top edge; BeginFrame turns them over.
void InputSystem::PointerDown(Vec2 p) {
    rawHeld_ = true;
    rawPressed_ = true;
    rawPosition_ = p;
}
void InputSystem::PointerMove(Vec2 p) {
    rawPosition_ = p;
}
void InputSystem::PointerUp(Vec2 p) {
    rawHeld_ = false;
    rawReleased_ = true;
    rawPosition_ = p;
}
void InputSystem::KeyDown(Key) {}
void InputSystem::KeyUp(Key) {}
bool InputSystem::key(Key) const {
    return false;
}
bool InputSystem::keyDown(Key) const {
    return false;
}

// Publishes what the pointer events left since the last call. A press or release stays latched
// until it is copied here and is then cleared, so it shows for one frame. A tap that starts and
// ends between two calls gives down and up together, with held false.
void InputSystem::BeginFrame() {
    down_ = rawPressed_;
    up_ = rawReleased_;
    held_ = rawHeld_;
    rawPressed_ = rawReleased_ = false;
    // The published y counts from the bottom edge: on a screen 960 high, a raw y of 100 becomes
    // 860.
    float h = static_cast<float>(Engine::Current().screenHeight());
    position_ = Vec2(rawPosition_.x, h - rawPosition_.y);
}

InputSystem* InputSystem::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetSystem<InputSystem>() : nullptr;
}

namespace detail {

// Without an engine or an input system, present is never set here and the sample goes back as
// constructed.
PointerSample ReadPointer() {
    PointerSample s;
    if (InputSystem* in = InputSystem::Current()) {
        s.present = true;
        s.down = in->down();
        s.up = in->up();
        s.held = in->held();
        s.position = in->position();
    }
    return s;
}

void WritePointerOverUI(bool over) {
    if (InputSystem* in = InputSystem::Current()) {
        in->SetPointerOverUI(over);
    }
}

}  // namespace detail
}  // namespace eng

#endif
