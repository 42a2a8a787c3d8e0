/*
 * Keeps one shared Material per name in a mutex-guarded Registry. Find looks there first and turns
 * to LoadAsset, which builds a material from JSON, only on a miss; the result is then stored, so
 * later calls return the same object. Create and Clone give unregistered materials, which Find
 * can't return until Register is called.
 */
#include "platform/render/Material.h"

#include <mutex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/storage/Resources.h"

namespace eng {
namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<Material>> named;
};

Registry& Reg() {
    static Registry r;
    return r;
}

std::shared_ptr<Material> LoadAsset(const std::string& name) {
    auto text = Resources::LoadText("materials/" + name);
    if (!text) {
        return nullptr;
    }
    std::string error;
    auto doc = ParseJson(*text, &error);
    // A syntax error and a valid document of another kind, such as an array, both end here; only
    // the first has parser text to append.
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("material {}: assets/materials/{}.json is not a JSON object{}", name, name,
                   doc.is_discarded() ? " (" + error + ")" : "");
        return nullptr;
    }
    auto m = Material::Create(name);
    for (auto& [key, v] : doc.items()) {
        if (key == "color" && v.is_string()) {
            m->color = ColorFromHex(v.get<std::string>(), m->color);
        } else if (key == "emission" && v.is_string()) {
            m->emission = ColorFromHex(v.get<std::string>(), m->emission);
        } else if (key == "texture" && v.is_string()) {
            if (auto sprite = Resources::LoadSprite(v.get<std::string>())) {
                m->texture = sprite->image;
            }
        } else if (key == "textureScale" && v.is_array() && v.size() == 2) {
            m->textureScale = Vec2(v[0].get<float>(), v[1].get<float>());
        } else if (key == "smoothness" && v.is_number()) {
            m->smoothness = v.get<float>();
        } else if (key == "unlit" && v.is_boolean()) {
            m->unlit = v.get<bool>();
        } else if (key == "transparent" && v.is_boolean()) {
            m->transparent = v.get<bool>();
        } else if (key == "additive" && v.is_boolean()) {
            m->additive = v.get<bool>();
        } else {
            Log::Warn("material {}: key '{}' ignored (unknown or wrong type)", name, key);
        }
    }
    return m;
}

}  // namespace

std::shared_ptr<Material> Material::Create(std::string name, Color color) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    return m;
}

std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(*this);
    // The copy holds the same texture pointer, so the image itself is not duplicated.
    m->name = name + " (Instance)";
    return m;
}

std::shared_ptr<Material> Material::Find(const std::string& name) {
    Registry& r = Reg();
    {
        std::lock_guard lock(r.mutex);
        if (auto it = r.named.find(name); it != r.named.end()) {
            return it->second;
        }
    }
    // Loading runs without the lock, so a slow read does not hold up other lookups. A failure is
    // not remembered: the next call tries the asset again.
    auto m = LoadAsset(name);
    if (!m) {
        Log::Warn("material '{}' is neither registered nor in assets/materials", name);
        return nullptr;
    }
    std::lock_guard lock(r.mutex);
    // Another thread may have stored this name meanwhile. emplace then keeps the earlier entry and
    // both callers get that one, so the name still stands for a single material.
    return r.named.emplace(name, m).first->second;
}

void Material::Register(const std::string& name, std::shared_ptr<Material> material) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    r.named[name] = std::move(material);
}

void Material::ClearRegistry() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // Materials still held elsewhere live on, but the next Find of an asset name loads a separate
    // object.
    r.named.clear();
}

}  // namespace eng
