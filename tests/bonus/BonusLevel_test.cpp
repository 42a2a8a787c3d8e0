// The bonus level: the spawn button, the formation, the enemy stream, the
// endings and their saved keys, on the real defence module.

#include <gtest/gtest.h>

#include <cmath>

#include "BonusFixture.h"
#include "battle/EndgameController.h"
#include "platform/core/Random.h"
#include "platform/tween/Tweens.h"

using bonustest::BonusScene;
using tolvo::sdk::PrefsUtil;

namespace {

// Plays the defence level built by BonusScene and reads the controller's lists and counters after
// set spans of time. The first defender sent sets isStart, which lets the enemy stream begin; the
// stream and the spawn button both stop once the state is ENDGAME. An ending writes its saved keys
// at once, then works through delayed steps up to the end panel, which the tests notice by its
// logged event. To reach an ending quickly, tests write enemyCount, enemyDeathCount or damageCount
// directly instead of fighting the battle out.
eng::GameObject* Child(eng::GameObject& root, const char* path) {
    eng::Transform* t = root.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// Compares axis by axis, so a failure names the coordinate that is off; being non-fatal, it
// reports all three.
void ExpectNear(const eng::Vec3& got, const eng::Vec3& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// The keys a finished bonus map leaves: the bonus-map state back to -2, the
// level number unchanged, the saved track and castle cleared.
void ExpectBonusFinished() {
    // The fixture starts from state 0, level 4, a saved track, castle 2 and isBonusLevel true. All
    // but the level must therefore have changed, so these checks cannot pass on untouched values.
    EXPECT_EQ(static_cast<int>(PrefsUtil::memIdxbonusMap), -2);
    EXPECT_EQ(static_cast<int>(PrefsUtil::Level), 4);
    EXPECT_EQ(static_cast<std::string>(PrefsUtil::MemMapgen), "");
    EXPECT_EQ(static_cast<int>(PrefsUtil::memCastleCurr), -1);
    EXPECT_FALSE(GameMaster::Instance->isBonusLevel);
}

class BonusLevelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // BuildDefence also runs one frame, so the controller's Start is done and the hero is
        // already in place when a test begins.
        bonus = gs.BuildDefence();
        ASSERT_NE(bonus, nullptr);
        hero = gs.hero;
    }
    BonusScene gs;
    BonusLevelController* bonus = nullptr;
    eng::GameObject* hero = nullptr;
};

TEST_F(BonusLevelTest, TheHeroStepsForwardAndFightsFirstAndTheButtonSendsADefender) {
    ExpectNear(hero->transform().position(), {0.0f, 0.0f, BonusLevelController::kHeroStep});
    ASSERT_FALSE(bonus->listAllies.empty());
    EXPECT_EQ(bonus->listAllies.front().get(), hero);
    ASSERT_NE(hero->GetComponent<NeutralController>(), nullptr);
    EXPECT_FALSE(hero->GetComponent<NeutralController>()->isMoving);
    // Despite its name this counts down: it starts at the number of enemies, loses one per death,
    // and means a win at 0.
    EXPECT_EQ(bonus->enemyDeathCount, 50);
    EXPECT_FALSE(bonus->isStart);

    // Goes through the real input and UI path, so it also proves that the button is bound to the
    // controller; most other tests call SpawnAlly directly.
    gs.Tap(gs.SpawnButtonAt());
    ASSERT_EQ(bonus->listAllies.size(), 2u);
    // allyCount leaves out the hero, while listAllies holds him at index 0, so one defender gives
    // 1 here and a list size of 2.
    EXPECT_EQ(bonus->allyCount, 1);
    EXPECT_TRUE(bonus->isStart);
    eng::GameObject* defender = bonus->listAllies[1].get();
    ASSERT_NE(defender, nullptr);
    EXPECT_TRUE(defender->GetComponent<NeutralController>()->isMoving) << "running to its place";
    gs.Seconds(BonusLevelController::kAllyRunSeconds + 0.1f);
    EXPECT_FALSE(defender->GetComponent<NeutralController>()->isMoving);
    ExpectNear(defender->transform().position(), {-7.0f, 0.0f, 12.5f});
}

TEST_F(BonusLevelTest, DefendersFillRowsTowardPlusXAndTheTwentySecondPressDoesNothing) {
    bonus->enemyCount = 0;  // no enemy comes: only the formation is looked at
    // Spawn waits out the cooldown after each press, so none of the 21 presses is refused for
    // coming too early.
    gs.Spawn(*bonus, BonusLevelController::kMaxAllies);
    gs.Seconds(BonusLevelController::kAllyRunSeconds);
    ASSERT_EQ(bonus->listAllies.size(), 22u);
    for (int i = 0; i < BonusLevelController::kMaxAllies; ++i) {
        SCOPED_TRACE(i);
        // Rows of 8 at odd x, 1.5 apart.
        const eng::Vec3 want(-7.0f + 2.0f * (i % 8), 0.0f, 12.5f - 1.5f * (i / 8));
        // The hero at index 0 shifts the list by one. For i = 10 the place is x = -7 + 2 * 2 = -3
        // and z = 12.5 - 1.5 = 11; the last, i = 20, stands at x = 1, z = 9.5.
        ExpectNear(bonus->listAllies[static_cast<size_t>(i) + 1]->transform().position(), want);
    }

    // The formation is full, and the cooldown has run out, so only the limit can refuse this
    // press. It must not start a new cooldown either.
    bonus->SpawnAlly();
    EXPECT_EQ(bonus->listAllies.size(), 22u);
    EXPECT_EQ(bonus->allyCount, BonusLevelController::kMaxAllies);
    EXPECT_TRUE(bonus->canSpawn) << "a refused press leaves the button ready";
    EXPECT_FLOAT_EQ(bonus->CooldownLeft(), 0.0f);
}

TEST(BonusLevelCooldown, PressesDuringTheOneSecondCooldownDoNothing) {
    // The wait between two presses, and how many defenders there should be after the second one.
    struct Case {
        float after;
        size_t defenders;
    } cases[] = {{0.25f, 1}, {0.75f, 1}, {BonusLevelController::kSpawnCooldown + 0.05f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        // A new scene for each case, so the cooldown always starts from a first press.
        BonusScene scene;
        BonusLevelController* b = scene.BuildDefence();
        ASSERT_NE(b, nullptr);
        b->SpawnAlly();
        EXPECT_FLOAT_EQ(scene.cooldown->fillAmount, 1.0f) << "the shade starts full";
        scene.Seconds(c.after);
        if (c.after < BonusLevelController::kSpawnCooldown) {
            // The shade drains evenly over the second: 0.25 s after the press it should stand at
            // 0.75. The tolerance leaves room for a frame of 1/60 s.
            EXPECT_NEAR(scene.cooldown->fillAmount, 1.0f - c.after, 0.03f);
            EXPECT_FALSE(b->canSpawn);
        } else {
            EXPECT_FLOAT_EQ(scene.cooldown->fillAmount, 0.0f);
            EXPECT_TRUE(b->canSpawn);
        }
        b->SpawnAlly();
        EXPECT_EQ(b->listAllies.size() - 1, c.defenders);
    }
}

TEST_F(BonusLevelTest, ADeadDefenderFreesItsPlaceAndTheNextOneTakesIt) {
    bonus->enemyCount = 0;
    gs.Spawn(*bonus, 3);
    gs.Seconds(BonusLevelController::kAllyRunSeconds);
    // Held as a Ref, which turns false once its object is destroyed; the alive and dead checks
    // below depend on that. Index 2 is the second defender, since the hero has index 0.
    eng::Ref<eng::GameObject> second = bonus->listAllies[2];
    const eng::Vec3 place = second->transform().position();
    ExpectNear(place, {-5.0f, 0.0f, 12.5f});

    second->GetComponent<NeutralController>()->damageCount = NeutralController::kHitsToDie - 1;
    gs.Frames(2);
    EXPECT_TRUE(second) << "alive at 29 hits";
    second->GetComponent<NeutralController>()->damageCount = NeutralController::kHitsToDie;
    gs.Frames(2);
    EXPECT_FALSE(second) << "dead at 30 hits";
    EXPECT_EQ(bonus->allyCount, 2);
    EXPECT_EQ(bonus->listAllies.size(), 3u);
    // The freed place goes into posAllies, which the next spawn empties first. Going by the count
    // of 2 alone would give x = -3, where the third defender still stands.
    ASSERT_EQ(bonus->posAllies.size(), 1u);
    ExpectNear(bonus->posAllies.front(), place);

    gs.Spawn(*bonus);
    gs.Seconds(BonusLevelController::kAllyRunSeconds);
    EXPECT_TRUE(bonus->posAllies.empty());
    ExpectNear(bonus->listAllies.back()->transform().position(), place);
}

TEST_F(BonusLevelTest, NothingSpawnsOnceTheStateIsEndgame) {
    gs.Spawn(*bonus);
    const int enemies = bonus->currentEnemy;
    // Set by hand, so no ending has run and the state alone must block both spawns. The cooldown
    // is already over, so it cannot be the reason the press is refused.
    GameMaster::gameStates = GameStates::ENDGAME;
    bonus->SpawnAlly();
    EXPECT_EQ(bonus->listAllies.size(), 2u);
    gs.Seconds(3.0f);
    EXPECT_EQ(bonus->currentEnemy, enemies) << "the stream stops too";
}

TEST_F(BonusLevelTest, TheFirstPressStartsAStreamOfEnemiesThatMarchOnTheAttackLine) {
    gs.Seconds(4.0f);
    EXPECT_EQ(bonus->currentEnemy, 0) << "no enemy before the first defender";
    // Fixes the random draws for lanes and waits, so that each run sees the same stream.
    eng::Random::Seed(7);
    bonus->enemyCount = 4;
    bonus->SpawnAlly();
    gs.Seconds(0.45f);
    EXPECT_EQ(bonus->currentEnemy, 0) << "not before 0.5 s";
    // Brings the total to 1.05 s after the press, just past the latest moment the first enemy may
    // appear.
    gs.Seconds(0.6f);
    ASSERT_GE(bonus->currentEnemy, 1) << "the first comes within 0.5 to 1 s";
    eng::GameObject* first = bonus->listAllEnemies.front().get();
    ASSERT_NE(first, nullptr);
    const eng::Vec3 p = first->transform().position();
    EXPECT_GE(p.x, -6.0f);
    EXPECT_LE(p.x, 5.0f);
    // A value equal to its own floor is a whole number, so the lanes are the integers from -6 to
    // 5.
    EXPECT_EQ(p.x, std::floor(p.x)) << "a whole lane";
    EXPECT_GT(p.z, 40.0f);
    const eng::Vec3 facing = first->transform().forward();
    EXPECT_NEAR(facing.z, -1.0f, 1e-3f) << "turned to the defenders";

    gs.Seconds(5.0f);
    EXPECT_EQ(bonus->currentEnemy, 4) << "the stream stops at enemyCount";
    // Gives even the last enemy a full walk's time, so that all those still on the field have
    // reached the line.
    gs.Seconds(BonusLevelController::kEnemyWalkSeconds);
    const float line = Child(bonus->gameObject(), "AttackZone")->transform().position().z;
    for (const auto& enemy : bonus->listAllEnemies) {
        ASSERT_TRUE(enemy);
        const eng::Vec3 at = enemy->transform().position();
        if (at.y > -0.5f) {  // those over a pit fell in
            EXPECT_NEAR(at.z, line, 0.05f);
            EXPECT_NEAR(at.y, 0.0f, 0.05f) << "they walk on the field";
        }
    }
}

TEST_F(BonusLevelTest, TheLastEnemyKilledWinsWhileOthersStillWalk) {
    bonus->enemyCount = 3;
    gs.Spawn(*bonus);
    gs.Seconds(2.5f);
    ASSERT_EQ(bonus->listAllEnemies.size(), 3u);
    // Gives the defenders a target, so that the later checks show the victory pose winning over
    // aiming at an enemy.
    bonus->listEnemies.push_back(bonus->listAllEnemies.back());  // one in the defenders' range
    // Leaves one kill to go, so a single death ends the level while two enemies remain in the
    // list. The win thus depends on the counter, not on an empty list.
    bonus->enemyDeathCount = 1;
    BonusScene::EnemyDies(*bonus, bonus->listAllEnemies.front().get());
    gs.Frames(1);
    EXPECT_EQ(GameMaster::gameStates, GameStates::ENDGAME);
    EXPECT_FALSE(bonus->listAllEnemies.empty()) << "two still walking";
    EXPECT_FALSE(Child(bonus->gameObject(), "Castle")->activeSelf()) << "the castle is gone";
    ExpectBonusFinished();

    gs.Seconds(3.2f);
    ExpectNear(gs.target->transform().position(), {0.0f, -5.0f, 7.0f}, 0.01f);
    EXPECT_FLOAT_EQ(gs.rig->fieldOfView, 90.0f);
    EXPECT_NEAR(bonus->listAllies[1]->transform().forward().z, -1.0f, 1e-3f)
        << "the defenders turn to the camera, whatever enemy is still in range";
    EXPECT_EQ(bonus->listAllies[1]
                  ->GetComponent<NeutralController>()
                  ->anim->GetCurrentAnimatorStateInfo(0)
                  .name,
              "Dance")
        << "and dance, not back to idle";
    // Now 5.72 s after the win: 1 + 192 + 150 frames. The 0.4 s that follow bring it to 6.12 s, so
    // the panel's moment falls in between.
    gs.Seconds(2.5f);
    EXPECT_FALSE(gs.Logged("level_004_win")) << "the panel waits 6 s";
    gs.Seconds(0.4f);
    EXPECT_TRUE(gs.Logged("level_004_win"));
}

TEST_F(BonusLevelTest, LosingEveryDefenderStillOpensThePanelAsAWin) {
    // Stops the stream only. enemyDeathCount was already set to 50 at the start, so having no
    // enemies does not count as a win.
    bonus->enemyCount = 0;
    gs.Spawn(*bonus);
    gs.Seconds(BonusLevelController::kAllyRunSeconds);  // standing, so it can die
    // Includes the hero, because the level is lost only when the whole list is empty.
    for (const auto& ally : bonus->listAllies) {
        ally->GetComponent<NeutralController>()->damageCount = NeutralController::kHitsToDie;
    }
    gs.Frames(2);
    EXPECT_TRUE(bonus->listAllies.empty());
    EXPECT_EQ(GameMaster::gameStates, GameStates::ENDGAME);
    EXPECT_FALSE(Child(bonus->gameObject(), "AttackZone")->activeSelf());
    ExpectBonusFinished();

    // Together with the 2 frames above this makes 1.93 s, and the next 0.2 s make 2.13 s, so the
    // laugh and the barrier's removal are pinned to about 2 s after the loss.
    gs.Seconds(1.9f);
    EXPECT_FALSE(gs.Played("LoseWithLaugh"));
    EXPECT_TRUE(Child(bonus->gameObject(), "Barrier")->activeSelf());
    gs.Seconds(0.2f);
    EXPECT_TRUE(gs.Played("LoseWithLaugh"));
    EXPECT_FALSE(Child(bonus->gameObject(), "Barrier")->activeSelf());
    // Reaches 6.83 s, and the last step 7.13 s, so after a loss the panel comes about a second
    // later than after a win.
    gs.Seconds(4.7f);
    EXPECT_FALSE(gs.Logged("level_004_win"));
    gs.Seconds(0.3f);
    EXPECT_TRUE(gs.Logged("level_004_win")) << "a lost bonus level ends on the win panel";
    EXPECT_FALSE(gs.Logged("level_004_lose"));
}

TEST_F(BonusLevelTest, TheHeroAloneNeverPressingSeesNoEnemyAndNoEnd) {
    gs.Seconds(10.0f);
    EXPECT_TRUE(bonus->listAllEnemies.empty());
    EXPECT_EQ(GameMaster::gameStates, GameStates::INGAME);
    // Kills the hero while isStart is still false; an empty ally list then must not end the level.
    hero->GetComponent<NeutralController>()->damageCount = NeutralController::kHitsToDie;
    gs.Seconds(1.0f);
    EXPECT_TRUE(bonus->listAllies.empty());
    EXPECT_EQ(GameMaster::gameStates, GameStates::INGAME) << "no loss before the first press";
}

TEST_F(BonusLevelTest, TheCastleShakesAndSettlesAt180AboutY) {
    eng::Transform& castle = Child(bonus->gameObject(), "Castle")->transform();
    // Starts 10 degrees off, so a shake that returned to its starting angle would fail: at 170
    // degrees forward is about (0.17, 0, -0.98), far outside the tolerance.
    castle.SetRotation(eng::Euler(0.0f, 170.0f, 0.0f));
    bonus->ShakeCastle();
    // Still shaking at 0.15 s and finished by 0.4 s, which brackets the length of the tween.
    gs.Seconds(0.15f);
    EXPECT_TRUE(eng::IsTweening(castle));
    gs.Seconds(0.25f);
    EXPECT_FALSE(eng::IsTweening(castle));
    const eng::Vec3 forward = castle.forward();
    EXPECT_NEAR(forward.z, -1.0f, 1e-4f);
    EXPECT_NEAR(forward.x, 0.0f, 1e-4f);
}

TEST_F(BonusLevelTest, TearingTheLevelDownTakesItsSoldiersAndHandsTheHeroBack) {
    bonus->enemyCount = 2;
    gs.Spawn(*bonus, 2);
    gs.Seconds(2.0f);
    // Copied before the teardown, because the controller's own lists go away with it. The five are
    // the hero, two defenders and two enemies.
    std::vector<eng::Ref<eng::GameObject>> units = bonus->listAllies;
    units.insert(units.end(), bonus->listAllEnemies.begin(), bonus->listAllEnemies.end());
    ASSERT_EQ(units.size(), 5u);
    eng::Destroy(&bonus->gameObject());
    gs.Frames(1);
    EXPECT_EQ(BonusLevelController::Instance.get(), nullptr);
    // Starts at 1 to leave out the hero, who must survive the level.
    for (size_t i = 1; i < units.size(); ++i) {
        EXPECT_FALSE(units[i]) << i;
    }
    ASSERT_TRUE(units[0]) << "the hero belongs to the crowd";
    // The level held isMoving at false while the hero fought, so true shows that the teardown
    // restored it.
    EXPECT_TRUE(units[0]->GetComponent<NeutralController>()->isMoving) << "idle again";
}

}  // namespace
