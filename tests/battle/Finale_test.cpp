/*
 * Plays out what follows a decided battle: the gate shot, the king's appearance, the dances and
 * the end panel, with their times. A test reaches the result through WinBattle or a lost fight, or
 * calls InvadeCastle directly, then steps the game and reads the scene objects, the recorded
 * animations and the log. Times are differences of Now(), counted from the moment the result was
 * seen. The saved level affects how long the finale lasts, so the winning tests set it before the
 * battle starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "BattleFixture.h"
#include "platform/render/particles/ParticleSystem.h"

namespace {

using test::BattleTest;
using test::LogWatch;
using tolvo::sdk::PrefsUtil;

// The result in brackets is part of the text, so a wait for one panel cannot be ended by the
// other.
constexpr const char* kWinPanel = "checkplay: battle opens the end panel (win)";
constexpr const char* kLosePanel = "checkplay: battle opens the end panel (lose)";

class Finale : public BattleTest {
  protected:
    Finale() {
        // A bare object is enough for the king: the tests look for a child under the spawn anchor,
        // not at what it contains.
        king = engine->templates().CreateObject("King");
        battle->kingTemplate = king;
        // The effects as the castles have them: particles under a hidden object.
        battle->winningEffect->AddComponent<eng::ParticleSystem>()->playOnAwake = false;
    }

    // A battle the crowd wins in its first fighting frames; returns when it is won.
    void WinBattle(int crowdSize = 3) {
        // The first member is the main player and the rest are soldiers, side by side from x = -1:
        // a crowd of three stands at -1, 0 and 1.
        for (int i = 0; i < crowdSize; ++i) {
            Member(i == 0 ? "Main Player" : "Soldier", {static_cast<float>(i) - 1, 0, 10}, 50, 500);
        }
        Stats(500, 0, 5);
        level->alliesInfo->blood = 50;
        level->alliesInfo->power = 500;
        Defender("Defender", {0, 0, 45}, 1, 0);
        Step();
        Triggers();
        // The ASSERT needs a void function, so callers read the outcome from the fixture instead
        // of a return value.
        ASSERT_TRUE(StepUntil([&] { return endgame->currentState == EndgameStates::Win; }, 5.0));
    }

    eng::GameObject* king = nullptr;
};

TEST_F(Finale, AWonLevel13OpensThePanelAfter11768Milliseconds) {
    PrefsUtil::Level = 13;
    LogWatch log;
    WinBattle();
    EXPECT_EQ(PrefsUtil::Level, 14);
    const double won = Now();
    const eng::Transform& kingAnchor = battle->kingSpawnAnchor->transform();

    // The gate is hidden at 2.518 s, the king appears 2.25 s later at 4.768 s, and the panel
    // follows after another 7 s, at 11.768 s.
    auto gateShot = StepUntil([&] { return !battle->gate->activeSelf(); }, 5.0);
    ASSERT_TRUE(gateShot);
    EXPECT_NEAR(Now() - won, 2.518, 1.5 * kDt);
    EXPECT_TRUE(battle->gateExplosion->activeSelf());
    auto thrown = StepUntil([&] { return kingAnchor.childCount() > 0; }, 5.0);
    ASSERT_TRUE(thrown);
    EXPECT_NEAR(Now() - won, 4.768, 1.5 * kDt);
    EXPECT_TRUE(battle->winningEffect->activeSelf());
    // The fixture turned playOnAwake off, so activating the object does not explain a playing
    // effect; the battle has to start it.
    EXPECT_TRUE(battle->winningEffect->GetComponent<eng::ParticleSystem>()->isPlaying());
    EXPECT_FALSE(log.Has(kWinPanel));
    ASSERT_TRUE(StepUntil([&] { return log.Has(kWinPanel); }, 10.0));
    EXPECT_NEAR(Now() - won, 11.768, 1.5 * kDt);
}

TEST_F(Finale, FromLevel15OnThePanelOpensAfterOneOfTwoSeededWaits) {
    PrefsUtil::Level = 15;
    Member("Main Player", {0, 0, 40});
    Step();
    battle->allyCrowd = {crowd->alliesCrowd[0]->gameObject().GetComponent<BaseEnemyObj>()};
    std::set<long> seen;
    // Seeds are tried until both waits have been seen, 24 at the most. The battle is not fought
    // again: InvadeCastle restarts the finale on the same scene, and a new LogWatch keeps the
    // previous round's panel line from ending the wait at once.
    for (uint64_t seed = 1; seed <= 24 && seen.size() < 2; ++seed) {
        eng::Random::Seed(seed);
        LogWatch log;
        const double start = Now();
        battle->InvadeCastle();
        ASSERT_TRUE(StepUntil([&] { return log.Has(kWinPanel); }, 14.0));
        const double after = Now() - start;
        EXPECT_TRUE(std::fabs(after - 9.768) < 1.5 * kDt || std::fabs(after - 11.768) < 1.5 * kDt)
            << after;
        // Rounding makes the two waits comparable as whole numbers: 9.768 becomes 10 and 11.768
        // becomes 12.
        seen.insert(std::lround(after));
    }
    EXPECT_EQ(seen, (std::set<long>{10, 12})) << "both waits come up";
}

TEST_F(Finale, TheGateShotMovesAimsAndDancesTheCrowd) {
    PrefsUtil::Level = 3;
    WinBattle(3);
    const BaseEnemyObj* first = battle->allyCrowd.at(0).get();
    const BaseEnemyObj* other = battle->allyCrowd.at(2).get();
    const float z0 = other->transform().position().z;
    EXPECT_EQ(Anim(other).Last(), "Run");
    // A condition that stays false turns StepUntil into a plain wait. The run of 20 units takes
    // 20/11 = 1.82 s, so after 1.9 s it is over, while the gate still stands until about 2.5 s.
    StepUntil([] { return false; }, 1.9);
    EXPECT_NEAR(other->transform().position().z, z0 + 20, 1e-3f) << "20 units on in 20/11 s";
    EXPECT_EQ(Anim(other).Last(), "Shoot1") << "aimed at the gate";
    StepUntil([&] { return !battle->gate->activeSelf(); }, 2.0);
    StepUntil([] { return false; }, 0.5);
    EXPECT_EQ(Anim(other).Last(), "Dance");
    EXPECT_NEAR(other->transform().eulerAngles().y, 180.0f, 0.5f);
    // The first one runs into the castle and comes out at the dance anchor.
    EXPECT_NE(Anim(first).Last(), "Dance");
    StepUntil([] { return false; }, 3.0);
    EXPECT_EQ(Anim(first).Last(), "Dance");
    EXPECT_LT(eng::Distance(first->transform().position(),
                            battle->heroDanceAnchor->transform().position()),
              1e-3f);
    EXPECT_NEAR(first->transform().eulerAngles().y, 180.0f, 0.5f);
}

TEST_F(Finale, ACrowdOfOneIsTheKingSequencesOwn) {
    PrefsUtil::Level = 3;
    LogWatch log;
    WinBattle(1);
    // With a single member there is no follower to aim and dance at the gate; the hero is found at
    // the first point of the gate path one second after the gate falls.
    const BaseEnemyObj* hero = battle->allyCrowd.at(0).get();
    StepUntil([&] { return !battle->gate->activeSelf(); }, 5.0);
    StepUntil([] { return false; }, 1.0);
    EXPECT_LT(
        eng::Distance(hero->transform().position(), battle->gatePath[0]->transform().position()),
        0.2f)
        << "through the gate";
    StepUntil([] { return false; }, 2.0);
    EXPECT_EQ(Anim(hero).Last(), "Dance");
    ASSERT_TRUE(StepUntil([&] { return log.Has(kWinPanel); }, 10.0));
}

TEST_F(Finale, ALossDancesTheDefendersAndOpensThePanelAfter5600Milliseconds) {
    LogWatch log;
    Member("Main Player", {0, 0, 10}, 1, 0);
    Stats(0, 0, 1);
    BaseEnemyObj* d1 = Defender("Defender", {-1, 0, 45}, 100, 500);
    BaseEnemyObj* d2 = Defender("Defender", {1, 0, 45}, 100, 500);
    Step();
    Triggers();
    ASSERT_TRUE(StepUntil([&] { return endgame->currentState == EndgameStates::Lose; }, 5.0));
    const double lost = Now();
    // A short wait lets the dance and the turn to 180 degrees take hold, well before the panel at
    // 5.6 s.
    StepUntil([] { return false; }, 0.2);
    for (const BaseEnemyObj* d : {d1, d2}) {
        EXPECT_EQ(Anim(d).Last(), "Dance");
        EXPECT_NEAR(d->transform().eulerAngles().y, 180.0f, 0.5f);
    }
    ASSERT_TRUE(StepUntil([&] { return log.Has(kLosePanel); }, 8.0));
    EXPECT_NEAR(Now() - lost, 5.6, 1.5 * kDt);
    EXPECT_FALSE(log.Has(kWinPanel));
}

TEST_F(Finale, SyncDancingIsHandedToEveryDance) {
    battle->syncDancing = true;
    PrefsUtil::Level = 3;
    WinBattle(2);
    // Five seconds reach past the gate shot at about 2.5 s, and a crowd of two covers both the
    // first member and a follower. The recorded name ends in "!" when the sync flag was passed
    // along; without it the other tests read plain "Dance".
    StepUntil([] { return false; }, 5.0);
    for (const auto& u : battle->allyCrowd) {
        EXPECT_EQ(Anim(u.get()).Last(), "Dance!");
    }
}

}  // namespace
