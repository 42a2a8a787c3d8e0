/*
 * Looks up sound clips by name and loads each on first use, remembering failures as well as
 * successes so that a broken clip is not tried again. Find asks both caches before it calls Load,
 * which checks the name, resolves a file and lets the device decode it, or probes a .wav when
 * there is no device. Name and kind together form the cache key, while warnings are counted by
 * name alone.
 */
#include "platform/audio/AudioClips.h"

#include <SDL2/SDL.h>

#include <filesystem>

#include "platform/audio/MixerDevice.h"
#include "platform/core/Log.h"
#include "platform/storage/Resources.h"

namespace eng {
namespace {

// Clip names are file names inside assets/sounds, never paths.
bool IsPlainName(const std::string& name) {
    // Refusing a leading dot also rules out "..".
    if (name.empty() || name.front() == '.') {
        return false;
    }
    for (char c : name) {
        // The cast matters where char is signed: bytes of non-ASCII names would be negative there
        // and count as control characters.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

bool HasExtension(const std::string& path, const char* ext) {
    return std::filesystem::path(path).extension() == ext;
}

// Without a device a .wav is still decoded once: it proves the file sound and gives its length.
bool ProbeWav(const std::string& path, double& length, std::string& error) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &bytes)) {
        error = SDL_GetError();
        return false;
    }
    // For 16-bit stereo this is 2 * 2 = 4 bytes per frame, so 176400 bytes at 44100 Hz last 1
    // second.
    double bytesPerFrame = spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8.0);
    length = (spec.freq > 0 && bytesPerFrame > 0) ? bytes / (bytesPerFrame * spec.freq) : 0.0;
    SDL_FreeWAV(buffer);
    return true;
}

}  // namespace

const AudioClip* AudioClips::Find(const std::string& name, AudioKind kind) {
    auto key = std::make_pair(name, kind);
    if (auto it = clips_.find(key); it != clips_.end()) {
        return &it->second;
    }
    if (failed_.count(key)) {
        return nullptr;
    }
    const AudioClip* clip = Load(name, kind);
    if (!clip) {
        failed_.insert(key);
    }
    return clip;
}

const AudioClip* AudioClips::Load(const std::string& name, AudioKind kind) {
    if (!IsPlainName(name)) {
        ReportMissing(name, "is not a plain clip name");
        return nullptr;
    }
    std::string path = Resources::Resolve("sounds/" + name, {".wav", ".ogg"});
    if (path.empty()) {
        ReportMissing(
            name, "has no file sounds/" + name + ".wav or .ogg under " + Resources::AssetsDir());
        return nullptr;
    }
    AudioClip clip;
    clip.name = name;
    clip.path = path;
    clip.kind = kind;
    std::string error;
    if (device_) {
        clip.handle = kind == AudioKind::Music ? device_->LoadMusic(path, clip.length, error)
                                               : device_->LoadEffect(path, clip.length, error);
        if (clip.handle < 0) {
            ReportMissing(name, "cannot be decoded from " + path + " (" + error + ")");
            return nullptr;
        }
    } else if (HasExtension(path, ".wav") && !ProbeWav(path, clip.length, error)) {
        ReportMissing(name, "cannot be decoded from " + path + " (" + error + ")");
        return nullptr;
    }
    // Map nodes do not move, so the returned pointer stays valid while more clips are added.
    return &clips_.emplace(std::make_pair(name, kind), std::move(clip)).first->second;
}

void AudioClips::ReportMissing(const std::string& name, const std::string& why) {
    if (reported_.insert(name).second) {
        Log::Warn("sound '{}' {}; it stays silent", name, why);
    }
}

}  // namespace eng
