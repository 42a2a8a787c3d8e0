#pragma once
// AudioManager: every sound of the game by name, on a music player (one clip,
// may loop) and an effects player (overlapping one-shots). Nothing plays while
// sound is off (GameMaster::isTurnOnAudio). Also limits the pistol shots heard
// at once in a battle.

#include <string>
#include <vector>

#include "platform/core/Engine.h"

class AudioManager : public eng::Component {
    ENG_COMPONENT(AudioManager)

  public:
    static inline eng::Ref<AudioManager> Instance;

    // Clip names (assets/sounds/<name>) the two players may play.
    std::vector<std::string> soundsFX;
    std::vector<std::string> musics;
    int count4PlayFireEndgame = 0;
    bool canPlaymanyFx = true;

    void Awake() override;
    void OnDestroy() override;

    void Play(const std::string& name, bool isloop = false);
    void PlayOneShot(const std::string& name, float volume);
    void Stop(const std::string& name);
    void waitPlayMenyEffect();
    // A pistol shot under the shot limit; false when it is not heard.
    bool PlayPistolShot();
};
