#pragma once
// The audio system: the music player and the effects player of the current
// engine, and the clip cache behind them. Installed on every engine
// (ENG_REGISTER_SYSTEM "audio"). In the window build it opens the audio
// device through SDL_mixer; headless, or when the device cannot be opened
// (logged), or with the setting "audio.enabled" false, it is silent and only
// records what it was asked to play (played()), which tests assert on.
// The players keep time with the engine's unscaled clock. An app pause
// pauses music and effects; they go on when the app comes back.
// Main thread only.

#include <deque>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/EffectsPlayer.h"
#include "platform/audio/MusicPlayer.h"
#include "platform/audio/PlayLog.h"
#include "platform/core/Engine.h"

namespace eng {

class MixerDevice;

struct AudioOptions {
    bool openDevice = false;  // false: silent, recording only
    int effectChannels = 16;  // one-shots heard at once
};

class AudioSystem : public EngineSystem {
  public:
    explicit AudioSystem(Engine& engine, AudioOptions options = {});
    ~AudioSystem() override;

    MusicPlayer& music() { return *music_; }
    EffectsPlayer& effects() { return *effects_; }
    AudioClips& clips() { return *clips_; }
    // True when sound really goes out (an SDL_mixer device is open).
    bool deviceOpen() const { return device_ != nullptr; }

    // What the players were asked to play, oldest first (the latest 4096).
    const std::deque<PlayRecord>& played() const { return log_.entries(); }
    void ClearPlayed() { log_.Clear(); }

    void BeginFrame() override;
    void OnApplicationPause(bool paused) override;

    // The current engine's audio system; nullptr when it has none.
    static AudioSystem* Current();

  private:
    Engine& engine_;
    std::unique_ptr<MixerDevice> device_;  // declared before the players: outlives them
    PlayLog log_;
    std::unique_ptr<AudioClips> clips_;
    std::unique_ptr<MusicPlayer> music_;
    std::unique_ptr<EffectsPlayer> effects_;
};

}  // namespace eng
