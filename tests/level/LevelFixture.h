#pragma once
// A small level in code: module, castle, bonus-map, final-bonus and pickup
// templates in the engine's template store, and a level root with its
// LevelController wired to them. Built the same way every time, so a fresh
// engine on the same data folder ("a restart") sees the same templates.

#include <optional>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "battle/EndgameController.h"
#include "bonus/BonusLevelController.h"
#include "bonus/FinalBonusCtr.h"
#include "level/BaseEnemyObj.h"
#include "level/ItemMapModel.h"
#include "level/LevelController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "sdk/PrefsUtil.h"

namespace test {

struct ModuleSpec {
    std::string name;
    Map_item_type type = Map_item_type::Module;
    int lenght = 4;
    int hardlevel = 1;
    bool isOverBegin = false;
    bool isEmptyEnd = true;
    bool anchor = false;  // an itemAnchor child at local (2, 0, 1)
    int posStart = 2;
    int objects = 0;  // extra scenery children, for realistic sizes
};

class LevelFixture {
  public:
    explicit LevelFixture(eng::Engine& engine) : engine_(engine) {}

    // The default content: 5 handmade levels; 8 jump, 12 ordinary and 2 speed
    // modules over the four difficulties; 3 castles; two bonus maps (a bonus
    // level and a bonus track); the final bonus; key and gift pickups.
    void AddDefaultContent(int objectsPerModule = 0) {
        startPiece = Module({"StartPiece", Map_item_type::Module_empty2, 2, 1});
        for (int i = 0; i < 5; ++i) {
            mapStart.push_back(Module({"Level" + std::to_string(i + 1), Map_item_type::Module, 12,
                                       1, false, true, false, 2, objectsPerModule}));
        }
        const int jumpHard[] = {1, 2, 3, 1, 2, 3, 1, 4};
        for (int i = 0; i < 8; ++i) {
            mapItemJump.push_back(
                Module({"Jump" + std::to_string(i), Map_item_type::Jumping, 4, jumpHard[i], false,
                        true, i % 2 == 0, 2, objectsPerModule}));
        }
        const int ordinaryHard[] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 4, 4};
        for (int i = 0; i < 12; ++i) {
            mapItemModule.push_back(
                Module({"Ordinary" + std::to_string(i), Map_item_type::Module, 5 + i % 3,
                        ordinaryHard[i], false, true, i % 2 == 1, 2, objectsPerModule}));
        }
        for (int i = 0; i < 2; ++i) {
            mapItemSpeed.push_back(Module({"Speed" + std::to_string(i), Map_item_type::Speed, 4, 2,
                                           false, true, false, 2, objectsPerModule}));
        }
        boss = Template("Boss");
        boss->AddComponent<BaseEnemyObj>();
        for (int i = 0; i < 3; ++i) {
            listCastle.push_back(Castle("Castle" + std::to_string(i), objectsPerModule));
        }
        eng::GameObject* bonusLevel = Template("BonusLevel");
        bonusLevel->transform().SetLocalPosition(eng::Vec3(0.0f, 0.0f, 40.0f));
        bonusLevel->transform().SetLocalEulerAngles(eng::Vec3(0.0f, 90.0f, 0.0f));
        auto* bl = bonusLevel->AddComponent<ItemMapModel>();
        bl->type = Map_item_type::Module_empty2;
        bl->lenght = 10;
        bl->posStart = 0;
        bonusLevel->AddComponent<BonusLevelController>();
        mapItemBonus.push_back(bl);
        mapItemBonus.push_back(
            Module({"BonusTrack", Map_item_type::Module, 8, 1, false, true, false, 2}));
        eng::GameObject* fb = Template("FinalBonus");
        finalBonus = fb->AddComponent<FinalBonusCtr>();
        keyPickup = Template("Key");
        giftPickup = Template("Gift");
    }

    ItemMapModel* Module(const ModuleSpec& spec) {
        eng::GameObject* go = Template(spec.name);
        auto* m = go->AddComponent<ItemMapModel>();
        m->type = spec.type;
        m->lenght = spec.lenght;
        m->hardlevel = spec.hardlevel;
        m->isOverBegin = spec.isOverBegin;
        m->isEmptyEnd = spec.isEmptyEnd;
        m->posStart = spec.posStart;
        if (spec.anchor) {
            eng::GameObject* anchor = Template("ItemAnchor", go);
            anchor->transform().SetLocalPosition(eng::Vec3(2.0f, 0.0f, 1.0f));
            m->itemAnchor = anchor;
        }
        AddScenery(go, spec.objects);
        return m;
    }

    BattleController* Castle(const std::string& name, int objects = 0) {
        eng::GameObject* go = Template(name);
        auto* b = go->AddComponent<BattleController>();
        eng::GameObject* anchor = Template("DeployingAnchorEnemy", go);
        anchor->transform().SetLocalPosition(eng::Vec3(0.0f, 0.0f, 12.0f));
        b->deployingAnchorEnemy = anchor;
        b->bossTemplate = boss;
        b->gateExplosion = Template("GateExplosion", go);
        b->winningEffect = Template("WinningEffect", go);
        b->gate = Template("Gate", go);
        b->gate->SetActive(false);
        AddScenery(go, objects);
        return b;
    }

    // The level root template; Spawn copies it into the live scene.
    eng::GameObject* RootTemplate() {
        if (root_) {
            return root_;
        }
        root_ = Template("LevelRoot");
        Template("StartGround", root_);
        auto* lc = root_->AddComponent<LevelController>();
        lc->startPiece = startPiece;
        lc->mapStart = Refs(mapStart);
        lc->mapItemJump = Refs(mapItemJump);
        lc->mapItemModule = Refs(mapItemModule);
        lc->mapItemSpeed = Refs(mapItemSpeed);
        lc->mapItemBonus = Refs(mapItemBonus);
        for (BattleController* c : listCastle) {
            lc->listCastle.push_back(c);
        }
        lc->mapItemFinalBonus = finalBonus;
        lc->keyPickup = keyPickup;
        lc->giftPickup = giftPickup;
        return root_;
    }

    // The level root in the live scene, awake (its first frame not yet run).
    LevelController* Spawn() {
        eng::GameObject* copy = eng::Instantiate(*RootTemplate());
        copy->name = "LevelRoot";
        level = copy->GetComponent<LevelController>();
        return level;
    }

    // Spawn and run the first frame, as the game does at start.
    LevelController* StartGame() {
        Spawn();
        engine_.Step(1.0f / 60.0f);
        return level;
    }

    // The codes of listCurr as the saved module list writes them.
    std::string Codes() const { return level->ListCurrString(); }

    eng::Engine& engine_;
    ItemMapModel* startPiece = nullptr;
    std::vector<ItemMapModel*> mapStart, mapItemJump, mapItemModule, mapItemSpeed, mapItemBonus;
    std::vector<BattleController*> listCastle;
    eng::GameObject* boss = nullptr;
    FinalBonusCtr* finalBonus = nullptr;
    eng::GameObject* keyPickup = nullptr;
    eng::GameObject* giftPickup = nullptr;
    LevelController* level = nullptr;

  private:
    eng::GameObject* Template(const std::string& name, eng::GameObject* parent = nullptr) {
        return engine_.templates().CreateObject(name, parent ? &parent->transform() : nullptr);
    }
    void AddScenery(eng::GameObject* go, int objects) {
        // Groups of a few pieces each, like fences, ground tiles and neutral soldiers.
        eng::GameObject* group = nullptr;
        for (int i = 0; i < objects; ++i) {
            if (i % 5 == 0) {
                group = Template("Group" + std::to_string(i / 5), go);
                group->transform().SetLocalPosition(eng::Vec3(0.0f, 0.0f, static_cast<float>(i)));
                continue;
            }
            Template("Piece" + std::to_string(i), group)
                ->transform()
                .SetLocalPosition(eng::Vec3(static_cast<float>(i % 5), 0.0f, 0.0f));
        }
    }
    static std::vector<eng::Ref<ItemMapModel>> Refs(const std::vector<ItemMapModel*>& v) {
        return {v.begin(), v.end()};
    }

    eng::GameObject* root_ = nullptr;
};

// Debug lines captured for the length of a test.
class LogLines {
  public:
    LogLines() {
        previous_ = eng::Log::GetLevel();
        eng::Log::SetLevel(eng::Log::Level::Debug);
        eng::Log::BeginCapture();
    }
    ~LogLines() { End(); }
    const std::string& End() {
        if (!ended_) {
            text_ = eng::Log::EndCapture();
            eng::Log::SetLevel(previous_);
            ended_ = true;
        }
        return text_;
    }
    bool Has(const std::string& line) {
        const std::string& t = End();
        return t.find(line + "\n") != std::string::npos;
    }
    size_t Count(const std::string& part) {
        const std::string& t = End();
        size_t n = 0;
        for (size_t at = t.find(part); at != std::string::npos; at = t.find(part, at + 1)) {
            ++n;
        }
        return n;
    }

  private:
    eng::Log::Level previous_;
    std::string text_;
    bool ended_ = false;
};

// Repeatable time-seeded and general draws for one test.
class SeededDraws {
  public:
    explicit SeededDraws(uint64_t seed) { Reseed(seed); }
    ~SeededDraws() { eng::Random::SetFixedTimeSeed(std::nullopt); }
    static void Reseed(uint64_t seed) {
        eng::Random::SetFixedTimeSeed(seed);
        eng::Random::Seed(seed);
    }
};

}  // namespace test
