#include "platform/core/Layers.h"

#include <array>
#include <cstdint>
#include <initializer_list>

#include "platform/core/Log.h"

namespace eng::Layers {
namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[14] = "AllyBullet";
        n[15] = "EnemyBullet";
        return n;
    }();
    return names;
}
}  // namespace

int NameToLayer(std::string_view name) {
    auto& names = Names();
    for (int i = 0; i < 32; ++i) {
        if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

const std::string& LayerToName(int layer) {
    static const std::string empty;
    return layer >= 0 && layer < 32 ? Names()[static_cast<size_t>(layer)] : empty;
}

void SetName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) {
        Names()[static_cast<size_t>(layer)] = std::move(name);
    }
}

uint32_t GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l < 0) {
            Log::Warn("layer mask: no layer named '{}'", n);
            continue;
        }
        mask |= 1u << l;
    }
    return mask;
}

}  // namespace eng::Layers
