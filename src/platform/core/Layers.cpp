/*
 * Keeps a fixed table of layer names, indexed by layer number, and looks names up by scanning it.
 * SetName checks through NameToLayer that a name stays unique before storing it, and GetMask uses
 * the same lookup to build its bits. An empty string marks an unnamed layer.
 */
#include "platform/core/Layers.h"

#include <array>
#include <cstdint>
#include <initializer_list>

#include "platform/core/Log.h"

namespace eng::Layers {
namespace {

std::array<std::string, kCount>& Names() {
    // Built on first use, so a static registration in another source file can call SetName before
    // main without depending on initialisation order.
    static std::array<std::string, kCount> names = [] {
        std::array<std::string, kCount> n;
        n[kDefault] = "Default";
        n[1] = "TransparentFX";
        n[kIgnoreRaycast] = "Ignore Raycast";
        n[4] = "Water";
        n[kUI] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

int NameToLayer(std::string_view name) {
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i) {
        // An empty query matches no unnamed slot and gives -1.
        if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

const std::string& LayerToName(int layer) {
    static const std::string empty;
    return layer >= 0 && layer < kCount ? Names()[static_cast<size_t>(layer)] : empty;
}

bool SetName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) {
        Log::Warn("layer name '{}': layer {} is not one of 0..31; not named", name, layer);
        return false;
    }
    if (name.empty()) {
        Log::Warn("layer {}: an empty name; the layer keeps its name", layer);
        return false;
    }
    const int holder = NameToLayer(name);
    if (holder >= 0 && holder != layer) {
        Log::Warn("layer name '{}' already names layer {}; layer {} keeps its name", name, holder,
                  layer);
        return false;
    }
    Names()[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

uint32_t GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l < 0) {
            Log::Warn("layer mask: no layer named '{}'", n);
            continue;
        }
        // "Default" and "UI" give 1 | 32 = 33; the unsigned 1u lets layer 31 use the top bit.
        mask |= 1u << l;
    }
    return mask;
}

}  // namespace eng::Layers
