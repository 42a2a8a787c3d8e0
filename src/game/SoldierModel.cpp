/*
 * Describes a soldier of boxes and spheres as JSON and turns it into live objects. Small helpers
 * return prefab nodes, Describe assembles them into the model's tree, and Build loads that tree
 * once for each mix of team, controller and effects, then makes a copy for each soldier. The nodes
 * refer to materials and gun meshes by name, so assets() has to register those before a prefab is
 * loaded; a constant at file scope triggers it. The material and mesh getters hand out those same
 * shared objects, so a change to one shows on every model that uses it.
 */
#include "game/SoldierModel.h"

#include <cmath>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefab/PrefabLoader.h"

using namespace eng;

namespace {

using json = nlohmann::ordered_json;

// The middle of the box and its full edge lengths, in the gun's own space with +z along the
// barrel. A center z of 0.1 with a size z of 0.4 runs from -0.1 to 0.3.
struct Box {
    Vec3 center;
    Vec3 size;
};

// Puts all the boxes into one mesh, so a whole gun is a single part. Faces don't share vertices,
// because each needs its own normal and uv at the edges: a box adds 24 vertices and 36 indices.
// Boxes may overlap; nothing is merged or cut away.
std::shared_ptr<Mesh> BoxesMesh(const std::string& name, std::initializer_list<Box> boxes) {
    struct Face {
        Vec3 n, u, v;
    };
    // In every row u cross v equals n (in the first, y cross z gives x), so all six faces wind the
    // same way seen from outside. Swapping u and v in one row would turn that face inside out.
    static const Face faces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    // The corners go round the square in order; the index list below relies on this to split it
    // into two triangles along the diagonal from corner 0 to corner 2.
    static const Vec2 corners[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    for (const Box& b : boxes) {
        for (const Face& f : faces) {
            // Must be read before the four vertices are added. The second face of the first box
            // gets base 4 and so the indices 4, 5, 6, 4, 6, 7.
            auto base = static_cast<uint32_t>(mesh->vertices.size());
            for (const Vec2& c : corners) {
                Vertex v;
                // The product with b.size works per axis. For the front face of a box with center
                // z 0.1 and size z 0.4, z is 0.1 + 0.5 * 0.4 = 0.3.
                v.position = b.center + (f.n * 0.5f + f.u * c.x + f.v * c.y) * b.size;
                v.normal = f.n;
                v.uv = c + Vec2(0.5f);
                mesh->vertices.push_back(v);
            }
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
                mesh->indices.push_back(base + i);
            }
        }
    }
    return mesh;
}

// The order of team follows SoldierTeam, because TeamMaterial uses the enum value as the index.
// The keys of guns are the names the meshes are registered under.
struct Assets {
    std::shared_ptr<Material> team[3];
    std::shared_ptr<Material> skin;
    std::shared_ptr<Material> gun;
    std::map<std::string, std::shared_ptr<Mesh>> guns;
};

// Built at static initialisation so prefabs can name them before any code runs.
Assets& assets() {
    // The lambda runs on the first call, whoever makes it, so another file's static initialiser
    // may call in early and still get finished assets. Later calls return the same object.
    static Assets a = [] {
        Assets made;
        made.team[0] = Material::Create("SoldierAlly", ColorFromHex("#2F6FE0"));
        made.team[1] = Material::Create("SoldierEnemy", ColorFromHex("#D93B30"));
        made.team[2] = Material::Create("SoldierNeutral", ColorFromHex("#8C8C8C"));
        made.skin = Material::Create("SoldierSkin", ColorFromHex("#F2C29B"));
        made.gun = Material::Create("SoldierGun", ColorFromHex("#2B2B2E"));
        made.gun->smoothness = 0.6f;
        // The barrel ends at z 0.45 + 0.15 = 0.6, just short of the FirePoint that Describe places
        // at 0.62. Change one and check the other.
        made.guns["SoldierRifle"] =
            BoxesMesh("SoldierRifle", {{{0, 0, 0.1f}, {0.08f, 0.12f, 0.4f}},
                                       {{0, 0.02f, 0.45f}, {0.04f, 0.04f, 0.3f}},
                                       {{0, -0.12f, 0}, {0.06f, 0.14f, 0.07f}},
                                       {{0, -0.02f, -0.2f}, {0.07f, 0.1f, 0.18f}},
                                       {{0, -0.1f, 0.18f}, {0.05f, 0.14f, 0.06f}}});
        made.guns["SoldierPistol"] =
            BoxesMesh("SoldierPistol", {{{0, 0.03f, 0.05f}, {0.05f, 0.07f, 0.2f}},
                                        {{0, -0.05f, -0.02f}, {0.045f, 0.12f, 0.06f}}});
        made.guns["SoldierShotgun"] =
            BoxesMesh("SoldierShotgun", {{{0, 0, 0.05f}, {0.08f, 0.1f, 0.3f}},
                                         {{0, 0.02f, 0.42f}, {0.06f, 0.06f, 0.45f}},
                                         {{0, -0.03f, 0.3f}, {0.07f, 0.05f, 0.16f}},
                                         {{0, -0.04f, -0.22f}, {0.07f, 0.12f, 0.2f}}});
        made.guns["SoldierGatling"] =
            BoxesMesh("SoldierGatling", {{{0, 0, 0.05f}, {0.16f, 0.16f, 0.35f}},
                                         {{0.04f, 0.04f, 0.45f}, {0.04f, 0.04f, 0.5f}},
                                         {{-0.04f, 0.04f, 0.45f}, {0.04f, 0.04f, 0.5f}},
                                         {{0, -0.04f, 0.45f}, {0.04f, 0.04f, 0.5f}},
                                         {{0, 0.12f, 0}, {0.04f, 0.08f, 0.2f}}});
        // The muzzle ring ends at z 0.62 + 0.03 = 0.65, exactly where Describe puts
        // FirePointRocket.
        made.guns["SoldierBazooka"] =
            BoxesMesh("SoldierBazooka", {{{0, 0, 0.1f}, {0.14f, 0.14f, 1.0f}},
                                         {{0, -0.12f, 0.1f}, {0.05f, 0.12f, 0.06f}},
                                         {{0, 0, 0.62f}, {0.18f, 0.18f, 0.06f}}});
        made.guns["SoldierCanon"] =
            BoxesMesh("SoldierCanon", {{{0, 0, 0.1f}, {0.22f, 0.22f, 0.9f}},
                                       {{0, 0, 0.58f}, {0.28f, 0.28f, 0.08f}},
                                       {{0, -0.15f, -0.1f}, {0.3f, 0.08f, 0.3f}}});
        for (int i = 0; i < 3; ++i) {
            Material::Register(made.team[i]->name, made.team[i]);
        }
        Material::Register(made.skin->name, made.skin);
        Material::Register(made.gun->name, made.gun);
        for (auto& [name, mesh] : made.guns) {
            Mesh::Register(name, mesh);
        }
        return made;
    }();
    return a;
}

// Exists only for the call to assets() in its initialiser; nothing reads the value.
[[maybe_unused]] const bool kAssetsRegistered = (assets(), true);

// Rounded so the prefab file reads as written (1.05, not 1.0499999523).
double Tidy(float v) {
    // 1.05f widens to 1.0499999523; times 10000 it rounds to 10500, and dividing gives 1.05.
    // Anything finer than four decimals is lost.
    return std::round(static_cast<double>(v) * 10000.0) / 10000.0;
}
json Vec(const Vec3& v) {
    return json::array({Tidy(v.x), Tidy(v.y), Tidy(v.z)});
}

// json::array is spelled out because a bare brace list whose items look like name and value pairs
// would become an object instead of a list.
json MeshPart(const std::string& name, const std::string& mesh, const std::string& material,
              const Vec3& position, const Vec3& scale) {
    return json{
        {"name", name},
        {"position", Vec(position)},
        {"scale", Vec(scale)},
        {"components",
         json::array({json{{"type", "MeshFilter"}, {"mesh", mesh}},
                      json{{"type", "MeshRenderer"}, {"materials", json::array({material})}}})}};
}

// Without effects the node is still returned, only bare, so the fire point keeps a child 0 for
// code that looks it up by index.
json Flash(const std::string& name, bool effects, bool rocket) {
    json node{{"name", name}};
    if (!effects) {
        return node;
    }
    // With playOnAwake and looping off and a rate of 0, the system stays quiet until it is played,
    // then emits one burst: 8 particles, or 16 for a rocket. World space leaves them where they
    // were fired when the soldier moves on.
    json ps{{"type", "ParticleSystem"},
            {"playOnAwake", false},
            {"looping", false},
            {"duration", 0.1},
            {"rateOverTime", 0},
            // Big enough to read at battle distance (20 to 40 units from the camera).
            {"bursts", json::array({json{{"time", 0}, {"count", rocket ? 16 : 8}}})},
            {"startLifetime", json::array({0.05, rocket ? 0.35 : 0.1})},
            {"startSpeed", json::array({0.5, rocket ? 3.0 : 2.5})},
            {"startSize", json::array({rocket ? 0.4 : 0.3, rocket ? 0.9 : 0.55})},
            {"startColor", json{{"min", "#FFE680"}, {"max", "#FF9A2E"}}},
            {"shape", json{{"type", "Cone"}, {"radius", 0.02}, {"angle", rocket ? 35 : 18}}},
            {"simulationSpace", "World"},
            {"sizeOverLifetime", json{{"enabled", true}, {"from", 1}, {"to", 0.3}}},
            {"additive", true}};
    node["components"] = json::array({ps});
    return node;
}

json Point(const std::string& name, const Vec3& position, json flash) {
    return json{
        {"name", name}, {"position", Vec(position)}, {"children", json::array({std::move(flash)})}};
}

// The node's origin is the joint and the mesh hangs half its length below it, so rotating the node
// swings the limb from shoulder or hip. A leg with its pivot at y 0.75 and a length of 0.75 ends
// at y 0, the ground.
json Limb(const std::string& name, const Vec3& pivot, const std::string& team, const Vec3& size,
          bool hand) {
    json children =
        json::array({MeshPart(name + "Mesh", "Cube", team, {0, -size.y * 0.5f, 0}, size)});
    // The hand's center lies 0.02 past the end of the arm: 1.3 - 0.54 - 0.02 = 0.74, the height at
    // which Describe places both gun holders.
    if (hand) {
        children.push_back(MeshPart(name == "ArmL" ? "HandL" : "HandR", "Sphere", "SoldierSkin",
                                    {0, -size.y - 0.02f, 0}, Vec3(0.13f)));
    }
    return json{{"name", name}, {"position", Vec(pivot)}, {"children", children}};
}

}  // namespace

// These strings must equal the names registered in assets(), since prefab nodes find their
// material by them. A value outside the enum also ends up as neutral.
const char* SoldierModel::TeamMaterialName(SoldierTeam team) {
    switch (team) {
        case SoldierTeam::Ally:
            return "SoldierAlly";
        case SoldierTeam::Enemy:
            return "SoldierEnemy";
        case SoldierTeam::Neutral:
            break;
    }
    return "SoldierNeutral";
}

std::shared_ptr<Material> SoldierModel::TeamMaterial(SoldierTeam team) {
    return assets().team[static_cast<int>(team)];
}
std::shared_ptr<Material> SoldierModel::SkinMaterial() {
    return assets().skin;
}
std::shared_ptr<Material> SoldierModel::GunMaterial() {
    return assets().gun;
}

// Uses find rather than [], so an unknown name gives null and leaves no empty entry in the map.
std::shared_ptr<Mesh> SoldierModel::GunMesh(const std::string& name) {
    auto it = assets().guns.find(name);
    return it == assets().guns.end() ? nullptr : it->second;
}

// The order of the children is a contract: the k...Child constants index into it, and the
// animation clips address the parts by these names. Add new parts at the end.
nlohmann::ordered_json SoldierModel::Describe(const SoldierOptions& options) {
    const std::string team = TeamMaterialName(options.team);
    json head{{"name", "Head"},
              {"position", Vec({0, 1.55f, 0})},
              {"children",
               json::array({MeshPart("HeadMesh", "Sphere", "SoldierSkin", {0, 0, 0}, Vec3(0.34f)),
                            json{{"name", "HeadHolderSlot"}, {"position", Vec({0, 0.17f, 0})}}})}};
    json gun =
        MeshPart("GunHolder", "SoldierRifle", "SoldierGun", {0.33f, 0.74f, 0.1f}, Vec3(1.0f));
    gun["children"] = json::array(
        {Point("FirePoint", {0, 0.02f, 0.62f}, Flash("MuzzleFlash", options.effects, false)),
         Point("FirePointRocket", {0, 0, 0.65f}, Flash("LaunchFlash", options.effects, true))});
    json pistol =
        MeshPart("SecondPistol", "SoldierPistol", "SoldierGun", {-0.33f, 0.74f, 0.1f}, Vec3(1.0f));
    pistol["active"] = false;
    pistol["children"] = json::array(
        {Point("FirePoint1", {0, 0.03f, 0.17f}, Flash("MuzzleFlash", options.effects, false))});
    json children =
        json::array({MeshPart("Body", "Cube", team, {0, 1.05f, 0}, {0.5f, 0.6f, 0.28f}), head, gun,
                     pistol, Limb("ArmL", {-0.33f, 1.3f, 0}, team, {0.14f, 0.54f, 0.14f}, true),
                     Limb("ArmR", {0.33f, 1.3f, 0}, team, {0.14f, 0.54f, 0.14f}, true),
                     Limb("LegL", {-0.13f, 0.75f, 0}, team, {0.18f, 0.75f, 0.2f}, false),
                     Limb("LegR", {0.13f, 0.75f, 0}, team, {0.18f, 0.75f, 0.2f}, false)});
    return json{{"name", "Model"},
                {"components",
                 json::array({json{{"type", "Animator"}, {"controllerName", options.controller}}})},
                {"children", children}};
}

nlohmann::ordered_json SoldierModel::DescribeSoldier(const SoldierOptions& options) {
    return json{{"name", "Soldier"}, {"children", json::array({Describe(options)})}};
}

GameObject* SoldierModel::Build(Transform* parent, const SoldierOptions& options) {
    // One template per kind of soldier in the engine's template store; a dead
    // engine's template reads as null and is built again.
    // Never freed: Refs must not be torn down after the object table at exit.
    static auto* templates = new std::map<std::string, Ref<GameObject>>();
    // An enemy with the Boss controller and no effects gets "SoldierEnemy|Boss|plain". A new
    // option that changes Describe's result must join the key, or soldiers would share the wrong
    // template.
    std::string key = std::string(TeamMaterialName(options.team)) + "|" + options.controller + "|" +
                      (options.effects ? "fx" : "plain");
    // A reference into the map, so assigning tmpl below fills the entry. After a failed load it
    // stays null and the next call tries again.
    Ref<GameObject>& tmpl = (*templates)[key];
    if (!tmpl) {
        // Printing and parsing again turns the ordered JSON into the plain type. Object keys may
        // change order on the way, but children are arrays and keep theirs.
        PrefabResult made =
            PrefabLoader::LoadJson(nlohmann::json::parse(Describe(options).dump()),
                                   "SoldierModel(" + key + ")", Engine::Current().templates());
        if (!made) {
            Log::Error("SoldierModel: could not build the soldier template: {}", made.error);
            return nullptr;
        }
        tmpl = made.root;
    }
    GameObject* model = Instantiate(*tmpl, parent);
    if (!model) {
        return nullptr;
    }
    model->name = "Model";
    model->transform().SetLocalPositionAndRotation(Vectors::Zero, kIdentity);
    // Moves the model ahead of children the parent already had, to keep it child 0. Without a
    // parent there is nothing to reorder.
    if (parent) {
        model->transform().SetAsFirstSibling();
    }
    return model;
}
