/*
 * Turns a text of JSON lines into a list of timed input events and replays them into the
 * InputSystem. Parse splits the text and hands each line to Read, which either fills an Event or
 * names the problem; rejected lines are counted and the rest is kept in file order. Load does the
 * same for a file's contents. Deliver then walks the list with the cursor next_, which stays put
 * between calls, so each call picks up where the previous one stopped.
 */
#include "platform/input/InputScript.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace eng {

namespace {

struct KeyName {
    const char* name;
    Key key;
};

// Names match exactly, case included: "space" is unknown. The error text in Read repeats this list
// by hand, so a new key has to be added there too.
constexpr KeyName kKeys[] = {
    {"Space", Key::Space}, {"Up", Key::Up},         {"Down", Key::Down},   {"Left", Key::Left},
    {"Right", Key::Right}, {"Escape", Key::Escape}, {"Enter", Key::Enter}, {"F11", Key::F11},
    {"A", Key::A},         {"D", Key::D},           {"W", Key::W},         {"S", Key::S},
    {"R", Key::R},         {"I", Key::I},
};

// Fills `e` from one parsed line; an empty string, or what is wrong with it.
std::string Read(const nlohmann::json& j, InputScript::Event& e) {
    if (!j.is_object()) {
        return "not a JSON object";
    }
    bool hasTime = j.contains("t"), hasFrame = j.contains("frame");
    // Equal flags mean both moments or neither, and the two cases get different messages.
    if (hasTime == hasFrame) {
        return hasTime ? "gives both \"t\" and \"frame\"; give one"
                       : "has no moment; give \"t\" (seconds) or \"frame\"";
    }
    if (hasTime) {
        const auto& t = j["t"];
        if (!t.is_number() || !(t.get<double>() >= 0.0)) {
            return "\"t\" must be a number of seconds, at least 0";
        }
        e.time = t.get<double>();
    } else {
        const auto& f = j["frame"];
        // A float such as 90.0 is rejected here, while "t" takes whole numbers and fractions
        // alike.
        if (!f.is_number_integer() || f.get<int64_t>() < 1) {
            return "\"frame\" must be a whole frame number, from 1";
        }
        e.byFrame = true;
        e.frame = f.get<int64_t>();
    }
    static constexpr const char* kPointer[] = {"down", "move", "up"};
    // Counts the actions instead of stopping at the first, so a line with both "down" and "key"
    // gives 2 and is refused rather than half played.
    int actions = j.contains("key") ? 1 : 0;
    for (const char* name : kPointer) {
        actions += j.contains(name) ? 1 : 0;
    }
    if (actions != 1) {
        return actions == 0 ? "has no action; give \"down\", \"move\", \"up\" or \"key\""
                            : "gives more than one action; one per line";
    }
    if (j.contains("key")) {
        const auto& k = j["key"];
        const KeyName* found = nullptr;
        for (const KeyName& kn : kKeys) {
            // The is_string test has to come first, because get<std::string> throws on a number or
            // an object.
            if (k.is_string() && k.get<std::string>() == kn.name) {
                found = &kn;
            }
        }
        if (!found) {
            return "unknown \"key\" " + JsonPreview(k, 40) +
                   " (Space, Up, Down, Left, Right, Escape, Enter, F11, A, D, W, S, R, I)";
        }
        e.key = found->key;
        // A missing "state" becomes JSON null, which equals neither string and so ends in the
        // error below.
        const auto state = j.value("state", nlohmann::json());
        if (state == "down") {
            e.action = InputScript::Action::KeyDown;
        } else if (state == "up") {
            e.action = InputScript::Action::KeyUp;
        } else {
            return "\"state\" of a key must be \"down\" or \"up\"";
        }
        // Key lines leave here, so an "id" on them is neither checked nor used.
        return {};
    }
    // The index picks both the name in kPointer and the Action, so the first three enumerators
    // must stay in the order down, move, up. The count above ensures that exactly one name
    // matches.
    for (int i = 0; i < 3; ++i) {
        if (!j.contains(kPointer[i])) {
            continue;
        }
        e.action = static_cast<InputScript::Action>(i);
        nlohmann::json p = j[kPointer[i]];
        // Only an object holding "at" and nothing else is unwrapped. With an extra member it stays
        // an object and fails the array test below.
        if (p.is_object() && p.size() == 1 && p.contains("at")) {
            p = p["at"];
            e.normalised = true;
        }
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
            return "\"" + std::string(kPointer[i]) +
                   "\" needs [x, y] pixels from the top left or {\"at\": [x, y]} in 0..1";
        }
        e.position = Vec2(p[0].get<float>(), p[1].get<float>());
        // Only fractions have a range; pixel positions may lie outside the screen.
        if (e.normalised && (e.position.x < 0.0f || e.position.x > 1.0f || e.position.y < 0.0f ||
                             e.position.y > 1.0f)) {
            return "\"at\" fractions must lie in 0..1";
        }
    }
    if (j.contains("id")) {
        if (!j["id"].is_number_integer()) {
            return "\"id\" must be an integer";
        }
        e.pointerId = j["id"].get<int64_t>();
    }
    return {};
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::string_view source) {
    InputScript script;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    const Event* last = nullptr;
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so logged numbers match the lines
        // of the file.
        ++number;
        // Including \r lets an empty line with Windows line ends count as blank.
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        Event e;
        e.line = number;
        std::string parseError;
        nlohmann::json j = ParseJson(line, &parseError);
        // Read may have filled part of the event before it found the problem; that event is
        // dropped, since only lines without a problem reach push_back.
        std::string problem = j.is_discarded() ? "is not JSON (" + parseError + ")" : Read(j, e);
        if (!problem.empty()) {
            Log::Warn("{}:{}: {}; line skipped", source, number, problem);
            ++script.skipped_;
            continue;
        }
        // Times and frame numbers cannot be compared with each other, so the check runs only when
        // both neighbours use the same kind. The event is still kept: with t = 2.0 followed by t =
        // 1.0, the second waits behind the first and both go out at 2.0.
        if (last && last->byFrame == e.byFrame &&
            (e.byFrame ? e.frame < last->frame : e.time < last->time)) {
            Log::Warn("{}:{}: goes back in time from line {}; it plays right after that line",
                      source, number, last->line);
        }
        script.events_.push_back(e);
        // Taken anew after each push_back, because a growing vector moves its elements and would
        // leave the old pointer dangling.
        last = &script.events_.back();
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    std::error_code ec;
    std::ifstream file;
    // Opens regular files only, so a directory is reported as unreadable. An empty file is no
    // error and gives a script without events.
    if (std::filesystem::is_regular_file(path, ec)) {
        file.open(path, std::ios::binary);
    }
    std::ostringstream text;
    if (file.is_open()) {
        text << file.rdbuf();
    }
    if (!file.is_open() || file.bad()) {
        if (error) {
            *error = "input script '" + path + "' is missing or cannot be read";
        }
        return std::nullopt;
    }
    return Parse(text.str(), path);
}

size_t InputScript::Deliver(InputSystem& input, double unscaledTime, int64_t frame, Vec2 screen) {
    size_t count = 0;
    // Stops at the first event that is not due, even if a later one is, which keeps file order.
    // Several due events go out in one call, and because the tests use >=, a skipped frame number
    // only delays an event.
    for (; next_ < events_.size(); ++next_, ++count) {
        const Event& e = events_[next_];
        // A hair of slack: frame times are float steps summed up.
        bool due = e.byFrame ? frame >= e.frame : unscaledTime + 1e-6 >= e.time;
        if (!due) {
            break;
        }
        // Fractions scale by the screen of this call: [0.5, 0.9] on 540 x 1000 gives (270, 900).
        Vec2 p = e.normalised ? e.position * screen : e.position;
        switch (e.action) {
            case Action::PointerDown:
                input.PointerDown(p, e.pointerId);
                break;
            case Action::PointerMove:
                input.PointerMove(p, e.pointerId);
                break;
            case Action::PointerUp:
                input.PointerUp(p, e.pointerId);
                break;
            case Action::KeyDown:
                input.KeyDown(e.key);
                break;
            case Action::KeyUp:
                input.KeyUp(e.key);
                break;
        }
    }
    return count;
}

}  // namespace eng
