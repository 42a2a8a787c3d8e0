// The window backend: an SDL2 window with an OpenGL 3.3 core context, the GL
// renderer, and OS events turned into engine calls (screen size, pause,
// pointer and keys). Without a display SDL's video init fails and
// MakeSdlBackend returns null, so the runtime falls back to headless.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/backend/Backend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/GlRenderer.h"

namespace eng {
namespace {

// Works on keycodes, so letters follow the keyboard layout rather than the physical position. Keys
// without an entry become Key::Other, so input still hears that something was pressed; two such
// keys cannot be told apart.
Key MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_F11:
            return Key::F11;
        case SDLK_a:
            return Key::A;
        case SDLK_d:
            return Key::D;
        case SDLK_w:
            return Key::W;
        case SDLK_s:
            return Key::S;
        case SDLK_r:
            return Key::R;
        case SDLK_i:
            return Key::I;
        default:
            return Key::Other;
    }
}

// Owns the window and GL context, while the engine owns the renderer. MakeSdlBackend has already
// started SDL video before an instance exists; Start then builds window, context and renderer in
// that order, each needing the one before. PumpEvents feeds the InputSystem and the engine, and
// Present shows the frame and paces it when vsync is missing.
class SdlBackend : public Backend {
  public:
    ~SdlBackend() override {
        // The engine (and with it the renderer) is gone by now; the context goes last.
        if (context_) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_) {
            SDL_DestroyWindow(window_);
        }
        // Balances the SDL_InitSubSystem call in MakeSdlBackend.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    const char* name() const override { return "sdl"; }
    bool realtime() const override { return true; }
    bool headless() const override { return false; }

    bool Start(Engine& engine, const BackendOptions& options) override {
        // SDL reads these attributes while creating the window and the context, so they have to be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow(
            options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
            options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            Log::Warn("window: SDL could not open a window: {}", SDL_GetError());
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            Log::Warn("window: no OpenGL 3.3 core context: {}", SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        // epoxy reports major times 10 plus minor, so 3.3 is 33. It asks the current context,
        // which is why the context is made current first.
        if (epoxy_gl_version() < 33) {
            Log::Warn("window: OpenGL {}.{} is below the 3.3 the renderer needs",
                      epoxy_gl_version() / 10, epoxy_gl_version() % 10);
            return false;
        }
        // The swap interval applies to the current context; 0 means it was accepted. The result
        // decides whether Present has to pace frames itself.
        vsync_ = SDL_GL_SetSwapInterval(1) == 0;
        if (!vsync_) {
            Log::Info("window: vsync unavailable ({}); frames are paced by the clock",
                      SDL_GetError());
        }
        // Created only now, with a current context of a checked version.
        auto renderer = std::make_unique<GlRenderer>();
        if (!renderer->ok()) {
            Log::Warn("window: the renderer could not start");
            return false;
        }
        // The engine takes ownership; the pointer kept here serves SaveScreenshot.
        renderer_ = engine.AddSystem(std::move(renderer));
        // Gives the engine the real drawable size, which can differ from the requested one on
        // high-density displays, without waiting for a resize event.
        UpdateScreenSize(engine);
        return true;
    }

    bool PumpEvents(Engine& engine) override {
        SDL_Event e;
        // Drains the whole queue each call, so input does not lag behind by a frame per event. A
        // quit returns at once and leaves later events unread.
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    return false;
                case SDL_WINDOWEVENT:
                    OnWindowEvent(engine, e.window);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    // Touches arrive as finger events; SDL's mouse copies of them are skipped.
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                        Vec2 p = ToPixels(static_cast<float>(e.button.x),
                                          static_cast<float>(e.button.y));
                        Pointer(e.type == SDL_MOUSEBUTTONDOWN ? 0 : 2, p);
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID) {
                        Pointer(1, ToPixels(static_cast<float>(e.motion.x),
                                            static_cast<float>(e.motion.y)));
                    }
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP:
                    OnFinger(engine, e.tfinger);
                    break;
                case SDL_KEYDOWN:
                    // The OS repeats a held key; dropping the repeats gives one KeyDown per press
                    // and stops a held F11 from flipping fullscreen back and forth.
                    if (!e.key.repeat) {
                        if (e.key.keysym.sym == SDLK_F11) {
                            ToggleFullscreen(engine);
                        }
                        // F11 gets here too, so input sees it as well as the window. The input
                        // system is looked up for each event and may be absent, in which case the
                        // key is dropped.
                        if (InputSystem* input = InputSystem::Current()) {
                            input->KeyDown(MapKey(e.key.keysym.sym));
                        }
                    }
                    break;
                case SDL_KEYUP:
                    if (InputSystem* input = InputSystem::Current()) {
                        input->KeyUp(MapKey(e.key.keysym.sym));
                    }
                    break;
                default:
                    break;
            }
        }
        return true;
    }

    void Present(Engine&) override {
        SDL_GL_SwapWindow(window_);
        if (!vsync_) {
            // Without vsync the loop would spin; keep to 60 frames a second.
            auto now = std::chrono::steady_clock::now();
            if (now < nextFrame_) {
                std::this_thread::sleep_until(nextFrame_);
            }
            // Counting from the later of the two times keeps a steady beat without catching up in
            // a burst. With the target at 100 ms and now at 90, it sleeps and the next target is
            // about 116.7; if now is already 130, it does not sleep and the next is about 146.7.
            nextFrame_ = std::max(now, nextFrame_) + std::chrono::microseconds(16667);
        }
    }

    bool SaveScreenshot(Engine&, const std::string& path) override {
        if (!renderer_) {
            return false;
        }
        auto frame = renderer_->ReadFrame();
        // An empty frame short-circuits to false, so nothing is written.
        return frame && frame->SavePng(path);
    }

  private:
    void UpdateScreenSize(Engine& engine) {
        int w = 0, h = 0, ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        SDL_GetWindowSize(window_, &ww, &wh);
        // An empty drawable is not passed on, so the engine keeps its last usable size.
        if (w > 0 && h > 0) {
            engine.SetScreenSize(w, h);
        }
        // Mouse positions come in window points; the engine works in drawable pixels.
        pixelScale_ = Vec2(ww > 0 ? static_cast<float>(w) / ww : 1.0f,
                           wh > 0 ? static_cast<float>(h) / wh : 1.0f);
        drawable_ = Vec2(static_cast<float>(w), static_cast<float>(h));
    }

    Vec2 ToPixels(float x, float y) const { return {x * pixelScale_.x, y * pixelScale_.y}; }

    // 0 down, 1 move, 2 up.
    static void Pointer(int phase, Vec2 p) {
        // Without a current input system the event is dropped, not queued.
        InputSystem* input = InputSystem::Current();
        if (!input) {
            return;
        }
        if (phase == 0) {
            input->PointerDown(p);
        } else if (phase == 1) {
            input->PointerMove(p);
        } else {
            input->PointerUp(p);
        }
    }

    void OnFinger(Engine&, const SDL_TouchFingerEvent& f) {
        // Only the first finger steers; multi-touch is off.
        if (f.type == SDL_FINGERDOWN && !fingerDown_) {
            fingerDown_ = true;
            finger_ = f.fingerId;
        } else if (!fingerDown_ || f.fingerId != finger_) {
            return;
        }
        // SDL gives finger positions as fractions of the window, so they scale by the drawable
        // size and not by pixelScale_: 0.5 on a 1080 pixel width is 540.
        Vec2 p(f.x * drawable_.x, f.y * drawable_.y);
        if (f.type == SDL_FINGERUP) {
            // Frees the pointer for the next finger that goes down; one already resting on the
            // screen does not take over, since its moves carry no down event.
            fingerDown_ = false;
            Pointer(2, p);
        } else {
            Pointer(f.type == SDL_FINGERDOWN ? 0 : 1, p);
        }
    }

    void OnWindowEvent(Engine& engine, const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                engine.SetApplicationPaused(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                engine.SetApplicationPaused(false);
                break;
            // One resize can send both events. The sizes are read from the window and not from the
            // event, so handling both gives the same result.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                UpdateScreenSize(engine);
                break;
            default:
                break;
        }
    }

    void ToggleFullscreen(Engine& engine) {
        // Desktop fullscreen covers the screen at its present resolution instead of switching the
        // display mode. The state is read from the window each time, so no flag here can drift
        // from it.
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            Log::Warn("window: fullscreen toggle refused: {}", SDL_GetError());
        }
        // Runs after a refusal as well; it then just reads the unchanged size again.
        UpdateScreenSize(engine);
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    // Not owned; null until Start has succeeded.
    GlRenderer* renderer_ = nullptr;
    // Drawable pixels per window point, for mouse positions.
    Vec2 pixelScale_{1.0f};
    Vec2 drawable_{0.0f};
    bool vsync_ = false;
    // Starts at the clock's epoch, so the first Present does not wait.
    std::chrono::steady_clock::time_point nextFrame_{};
    bool fingerDown_ = false;
    // Only meaningful while fingerDown_ is true.
    SDL_FingerID finger_ = 0;
};

}  // namespace

// On success SDL video stays initialised and the returned backend's destructor shuts it down; the
// failure path after a successful init has to do that itself.
std::unique_ptr<Backend> MakeSdlBackend() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warn("window: no display for a window ({})", SDL_GetError());
        return nullptr;
    }
    // SDL falls back to its invisible "offscreen" driver when no display answers;
    // a window nobody can see is no window. Asking for it by SDL_VIDEODRIVER still works.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as not asked for.
    if (driver && (!asked || !*asked) &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        Log::Warn("window: no display for a window (only SDL's {} driver answered)", driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Log::Info("window: SDL video driver {}", driver ? driver : "?");
    return std::make_unique<SdlBackend>();
}

}  // namespace eng
