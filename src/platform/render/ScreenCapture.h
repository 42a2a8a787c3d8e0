#pragma once
// Screen capture: the last frame the renderer drew, read back from the GPU.
// Works only with the window backend; headless runs have no pixels and get
// nullopt (logged). Main thread only.

#include <optional>

#include "platform/storage/Image.h"

namespace eng {

class ScreenCapture {
  public:
    // RGBA, rows top to bottom, the size of the drawable (high-DPI pixels);
    // nullopt when nothing has been drawn.
    static std::optional<Image> ReadFrame();
};

}  // namespace eng
