#pragma once
// Prefabs: JSON files that describe object trees, loaded into template trees.
//
// A node:
//   { "name": "Soldier", "tag": "Untagged", "layer": 0 | "AllyBullet", "active": true,
//     "position": [x,y,z], "rotation": [ex,ey,ez] (Euler degrees), "scale": [x,y,z] | s,
//     "components": [ { "type": "AllyStatus", "enabled": true, "<field>": value, ... } ],
//       (fields may also sit in a "fields" object, the way to set a field that is
//        itself named "type": { "type": "ItemMapModel", "fields": { "type": "Jumping" } })
//     "children": [ node, ... ] }
// or a copy of another prefab (a variant), with the same keys applied to the
// copy's root (name, tag, layer, active, transform; "components" and
// "children" are added), plus overrides anywhere inside the copy:
//   { "prefab": "prefabs/Soldier", "name": "SoldierEnemy",
//     "overrides": [
//       { "path": "Model/Body", "component": "MeshRenderer",
//         "fields": { "materials": ["SoldierEnemy"] } },
//       { "path": "Model/Body", "component": "BoxCollider", "index": 1,
//         "fields": { "enabled": false } },
//       { "path": "Model/GunHolder", "active": false, "scale": 1.5,
//         "components": [ ... ], "children": [ node, ... ] } ] }
// An override names an object by its path of names from the copy's root (""
// is the root itself; the first child of each name is taken) and then either
// sets fields of one of its components ("component" = registered type name,
// "index" = which of several of that type, from 0; "enabled" is a field too;
// a listed field replaces the whole value, arrays included), or sets the
// object's own keys as a node does (name, tag, layer, active, position,
// rotation, scale) and adds components and children — or both at once.
// Overrides apply in order, after the node's own keys, so a later one sees the
// names an earlier one gave. A variant may copy another variant: the base's
// overrides are already in its template. References in overrides are paths
// of this file, like every other reference in it.
//
// Every error (bad JSON, unknown key, type or field, wrong value, dangling
// reference; for overrides also a path with no object or an object without
// the component) fails the whole load with "file: /json/pointer: message",
// logged, and leaves nothing half-built behind. Text is parsed with
// eng::ParseJson (nesting bounded, syntax errors with line and column) and
// object trees stop at kMaxObjectDepth levels, prefab copies included, so no
// file can exhaust the stack; values quoted in messages are cut short.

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
    // Deepest object tree a file may build, counting the objects of prefab copies.
    static constexpr int kMaxObjectDepth = 64;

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
// The same from the text of a scene file; `path` names it in messages.
bool LoadSceneText(const std::string& text, const std::string& path, Scene& live,
                   std::string* error = nullptr);

}  // namespace eng
