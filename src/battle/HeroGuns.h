#pragma once
// The hero's guns and the animation-name prefix each one uses.

#include <cstdint>

enum class HeroGuns : int32_t { AK47 = 0, AKS = 1, AUG = 2, M4 = 3 };
enum class HeroAnimationPrefix : int32_t { Rifle_ = 0, AUG_ = 1 };
