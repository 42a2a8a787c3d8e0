#pragma once
// The game's global state: menu, running, or the end of a run.

#include <cstdint>

enum class GameStates : int32_t { MENU = 0, INGAME = 1, ENDGAME = 2 };
