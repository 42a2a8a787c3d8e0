/*
 * Limits blood effects for allies and enemies separately, with one shared routine pair working on
 * whichever side's flag and counter it is given.
 */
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
    return Increase(allyFxAvailable, playingAllyBloodFx, maxAllyBloodFx, "Ally");
}

bool BloodFXDelayer::IncreasePlayingEnemyBloodFx() {
    return Increase(enemyFxAvailable, playingEnemyBloodFx, maxEnemyBloodFx, "Enemy");
}

bool BloodFXDelayer::Increase(bool& available, int& playing, int max, const char* side) {
    // Starts at 0, 0.2, 0.4 and 0.6 s bring the count to 4, and the first one leaves it at 0.8 s.
    if (!available || playing >= max) {
        return false;
    }
    eng::Log::Debug("BloodFXDElayer {}Playing: {}", side, playing);
    available = false;
    ++playing;
    StartRoutine(Release(available, playing));
    return true;
}

// Reopens the gate first and lowers the count later, undoing both changes made by Increase.
eng::Routine BloodFXDelayer::Release(bool& available, int& playing) {
    co_await eng::Seconds(kStartGap);
    available = true;
    co_await eng::Seconds(kStillPlaying);
    --playing;
}
