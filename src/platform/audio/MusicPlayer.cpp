/*
 * Tracks the current music clip and drives the device's single music stream, or only a timeline
 * when there is no device. Play sets current_ and endsAt_, and Update clears them once the clip is
 * over, asking the device if there is one and comparing endsAt_ with the clock otherwise.
 */
#include "platform/audio/MusicPlayer.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/MixerDevice.h"
#include "platform/core/Log.h"

namespace eng {

MusicPlayer::MusicPlayer(AudioClips& clips, MixerDevice* device, PlayLog& log,
                         std::function<double()> clock)
    : clips_(clips), device_(device), log_(log), clock_(std::move(clock)) {}

const std::string& MusicPlayer::clip() const {
    // The function returns a reference, so the empty name needs static storage.
    static const std::string kNone;
    return current_ ? current_->name : kNone;
}

bool MusicPlayer::Play(const std::string& clip, bool loop) {
    const AudioClip* found = clips_.Find(clip, AudioKind::Music);
    log_.Add(PlayRecord{clip, AudioKind::Music, volume_, loop, found != nullptr});
    if (!found) {
        return false;  // the old music goes on
    }
    if (device_) {
        std::string error;
        if (!device_->PlayMusic(found->handle, loop, error)) {
            Log::Warn("music '{}' could not start ({}); nothing plays", clip, error);
            // Clears the state of the previous clip too, so playing() does not report music after
            // a failed start.
            Stop();
            return false;
        }
        if (paused_) {
            device_->PauseMusic(true);
        }
    }
    current_ = found;
    loop_ = loop;
    double now = paused_ ? pausedAt_ : clock_();
    // 0 means no known end: a looping clip or one of unknown length then runs in silent mode until
    // Stop or another Play.
    endsAt_ = (!loop && found->length > 0.0) ? now + found->length : 0.0;
    ApplyVolume();
    return true;
}

void MusicPlayer::Stop() {
    if (device_) {
        device_->HaltMusic();
    }
    current_ = nullptr;
    loop_ = false;
    endsAt_ = 0.0;
}

void MusicPlayer::SetVolume(float volume) {
    volume_ = ClampVolume(volume);
    ApplyVolume();
}

void MusicPlayer::SetMuted(bool muted) {
    muted_ = muted;
    ApplyVolume();
}

void MusicPlayer::ApplyVolume() {
    if (device_) {
        device_->SetMusicVolume(muted_ ? 0.0f : volume_);
    }
}

void MusicPlayer::Update() {
    if (!current_ || paused_) {
        return;
    }
    bool ended = device_ ? !device_->MusicPlaying() : (endsAt_ > 0.0 && clock_() >= endsAt_);
    if (ended) {
        current_ = nullptr;
        loop_ = false;
        endsAt_ = 0.0;
    }
}

void MusicPlayer::SetPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    if (paused) {
        // Skipping an endsAt_ of 0 keeps its meaning of no end. Otherwise the end moves by the
        // pause: 30 becomes 35 after 5 seconds.
        pausedAt_ = clock_();
    } else if (endsAt_ > 0.0) {
        endsAt_ += clock_() - pausedAt_;
    }
    if (device_) {
        device_->PauseMusic(paused);
    }
}

}  // namespace eng
