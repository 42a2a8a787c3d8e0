#include "crowd/BloodFXDelayer.h"

#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(BloodFXDelayer, playingAllyBloodFx, playingEnemyBloodFx, maxAllyBloodFx,
                       maxEnemyBloodFx, allyFxAvailable, enemyFxAvailable)

namespace {
constexpr float kStartGap = 0.2f;      // seconds before the side may start another
constexpr float kStillPlaying = 0.6f;  // seconds more that it counts as playing
}  // namespace

bool BloodFXDelayer::IncreasePlayingAllyBloodFx() {
    if (!allyFxAvailable || playingAllyBloodFx >= maxAllyBloodFx) {
        return false;
    }
    eng::Log::Debug("BloodFXDElayer AllyPlaying: {}", playingAllyBloodFx);
    allyFxAvailable = false;
    ++playingAllyBloodFx;
    StartRoutine(Release(allyFxAvailable, playingAllyBloodFx));
    return true;
}

bool BloodFXDelayer::IncreasePlayingEnemyBloodFx() {
    if (!enemyFxAvailable || playingEnemyBloodFx >= maxEnemyBloodFx) {
        return false;
    }
    eng::Log::Debug("BloodFXDElayer EnemyPlaying: {}", playingEnemyBloodFx);
    enemyFxAvailable = false;
    ++playingEnemyBloodFx;
    StartRoutine(Release(enemyFxAvailable, playingEnemyBloodFx));
    return true;
}

eng::Routine BloodFXDelayer::Release(bool& available, int& playing) {
    co_await eng::Seconds(kStartGap);
    available = true;
    co_await eng::Seconds(kStillPlaying);
    --playing;
}
