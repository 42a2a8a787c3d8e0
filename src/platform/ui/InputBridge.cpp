#include "platform/ui/InputBridge.h"

#if __has_include("../input/InputSystem.cpp") || __has_include("../input/Input.cpp")
#include "platform/input/Input.h"

namespace eng::detail {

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

}  // namespace eng::detail

#else
#include "platform/core/Log.h"

namespace eng::detail {

// No input system in this build: the UI sees no pointer. Weak, so a test
// double can stand in.
__attribute__((weak)) PointerSample ReadPointer() {
    static bool warned = false;
    if (!warned) {
        Log::Warn("UI: no input system is linked; pointer events are off");
        warned = true;
    }
    return {};
}

__attribute__((weak)) void WritePointerOverUI(bool) {}

}  // namespace eng::detail
#endif
