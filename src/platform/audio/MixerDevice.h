#pragma once
// The audio output through SDL_mixer: one music stream and a fixed number of
// effect channels. The players use it when a device is open and run without
// it (silent) otherwise. SDL types stay in the .cpp; sounds are handles.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

namespace eng {

class MixerDevice {
  public:
    // Opens the default output with `effectChannels` mixing channels; nullptr
    // (and a log line saying why) when there is no usable device.
    static std::unique_ptr<MixerDevice> Open(int effectChannels);
    ~MixerDevice();
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    // Decodes a file; the handle, or -1 with `error` set. `length` in seconds (0 if unknown).
    int LoadEffect(const std::string& path, double& length, std::string& error);
    int LoadMusic(const std::string& path, double& length, std::string& error);

    // Effects: returns the channel; with every channel busy the oldest one is cut. -1 on failure.
    int PlayEffect(int handle, float volume);
    void SetChannelVolume(int channel, float volume);
    void HaltChannel(int channel);
    void HaltEffects();
    void PauseEffects(bool paused);

    // Music: replaces whatever was playing.
    bool PlayMusic(int handle, bool loop, std::string& error);
    void HaltMusic();
    bool MusicPlaying() const;
    void SetMusicVolume(float volume);
    void PauseMusic(bool paused);

  private:
    MixerDevice() = default;
    std::vector<void*> effects_;  // Mix_Chunk*
    std::vector<void*> musics_;   // Mix_Music*
};

}  // namespace eng
