#include "platform/backend/Backend.h"

namespace eng {

// Replaced by the SDL window backend.
std::unique_ptr<Backend> MakeSdlBackend() { return nullptr; }

}  // namespace eng
