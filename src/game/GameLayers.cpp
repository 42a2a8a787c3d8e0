/*
 * Gives the game's layer numbers their names once during static initialisation, and reports
 * whether all of them were accepted.
 */
#include "game/GameLayers.h"

#include <utility>

#include "platform/core/Layers.h"

bool GameLayers::Register() {
    bool ok = true;
    for (auto [layer, name] :
         {std::pair{ALLY, ALLY_NAME}, std::pair{ENEMY, ENEMY_NAME},
          std::pair{OBSTACLE, OBSTACLE_NAME}, std::pair{TRACK_TRIGGER, TRACK_TRIGGER_NAME},
          std::pair{SOLDIER_JOIN, SOLDIER_JOIN_NAME},
          std::pair{ALLY_BULLET, ALLY_BULLET_NAME}, std::pair{ENEMY_BULLET, ENEMY_BULLET_NAME}}) {
        // `SetName` stands left of `&&` so that one refused name does not keep the remaining
        // layers from being named.
        ok = eng::Layers::SetName(layer, name) && ok;
    }
    return ok;
}

namespace {
[[maybe_unused]] const bool kGameLayersRegistered = GameLayers::Register();
}
