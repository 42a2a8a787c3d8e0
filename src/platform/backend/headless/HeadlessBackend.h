#pragma once
// The backend without a window: no drawing (the UI builds no meshes either),
// silent audio, input only from scripts (InputScript) or tests. Frames run as
// fast as the caller steps them.

#include "platform/backend/Backend.h"

namespace eng {

class HeadlessBackend : public Backend {
  public:
    const char* name() const override { return "headless"; }
    bool Start(Engine& engine, const BackendOptions& options) override;
    bool PumpEvents(Engine& engine) override;
    bool realtime() const override { return false; }
    bool headless() const override { return true; }
};

}  // namespace eng
