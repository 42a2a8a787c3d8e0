/*
 * Feeds JSON to the prefab and scene loaders and checks both the objects they build and the text
 * of their errors. Two registered components, Gunner and Tile, supply fields of many kinds for the
 * JSON to fill. The first fixture loads prefab text and scene files; the second writes prefab
 * files into a temporary assets folder, so that variants, nested copies and prefab references go
 * through the prefab cache. Failure tests compare messages that start with the file name and a
 * JSON path, and several also check that a failed load leaves no objects behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/prefab/PrefabLoader.h"

namespace prefabtest {

// JSON gives the mode as a number, so the values matter: 1 is Run.
enum class Mode { Walk = 0, Run = 1 };

// Carries one field for each kind of value the loader is tested with: numbers, flag, text, enum,
// colour, vector, references and lists.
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
    // A reference is written in JSON as a path. The field's type decides what is taken from the
    // object found there: its Transform, the object itself or, for leader, its Gunner.
    eng::Ref<eng::Transform> muzzle;
    eng::Ref<eng::GameObject> buddy;
    std::vector<eng::Ref<eng::GameObject>> squad;
    std::vector<int> levels;
    eng::Ref<Gunner> leader;
};

// A record with a field called "type", like a track module's kind.
class Tile : public eng::Component {
    ENG_COMPONENT(Tile)
  public:
    // Shares its name with the key that normally names the component, so JSON can set it only when
    // "component" names the type instead.
    int type = 0;
    int size = 0;
};

}  // namespace prefabtest

// JSON can set the fields listed here by name; a name the component does not know fails the load.
// "enabled" works in an override without being listed.
ENG_REGISTER_COMPONENT(prefabtest::Gunner, ammo, speed, armed, label, mode, tint, aim, muzzle,
                       buddy, squad, levels, leader)
ENG_REGISTER_COMPONENT(prefabtest::Tile, type, size)

using namespace eng;
using prefabtest::Gunner;

namespace {

// Paths such as "Model/Gun" start below the root object, and an empty path means the root itself.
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

// Hides eng::Prefabs inside this namespace, which is why the code further down spells that one out
// in full.
class Prefabs : public ::testing::Test {
  protected:
    Engine engine;

    // Captures the log and drops it; these tests read the message from the result instead.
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
    EXPECT_EQ(root.tag(), "NeutralStandardCollider");
    // The layer is given by name and stored as a number: "Water" is layer 4.
    EXPECT_EQ(root.layer(), 4);
    // A single number for "scale" applies to all axes, so y is 2 as well.
    EXPECT_NEAR(root.transform().localScale().y, 2.0f, 1e-6f);
    auto* g = root.GetComponent<Gunner>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ammo, 30);
    EXPECT_FLOAT_EQ(g->speed, 2.5f);
    EXPECT_TRUE(g->armed);
    EXPECT_EQ(g->mode, prefabtest::Mode::Run);
    // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(g->tint.a, 128.0f / 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(g->aim.z, -1.0f);
    Transform* gun = root.transform().Find("Model/Gun");
    ASSERT_NE(gun, nullptr);
    EXPECT_FALSE(gun->gameObject().activeSelf());
    EXPECT_EQ(g->muzzle.get(), gun);
    EXPECT_EQ(g->buddy.get(), &root);
    EXPECT_EQ(g->squad.size(), 2u);
    EXPECT_EQ(g->squad[1].get(), &gun->gameObject());
    // "leader" is an empty path, so it means the root, and the Gunner found on the root is this
    // very component.
    EXPECT_EQ(g->leader.get(), g);
    EXPECT_EQ(g->levels, (std::vector<int>{1, 2, 3}));

    // A copy in the live scene points at its own parts.
    GameObject* copy = Instantiate(root, Vec3(0), kIdentity);
    // References into the copied tree are redirected to the copy; one that still pointed at the
    // template would fail here.
    auto* gc = copy->GetComponent<Gunner>();
    EXPECT_EQ(gc->muzzle.get(), copy->transform().Find("Model/Gun"));
    EXPECT_EQ(gc->leader.get(), gc);
}

TEST_F(Prefabs, ErrorsNameTheFileAndTheJsonPath) {
    struct Case {
        const char* json;
        // Searched for as a part of the message, so an entry may stop early, as the one for the
        // unknown layer does.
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
        // Counted anew for each case: objects built before the error was met must be gone again
        // when the load returns.
        size_t before = engine.templates().objectCount();
        PrefabResult r = Load(c.json, "bad.json");
        EXPECT_FALSE(r) << c.json;
        EXPECT_NE(r.error.find(c.expect), std::string::npos) << "got: " << r.error;
        EXPECT_EQ(engine.templates().objectCount(), before) << "nothing half-built is left";
    }
}

// With "component" present, "type" is an ordinary field and Tile gets 3. Without it, "type" names
// the component and the field keeps its default 0.
TEST_F(Prefabs, AFieldCalledTypeIsSetWhenComponentNamesTheType) {
    PrefabResult r = Load(R"({"components": [{"component": "Tile", "type": 3, "size": 2},
                                            {"type": "Tile", "size": 5}]})");
    ASSERT_TRUE(r) << r.error;
    // Components come back in the order of the JSON array, which the indexes below rely on.
    std::vector<prefabtest::Tile*> tiles = r.root->GetComponents<prefabtest::Tile>();
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0]->type, 3);
    EXPECT_EQ(tiles[0]->size, 2);
    EXPECT_EQ(tiles[1]->type, 0);
    EXPECT_EQ(tiles[1]->size, 5);

    struct Case {
        const char* json;
        const char* expect;
    };
    // The same rule in its failing forms: a "component" that is not text, an unknown name, a
    // component without a "type" field and a value of the wrong kind.
    const Case cases[] = {
        {R"({"components": [{"component": 5, "type": 1}]})",
         "bad.json: /components/0: \"component\" must be a component type name"},
        {R"({"components": [{"component": "Nope", "type": 1}]})",
         "bad.json: /components/0/component: unknown component type 'Nope'"},
        {R"({"components": [{"component": "Gunner", "type": 1}]})",
         "bad.json: /components/0/type: unknown field 'type' for Gunner"},
        {R"({"components": [{"component": "Tile", "type": "big"}]})",
         "bad.json: /components/0/type: expected a number"},
    };
    for (const auto& c : cases) {
        PrefabResult bad = Load(c.json, "bad.json");
        EXPECT_FALSE(bad) << c.json;
        EXPECT_NE(bad.error.find(c.expect), std::string::npos) << "got: " << bad.error;
    }
}

TEST_F(Prefabs, SceneFilesWakeTogetherWithCrossRootReferences) {
    test::TempDir dir;
    std::string path = dir.file("scene.json");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded. A scene has several roots, so its paths begin with a root's name, as in
    // "Castle/Gate".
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
    // The scene's objects go into the live scene, and no template may remain from loading them.
    EXPECT_EQ(engine.templates().objectCount(), 0u);

    // Opening the same path again replaces the previous contents.
    std::ofstream(path)
        << R"({"objects": [{"components": [{"type": "Gunner", "buddy": "Nowhere"}]}]})";
    Log::BeginCapture();
    EXPECT_FALSE(LoadSceneFile(path, engine.scene(), &error));
    Log::EndCapture();
    EXPECT_NE(error.find("no object at path 'Nowhere'"), std::string::npos) << error;
}

// Prefab files written into a temporary assets folder.
class PrefabFiles : public ::testing::Test {
  protected:
    static EngineConfig Config(const std::string& assetsDir) {
        EngineConfig config;
        config.assetsDir = assetsDir;
        return config;
    }
    // Declared before the engine because the engine's configuration needs its path; the folder
    // also outlives the engine.
    test::TempDir assets;
    Engine engine{Config(assets.str())};

    // The cache is shared by all tests, and several of them write their own "prefabs/Base".
    // Clearing it before and after each test keeps one from getting another's prefab. TearDown
    // runs while the engine still exists.
    void SetUp() override { eng::Prefabs::ClearCache(); }
    void TearDown() override { eng::Prefabs::ClearCache(); }

    // Takes the name the prefab is later asked for, without ".json", and creates the folders in it
    // as needed.
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::path path = std::filesystem::path(assets.str()) / (name + ".json");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // Keeps the captured text in log, since a failed Get gives only a null pointer and the reason
    // is in the log. Each call replaces the previous text.
    GameObject* Get(const std::string& name) {
        Log::BeginCapture();
        GameObject* go = eng::Prefabs::Get(name);
        log = Log::EndCapture();
        return go;
    }
    PrefabResult Load(const std::string& text, const std::string& file = "v.json") {
        Log::BeginCapture();
        PrefabResult r = PrefabLoader::LoadText(text, file, engine.templates());
        log = Log::EndCapture();
        return r;
    }
    std::string log;
};

// Body has two Gunners so that overrides have to choose between them, and Gun starts inactive so
// that switching it on is visible.
const char* kBase = R"({
  "name": "Base", "components": [{"type": "Gunner", "ammo": 5, "levels": [1, 2]}],
  "children": [{"name": "Model", "children": [
    {"name": "Body", "components": [{"type": "Gunner", "label": "a"}, {"type": "Gunner", "label": "b"}]},
    {"name": "Gun", "active": false}
  ]}]
})";

// Lists the labels in component order and marks disabled ones, so a label "B" that is switched off
// reads "B(off)".
std::vector<std::string> Labels(GameObject& go) {
    std::vector<std::string> out;
    for (Gunner* g : go.GetComponents<Gunner>()) {
        out.push_back(g->label + (g->enabled() ? "" : "(off)"));
    }
    return out;
}

TEST_F(PrefabFiles, VariantsOverrideComponentsAndObjectsAnywhereInTheCopy) {
    Write("prefabs/Base", kBase);
    // "index" picks among components of one type, counted from 0; index 1 is the Gunner labelled
    // "b". The muzzle path uses "Rifle", the name that another override in this list gives to
    // "Gun".
    Write("prefabs/Variant", R"({
      "prefab": "prefabs/Base", "name": "Variant",
      "overrides": [
        {"path": "", "component": "Gunner", "fields": {"ammo": 7, "levels": [4]}},
        {"path": "Model/Body", "component": "Gunner", "index": 1, "fields": {"label": "B", "enabled": false}},
        {"path": "Model/Gun", "name": "Rifle", "active": true, "position": [1, 2, 3], "scale": 2,
         "tag": "Weapon", "layer": "Water"},
        {"path": "Model", "components": [{"type": "Gunner", "muzzle": "Model/Rifle"}],
         "children": [{"name": "Hat"}]}
      ]})");
    // A variant of the variant sees everything the variant changed.
    Write("prefabs/Variant2", R"({
      "prefab": "prefabs/Variant", "name": "Variant2",
      "overrides": [
        {"path": "Model/Body", "component": "Gunner", "fields": {"label": "A2"}},
        {"path": "Model/Hat", "name": "Helmet", "rotation": [0, 90, 0]}
      ]})");

    // Asks for the outermost variant first, so loading it has to bring in the variant and the base
    // beneath it.
    GameObject* v2 = Get("prefabs/Variant2");
    ASSERT_NE(v2, nullptr) << log;
    GameObject* v1 = Get("prefabs/Variant");
    GameObject* base = Get("prefabs/Base");
    ASSERT_NE(v1, nullptr);
    ASSERT_NE(base, nullptr);

    // The base stays as written.
    EXPECT_EQ(base->GetComponent<Gunner>()->ammo, 5);
    EXPECT_EQ(Labels(base->transform().Find("Model/Body")->gameObject()),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(base->transform().Find("Model/Gun")->gameObject().activeSelf());
    EXPECT_EQ(base->transform().Find("Model/Hat"), nullptr);

    // What the first variant changed must hold for both, since the second one builds on it.
    for (GameObject* v : {v1, v2}) {
        SCOPED_TRACE(v->name);
        auto* root = v->GetComponent<Gunner>();
        EXPECT_EQ(root->ammo, 7);
        // An overridden list replaces the old one: [1, 2] becomes [4], with nothing merged or
        // appended.
        EXPECT_EQ(root->levels, (std::vector<int>{4}));
        Transform* rifle = v->transform().Find("Model/Rifle");
        ASSERT_NE(rifle, nullptr);
        EXPECT_TRUE(rifle->gameObject().activeSelf());
        EXPECT_EQ(rifle->localPosition(), Vec3(1, 2, 3));
        EXPECT_EQ(rifle->localScale(), Vec3(2));
        EXPECT_EQ(rifle->gameObject().tag(), "Weapon");
        EXPECT_EQ(rifle->gameObject().layer(), 4);
        GameObject& model = v->transform().Find("Model")->gameObject();
        ASSERT_NE(model.GetComponent<Gunner>(), nullptr);
        EXPECT_EQ(model.GetComponent<Gunner>()->muzzle.get(), rifle);
    }
    EXPECT_EQ(v1->name, "Variant");
    EXPECT_EQ(Labels(v1->transform().Find("Model/Body")->gameObject()),
              (std::vector<std::string>{"a", "B(off)"}));
    EXPECT_NE(v1->transform().Find("Model/Hat"), nullptr);
    EXPECT_EQ(v2->name, "Variant2");
    // The second variant gives no index, so it changes the first Gunner; the second keeps "B(off)"
    // from the variant below.
    EXPECT_EQ(Labels(v2->transform().Find("Model/Body")->gameObject()),
              (std::vector<std::string>{"A2", "B(off)"}));
    Transform* helmet = v2->transform().Find("Model/Helmet");
    ASSERT_NE(helmet, nullptr);
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(helmet->localRotation()).y), 90.0f, 1e-3f);

    // A live copy of the variant points at its own parts.
    GameObject* copy = Instantiate(*v2);
    EXPECT_EQ(copy->transform().Find("Model")->gameObject().GetComponent<Gunner>()->muzzle.get(),
              copy->transform().Find("Model/Rifle"));
}

// Two starting points are in play: an override's "path" starts at the copy ("Model/Gun"), while
// references in its fields start at the root of the file ("Copy/Model/Gun"). That lets a copy
// refer to its sibling Target.
TEST_F(PrefabFiles, NestedCopiesTakeOverridesWithReferencesFromTheFileRoot) {
    Write("prefabs/Base", kBase);
    PrefabResult r = Load(R"({"name": "Holder", "children": [
      {"name": "Target"},
      {"prefab": "prefabs/Base", "name": "Copy", "overrides": [
        {"path": "", "component": "Gunner", "fields": {"buddy": "Target", "muzzle": "Copy/Model/Gun"}},
        {"path": "Model/Gun", "active": true}
      ]}]})");
    ASSERT_TRUE(r) << r.error;
    Transform* copy = r.root->transform().Find("Copy");
    ASSERT_NE(copy, nullptr);
    auto* g = copy->gameObject().GetComponent<Gunner>();
    EXPECT_EQ(g->buddy.get(), &r.root->transform().Find("Target")->gameObject());
    EXPECT_EQ(g->muzzle.get(), copy->Find("Model/Gun"));
    EXPECT_TRUE(copy->Find("Model/Gun")->gameObject().activeSelf());
    EXPECT_EQ(g->ammo, 5) << "fields not overridden keep the base's values";
}

TEST_F(PrefabFiles, BrokenOverridesFailTheWholeLoadWithThePointer) {
    Write("prefabs/Base", kBase);
    // Loads the base up front, so that the object counts compared below concern the broken variant
    // alone.
    ASSERT_NE(Get("prefabs/Base"), nullptr) << log;
    struct Case {
        const char* overrides;
        const char* expect;
    };
    // The number after "/overrides/" is the place in the list. One case has a valid first override
    // and a broken second, and must report 1 and still undo everything.
    const Case cases[] = {
        {R"([{"path": "Model/Nope", "name": "x"}])",
         "v.json: /overrides/0/path: no object at path 'Model/Nope' in the copy"},
        {R"([{"path": "Model", "component": "Gunner", "fields": {"ammo": 1}}])",
         "v.json: /overrides/0/component: 'Model' has no Gunner"},
        {R"([{"path": "Model/Body", "component": "Gunner", "index": 2, "fields": {}}])",
         "v.json: /overrides/0/index: 'Model/Body' has 2 Gunner, no index 2"},
        {R"([{"path": "", "component": "Nope", "fields": {}}])",
         "v.json: /overrides/0/component: unknown component type 'Nope'"},
        {R"([{"path": "", "component": "Gunner", "fields": {"amo": 1}}])",
         "v.json: /overrides/0/fields/amo: unknown field 'amo' for Gunner"},
        {R"([{"path": "", "component": "Gunner", "fields": {"ammo": "lots"}}])",
         "v.json: /overrides/0/fields/ammo: expected a number"},
        {R"([{"path": "", "component": "Gunner", "fields": {"levels": [1, 2.5]}}])",
         "v.json: /overrides/0/fields/levels/1: number 2.5 does not fit this field"},
        {R"([{"path": "", "component": "Gunner", "fields": {"muzzle": "Model/Missing"}}])",
         "v.json: /overrides/0/fields/muzzle: no object at path 'Model/Missing'"},
        {R"([{"path": "", "name": "ok"}, {"path": "Model/Gun", "position": [1, "x", 3]}])",
         "v.json: /overrides/1/position: expected numbers"},
        {R"([{"path": "Model", "children": [{"name": "C", "components": [{"type": "Nope"}]}]}])",
         "v.json: /overrides/0/children/0/components/0/type: unknown component type 'Nope'"},
        {R"([{"name": "x"}])", "v.json: /overrides/0: an override needs a \"path\""},
        {R"([{"path": "", "fields": {"ammo": 1}}])",
         "v.json: /overrides/0: \"fields\" needs the \"component\" they belong to"},
        {R"([{"path": "", "colour": 1}])",
         "v.json: /overrides/0/colour: unknown key 'colour' in an override"},
        {R"({"path": ""})", "v.json: /overrides: \"overrides\" must be an array"},
    };
    for (const Case& c : cases) {
        size_t before = engine.templates().objectCount();
        PrefabResult r =
            Load(std::string(R"({"prefab": "prefabs/Base", "overrides": )") + c.overrides + "}");
        EXPECT_FALSE(r) << c.overrides;
        // Searching backwards from position 0 can match only at the start, so the message has to
        // begin with the expected text.
        EXPECT_EQ(r.error.rfind(c.expect, 0), 0u) << "got: " << r.error;
        EXPECT_NE(log.find(c.expect), std::string::npos) << log;
        EXPECT_EQ(engine.templates().objectCount(), before) << "nothing half-built is left";
    }
    // Even an empty list is refused when there is no prefab it could apply to.
    PrefabResult r = Load(R"({"name": "A", "overrides": []})");
    EXPECT_EQ(r.error, "v.json: /overrides: \"overrides\" needs a \"prefab\" to override");

    // A broken variant fails its own variants too.
    Write("prefabs/Broken", R"({"prefab": "prefabs/Base", "overrides": [{"path": "No"}]})");
    Write("prefabs/OnBroken", R"({"prefab": "prefabs/Broken"})");
    // The log holds both messages: the cause inside the broken prefab and the failure of the
    // prefab built on it.
    EXPECT_EQ(Get("prefabs/OnBroken"), nullptr);
    EXPECT_NE(log.find("/overrides/0/path: no object at path 'No'"), std::string::npos) << log;
    EXPECT_NE(log.find("/prefab: prefab 'prefabs/Broken' could not be loaded"), std::string::npos)
        << log;
}

// Wraps innermost in depth objects, each the only child of the one before, so Chain(29, "{}") is
// 30 objects deep.
std::string Chain(int depth, const std::string& innermost) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += R"({"name": "L", "children": [)";
    }
    text += innermost;
    for (int i = 0; i < depth; ++i) {
        text += "]}";
    }
    return text;
}

TEST_F(PrefabFiles, DeepFilesAreRefusedWithALogLine) {
    // 20,000 levels used to overflow the stack while building.
    std::string deep = Chain(20000, "{}");
    // Every object adds two JSON levels, itself and its "children" array. 20,000 objects are thus
    // far beyond the parser's 128, and the text is refused before anything is built.
    PrefabResult r = Load(deep, "deep.json");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error.rfind("deep.json: /: not valid JSON: line 1, column ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find("nested deeper than 128 levels"), std::string::npos) << r.error;
    EXPECT_NE(log.find("prefab load failed: deep.json"), std::string::npos) << log;

    std::string error;
    Log::BeginCapture();
    EXPECT_FALSE(
        LoadSceneText(R"({"objects": [)" + deep + "]}", "deep-scene.json", engine.scene(), &error));
    log = Log::EndCapture();
    EXPECT_NE(error.find("deep-scene.json: /: not valid JSON: line 1"), std::string::npos) << error;
    EXPECT_NE(log.find("scene load failed"), std::string::npos);
    EXPECT_EQ(engine.scene().objectCount(), 0u);

    // Prefab copies count towards the depth: 30 + 30 levels load, 40 + 40 do not.
    Write("prefabs/Deep30", Chain(29, "{}"));
    Write("prefabs/Deep40", Chain(39, "{}"));
    // The wrapped text is about 81 JSON levels deep at most, under the parser's limit of 128. So
    // it is the separate limit of 64 nested objects that decides: 60 pass and 80 fail.
    EXPECT_TRUE(Load(Chain(30, R"({"prefab": "prefabs/Deep30"})")));
    r = Load(Chain(40, R"({"prefab": "prefabs/Deep40"})"));
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("/prefab: objects nested deeper than 64 levels"), std::string::npos)
        << r.error;
}

TEST_F(PrefabFiles, SyntaxErrorsGiveTheLineAndColumn) {
    PrefabResult r = Load("{\n  \"name\": \"A\",\n  \"tag\" \"x\"\n}", "p.json");
    EXPECT_EQ(r.error.rfind("p.json: /: not valid JSON: line 3, column 11: ", 0), 0u) << r.error;
    std::string error;
    Log::BeginCapture();
    EXPECT_FALSE(
        LoadSceneText("{\"objects\": [\n  {\"name\": }]}", "s.json", engine.scene(), &error));
    Log::EndCapture();
    EXPECT_EQ(error.rfind("s.json: /: not valid JSON: line 2, column 12: ", 0), 0u) << error;
}

TEST_F(PrefabFiles, MessagesQuoteOnlyTheStartOfLongValues) {
    // Used first as a value and then as a key, since both are quoted in messages and both must be
    // cut short.
    std::string huge(100000, 'x');
    PrefabResult r = Load(R"({"components": [{"type": "Gunner", "ammo": [")" + huge + R"("]}]})");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("/components/0/ammo: expected a number"), std::string::npos);
    EXPECT_LT(r.error.size(), 300u) << r.error.substr(0, 300);
    r = Load(R"({")" + huge + R"(": 1})");
    EXPECT_LT(r.error.size(), 300u) << r.error.substr(0, 300);
}

// "prefab?:" marks a reference that may fail: the load succeeds, the field stays null and the log
// says why. "prefab:" makes the same failure an error.
TEST_F(PrefabFiles, OptionalPrefabReferencesStayEmptyWhenTheirPrefabDoesNotLoad) {
    Write("prefabs/Good", R"({"name": "Good", "components": [{"type": "Gunner"}]})");
    Write("prefabs/Broken", R"({"name": "Broken", "components": [{"type": "Nope"}]})");
    Write("prefabs/Plain", R"({"name": "Plain"})");
    PrefabResult r = Load(R"({"name": "Lists", "components": [{"type": "Gunner",
      "squad": ["prefab?:prefabs/Good", "prefab?:prefabs/Broken", "prefab?:prefabs/Missing"],
      "leader": "prefab?:prefabs/Plain"}]})");
    ASSERT_TRUE(r) << r.error;
    Gunner* g = r.root->GetComponent<Gunner>();
    // Entries that could not be loaded keep their place as null, so the later ones do not move up.
    ASSERT_EQ(g->squad.size(), 3u);
    // The reference points at the cached prefab itself, not at a copy of it.
    EXPECT_EQ(g->squad[0].get(), eng::Prefabs::Get("prefabs/Good"));
    EXPECT_EQ(g->squad[1], nullptr);
    EXPECT_EQ(g->squad[2], nullptr);
    // This prefab does load, but it has no Gunner to refer to, which counts as a failure of the
    // same kind.
    EXPECT_EQ(g->leader, nullptr);
    for (const char* line : {
             "v.json: /components/0/squad/1: prefab 'prefabs/Broken' could not be loaded",
             "v.json: /components/0/squad/2: prefab 'prefabs/Missing' could not be loaded",
             "v.json: /components/0/leader: prefab 'prefabs/Plain' has no Gunner",
         }) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    EXPECT_NE(log.find("prefabs/Broken.json: /components/0/type"), std::string::npos)
        << "the broken file says what is wrong with it";

    r = Load(
        R"({"name": "Strict", "components": [{"type": "Gunner", "buddy": "prefab:prefabs/Broken"}]})");
    EXPECT_FALSE(r) << "a plain prefab reference still fails the load";
}

}  // namespace
