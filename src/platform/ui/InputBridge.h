#pragma once
// The UI's view of the primary pointer, read from InputSystem::Current().
// Kept in one file so the UI builds and runs (seeing no pointer) while no
// input system is linked.

#include "platform/core/Math.h"

namespace eng::detail {

struct PointerSample {
    bool present = false;  // false: no input system this frame
    bool down = false, up = false, held = false;
    Vec2 position{0.0f};  // pixels, origin bottom left
};

PointerSample ReadPointer();
void WritePointerOverUI(bool over);

}  // namespace eng::detail
