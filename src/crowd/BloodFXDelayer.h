#pragma once
// BloodFXDelayer: limits how many blood effects start per side (one per 0.2 s,
// at most six counted at once). One per game, on the game master's object.

#include "platform/core/Engine.h"

class BloodFXDelayer : public eng::Component {
    ENG_COMPONENT(BloodFXDelayer)

  public:
    int playingAllyBloodFx = 0;
    int playingEnemyBloodFx = 0;
    int maxAllyBloodFx = 6;
    int maxEnemyBloodFx = 6;
    bool allyFxAvailable = true;
    bool enemyFxAvailable = true;

    int PlayingAllyBloodFx() const { return playingAllyBloodFx; }
    int PlayingEnemyBloodFx() const { return playingEnemyBloodFx; }

    bool IncreasePlayingAllyBloodFx();
    bool IncreasePlayingEnemyBloodFx();
};
