#pragma once
// The primary pointer (mouse or first touch) and keyboard steering, for game
// code. State is per frame: Down/Up are true during the one frame in which the
// press or release happened. Backends (and tests) feed raw events through
// InputSystem; game code reads the static accessors. Main thread only.
//
// Keyboard play on a laptop: holding Space or Up counts as a held finger at the
// virtual finger's position; Left/Right move that virtual finger sideways at a
// steady rate (kKeyboardFingerSpeed of the screen width per second).

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace eng {

enum class Key { Space, Up, Down, Left, Right, Escape, Enter, F11, A, D, W, S, Other };

namespace Input {
// Went down this frame / went up this frame / is held.
bool GetMouseButtonDown(int button = 0);
bool GetMouseButtonUp(int button = 0);
bool GetMouseButton(int button = 0);
// Screen position in pixels, origin at the bottom left (y up), like the safe area.
Vec2 mousePosition();
// True when the pointer is over a UI element that takes pointer events.
bool IsPointerOverUI();
bool GetKey(Key key);
bool GetKeyDown(Key key);
bool touchSupported();
}  // namespace Input

inline constexpr float kKeyboardFingerSpeed = 0.6f;

// The engine system behind Input. Events received between frames become the
// next frame's state in BeginFrame.
class InputSystem : public EngineSystem {
public:
    // Pixel coordinates with the origin at the top left (as windows report them).
    void PointerDown(Vec2 topLeftPixels);
    void PointerMove(Vec2 topLeftPixels);
    void PointerUp(Vec2 topLeftPixels);
    void KeyDown(Key key);
    void KeyUp(Key key);
    // Set by the UI each frame for the pointer's current position.
    void SetPointerOverUI(bool over) { overUI_ = over; }

    void BeginFrame() override;
    int order() const override { return -100; }

    bool down() const { return down_; }
    bool up() const { return up_; }
    bool held() const { return held_; }
    Vec2 position() const { return position_; }
    bool overUI() const { return overUI_; }
    bool key(Key k) const;
    bool keyDown(Key k) const;

    static InputSystem* Current();

private:
    static constexpr int kKeys = static_cast<int>(Key::Other) + 1;
    // raw event state, between frames
    bool rawHeld_ = false;
    bool rawPressed_ = false;   // a press happened since the last frame
    bool rawReleased_ = false;  // a release happened since the last frame
    Vec2 rawPosition_{0.0f};    // top-left origin
    bool rawKeys_[kKeys] = {};
    bool rawKeyPressed_[kKeys] = {};
    // frame state
    bool down_ = false, up_ = false, held_ = false;
    bool keyboardFinger_ = false;
    Vec2 position_{0.0f};  // bottom-left origin
    Vec2 virtualFinger_{-1.0f};
    bool overUI_ = false;
    bool keys_[kKeys] = {};
    bool keyDown_[kKeys] = {};
};

}  // namespace eng
