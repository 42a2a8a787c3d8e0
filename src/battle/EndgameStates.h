#pragma once
// The end-of-level state that the crowd movement, the triggers, the battle and
// the final bonus read and write.

#include <cstdint>

enum class EndgameStates : int32_t {
    None = 0,
    Ready4Play = 1,
    Prebattle = 2,
    DeployingStarted = 3,
    Fighting = 4,
    Win = 5,
    Lose = 6,
};
