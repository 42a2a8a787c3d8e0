#pragma once
// BloodFXDelayer: limits how many blood effects start per side (one per 0.2 s,
// at most six counted at once). One per game, on the game master's object.
//
// A caller asks IncreasePlaying...BloodFx() before starting a blood effect and
// plays it only on true. An effect counts as playing for 0.8 s (scaled time).
// The counters live as long as this component; disabling it stops the
// release routines, so it should stay enabled.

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

  private:
    // One side's limiter; the references are fields of this component, which
    // owns the release routine.
    bool Increase(bool& available, int& playing, int max, const char* side);
    eng::Routine Release(bool& available, int& playing);
};
