#pragma once
// Layer numbers 0..31 and their names. Objects carry a layer number; physics
// decides which layers meet through its collision matrix.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng::Layers {

inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kUI = 5;
inline constexpr int kAllyBullet = 14;
inline constexpr int kEnemyBullet = 15;

// -1 when no layer has that name.
int NameToLayer(std::string_view name);
// "" for an unnamed layer.
const std::string& LayerToName(int layer);
void SetName(int layer, std::string name);
// Bit mask of the named layers; unknown names are logged and skipped.
uint32_t GetMask(std::initializer_list<std::string_view> names);

}  // namespace eng::Layers
