#pragma once
// Sound clips and the records of what the players were asked to play. A clip
// is named like the game names it ("PistolSound1", "Star Collect") and lives
// in assets/sounds/<name>.wav or .ogg. Main thread only.

#include <string>

namespace eng {

enum class AudioKind { Music, Effect };

struct AudioClip {
    std::string name;
    std::string path;
    AudioKind kind = AudioKind::Effect;
    // Seconds; 0 when unknown (an .ogg without an audio device).
    double length = 0.0;
    // The device's handle for the decoded sound; -1 without a device.
    int handle = -1;
};

// One request to a player, whether or not anything could be heard.
struct PlayRecord {
    std::string clip;
    AudioKind kind = AudioKind::Effect;
    float volume = 1.0f;  // after clamping to 0..1
    bool loop = false;
    bool clipFound = false;  // false: the clip is missing or broken, nothing played
};

// 0..1; NaN counts as 0.
inline float ClampVolume(float volume) {
    if (!(volume >= 0.0f)) {
        return 0.0f;
    }
    return volume > 1.0f ? 1.0f : volume;
}

}  // namespace eng
