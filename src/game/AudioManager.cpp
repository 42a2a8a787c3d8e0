/*
 * Plays music and effects by name through the current audio system, after checking that sound is
 * on and that the name is listed. Pistol shots pass an extra gate first: `PlayPistolShot` counts
 * the shot and closes the gate, and a routine reopens it and later takes the shot off the count.
 */
#include "game/AudioManager.h"

#include <algorithm>

#include "game/GameMaster.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Random.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(AudioManager, soundsFX, musics, count4PlayFireEndgame, canPlaymanyFx)

namespace {
bool Holds(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

void AudioManager::Awake() {
    if (!Instance) {
        Instance = this;
    }
}

void AudioManager::OnEnable() {
    // The release routines stop with the component; start again unthrottled.
    count4PlayFireEndgame = 0;
    canPlaymanyFx = true;
}

void AudioManager::OnDestroy() {
    // Only the registered instance clears the reference, so destroying a duplicate leaves the
    // active one in place.
    if (Instance.get() == this) {
        Instance = nullptr;
    }
}

bool AudioManager::SoundOn() const {
    // Without a GameMaster sound counts as on, so a scene that has none can still be heard.
    GameMaster* master = GameMaster::Instance.get();
    return !master || master->isTurnOnAudio;
}

void AudioManager::Play(const std::string& name, bool isloop) {
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    if (audio && SoundOn() && Holds(musics, name)) {
        audio->music().Play(name, isloop);
    }
}

void AudioManager::PlayOneShot(const std::string& name, float volume) {
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    if (audio && SoundOn() && Holds(soundsFX, name)) {
        audio->effects().PlayOneShot(name, volume);
    }
}

void AudioManager::Stop(const std::string& /*name*/) {
    if (eng::AudioSystem* audio = eng::AudioSystem::Current()) {
        audio->music().Stop();
    }
}

void AudioManager::waitPlayMenyEffect() {
    canPlaymanyFx = false;
    StartRoutine(ReleasePistolShot());
}

// Runs once per counted shot in two steps: the gate opens after 0.1 s, and the shot leaves the
// count at 0.25 s. The floor of 0 matters because `OnEnable` can reset the count.
eng::Routine AudioManager::ReleasePistolShot() {
    co_await eng::Seconds(kPistolShotGap);
    canPlaymanyFx = true;
    co_await eng::Seconds(kPistolShotRelease);
    count4PlayFireEndgame = std::max(0, count4PlayFireEndgame - 1);
}

bool AudioManager::PlayPistolShot() {
    if (count4PlayFireEndgame >= kMaxPistolShots || !canPlaymanyFx) {
        return false;
    }
    // Counted before playing; the count and the gap advance even when sound is off, since
    // `PlayOneShot` reports nothing back.
    ++count4PlayFireEndgame;
    // Which of the two pistol clips is a matter of looks only.
    const int clip = eng::Random::Cosmetic().Range(1, 3);
    PlayOneShot("PistolSound" + std::to_string(clip), kPistolShotVolume);
    waitPlayMenyEffect();
    return true;
}
