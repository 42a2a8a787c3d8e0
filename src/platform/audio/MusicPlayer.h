#pragma once
// The music player: one clip at a time, optionally looping. Playing a clip
// replaces (and restarts) whatever played before; asking for a missing clip
// changes nothing. A clip that does not loop stops by itself at its end.
// Volume is 0..1; mute silences without stopping, so unmuting resumes in
// place. Every Play request is recorded in the shared PlayLog. Main thread only.

#include <functional>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/PlayLog.h"

namespace eng {

class AudioClips;
class MixerDevice;

class MusicPlayer {
  public:
    // `clock` gives unscaled seconds; `device` may be null (silent mode).
    MusicPlayer(AudioClips& clips, MixerDevice* device, PlayLog& log,
                std::function<double()> clock);

    // True when the clip exists and now plays.
    bool Play(const std::string& clip, bool loop = false);
    void Stop();
    void SetVolume(float volume);
    float volume() const { return volume_; }
    void SetMuted(bool muted);
    bool muted() const { return muted_; }

    bool playing() const { return current_ != nullptr; }
    // The clip playing now; "" when nothing plays.
    const std::string& clip() const;
    bool loop() const { return loop_; }

    // Notices a clip that ended (called every frame by the audio system).
    void Update();
    // App pause: the music holds its place and goes on after the pause.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }

  private:
    void ApplyVolume();

    AudioClips& clips_;
    MixerDevice* device_;
    PlayLog& log_;
    std::function<double()> clock_;
    const AudioClip* current_ = nullptr;
    bool loop_ = false;
    double endsAt_ = 0.0;  // unscaled seconds; only for a clip of known length that does not loop
    double pausedAt_ = 0.0;
    bool paused_ = false;
    float volume_ = 1.0f;
    bool muted_ = false;
};

}  // namespace eng
