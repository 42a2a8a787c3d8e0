#pragma once
// Prefabs: JSON files that describe object trees, loaded into template trees.
//
// A node:
//   { "name": "Soldier", "tag": "Untagged", "layer": 0 | "AllyBullet", "active": true,
//     "position": [x,y,z], "rotation": [ex,ey,ez] (Euler degrees), "scale": [x,y,z] | s,
//     "components": [ { "type": "AllyStatus", "enabled": true, "<field>": value, ... } ],
//     "children": [ node, ... ] }
// or a copy of another prefab, with overrides of name, tag, layer, active and
// the transform, plus extra components and children:
//   { "prefab": "prefabs/Gun", "name": "Gun", "position": [0, 1, 0] }
// A scene file is { "objects": [ node, ... ] }; its references may point from
// one root to another ("Canvas/MenuPanel").
//
// Every error (bad JSON, unknown key, type or field, wrong value, dangling
// reference) fails the whole load with a message naming the file and the JSON
// path, and leaves nothing half-built behind.

#include <nlohmann/json.hpp>

#include <string>

namespace eng {

class GameObject;
class Scene;

struct PrefabResult {
    GameObject* root = nullptr;
    std::string error;
    explicit operator bool() const { return root != nullptr; }
};

class PrefabLoader {
  public:
    // Builds a template tree in `into` (normally the engine's template store).
    static PrefabResult LoadJson(const nlohmann::json& doc, const std::string& fileName,
                                 Scene& into);
    static PrefabResult LoadText(const std::string& text, const std::string& fileName, Scene& into);
    static PrefabResult LoadFile(const std::string& path, Scene& into);
};

namespace Prefabs {
// The template named like an asset ("prefabs/Soldier" = assets/prefabs/Soldier.json),
// loaded into the current engine's template store on first use; nullptr (logged) on failure.
GameObject* Get(const std::string& name);
// Forgets loaded templates (they stay until the engine ends).
void ClearCache();
}  // namespace Prefabs

// Loads a scene file into the live scene: every object of the file wakes as
// one Instantiate, so references between them are in place before Awake.
// Returns false, with `error` set and nothing added, on any load error.
bool LoadSceneFile(const std::string& path, Scene& live, std::string* error = nullptr);

}  // namespace eng
