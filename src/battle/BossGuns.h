#pragma once
// The boss's guns and the animation-name prefix each one uses (same value).
// A prefixed state is the prefix followed by the plain name: Canon_Shoot2.

#include <cstdint>

enum class BossGuns : int32_t {
    Dual_Pistol = 0,
    AKM = 1,
    Nova = 2,
    Gatling = 3,
    Bazooka = 4,
    Canon = 5
};
enum class BossAnimationPrefix : int32_t {
    Dual_Pistol_ = 0,
    Rifle_ = 1,
    Nova_ = 2,
    Gatling_ = 3,
    Bazooka_ = 4,
    Canon_ = 5,
};

inline constexpr int kBossGunCount = 6;

// "Dual_Pistol_", "Rifle_", ...; "" for a value outside the enumeration.
inline const char* BossPrefixName(BossAnimationPrefix prefix) {
    switch (prefix) {
        case BossAnimationPrefix::Dual_Pistol_:
            return "Dual_Pistol_";
        case BossAnimationPrefix::Rifle_:
            return "Rifle_";
        case BossAnimationPrefix::Nova_:
            return "Nova_";
        case BossAnimationPrefix::Gatling_:
            return "Gatling_";
        case BossAnimationPrefix::Bazooka_:
            return "Bazooka_";
        case BossAnimationPrefix::Canon_:
            return "Canon_";
    }
    return "";
}
