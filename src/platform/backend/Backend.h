#pragma once
// A backend connects the engine to a machine: it feeds input, draws, plays
// sound and paces frames. `headless` has no window (tests, bots, servers);
// `sdl` opens a real window with OpenGL and audio. Either one plays a scripted
// run (`--input`, see InputScript.h): the script feeds the InputSystem
// through the same calls as the window's events, at the start of each frame.

#include <memory>
#include <string>

namespace eng {

class Engine;

struct BackendOptions {
    int width = 540;
    int height = 960;
    std::string title = "Siegerun";
};

class Backend {
  public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // Sets up the device and installs the backend's own systems; false when it cannot run here.
    virtual bool Start(Engine& engine, const BackendOptions& options) = 0;
    // Handles pending OS events; false once the user asked to quit.
    virtual bool PumpEvents(Engine& engine) = 0;
    // Shows the frame that was just drawn.
    virtual void Present(Engine& /*engine*/) {}
    // True when frames should follow the wall clock (a window); false runs flat out.
    virtual bool realtime() const = 0;
    // Writes the last drawn frame as PNG; false when there is nothing to capture.
    virtual bool SaveScreenshot(Engine& /*engine*/, const std::string& /*path*/) { return false; }
    virtual bool headless() const = 0;
};

std::unique_ptr<Backend> MakeHeadlessBackend();
// nullptr when this build or machine has no window backend.
std::unique_ptr<Backend> MakeSdlBackend();

}  // namespace eng
