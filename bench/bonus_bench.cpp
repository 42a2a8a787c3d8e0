// The bonus level at its peak: the real defence module with 60 defenders (the
// hero and 59 sent; the 21-defender limit is lifted for this) standing in
// their rows and 50 enemies at the attack line, everyone shooting through the
// animation events, the bullet pool, the bullet sweeps and the hit handlers.
// Nobody dies, so the peak lasts: the hit counts go back to 0 every frame.
// One frame is one Engine::Step of 1/60 s headless (logic, physics,
// animation, tweens, particles; no drawing). Target: under 1.5 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "battle/EndgameController.h"
#include "battle/EnemyController.h"
#include "battle/PoolingBullet.h"
#include "bonus/BonusLevelController.h"
#include "bonus/NeutralController.h"
#include "crowd/AlliesController.h"
#include "crowd/BloodFXDelayer.h"
#include "game/AudioManager.h"
#include "game/GameMaster.h"
#include "game/PlayerStats.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SystemRegistry.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/tween/Tweens.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kDefenders = 60;
constexpr int kEnemies = 50;

class BonusPeak {
  public:
    BonusPeak() {
        dir_ = std::filesystem::temp_directory_path() / "siegerun-bonus-bench";
        std::filesystem::remove_all(dir_);
        eng::EngineConfig config;
        config.dataDir = dir_.string();
        engine_ = std::make_unique<eng::Engine>(config);
        eng::InstallRegisteredSystems(*engine_, eng::SystemFlags{true});
        eng::Random::Seed(11);

        eng::GameObject* gm = Off("GameMaster");
        master_ = gm->AddComponent<GameMaster>();
        gm->AddComponent<EndgameController>();
        gm->AddComponent<BloodFXDelayer>();
        auto* audio = Off("Audio")->AddComponent<AudioManager>();
        audio->soundsFX = {"PistolSound1", "PistolSound2", "RifleBurst", "RifleBurst1", "Death"};
        Off("Stats")->AddComponent<PlayerStats>();
        auto* pool = Off("PoolingBullet")->AddComponent<PoolingBullet>();
        pool->bulletTemplate = eng::Prefabs::Get("prefabs/Bullet");  // the crowd-track's bullet
        eng::GameObject* crowd = Off("Crowd");
        auto* allies = crowd->AddComponent<AlliesController>();
        master_->alliesController = allies;
        if (eng::GameObject* heroTemplate = eng::Prefabs::Get("prefabs/MainPlayer")) {
            eng::GameObject* hero = eng::Instantiate(*heroTemplate, &crowd->transform());
            allies->alliesCrowd = {eng::Ref<eng::Transform>(hero->transform())};
        }
        // The game scene's layer matrix.
        std::string error;
        eng::LoadSceneText(
            R"({"objects": [{"name": "Physics", "components": [{"type": "PhysicsSettings",
                "layerMatrix": [{"layer": "Ally", "ignore": ["Ally"], "triggerPairs": true},
                                {"layer": "SoldierJoin", "only": ["Ally"]},
                                {"layer": "TrackTrigger", "only": ["Ally"]},
                                {"layer": "Obstacle", "only": ["Default", "Ally", "AllyBullet", "Obstacle"]},
                                {"layer": "AllyBullet", "ignore": ["AllyBullet", "EnemyBullet"]},
                                {"layer": "EnemyBullet", "ignore": ["EnemyBullet"]}]}]}]})",
            "bonus_bench", engine_->scene(), &error);
        for (eng::GameObject* go : off_) {
            go->SetActive(true);
        }
        master_->isBonusLevel = true;
        GameMaster::gameStates = GameStates::INGAME;

        eng::GameObject* module =
            eng::Instantiate(*eng::Prefabs::Get("modules/bonus/BonusDefence"));
        bonus_ = module->GetComponent<BonusLevelController>();
        Run(1);
        for (int i = 1; i < kDefenders; ++i) {
            bonus_->canSpawn = true;
            bonus_->allyCount = 0;  // past the limit of 21, for the peak
            bonus_->SpawnAlly();
        }
        bonus_->enemyCount = kEnemies;
        for (int i = 0; i < kEnemies; ++i) {
            bonus_->SpawnEnemy();
        }
        // Straight to the attack line, a row of lanes at a time, as if they had
        // marched: through the defenders' range (they become targets) onto the
        // line (their attack starts), then to their places in the crowd there.
        const auto& enemies = bonus_->listAllEnemies;
        auto place = [&](size_t row, float z) {
            for (size_t i = row * 12; i < std::min(enemies.size(), row * 12 + 12); ++i) {
                eng::Transform& t = enemies[i]->transform();
                eng::DOKill(t);
                t.SetPosition({-6.0f + static_cast<float>(i % 12), 0.0f, z});
            }
            Run(3);
        };
        for (size_t row = 0; row * 12 < enemies.size(); ++row) {
            place(row, 28.0f);
            place(row, 20.0f);
            place(row, 20.3f + 1.3f * static_cast<float>(row));
        }
        Run(static_cast<int>(3.5f / kDt));  // the defenders reach their places
    }
    ~BonusPeak() {
        GameMaster::gameStates = GameStates::MENU;
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    void Frame() {
        for (const auto& ally : bonus_->listAllies) {
            if (auto* soldier = ally ? ally->GetComponent<NeutralController>() : nullptr) {
                soldier->damageCount = 0;
            }
        }
        for (const auto& enemy : bonus_->listAllEnemies) {
            if (auto* e = enemy ? enemy->GetComponent<EnemyController>() : nullptr) {
                e->damageCount = 0;
            }
        }
        engine_->Step(kDt);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
    }

    BonusLevelController& bonus() { return *bonus_; }
    size_t objects() const { return engine_->scene().objectCount(); }
    size_t bullets() const {
        PoolingBullet* pool = PoolingBullet::Instance.get();
        return pool ? pool->listUse().size() : 0;
    }

  private:
    eng::GameObject* Off(const char* name) {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->SetActive(false);
        off_.push_back(go);
        return go;
    }

    std::filesystem::path dir_;
    std::unique_ptr<eng::Engine> engine_;
    std::vector<eng::GameObject*> off_;
    GameMaster* master_ = nullptr;
    BonusLevelController* bonus_ = nullptr;
};

void BM_BonusLevelPeakFrame(benchmark::State& state) {
    BonusPeak peak;
    for (auto _ : state) {
        peak.Frame();
    }
    state.counters["defenders"] = static_cast<double>(peak.bonus().listAllies.size());
    state.counters["enemies"] = static_cast<double>(peak.bonus().listAllEnemies.size());
    state.counters["targets"] = static_cast<double>(peak.bonus().listEnemies.size());
    state.counters["bullets"] = static_cast<double>(peak.bullets());
    state.counters["objects"] = static_cast<double>(peak.objects());
}
BENCHMARK(BM_BonusLevelPeakFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
