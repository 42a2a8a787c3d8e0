#pragma once
// The effects player: one-shots that overlap, each with its own volume (0..1,
// values outside are clamped), mixed on a fixed number of channels. When every
// channel is busy the oldest sounding one-shot is cut for the new one. The
// player volume (0..1) and mute scale every one-shot. Every request is
// recorded in the shared PlayLog. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/PlayLog.h"

namespace eng {

class AudioClips;
class MixerDevice;

class EffectsPlayer {
  public:
    // `clock` gives unscaled seconds; `device` may be null (silent mode).
    EffectsPlayer(AudioClips& clips, MixerDevice* device, PlayLog& log,
                  std::function<double()> clock, int channels);

    // True when the clip exists (it then sounds unless the volume is 0).
    bool PlayOneShot(const std::string& clip, float volume = 1.0f);
    void StopAll();
    void SetVolume(float volume);
    float volume() const { return volume_; }
    void SetMuted(bool muted);
    bool muted() const { return muted_; }

    int channels() const { return channels_; }
    // One-shots sounding now, oldest first.
    struct Voice {
        std::string clip;
        float volume = 1.0f;
        double endsAt = 0.0;  // unscaled seconds
        int channel = -1;     // the device's channel; -1 without a device
    };
    const std::vector<Voice>& voices() const { return voices_; }

    // Drops one-shots that ended (called every frame by the audio system).
    void Update();
    void SetPaused(bool paused);

  private:
    float Effective(float volume) const { return muted_ ? 0.0f : volume * volume_; }

    AudioClips& clips_;
    MixerDevice* device_;
    PlayLog& log_;
    std::function<double()> clock_;
    int channels_;
    std::vector<Voice> voices_;
    float volume_ = 1.0f;
    bool muted_ = false;
    bool paused_ = false;
    double pausedAt_ = 0.0;
};

}  // namespace eng
