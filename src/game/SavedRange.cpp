/*
 * Compares the clamped value with the stored one, so a value already in range causes neither a
 * write nor a log line.
 */
#include "game/SavedRange.h"

#include <algorithm>

#include "platform/core/Log.h"

// lo must not be above hi, as std::clamp requires.
int SavedRange::Read(tolvo::sdk::IntPref& pref, int lo, int hi) {
    const int saved = pref;
    const int sound = std::clamp(saved, lo, hi);
    if (sound != saved) {
        eng::Log::Warn("saved key \"{}\" held {}, outside {}..{}; repaired to {}", pref.key(),
                       saved, lo, hi, sound);
        pref = sound;
    }
    return sound;
}
