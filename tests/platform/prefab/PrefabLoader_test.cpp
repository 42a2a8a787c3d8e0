#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/prefab/PrefabLoader.h"

namespace prefabtest {

enum class Mode { Walk = 0, Run = 1 };

class Gunner : public eng::Component {
    ENG_COMPONENT(Gunner)
  public:
    int ammo = 0;
    float speed = 0.0f;
    bool armed = false;
    std::string label;
    Mode mode = Mode::Walk;
    eng::Color tint = eng::Colors::White;
    eng::Vec3 aim{0.0f};
    eng::Ref<eng::Transform> muzzle;
    eng::Ref<eng::GameObject> buddy;
    std::vector<eng::Ref<eng::GameObject>> squad;
    std::vector<int> levels;
    eng::Ref<Gunner> leader;
};

}  // namespace prefabtest

ENG_REGISTER_COMPONENT(prefabtest::Gunner, ammo, speed, armed, label, mode, tint, aim, muzzle,
                       buddy, squad, levels, leader)

using namespace eng;
using prefabtest::Gunner;

namespace {

const char* kSoldier = R"({
  "name": "Soldier", "tag": "NeutralStandardCollider", "layer": "Water",
  "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
  "components": [
    {"type": "Gunner", "ammo": 30, "speed": 2.5, "armed": true, "label": "hero", "mode": 1,
     "tint": "#ff000080", "aim": {"x": 1, "z": -1}, "muzzle": "Model/Gun", "buddy": "",
     "squad": ["Model", "Model/Gun"], "levels": [1, 2, 3], "leader": ""}
  ],
  "children": [
    {"name": "Model", "children": [{"name": "Gun", "active": false}]}
  ]
})";

class Prefabs : public ::testing::Test {
  protected:
    Engine engine;

    PrefabResult Load(const std::string& text, const std::string& file = "test.json") {
        Log::BeginCapture();
        PrefabResult r = PrefabLoader::LoadText(text, file, engine.templates());
        Log::EndCapture();
        return r;
    }
};

TEST_F(Prefabs, BuildsTheTreeWithFieldsAndReferences) {
    PrefabResult r = Load(kSoldier);
    ASSERT_TRUE(r) << r.error;
    GameObject& root = *r.root;
    EXPECT_TRUE(root.isTemplate());
    EXPECT_EQ(root.name, "Soldier");
    EXPECT_EQ(root.tag, "NeutralStandardCollider");
    EXPECT_EQ(root.layer(), 4);
    EXPECT_NEAR(root.transform().localScale().y, 2.0f, 1e-6f);
    auto* g = root.GetComponent<Gunner>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ammo, 30);
    EXPECT_FLOAT_EQ(g->speed, 2.5f);
    EXPECT_TRUE(g->armed);
    EXPECT_EQ(g->mode, prefabtest::Mode::Run);
    EXPECT_NEAR(g->tint.a, 128.0f / 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(g->aim.z, -1.0f);
    Transform* gun = root.transform().Find("Model/Gun");
    ASSERT_NE(gun, nullptr);
    EXPECT_FALSE(gun->gameObject().activeSelf());
    EXPECT_EQ(g->muzzle.get(), gun);
    EXPECT_EQ(g->buddy.get(), &root);
    EXPECT_EQ(g->squad.size(), 2u);
    EXPECT_EQ(g->squad[1].get(), &gun->gameObject());
    EXPECT_EQ(g->leader.get(), g);
    EXPECT_EQ(g->levels, (std::vector<int>{1, 2, 3}));

    // A copy in the live scene points at its own parts.
    GameObject* copy = Instantiate(root, Vec3(0), kIdentity);
    auto* gc = copy->GetComponent<Gunner>();
    EXPECT_EQ(gc->muzzle.get(), copy->transform().Find("Model/Gun"));
    EXPECT_EQ(gc->leader.get(), gc);
}

TEST_F(Prefabs, ErrorsNameTheFileAndTheJsonPath) {
    struct Case {
        const char* json;
        const char* expect;
    };
    const Case cases[] = {
        {R"({"name": "A", "components": [{"type": "Nope"}]})",
         "bad.json: /components/0/type: unknown component type 'Nope'"},
        {R"({"components": [{"type": "Gunner", "amo": 3}]})",
         "bad.json: /components/0/amo: unknown field 'amo' for Gunner"},
        {R"({"components": [{"type": "Gunner", "ammo": "lots"}]})",
         "bad.json: /components/0/ammo: expected a number"},
        {R"({"components": [{"type": "Gunner", "muzzle": "Model/Missing"}]})",
         "bad.json: /components/0/muzzle: no object at path 'Model/Missing'"},
        {R"({"components": [{"type": "Gunner", "leader": "Child"}], "children": [{"name": "Child"}]})",
         "bad.json: /components/0/leader: object 'Child' has no Gunner"},
        {R"({"children": [{"name": "X", "colour": 1}]})",
         "bad.json: /children/0/colour: unknown key 'colour'"},
        {R"({"layer": "NoSuchLayer"})", "bad.json: /layer: no layer named"},
        {R"({"name": "A", )", "bad.json: /: not valid JSON"},
    };
    for (const auto& c : cases) {
        size_t before = engine.templates().objectCount();
        PrefabResult r = Load(c.json, "bad.json");
        EXPECT_FALSE(r) << c.json;
        EXPECT_NE(r.error.find(c.expect), std::string::npos) << "got: " << r.error;
        EXPECT_EQ(engine.templates().objectCount(), before) << "nothing half-built is left";
    }
}

TEST_F(Prefabs, SceneFilesWakeTogetherWithCrossRootReferences) {
    test::TempDir dir;
    std::string path = dir.file("scene.json");
    std::ofstream(path) << R"({"objects": [
      {"name": "Crowd", "components": [{"type": "Gunner", "buddy": "Castle/Gate"}]},
      {"name": "Castle", "children": [{"name": "Gate"}]}
    ]})";
    std::string error;
    ASSERT_TRUE(LoadSceneFile(path, engine.scene(), &error)) << error;
    GameObject* crowd = Find("Crowd");
    ASSERT_NE(crowd, nullptr);
    EXPECT_EQ(crowd->transform().parent(), nullptr);
    EXPECT_EQ(crowd->GetComponent<Gunner>()->buddy.get(), Find("Gate"));
    EXPECT_EQ(engine.templates().objectCount(), 0u);

    std::ofstream(path)
        << R"({"objects": [{"components": [{"type": "Gunner", "buddy": "Nowhere"}]}]})";
    Log::BeginCapture();
    EXPECT_FALSE(LoadSceneFile(path, engine.scene(), &error));
    Log::EndCapture();
    EXPECT_NE(error.find("no object at path 'Nowhere'"), std::string::npos) << error;
}

}  // namespace
