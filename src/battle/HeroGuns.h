#pragma once
// The hero's guns and the animation-name prefix each one uses.
//
// Each gun has a classic and a luxury mesh, registered by name at start-up
// (HeroGunMeshName) so prefabs can list them in HeroEquipment's gun lists. The
// attack upgrade walks through them: level 1 classic AK47, 2 luxury AK47,
// 3 classic AKS, 4 luxury AKS, 5 classic AUG, ... 8 and above luxury M4.

#include <cstdint>

enum class HeroGuns : int32_t { AK47 = 0, AKS = 1, AUG = 2, M4 = 3 };
enum class HeroAnimationPrefix : int32_t { Rifle_ = 0, AUG_ = 1 };

inline constexpr int kHeroGunCount = 4;

// "HeroAK47", "HeroAKS", "HeroAUG", "HeroM4"; the luxury ones end in "Luxury".
const char* HeroGunMeshName(HeroGuns gun, bool luxury);
// The prefix of a gun's animation states: AUG_ for the AUG, Rifle_ for the others.
HeroAnimationPrefix HeroGunPrefix(HeroGuns gun);
