// The level content as the generator, the track building and the battle need
// it: every prefab loads, the module lists hold enough modules of each kind and
// difficulty, and every castle carries its named points.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "bonus/BonusLevelController.h"
#include "bonus/FinalBonusCtr.h"
#include "crowd/EndgameDetector.h"
#include "level/BaseEnemyObj.h"
#include "level/ItemMapModel.h"
#include "level/LevelController.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/storage/DataFiles.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

constexpr float kBox = 6.25f;
constexpr float kReach = 7.0f;  // outermost x a soldier's centre reaches between the fences

const std::map<std::string, Map_item_type> kKindFolders = {
    {"jump", Map_item_type::Jumping},
    {"ordinary", Map_item_type::Module},
    {"speed", Map_item_type::Speed},
};

class Content : public ::testing::Test {
  protected:
    Engine engine;

    // Asset names ("modules/jump/X") of the JSON files under a folder of the assets.
    std::vector<std::string> NamesUnder(const std::string& folder) const {
        std::vector<std::string> names;
        fs::path root = fs::path(engine.assetsDir()) / folder;
        if (!fs::exists(root)) {
            return names;
        }
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (e.is_regular_file() && e.path().extension() == ".json") {
                fs::path rel = fs::relative(e.path(), engine.assetsDir());
                names.push_back(rel.replace_extension().generic_string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    LevelController& Root() {
        GameObject* root = Prefabs::Get("prefabs/LevelRoot");
        EXPECT_NE(root, nullptr);
        auto* level = root ? root->GetComponent<LevelController>() : nullptr;
        EXPECT_NE(level, nullptr);
        return *level;
    }
};

// Where an object of a template tree stands relative to the tree's root.
Vec3 InRoot(const GameObject& go) {
    Vec3 p(0.0f);
    for (const Transform* t = &go.transform(); t->parent(); t = t->parent()) {
        p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    }
    return p;
}

TEST_F(Content, EveryPrefabOfTheLevelContentLoadsWithoutALogLine) {
    std::vector<std::string> names;
    for (const char* folder : {"modules", "prefabs/track", "prefabs/castles", "prefabs/levels"}) {
        std::vector<std::string> more = NamesUnder(folder);
        names.insert(names.end(), more.begin(), more.end());
    }
    names.push_back("prefabs/FinalBonus");
    names.push_back("prefabs/LevelRoot");
    ASSERT_GT(names.size(), 40u);
    for (const std::string& name : names) {
        Log::BeginCapture();
        GameObject* tmpl = Prefabs::Get(name);
        std::string log = Log::EndCapture();
        EXPECT_NE(tmpl, nullptr) << name << ": " << log;
        EXPECT_EQ(log.find("[error]"), std::string::npos) << name << ": " << log;
        EXPECT_EQ(log.find("[warning]"), std::string::npos) << name << ": " << log;
    }
}

TEST_F(Content, EveryModuleIsARecordOfItsFolderWithinTheTrack) {
    std::vector<std::string> names = NamesUnder("modules");
    std::set<std::string> kinds;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string kind = fs::path(name).parent_path().filename().string();
        GameObject* tmpl = Prefabs::Get(name);
        ASSERT_NE(tmpl, nullptr);
        auto* item = tmpl->GetComponent<ItemMapModel>();
        ASSERT_NE(item, nullptr) << "a module's root carries its ItemMapModel";
        EXPECT_GT(item->lenght, 0);
        EXPECT_GE(item->hardlevel, 1);
        EXPECT_LE(item->hardlevel, 4);
        if (kind == "bonus") {
            // A bonus map is a defence level, or a track that ends at the final bonus.
            if (tmpl->GetComponent<BonusLevelController>()) {
                continue;
            }
        } else {
            kinds.insert(kind);
            ASSERT_TRUE(kKindFolders.count(kind)) << "unknown module folder " << kind;
            EXPECT_EQ(static_cast<int>(item->type), static_cast<int>(kKindFolders.at(kind)));
        }
        EXPECT_EQ(tmpl->transform().localPosition(), Vec3(0.0f)) << "placed by its centre";

        float half = item->lenght * kBox / 2.0f;
        if (GameObject* anchor = item->itemAnchor.get()) {
            Vec3 p = InRoot(*anchor);
            EXPECT_LE(std::abs(p.x), kReach) << "the crowd must reach the pickup";
            EXPECT_LE(std::abs(p.z), half) << "the anchor lies within the module";
        }
        Transform* neutrals = tmpl->transform().Find("Neutrals");
        ASSERT_NE(neutrals, nullptr);
        int count = 0;
        for (Transform* group : neutrals->children()) {
            for (Transform* soldier : group->children()) {
                Vec3 p = InRoot(soldier->gameObject());
                EXPECT_LE(std::abs(p.x), kReach) << soldier->gameObject().name;
                EXPECT_LE(std::abs(p.z), half) << soldier->gameObject().name;
                ++count;
            }
        }
        EXPECT_GE(count, 8) << "every module has neutrals to gather";
    }
    EXPECT_EQ(kinds.size(), 3u);
}

TEST_F(Content, TheLevelRootListsEnoughModulesForTheGenerator) {
    LevelController& level = Root();

    // The lists are the saved format's indices: every file is listed under its kind.
    struct List {
        const char* folder;
        const std::vector<Ref<ItemMapModel>>* items;
    };
    const List lists[] = {{"modules/jump", &level.mapItemJump},
                          {"modules/ordinary", &level.mapItemModule},
                          {"modules/speed", &level.mapItemSpeed},
                          {"modules/bonus", &level.mapItemBonus}};
    std::map<int, int> endLists;  // hardlevel bucket -> members
    int middle = 0;
    for (const List& list : lists) {
        SCOPED_TRACE(list.folder);
        std::set<const GameObject*> listed;
        for (const Ref<ItemMapModel>& item : *list.items) {
            ASSERT_TRUE(item);
            EXPECT_TRUE(listed.insert(&item->gameObject()).second) << "listed twice";
        }
        for (const std::string& name : NamesUnder(list.folder)) {
            EXPECT_TRUE(listed.count(Prefabs::Get(name))) << name << " is not in the level root";
        }
        EXPECT_EQ(listed.size(), NamesUnder(list.folder).size());
        if (list.items == &level.mapItemBonus) {
            continue;
        }
        for (const Ref<ItemMapModel>& item : *list.items) {
            int h = item->hardlevel;
            ++endLists[h >= 2 && h <= 4 ? h : 1];
            if (list.items != &level.mapItemSpeed && h <= 3) {
                ++middle;
            }
        }
    }
    EXPECT_GE(middle, 17) << "the pool must supply 16 modules besides the end module";
    for (int h = 1; h <= 4; ++h) {
        EXPECT_GE(endLists[h], 1) << "end list of difficulty " << h;
    }
    EXPECT_GE(level.mapItemSpeed.size(), 2u);
    ASSERT_GE(level.mapItemBonus.size(), 1u);
    EXPECT_NE(level.mapItemBonus[0]->GetComponent<BonusLevelController>(), nullptr);

    ASSERT_TRUE(level.startPiece);
    EXPECT_EQ(static_cast<int>(level.startPiece->type),
              static_cast<int>(Map_item_type::Module_empty2));
    EXPECT_EQ(level.startPiece->lenght, 2);
    EXPECT_TRUE(level.startPiece->isEmptyEnd);

    ASSERT_GE(level.mapStart.size(), 5u);
    for (const Ref<ItemMapModel>& handmade : level.mapStart) {
        ASSERT_TRUE(handmade);
        EXPECT_GT(handmade->lenght, 0);
        EXPECT_GE(handmade->posStart, 2) << "the start piece stands before every handmade level";
    }

    ASSERT_TRUE(level.mapItemFinalBonus);
    EXPECT_TRUE(level.mapItemFinalBonus->chest);
    EXPECT_TRUE(level.mapItemFinalBonus->deployingAnchorAlly);
    EXPECT_TRUE(level.keyPickup);
    EXPECT_TRUE(level.giftPickup);
    EXPECT_EQ(level.alliesInfo.get(), level.gameObject().GetComponent<BaseEnemyObj>());

    // The permanent start ground is the root's first child.
    Transform* first = level.transform().GetChild(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name, "StartGround");
    EXPECT_EQ(first->gameObject().GetComponentInChildren<ItemMapModel>(), nullptr);
}

TEST_F(Content, EveryCastleCarriesThePointsTheBattleUses) {
    LevelController& level = Root();
    ASSERT_GE(level.listCastle.size(), 3u);
    float previousWidth = 0.0f;
    for (const Ref<BattleController>& castle : level.listCastle) {
        ASSERT_TRUE(castle);
        SCOPED_TRACE(castle->gameObject().name);
        const BattleController& b = *castle;
        for (const Ref<GameObject>* point :
             {&b.leftSpawner, &b.rightSpawner, &b.deployingAnchorEnemy, &b.gateAnchor,
              &b.kingSpawnAnchor, &b.heroDanceAnchor, &b.gateExplosion, &b.winningEffect,
              &b.gate}) {
            EXPECT_TRUE(*point);
        }
        ASSERT_EQ(b.gatePath.size(), 2u);
        EXPECT_TRUE(b.gatePath[0] && b.gatePath[1]);
        // Hidden until the finale shows them, so their effects start when shown.
        EXPECT_FALSE(b.gateExplosion->activeSelf());
        EXPECT_FALSE(b.winningEffect->activeSelf());
        EXPECT_TRUE(b.gate->activeSelf());

        ASSERT_TRUE(b.bossTemplate);
        auto* boss = b.bossTemplate->GetComponent<BaseEnemyObj>();
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(boss->typeEnemy, 1);
        ASSERT_TRUE(b.kingTemplate);
        Transform* model = b.kingTemplate->transform().GetChild(0);
        ASSERT_NE(model, nullptr);
        ASSERT_NE(model->GetChild(0), nullptr);
        EXPECT_NE(model->GetChild(0)->gameObject().GetComponent<Rigidbody>(), nullptr)
            << "the finale pushes the king's child 0's child 0";

        // Formation anchors inside the row size, defenders beyond the crowd.
        Vec3 enemy = InRoot(*b.deployingAnchorEnemy);
        EXPECT_LE(std::abs(enemy.x), b.rowSizeEnemy);
        EXPECT_LE(std::abs(InRoot(*b.leftSpawner).x), b.rowSizeEnemy);
        EXPECT_LE(std::abs(InRoot(*b.rightSpawner).x), b.rowSizeEnemy);

        // The end-of-track triggers: the pre-battle one first, then the battle one.
        std::vector<EndgameDetector*> triggers =
            b.gameObject().GetComponentsInChildren<EndgameDetector>(true);
        ASSERT_EQ(triggers.size(), 2u);
        std::sort(triggers.begin(), triggers.end(), [](auto* l, auto* r) {
            return InRoot(l->gameObject()).z < InRoot(r->gameObject()).z;
        });
        EXPECT_TRUE(triggers[0]->prebattleTrigger);
        EXPECT_FALSE(triggers[1]->prebattleTrigger);
        for (EndgameDetector* t : triggers) {
            auto* box = t->GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr) << "the trigger disables its own box collider";
            EXPECT_TRUE(box->isTrigger);
            EXPECT_GE(box->size.x * t->transform().localScale().x, 16.0f) << "spans the track";
        }
        ASSERT_TRUE(triggers[1]->allyCrowdAnchor);
        Vec3 ally = InRoot(*triggers[1]->allyCrowdAnchor);
        EXPECT_GT(ally.z, InRoot(triggers[1]->gameObject()).z);
        EXPECT_LT(ally.z, enemy.z);
        EXPECT_LE(std::abs(ally.x), b.rowSizeAlly);

        // Castles grow with the level: each at least as wide as the one before.
        Transform* walls = b.transform().Find("Castle");
        ASSERT_NE(walls, nullptr);
        float width = 0.0f;
        for (Transform* part : walls->children()) {
            width = std::max(width, std::abs(InRoot(part->gameObject()).x));
        }
        EXPECT_GE(width, previousWidth);
        previousWidth = width;
    }
}

TEST_F(Content, HandmadeLevelsHaveEnemyListsTheBattleCanRead) {
    LevelController& level = Root();
    for (size_t n = 1; n <= level.mapStart.size(); ++n) {
        SCOPED_TRACE(n);
        std::optional<std::string> text =
            ReadWholeFile(engine.assetsDir() + "/LevelConfig/Level" + std::to_string(n) + ".json");
        ASSERT_TRUE(text);
        EXPECT_GT(text->size(), 10u) << "a shorter file counts as absent";
        nlohmann::ordered_json doc = ParseOrderedJson(*text);
        ASSERT_TRUE(doc.is_object());
        int fighters = 0;
        for (auto& [key, value] : doc.items()) {
            ASSERT_TRUE(value.is_object()) << key;
            for (const char* field : {"blood", "power", "armor"}) {
                ASSERT_TRUE(value.contains(field) && value[field].is_number()) << key << field;
                EXPECT_GE(value[field].get<double>(), 0.0);
            }
            if (key == "enemys") {
                ASSERT_TRUE(value["count"].is_number_integer());
                fighters += value["count"].get<int>();
            } else if (key == "boss") {
                ++fighters;
            } else {
                EXPECT_EQ(key, "allies");
            }
        }
        EXPECT_GE(fighters, 1);
        EXPECT_TRUE(doc.contains("allies"));
    }
}

TEST_F(Content, ModulesAndCastlesWakeInTheSceneWithoutALogLine) {
    LevelController& level = Root();
    std::vector<GameObject*> templates;
    for (const auto* list : {&level.mapItemJump, &level.mapItemModule, &level.mapItemSpeed}) {
        for (const Ref<ItemMapModel>& item : *list) {
            templates.push_back(&item->gameObject());
        }
    }
    for (const Ref<BattleController>& castle : level.listCastle) {
        templates.push_back(&castle->gameObject());
    }
    templates.push_back(&level.startPiece->gameObject());
    templates.push_back(&level.mapItemFinalBonus->gameObject());
    Log::BeginCapture();
    float z = 0.0f;
    for (GameObject* t : templates) {
        Instantiate(*t, Vec3(0, 0, z), kIdentity);
        z += 80.0f;
    }
    engine.Run(5, 1.0f / 50.0f);
    std::string log = Log::EndCapture();
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[warning]"), std::string::npos) << log;
}

}  // namespace
