/*
 * Keeps a software list of the one-shots thought to be sounding, oldest first, and mirrors it onto
 * the mixer when there is a device. PlayOneShot logs the request, drops ended voices through
 * Update, frees a channel if needed and appends a voice with its expected end time. Those end
 * times come from the clock and clip length, so channel limits work the same without a device.
 * Pausing freezes this timeline and resuming shifts it.
 */
#include "platform/audio/EffectsPlayer.h"

#include <algorithm>

#include "platform/audio/AudioClips.h"
#include "platform/audio/MixerDevice.h"

namespace eng {

EffectsPlayer::EffectsPlayer(AudioClips& clips, MixerDevice* device, PlayLog& log,
                             std::function<double()> clock, int channels)
    : clips_(clips),
      device_(device),
      log_(log),
      clock_(std::move(clock)),
      channels_(std::max(1, channels)) {}

bool EffectsPlayer::PlayOneShot(const std::string& clip, float volume) {
    volume = ClampVolume(volume);
    const AudioClip* found = clips_.Find(clip, AudioKind::Effect);
    log_.Add(PlayRecord{clip, AudioKind::Effect, volume, false, found != nullptr});
    if (!found) {
        return false;
    }
    if (volume <= 0.0f) {
        return true;  // asked for and heard as nothing: keep the channels free
    }
    Update();
    if (static_cast<int>(voices_.size()) >= channels_) {
        // Every channel busy: the oldest one-shot makes room.
        if (device_) {
            device_->HaltChannel(voices_.front().channel);
        }
        voices_.erase(voices_.begin());
    }
    // While paused, time stands at pausedAt_, so the shift on resume fits this voice too: paused
    // at 10, a 2 s clip ends at 12, and resuming at 15 moves that to 17.
    Voice voice{clip, volume, (paused_ ? pausedAt_ : clock_()) + found->length, -1};
    if (device_) {
        voice.channel = device_->PlayEffect(found->handle, Effective(volume));
        if (voice.channel < 0) {
            return true;  // the mixer had no channel after all; the shot is skipped
        }
        // The mixer reuses channels that finished early; forget what played there.
        std::erase_if(voices_, [&](const Voice& v) { return v.channel == voice.channel; });
        if (paused_) {
            // A newly started channel runs even during a pause, so the pause is applied again.
            device_->PauseEffects(true);
        }
    }
    voices_.push_back(std::move(voice));
    return true;
}

void EffectsPlayer::StopAll() {
    if (device_) {
        device_->HaltEffects();
    }
    voices_.clear();
}

void EffectsPlayer::SetVolume(float volume) {
    volume_ = ClampVolume(volume);
    if (device_) {
        for (const auto& v : voices_) {
            device_->SetChannelVolume(v.channel, Effective(v.volume));
        }
    }
}

void EffectsPlayer::SetMuted(bool muted) {
    muted_ = muted;
    // volume_ is already clamped, so this only pushes the new effective volume to the sounding
    // channels.
    SetVolume(volume_);
}

void EffectsPlayer::Update() {
    if (paused_) {
        return;
    }
    double now = clock_();
    std::erase_if(voices_, [now](const Voice& v) { return v.endsAt <= now; });
}

void EffectsPlayer::SetPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    if (paused) {
        pausedAt_ = clock_();
    } else {
        double shift = clock_() - pausedAt_;
        for (auto& v : voices_) {
            v.endsAt += shift;
        }
    }
    if (device_) {
        device_->PauseEffects(paused);
    }
}

}  // namespace eng
