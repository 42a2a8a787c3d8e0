#pragma once
// Sound clips and the log of what the players were asked to play. A clip is
// named like the game names it ("PistolSound1", "Star Collect") and lives in
// assets/sounds/<name>.wav or .ogg. Main thread only.

#include <cstddef>
#include <deque>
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

// The most recent requests, oldest first; old ones fall off past `limit`.
class PlayLog {
  public:
    explicit PlayLog(size_t limit = 4096) : limit_(limit) {}
    void Add(PlayRecord record) {
        if (entries_.size() >= limit_) {
            entries_.pop_front();
        }
        entries_.push_back(std::move(record));
    }
    const std::deque<PlayRecord>& entries() const { return entries_; }
    void Clear() { entries_.clear(); }

  private:
    size_t limit_;
    std::deque<PlayRecord> entries_;
};

}  // namespace eng
