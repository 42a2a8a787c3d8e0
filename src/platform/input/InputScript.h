#pragma once
// InputScript: a timed list of pointer and key events, replayed through the
// InputSystem exactly as a window's events are, so Down/Up frames, the
// one-pointer rule and "over UI" behave as for a player. `siegerun --input
// FILE` plays one from the first frame on either backend; tests hand one to
// InputSystem::Play.
//
// Format: JSON lines, one event per line; empty lines and lines starting with
// '#' are skipped.
//   {"t": 1.25, "down": [270, 800]}          pointer down at pixel (270, 800)
//   {"t": 1.5, "move": [300, 800]}           pointer moves
//   {"t": 2.0, "up": [300, 800]}             pointer up
//   {"t": 2.5, "down": {"at": [0.5, 0.9]}}   normalised position
//   {"t": 3.0, "key": "Space", "state": "down"}   a key, "down" or "up"
//   {"frame": 90, "down": [270, 800]}        by frame instead of time
// Each line gives its moment, "t" (seconds of unscaled game time since the
// start, at least 0) or "frame" (the frame number, Time::frameCount, from 1),
// and one action: "down", "move", "up" or "key".
// Positions are pixels of the screen with the origin at the top left, as a
// window reports them, or with {"at": [x, y]} fractions of the screen width
// and height from the top left (0..1). Pointer events may name a finger with
// "id" (an integer, default 0). Keys: Space, Up, Down, Left, Right, Escape,
// Enter, F11, A, D, W, S, R, I.
//
// An event is delivered at the start of the first frame whose unscaled time
// has reached t (or whose number has reached frame), before the InputSystem
// turns its events into that frame's state; lines are delivered in file
// order, so a line whose moment is earlier than the line before it goes right
// after that one. A press and a release delivered in one frame still give a
// Down frame and then an Up frame, as real events do.
//
// A bad line (not a JSON object, no moment or two, no action or two, a bad
// position, an unknown key or state) is logged with its line number and
// skipped; the rest of the script still plays.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace eng {

class InputScript {
  public:
    enum class Action { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    struct Event {
        int line = 0;          // in the script text, from 1
        bool byFrame = false;  // `frame` decides, else `time`
        double time = 0.0;
        int64_t frame = 0;
        Action action = Action::PointerMove;
        Vec2 position{0.0f};      // pixels (top left), or fractions when `normalised`
        bool normalised = false;  // given with "at"
        int64_t pointerId = 0;
        Key key = Key::Other;
    };

    // Parses script text; bad lines are logged, naming `source` and the line, and skipped.
    static InputScript Parse(std::string_view text, std::string_view source = "input script");
    // Reads and parses a file; nullopt (with a reason in *error) when it cannot be read.
    static std::optional<InputScript> Load(const std::string& path, std::string* error = nullptr);

    const std::vector<Event>& events() const { return events_; }
    int skippedLines() const { return skipped_; }
    // Events delivered so far.
    size_t delivered() const { return next_; }
    bool finished() const { return next_ >= events_.size(); }
    void Rewind() { next_ = 0; }

    // Hands `input` every event due at `unscaledTime` in frame `frame`, in
    // order; `screen` (pixels) scales normalised positions. Returns how many.
    size_t Deliver(InputSystem& input, double unscaledTime, int64_t frame, Vec2 screen);

  private:
    std::vector<Event> events_;
    int skipped_ = 0;
    size_t next_ = 0;
};

}  // namespace eng
