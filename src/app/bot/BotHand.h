#pragma once
// BotHand: the bot's finger and keys. Everything goes through the engine's
// InputSystem entry points that window events and input scripts use, so the
// game cannot tell the bot from a player's hand.
//
// Positions are screen pixels with the origin at the top left, as a window
// reports them. One finger: a tap is a press this frame and a release at the
// same point on the next call of Tick (the next frame); a hold stays down
// until Release. Call Tick once a frame, before the InputSystem's BeginFrame.

#include "platform/core/Math.h"
#include "platform/input/Input.h"

class BotHand {
  public:
    explicit BotHand(eng::InputSystem* input = nullptr) : input_(input) {}
    void SetInput(eng::InputSystem* input) { input_ = input; }

    // Finishes a tap begun on the previous frame. Call first every frame.
    void Tick();

    // A tap at `at`: down now, up on the next Tick. Ignored while the finger
    // is busy (held or mid-tap); returns whether it was made.
    bool Tap(eng::Vec2 at);
    // Puts the finger down at `at` and keeps it there (no-op while down).
    void Hold(eng::Vec2 at);
    // Moves a held finger (no-op when it is up).
    void MoveTo(eng::Vec2 at);
    void Release();
    // A key pressed this frame and released on the next Tick.
    void PressKey(eng::Key key);

    bool held() const { return held_; }
    bool busy() const { return held_ || tapping_ || keyDown_; }
    eng::Vec2 position() const { return at_; }

  private:
    eng::InputSystem* input_;
    bool held_ = false;
    bool tapping_ = false;
    bool keyDown_ = false;
    eng::Key key_ = eng::Key::Other;
    eng::Vec2 at_{0.0f};
};
