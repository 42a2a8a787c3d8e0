#pragma once
// The primary pointer (mouse or first touch) and keyboard steering, for game
// code. State is per frame: Down/Up are true during the one frame in which the
// press or release happened. Backends (and tests) feed raw events through
// InputSystem; game code reads the static accessors. Main thread only.
//
// Keyboard play on a laptop: holding Space or Up counts as a held finger at the
// virtual finger's position; Left/Right move that virtual finger sideways at a
// steady rate (kKeyboardFingerSpeed of the screen width per second, unscaled
// time), clamped to the screen. The virtual finger starts at the screen centre.
// Whichever finger (pointer or keyboard) starts a hold keeps it until it lifts;
// the other then takes over with its own Down frame if it is still held.
//
// Multi-touch is off: only the first pointer that goes down is followed until
// it goes up; other pointers are ignored. A press and a release that both
// arrive between two frames still give one frame with Down then one with Up.
//
// A scripted run (InputScript, `--input FILE`) feeds the same entry points at
// the start of each frame, so it plays exactly as a player's hands would.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace eng {

class InputScript;

enum class Key { Space, Up, Down, Left, Right, Escape, Enter, F11, A, D, W, S, R, I, Other };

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
    // `pointerId` tells touches apart (the mouse is 0); only the first pointer
    // down is followed. Key repeats (a KeyDown for a held key) are ignored.
    void PointerDown(Vec2 topLeftPixels, int64_t pointerId = 0);
    void PointerMove(Vec2 topLeftPixels, int64_t pointerId = 0);
    void PointerUp(Vec2 topLeftPixels, int64_t pointerId = 0);
    void KeyDown(Key key);
    void KeyUp(Key key);
    // Set by the UI each frame for the pointer's current position.
    void SetPointerOverUI(bool over) { overUI_ = over; }
    // Replays `script` from the next frame on (replacing one that is playing);
    // its events are delivered at the start of each BeginFrame.
    void Play(InputScript script);
    // The script being played, or null.
    const InputScript* script() const { return script_.get(); }
    // Set by the backend when the device has a touch screen.
    void SetTouchSupported(bool supported) { touchSupported_ = supported; }
    bool touchSupported() const { return touchSupported_; }

    void BeginFrame() override;
    int order() const override { return -100; }

    bool down() const { return down_; }
    bool up() const { return up_; }
    bool held() const { return held_; }
    Vec2 position() const { return position_; }
    bool overUI() const { return overUI_; }
    bool key(Key k) const;
    bool keyDown(Key k) const;
    // The keyboard finger's position (bottom-left origin), also while it is not held.
    Vec2 virtualFinger() const { return virtualFinger_; }
    // True while the frame's finger is the keyboard's rather than the pointer.
    bool keyboardFinger() const { return keyboardFinger_; }

    // The current engine's input system; nullptr when it has none.
    static InputSystem* Current();

  private:
    static constexpr int kKeys = static_cast<int>(Key::Other) + 1;
    // Edges queued beyond this cancel in pairs, so a flood of taps cannot grow it.
    static constexpr size_t kMaxPendingEdges = 8;
    struct Edge {
        bool press;
        Vec2 position;  // top-left origin
    };
    static int Index(Key k) { return static_cast<int>(k); }
    Vec2 ToBottomLeft(Vec2 topLeft) const;
    void QueueEdge(bool press, Vec2 topLeftPixels);
    void UpdateVirtualFinger(float width, float height);

    // raw event state, between frames
    bool rawHeld_ = false;       // the followed pointer is down (after every queued edge)
    int64_t rawPointer_ = 0;     // which pointer is followed while rawHeld_
    std::vector<Edge> pending_;  // edges not yet shown, one per frame, oldest first
    Vec2 rawPosition_{0.0f};     // top-left origin
    bool rawKeys_[kKeys] = {};
    bool rawKeyPressed_[kKeys] = {};
    // frame state
    enum class Source { None, Pointer, Keyboard };
    Source source_ = Source::None;  // which finger holds; the first one keeps it until released
    bool down_ = false, up_ = false, held_ = false;
    bool keyboardFinger_ = false;
    Vec2 position_{0.0f};  // bottom-left origin
    Vec2 virtualFinger_{-1.0f};
    bool overUI_ = false;
    bool keys_[kKeys] = {};
    bool keyDown_[kKeys] = {};
    bool pointerHeld_ = false;  // the real pointer's part of held_
    bool touchSupported_ = false;
    std::shared_ptr<InputScript> script_;
    bool scriptDone_ = false;  // its end was logged
};

}  // namespace eng
