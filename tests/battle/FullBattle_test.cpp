// Whole battles on the game's own content, headless: the level root builds level
// 3 (a boss level) with its castle, a crowd of the game's soldiers stands before
// the castle, the two end-of-track triggers hand it over, and the battle plays to
// the end panel. What is left is what a player keeps: the saved keys.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "BattleFixture.h"
#include "battle/BattleController.h"
#include "battle/EndgameController.h"
#include "battle/PoolEnemy.h"
#include "battle/KingDeathFX.h"
#include "crowd/AlliesController.h"
#include "game/PlayerStats.h"
#include "game/Utilities.h"
#include "level/LevelController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefab/PrefabLoader.h"
#include "sdk/PrefsUtil.h"

namespace {

using tolvo::sdk::PrefsUtil;

struct Outcome {
    bool won = false;
    int frames = 0;  // from the battle trigger to the end panel
    int level = 0;
    int secondPlay = 0;
    int bonusMap = 0;
    int bossGun = 0;
    std::string enemies;
    std::string track;
    int castle = 0;
};

// One run on a fresh engine and data folder; `strongCrowd` decides the outcome.
Outcome PlayBattle(uint64_t seed, bool strongCrowd) {
    test::TempDir dir;
    eng::EngineConfig config;
    config.dataDir = dir.file("data");
    auto engine = std::make_unique<eng::Engine>(config);
    engine->AddSystem(std::make_unique<eng::PhysicsWorld>());
    eng::Random::SetFixedTimeSeed(seed);
    eng::Random::Seed(seed);
    PrefsUtil::Level = 3;
    test::LogWatch log;

    eng::GameObject* gm = eng::GameObject::Create("GameMaster");
    auto* endgame = gm->AddComponent<EndgameController>();
    auto* stats = eng::GameObject::Create("PlayerStats")->AddComponent<PlayerStats>();
    PlayerStats::Instance = stats;
    stats->playerATK.value = strongCrowd ? 400 : 0;
    stats->playerDEF.value = 0;
    stats->playerDEF.level = 1;
    // The defender pool of the game scene, with the game's defender where it exists.
    eng::GameObject* poolObject = eng::GameObject::Create("PoolEnemy");
    poolObject->SetActive(false);
    poolObject->AddComponent<PoolEnemy>()->enemyTemplate =
        eng::Prefabs::Get("prefabs/EndgameEnemy");
    poolObject->SetActive(true);

    eng::GameObject* crowdObject = eng::GameObject::Create("Crowd");
    auto* crowd = crowdObject->AddComponent<AlliesController>();
    eng::GameObject* root = eng::Instantiate(*eng::Prefabs::Get("prefabs/LevelRoot"));
    auto* level = root->GetComponent<LevelController>();
    level->alliesController = crowd;
    engine->Step(1.0f / 60.0f);  // the level builds its track and castle

    BattleController* battle = endgame->battleController.get();
    EXPECT_NE(battle, nullptr) << "level 3 ends at a castle";
    if (!battle) {
        return {};
    }
    // The crowd stands on the track just before the castle's two triggers.
    const eng::Vec3 gate = battle->transform().position();
    for (int i = 0; i < 20; ++i) {
        const char* prefab = i == 0 ? "prefabs/MainPlayer" : "prefabs/NeutralSoldier";
        eng::GameObject* s =
            eng::Instantiate(*eng::Prefabs::Get(prefab), &crowdObject->transform());
        s->transform().SetPosition(gate + eng::Vec3(static_cast<float>(i % 5) - 2.0f, 0,
                                                    -2.0f - static_cast<float>(i / 5)));
        crowd->alliesCrowd.emplace_back(&s->transform());
    }
    level->alliesInfo->blood = strongCrowd ? 100.0f : 2.0f;
    level->alliesInfo->power = strongCrowd ? 400.0f : 0.5f;
    level->alliesInfo->armor = 0.0f;

    // It runs forward at the crowd's speed until the battle trigger takes it over.
    int run = 0;
    while (endgame->currentState != EndgameStates::DeployingStarted && run < 180) {
        crowdObject->transform().Translate(
            eng::Vec3(0, 0, Utilities::CROWDS_STANDARD_MOVING_SPEED / 60.0f), true);
        engine->Step(1.0f / 60.0f);
        ++run;
    }
    EXPECT_EQ(endgame->currentState, EndgameStates::DeployingStarted)
        << "the pre-battle and battle triggers fired";
    EXPECT_EQ(log.Count("checkplay: battle before balancing"), 1u) << "one pre-battle";

    Outcome out;
    const char* panel = "checkplay: battle opens the end panel";
    while (!log.Has(panel) && out.frames < 60 * 60) {
        engine->Step(1.0f / 60.0f);
        ++out.frames;
        if (out.frames % 20 == 0) {
            engine->scene().ForEachObject([&](eng::GameObject& go) {
                if (go.name == "King(Clone)") {
                    auto* fx = go.GetComponent<KingDeathFX>();
                    eng::Vec3 p = fx->Body().position();
                    fprintf(stderr, "KING frame %d body %.2f %.2f %.2f active %d\n", out.frames, p.x, p.y, p.z, (int)go.activeInHierarchy());
                }
                if (go.name == "KingImpact(Clone)") fprintf(stderr, "IMPACT frame %d\n", out.frames);
            });
        }
    }
    EXPECT_TRUE(log.Has(panel)) << "the battle reaches its end panel";
    out.won = endgame->currentState == EndgameStates::Win;
    EXPECT_TRUE(out.won || endgame->currentState == EndgameStates::Lose);
    EXPECT_EQ(log.Has("opens the end panel (win)"), out.won);
    out.level = PrefsUtil::Level;
    out.secondPlay = PrefsUtil::IsSecondPlay;
    out.bonusMap = PrefsUtil::memIdxbonusMap;
    out.bossGun = PrefsUtil::memGunBoss;
    out.enemies = PrefsUtil::memdataenemy;
    out.track = PrefsUtil::MemMapgen;
    out.castle = PrefsUtil::memCastleCurr;
    PlayerStats::Instance = nullptr;
    engine.reset();
    eng::Random::SetFixedTimeSeed(std::nullopt);
    return out;
}

TEST(FullBattle, AWonBattleAdvancesTheLevelAndClearsItsSaves) {
    Outcome o = PlayBattle(11, true);
    EXPECT_TRUE(o.won);
    EXPECT_EQ(o.level, 4);
    EXPECT_EQ(o.secondPlay, 0);
    EXPECT_EQ(o.bonusMap, -1) << "level 4 follows a third level: a bonus map is due";
    EXPECT_EQ(o.bossGun, -1) << "the next boss chooses again";
    EXPECT_EQ(o.enemies, "");
    EXPECT_EQ(o.track, "");
    EXPECT_EQ(o.castle, -1);
    // 1.75 s to the fight, a quick win, then the 11.768 s finale.
    EXPECT_GT(o.frames, 60 * 13);
    EXPECT_LT(o.frames, 60 * 16);
}

TEST(FullBattle, ALostBattleKeepsTheLevelAndSavesTheSurvivors) {
    Outcome o = PlayBattle(11, false);
    EXPECT_FALSE(o.won);
    EXPECT_EQ(o.level, 3);
    EXPECT_EQ(o.secondPlay, 1);
    EXPECT_EQ(o.track, "") << "the retry's track is made anew";
    EXPECT_NE(o.enemies.find("\"typeEnemy\":1"), std::string::npos)
        << "the boss survives into the retry: " << o.enemies;
    EXPECT_EQ(o.enemies.find("\"blood\":120,"), std::string::npos)
        << "with the hit points it has left: " << o.enemies;
    EXPECT_EQ(o.bossGun, 0) << "level 3's boss gun is kept for the retry";
}

TEST(FullBattle, TheSameSeedPlaysTheSameBattle) {
    for (bool strong : {false, true}) {
        Outcome a = PlayBattle(2024, strong);
        Outcome b = PlayBattle(2024, strong);
        EXPECT_EQ(a.won, b.won);
        EXPECT_EQ(a.frames, b.frames) << strong;
        EXPECT_EQ(a.enemies, b.enemies) << strong;
        EXPECT_EQ(a.level, b.level);
        EXPECT_EQ(a.bossGun, b.bossGun);
        EXPECT_EQ(a.castle, b.castle);
    }
}

}  // namespace
