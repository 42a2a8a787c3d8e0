#include "game/GameLayers.h"

#include "platform/core/Layers.h"

bool GameLayers::Register() {
    bool ok = eng::Layers::SetName(ALLY_BULLET, ALLY_BULLET_NAME);
    ok = eng::Layers::SetName(ENEMY_BULLET, ENEMY_BULLET_NAME) && ok;
    ok = eng::Layers::SetName(SOLDIER, SOLDIER_NAME) && ok;
    ok = eng::Layers::SetName(SOLDIER_JOIN, SOLDIER_JOIN_NAME) && ok;
    return ok;
}

namespace {
[[maybe_unused]] const bool kGameLayersRegistered = GameLayers::Register();
}
