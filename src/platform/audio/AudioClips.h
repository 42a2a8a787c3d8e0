#pragma once
// Clips by name, loaded on first use and kept for the engine's lifetime. The
// name is a plain file name under assets/sounds (no folders, no "..");
// .wav is tried before .ogg. A missing or broken clip is logged once per name
// and stays silent: Find returns nullptr for it from then on without looking
// again. With a device the clip is decoded for it; without one a .wav is still
// read once to check it and learn its length. Main thread only.

#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/audio/AudioClip.h"

namespace eng {

class MixerDevice;

class AudioClips {
  public:
    // `device` may be null (silent mode); it must outlive this cache.
    explicit AudioClips(MixerDevice* device) : device_(device) {}

    const AudioClip* Find(const std::string& name, AudioKind kind);
    // Clips loaded so far (music and effect versions of a name count apart).
    size_t loadedCount() const { return clips_.size(); }

  private:
    const AudioClip* Load(const std::string& name, AudioKind kind);
    void ReportMissing(const std::string& name, const std::string& why);

    MixerDevice* device_;
    std::map<std::pair<std::string, AudioKind>, AudioClip> clips_;
    std::set<std::pair<std::string, AudioKind>> failed_;
    std::set<std::string> reported_;
};

}  // namespace eng
