/*
 * Decides which material and colour a renderer draws with, and reads meshes, materials and sprites
 * from JSON. A renderer starts out sharing its materials; material() swaps the first for a private
 * copy, and ownsFirstMaterial_ records that so later calls return the same copy. OnEnable and
 * OnDisable enter it in RenderWorld and take it out.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/DrawBatches.h"
#include "platform/render/RenderFields.h"
#include "platform/render/RenderWorld.h"
#include "platform/storage/Resources.h"

namespace eng {

// ownsFirstMaterial_ and renderSlot_ are left out so that they start at their defaults: the copy
// owns no material and has no place in RenderWorld's list. A new field that copies should carry
// must be added here by hand.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      materials(other.materials),
      castShadows(other.castShadows),
      instanceColor_(other.instanceColor_) {}

Color MeshRenderer::drawColor() const {
    if (instanceColor_) {
        return *instanceColor_;
    }
    const Material* m = sharedMaterial();
    return m ? m->color : DefaultMaterial().color;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty()) {
        materials.push_back(std::move(m));
    } else {
        materials[0] = std::move(m);
    }
    // The new material may be in use elsewhere, so the next material() call has to clone it before
    // handing it out for edits.
    ownsFirstMaterial_ = false;
}

Material& MeshRenderer::material() {
    if (materials.empty()) {
        materials.push_back(Material::Create(gameObject().name + " (Instance)"));
        ownsFirstMaterial_ = true;
    } else if (!ownsFirstMaterial_) {
        // Reached once per shared material: the clone takes the first slot and the other slots
        // stay shared. Replace the first material through SetSharedMaterial, since assigning
        // materials[0] directly leaves the flag as it was.
        materials[0] = materials[0] ? materials[0]->Clone() : Material::Create("Instance");
        ownsFirstMaterial_ = true;
    }
    return *materials[0];
}

void MeshRenderer::OnEnable() {
    RenderWorld::Enroll(this);
}

void MeshRenderer::OnDisable() {
    RenderWorld::Withdraw(this);
}

void FieldIO<std::shared_ptr<Mesh>>::Read(const nlohmann::json& j, std::shared_ptr<Mesh>& out,
                                          LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) {
        ctx.Fail("a mesh is named by a string, got " + JsonPreview(j));
    }
    out = Mesh::Find(j.get<std::string>());
    if (!out) {
        ctx.Fail("no mesh named " + JsonPreview(j));
    }
}

void FieldIO<std::shared_ptr<Material>>::Read(const nlohmann::json& j,
                                              std::shared_ptr<Material>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (j.is_string()) {
        // A name gives the shared registry material, so later edits to it reach its other users
        // too.
        out = Material::Find(j.get<std::string>());
        if (!out) {
            ctx.Fail("no material named " + JsonPreview(j));
        }
        return;
    }
    if (!j.is_object()) {
        ctx.Fail("a material is a name or an object, got " + JsonPreview(j));
    }
    // Each object read makes a new, unregistered material. Unlike the asset loader, which warns
    // and goes on, this reader reports an unknown key through ctx.Fail.
    out = Material::Create("inline");
    for (auto& [key, v] : j.items()) {
        ctx.Push(key);
        if (key == "color") {
            FieldIO<Color>::Read(v, out->color, ctx);
        } else if (key == "emission") {
            FieldIO<Color>::Read(v, out->emission, ctx);
        } else if (key == "texture") {
            std::shared_ptr<Sprite> s;
            FieldIO<std::shared_ptr<Sprite>>::Read(v, s, ctx);
            // Only the sprite's image is kept; a JSON null clears the texture.
            out->texture = s ? s->image : nullptr;
        } else if (key == "textureScale") {
            FieldIO<Vec2>::Read(v, out->textureScale, ctx);
        } else if (key == "smoothness") {
            FieldIO<float>::Read(v, out->smoothness, ctx);
        } else if (key == "unlit") {
            FieldIO<bool>::Read(v, out->unlit, ctx);
        } else if (key == "transparent") {
            FieldIO<bool>::Read(v, out->transparent, ctx);
        } else if (key == "additive") {
            FieldIO<bool>::Read(v, out->additive, ctx);
        } else if (key == "name") {
            FieldIO<std::string>::Read(v, out->name, ctx);
        } else {
            ctx.Fail("unknown material key '" + key + "'");
        }
        ctx.Pop();
    }
}

void FieldIO<std::shared_ptr<Sprite>>::Read(const nlohmann::json& j, std::shared_ptr<Sprite>& out,
                                            LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) {
        ctx.Fail("a sprite is a resource path, got " + JsonPreview(j));
    }
    // Null was handled above as "no sprite", so an empty result here means that the path did not
    // load.
    out = Resources::LoadSprite(j.get<std::string>());
    if (!out) {
        ctx.Fail("no sprite at " + JsonPreview(j));
    }
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::MeshFilter, mesh)
ENG_REGISTER_COMPONENT(eng::MeshRenderer, materials, castShadows)
