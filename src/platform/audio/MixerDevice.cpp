/*
 * Wraps SDL_mixer's global state in one object: Open starts SDL audio and the mixer, and the
 * destructor shuts them down in reverse. Loading appends a decoded sound to effects_ or musics_
 * and returns its index as the handle; the play calls check that index before use. Nothing is
 * removed from either list before destruction, so a handle stays valid for the device's lifetime.
 * Volumes come in as 0..1 and are converted to the mixer's integer scale.
 */
#include "platform/audio/MixerDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace eng {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;

// MIX_MAX_VOLUME is 128, so 0.5 becomes 64; clamping first keeps negatives away from Mix_Volume,
// which takes them as a query and changes nothing.
int ToMixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerDevice> MixerDevice::Open(int effectChannels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn("audio: SDL audio could not start ({}); sound stays off", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
        Log::Warn("audio: no audio device could be opened ({}); sound stays off", Mix_GetError());
        // Balances the successful init above, since no object exists whose destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        Log::Info("audio: no .ogg support here ({}); .wav clips still play", Mix_GetError());
    }
    Mix_AllocateChannels(std::max(1, effectChannels));
    Log::Info("audio: device open ({} effect channels)", std::max(1, effectChannels));
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<MixerDevice>(new MixerDevice());
}

MixerDevice::~MixerDevice() {
    // Playback stops first so the mixer no longer reads the sounds freed below; they must be freed
    // before the mixer closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (void* chunk : effects_) {
        Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
    }
    for (void* music : musics_) {
        Mix_FreeMusic(static_cast<Mix_Music*>(music));
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerDevice::LoadEffect(const std::string& path, double& length, std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        error = Mix_GetError();
        return -1;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    length = 0.0;
    // Mix_LoadWAV converts to the output format, so the length follows from the opened device's
    // spec, not the file's. With 16-bit stereo at 44100 Hz a frame is 4 bytes, and 176400 bytes
    // last 1 second. If the query fails, the length stays 0.
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0 && frequency > 0 && channels > 0) {
        double bytesPerFrame = channels * (SDL_AUDIO_BITSIZE(format) / 8.0);
        length = chunk->alen / (bytesPerFrame * frequency);
    }
    effects_.push_back(chunk);
    return static_cast<int>(effects_.size()) - 1;
}

int MixerDevice::LoadMusic(const std::string& path, double& length, std::string& error) {
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        error = Mix_GetError();
        return -1;
    }
    // Mix_MusicDuration gives a negative value when it cannot tell, which becomes 0 for unknown.
    length = std::max(0.0, Mix_MusicDuration(music));
    musics_.push_back(music);
    return static_cast<int>(musics_.size()) - 1;
}

int MixerDevice::PlayEffect(int handle, float volume) {
    if (handle < 0 || handle >= static_cast<int>(effects_.size())) {
        return -1;
    }
    auto* chunk = static_cast<Mix_Chunk*>(effects_[handle]);
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        // Every channel still busy (a tail outlived its estimate): the oldest makes room.
        int oldest = Mix_GroupOldest(-1);
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            channel = Mix_PlayChannel(oldest, chunk, 0);
        }
    }
    if (channel >= 0) {
        // Mixer volume belongs to the channel and outlasts the sound, so each play sets it anew
        // rather than inheriting the previous one's.
        Mix_Volume(channel, ToMixVolume(volume));
    }
    return channel;
}

void MixerDevice::SetChannelVolume(int channel, float volume) {
    if (channel >= 0) {
        Mix_Volume(channel, ToMixVolume(volume));
    }
}

void MixerDevice::HaltChannel(int channel) {
    if (channel >= 0) {
        Mix_HaltChannel(channel);
    }
}

void MixerDevice::HaltEffects() {
    Mix_HaltChannel(-1);
}

void MixerDevice::PauseEffects(bool paused) {
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

bool MixerDevice::PlayMusic(int handle, bool loop, std::string& error) {
    if (handle < 0 || handle >= static_cast<int>(musics_.size())) {
        error = "no such music";
        return false;
    }
    // A loop count of -1 repeats until the music is halted.
    if (Mix_PlayMusic(static_cast<Mix_Music*>(musics_[handle]), loop ? -1 : 0) != 0) {
        error = Mix_GetError();
        return false;
    }
    return true;
}

void MixerDevice::HaltMusic() {
    Mix_HaltMusic();
}

bool MixerDevice::MusicPlaying() const {
    return Mix_PlayingMusic() != 0;
}

void MixerDevice::SetMusicVolume(float volume) {
    Mix_VolumeMusic(ToMixVolume(volume));
}

void MixerDevice::PauseMusic(bool paused) {
    if (paused) {
        Mix_PauseMusic();
    } else {
        Mix_ResumeMusic();
    }
}

}  // namespace eng
