/*
 * Names the states a character can be in, as fixed 32-bit integers starting from None at zero.
 */
#pragma once
// A character animator's current state.

#include <cstdint>

enum class AnimationStates : int32_t {
    None = 0,
    Idle = 1,
    Running_Straight = 2,
    Running_New_Style = 3,
    Running_And_Shooting_Straight = 4,
    ShowingOff = 5,
    Flipping = 6,
    Dancing = 7,
    Shooting_1 = 8,
    Shooting_2 = 9,
};
