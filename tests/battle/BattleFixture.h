#pragma once
// A castle battle in code: a castle (BattleController with its points), the
// crowd (AlliesController with soldier members), the level controller's
// records (ally strength, enemy list) and the end-of-level controller, on a
// fresh engine with a temporary data folder. Soldiers carry a recording
// animator, so a test sees every trigger the battle sends.
//
// The level controller is only woken (Instance, alliesInfo), never started:
// nothing builds a track here. Records are set directly.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "battle/BattleController.h"
#include "battle/CharacterAnimator.h"
#include "battle/EndgameController.h"
#include "crowd/AlliesController.h"
#include "game/PlayerStats.h"
#include "level/BaseEnemyObj.h"
#include "level/LevelController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "sdk/PrefsUtil.h"

namespace test {

// Records every trigger it receives as "<Trigger>" or "<Trigger>!" (instantAct).
class RecordingAnimator : public CharacterAnimator {
    ENG_COMPONENT(RecordingAnimator)

  public:
    std::vector<std::string> calls;

    void UpdateGun() override { calls.push_back("UpdateGun"); }
    void OnDanceTrigger(bool i) override { Note("Dance", i); }
    void OnIdleTrigger(bool i) override { Note("Idle", i); }
    void OnRunTrigger(bool i) override { Note("Run", i); }
    void OnShoot1Trigger(bool i) override { Note("Shoot1", i); }
    void OnShoot2Trigger(bool i) override { Note("Shoot2", i); }
    void TriggerAnimation(const std::string& name, float) override { calls.push_back(name); }
    bool Got(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    std::string Last() const { return calls.empty() ? "" : calls.back(); }

  private:
    void Note(const char* what, bool instant) {
        calls.push_back(std::string(what) + (instant ? "!" : ""));
    }
};

// Debug lines of the engine log, read while a test runs.
class LogWatch {
  public:
    LogWatch() {
        previous_ = eng::Log::GetLevel();
        eng::Log::SetLevel(eng::Log::Level::Debug);
        eng::Log::BeginCapture();
    }
    ~LogWatch() {
        eng::Log::EndCapture();
        eng::Log::SetLevel(previous_);
    }
    // Everything logged so far.
    const std::string& Text() {
        text_ += eng::Log::EndCapture();
        eng::Log::BeginCapture();
        return text_;
    }
    bool Has(const std::string& part) { return Text().find(part) != std::string::npos; }
    size_t Count(const std::string& part) {
        const std::string& t = Text();
        size_t n = 0;
        for (size_t at = t.find(part); at != std::string::npos; at = t.find(part, at + 1)) {
            ++n;
        }
        return n;
    }

  private:
    eng::Log::Level previous_;
    std::string text_;
};

class BattleTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60.0f;

    BattleTest() {
        eng::EngineConfig config;
        config.dataDir = dir.file("data");
        engine = std::make_unique<eng::Engine>(config);
        eng::Random::Seed(1234);

        eng::GameObject* gm = eng::GameObject::Create("GameMaster");
        endgame = gm->AddComponent<EndgameController>();
        eng::GameObject* levelRoot = eng::GameObject::Create("LevelRoot");
        level = levelRoot->AddComponent<LevelController>();
        level->SetEnabled(false);  // woken for its records; it builds no track here
        level->alliesInfo->blood = 10;
        level->alliesInfo->power = 1;
        records = eng::GameObject::Create("Records");
        records->SetActive(false);

        crowdObject = eng::GameObject::Create("Crowd");
        crowd = crowdObject->AddComponent<AlliesController>();
        level->alliesController = crowd;

        castle = eng::GameObject::Create("Castle");
        battle = castle->AddComponent<BattleController>();
        battle->leftSpawner = Point("LeftSpawner", {-9, 0, 50});
        battle->rightSpawner = Point("RightSpawner", {9, 0, 50});
        battle->deployingAnchorEnemy = Point("DeployingAnchorEnemy", {0, 0, 38});
        battle->gateAnchor = Point("GateAnchor", {0, 2.5f, 56.8f});
        battle->gatePath = {Point("GatePath0", {0, 0, 58}), Point("GatePath1", {0, 0, 61.5f})};
        battle->kingSpawnAnchor = Point("KingSpawnAnchor", {0, 0, 55.5f});
        battle->heroDanceAnchor = Point("HeroDanceAnchor", {0, 0, 51.5f});
        battle->gate = Point("Gate", {0, 0, 57.4f});
        battle->gateExplosion = Point("GateExplosion", {0, 2.5f, 57});
        battle->winningEffect = Point("WinningEffect", {0, 12, 62});
        endgame->battleController = battle;
        allyAnchor = eng::GameObject::Create("AllyCrowdAnchor");
        allyAnchor->transform().SetPosition({0, 0, 26});
    }
    ~BattleTest() override {
        engine.reset();
        PlayerStats::Instance = nullptr;
    }

    eng::GameObject* Point(const std::string& name, const eng::Vec3& at) {
        eng::GameObject* p = eng::GameObject::Create(name, &castle->transform());
        p->transform().SetPosition(at);
        return p;
    }

    // A soldier root with its unit record and a recording animator.
    BaseEnemyObj* Unit(const std::string& name, eng::Transform* parent, const eng::Vec3& at,
                       float blood = 10, float power = 1, float armor = 0) {
        eng::GameObject* go = eng::GameObject::Create(name, parent);
        go->transform().SetPosition(at);
        go->AddComponent<RecordingAnimator>();
        auto* u = go->AddComponent<BaseEnemyObj>();
        u->blood = u->originBlood = blood;
        u->power = power;
        u->armor = armor;
        return u;
    }

    // A crowd member (the first one named "Main Player" is the hero).
    BaseEnemyObj* Member(const std::string& name, const eng::Vec3& at, float blood = 10,
                         float power = 1, float armor = 0) {
        BaseEnemyObj* u = Unit(name, &crowdObject->transform(), at, blood, power, armor);
        crowd->alliesCrowd.emplace_back(&u->transform());
        return u;
    }

    // A defender standing in the castle, already in the battle's lists.
    BaseEnemyObj* Defender(const std::string& name, const eng::Vec3& at, float blood = 10,
                           float power = 1, float armor = 0) {
        BaseEnemyObj* u = Unit(name, &castle->transform(), at, blood, power, armor);
        battle->enemyCrowd.emplace_back(u);
        return u;
    }

    // A record of the level's enemy list.
    BaseEnemyObj* EnemyRecord(int type, float blood, float power, float armor) {
        auto* r = records->AddComponent<BaseEnemyObj>();
        r->typeEnemy = type;
        r->blood = r->originBlood = blood;
        r->power = power;
        r->armor = armor;
        level->ListEnemys.emplace_back(r);
        return r;
    }

    PlayerStats* Stats(int atkValue, int defValue, int defLevel) {
        eng::GameObject* go = eng::GameObject::Create("PlayerStats");
        auto* s = go->AddComponent<PlayerStats>();
        PlayerStats::Instance = s;
        s->playerATK.value = atkValue;
        s->playerDEF.value = defValue;
        s->playerDEF.level = defLevel;
        return s;
    }

    static RecordingAnimator& Anim(const BaseEnemyObj* u) {
        return *u->GetComponent<RecordingAnimator>();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine->Step(kDt);
        }
    }
    double Now() const { return engine->time(); }

    // Runs frames until `done` holds (at most `seconds`); the time it took, or nullopt.
    template <class F>
    std::optional<double> StepUntil(F&& done, double seconds) {
        const double t0 = Now();
        while (Now() - t0 < seconds) {
            Step();
            if (done()) {
                return Now() - t0;
            }
        }
        return std::nullopt;
    }

    // Both trigger steps, as the end of the track sends them.
    void Triggers() {
        endgame->OnPreBattle();
        endgame->OnBattleStart(allyAnchor->transform());
    }

    TempDir dir;
    std::unique_ptr<eng::Engine> engine;
    EndgameController* endgame = nullptr;
    LevelController* level = nullptr;
    eng::GameObject* records = nullptr;
    eng::GameObject* crowdObject = nullptr;
    AlliesController* crowd = nullptr;
    eng::GameObject* castle = nullptr;
    BattleController* battle = nullptr;
    eng::GameObject* allyAnchor = nullptr;
};

}  // namespace test
