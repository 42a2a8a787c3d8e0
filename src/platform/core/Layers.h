#pragma once
// Layer numbers 0..31 and their names. Objects carry a layer number; physics
// decides which layers meet through its layer matrix (physics/LayerMatrix.h).
//
// The engine names only its own layers: 0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI". A game registers its names with
// SetName before any prefab that uses them loads (a static registration in
// the game's library does that), so prefabs may write "layer": "<name>".
// A name names at most one layer. Main thread, or static initialisation.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng::Layers {

inline constexpr int kCount = 32;
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kUI = 5;

// -1 when no layer has that name.
int NameToLayer(std::string_view name);
// "" for an unnamed layer.
const std::string& LayerToName(int layer);
// Names `layer` (its old name, if any, is free again). Refused, logged and
// false when the layer is not 0..31 or the name is empty or names another layer.
bool SetName(int layer, std::string name);
// Bit mask of the named layers; unknown names are logged and skipped.
uint32_t GetMask(std::initializer_list<std::string_view> names);

}  // namespace eng::Layers
