#pragma once
// Prefab fields of render assets:
//   mesh:     "Cube" (a primitive or registered mesh name)
//   material: "Stone" (a registered or assets/materials material, shared by
//             every user) or an inline object {"color": "#ff0000", ...} (a new
//             material owned by that field)
//   sprite:   "Images/Backdrop" (a sprite resource path)

#include <memory>

#include "platform/prefab/FieldIO.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace eng {

template <>
struct FieldIO<std::shared_ptr<Mesh>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Mesh>& out, LoadContext& ctx);
};

template <>
struct FieldIO<std::shared_ptr<Material>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Material>& out, LoadContext& ctx);
};

template <>
struct FieldIO<std::shared_ptr<Sprite>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Sprite>& out, LoadContext& ctx);
};

}  // namespace eng
