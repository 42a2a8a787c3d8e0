#pragma once
// AudioManager: every sound of the game by name, on a music player (one clip,
// may loop) and an effects player (overlapping one-shots). Nothing plays while
// sound is off (GameMaster::isTurnOnAudio). Also limits the pistol shots heard
// at once in a battle.
//
// A name plays only when its list (`musics` for Play, `soundsFX` for
// PlayOneShot) holds it exactly; any other name plays nothing and reports
// nothing. A listed clip whose file is missing or broken is logged once by
// the engine's clip cache and stays silent. Singleton: the first one woken is
// Instance. Main thread only.

#include <string>
#include <vector>

#include "platform/core/Engine.h"

class AudioManager : public eng::Component {
    ENG_COMPONENT(AudioManager)

  public:
    static inline eng::Ref<AudioManager> Instance;

    static constexpr int kMaxPistolShots = 20;
    static constexpr float kPistolShotGap = 0.1f;       // no second pistol shot heard sooner
    static constexpr float kPistolShotRelease = 0.15f;  // after the gap, until it stops counting
    static constexpr float kPistolShotVolume = 0.4f;

    // Clip names (assets/sounds/<name>) the two players may play.
    std::vector<std::string> soundsFX;
    std::vector<std::string> musics;
    int count4PlayFireEndgame = 0;
    bool canPlaymanyFx = true;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Play(const std::string& name, bool isloop = false);
    void PlayOneShot(const std::string& name, float volume);
    // Stops the music player, whatever the name (also while sound is off).
    void Stop(const std::string& name);
    void waitPlayMenyEffect();
    // A pistol shot under the shot limit: "PistolSound1" or "PistolSound2" at
    // 0.4 when fewer than 20 are counted and none was heard in the last 0.1 s.
    // False when it is not heard (the shot itself still fires).
    bool PlayPistolShot();

  private:
    bool SoundOn() const;
    eng::Routine ReleasePistolShot();
};
