/*
 * Copies the current input system's pointer state into a sample and passes the over-UI flag back;
 * without a system, reads give defaults and writes do nothing.
 */
#include "platform/ui/InputBridge.h"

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
