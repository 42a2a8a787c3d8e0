// The final bonus: the line-up places, the deployment, the chest sequence with
// its burst and 300 coins, the chest's hits and the final trigger, on the real
// final-bonus prefab.

#include <gtest/gtest.h>

#include <vector>

#include "BonusFixture.h"
#include "battle/AllyTroopAnimator.h"
#include "battle/EndgameController.h"
#include "bonus/BonusFinalTrigger.h"
#include "bonus/ChestBonusController.h"
#include "game/SoldierModel.h"
#include "level/BaseEnemyObj.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using bonustest::BonusScene;
using tolvo::sdk::PrefsUtil;

namespace {

// Checks the final bonus in two layers: the static placement and timing functions with plain
// numbers, then the built prefab in a running scene. The scene tests fill gs.crowd first, because
// the deployment takes its soldiers and their order from there, and then start it through Deploy
// or the trigger. After that they advance the game with Seconds and Frames and read positions,
// chest parts, coins and saved values. Those advances add up within a test, so an extra one shifts
// every later timing check.
void ExpectNear(const eng::Vec3& got, const eng::Vec3& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST(FinalBonusPlaces, RowsFillFromTheCentreOutwardAndANewRowMayDoubleItsCentre) {
    const float r0 = 26.0f, r1 = 24.5f;
    struct Case {
        const char* what;
        float anchorX;
        size_t count;
        std::vector<eng::Vec3> head;  // the first places
        std::vector<eng::Vec3> tail;  // the last places
    } cases[] = {
        {"a crowd of one", 0.0f, 1, {{0, 0, r0}}, {}},
        {"the first row holds 11",
         0.0f,
         12,
         {{0, 0, r0}, {-1.5f, 0, r0}, {1.5f, 0, r0}, {-3, 0, r0}, {3, 0, r0}},
         {{-7.5f, 0, r0}, {7.5f, 0, r0}, {0, 0, r1}}},
        {"the 12th and 13th share the second row's centre", 0.0f, 13, {}, {{0, 0, r1}, {0, 0, r1}}},
        {"an anchor off centre ends its row at rowSizeAlly",
         2.0f,
         11,
         {{2, 0, r0}, {0.5f, 0, r0}, {3.5f, 0, r0}, {-1, 0, r0}},
         {{8, 0, r0}, {-5.5f, 0, r0}, {2, 0, r1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row alternates left and right in steps of 1.5 and ends at the first place past 8, with
        // 8 itself allowed. From x 2 the right side reaches 3.5, 5, 6.5, 8; after -5.5 on the left
        // the next would be 9.5, so that row holds 10 and the 11th place opens a new one.
        std::vector<eng::Vec3> places =
            FinalBonusCtr::AllyPositions({c.anchorX, 0, r0}, 8.0f, c.count);
        ASSERT_EQ(places.size(), c.count);
        for (size_t i = 0; i < c.head.size(); ++i) {
            ExpectNear(places[i], c.head[i]);
        }
        for (size_t i = 0; i < c.tail.size(); ++i) {
            // The tail is matched from the end: with 12 places and a tail of 3, entries 9, 10 and
            // 11 are compared, so a case can skip the middle of a long line-up.
            ExpectNear(places[c.count - c.tail.size() + i], c.tail[i]);
        }
    }
    // Rows of 11, then 12, each 1.5 further back.
    std::vector<eng::Vec3> many = FinalBonusCtr::AllyPositions({0, 0, r0}, 8.0f, 40);
    int rows[4] = {0, 0, 0, 0};
    for (const eng::Vec3& p : many) {
        // Turns depth back into a row number: z 24.5 gives (26 - 24.5) / 1.5 = 1. Rounding absorbs
        // float error, and the two asserts must come before the count because the number indexes
        // rows.
        const int r = static_cast<int>(std::lround((r0 - p.z) / 1.5f));
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 4);
        ++rows[r];
        EXPECT_LE(std::fabs(p.x), 8.0f);
    }
    // The later rows hold one more than the first because their centre is used twice; the last
    // takes what is left, 40 - 11 - 12 - 12 = 5.
    EXPECT_EQ(rows[0], 11);
    EXPECT_EQ(rows[1], 12);
    EXPECT_EQ(rows[2], 12);
    EXPECT_EQ(rows[3], 5);
}

TEST(FinalBonusPlaces, TheWalkTakesDistanceOverElevenLessAFifth) {
    // The formula is distance / 11 - 0.2, so 2.2 / 11 - 0.2 is zero and anything shorter is
    // negative, while 13.2 / 11 - 0.2 gives one second.
    EXPECT_LE(FinalBonusCtr::MoveSeconds(2.2f), 0.0f) << "within 2.2 units: at once";
    EXPECT_NEAR(FinalBonusCtr::MoveSeconds(13.2f), 1.0f, 1e-5f);
}

class FinalBonusTest : public ::testing::Test {
  protected:
    static constexpr float kEnd = 100.0f;  // where the track ends, the final bonus's origin

    void SetUp() override {
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use fb
        // and chest without checking them again.
        fb = gs.BuildFinalBonus(kEnd);
        ASSERT_NE(fb, nullptr);
        chest = fb->chest.get();
        ASSERT_NE(chest, nullptr);
    }

    // The crowd arriving at the final trigger: the hero and `more` soldiers.
    void Crowd(int more) {
        gs.hero->transform().SetPosition({0.0f, 0.0f, kEnd + 1.5f});
        // Assigning replaces whatever the scene had put in the crowd and makes the hero entry 0,
        // which is the one that gets the anchor place. Crowd(0) therefore means the hero alone.
        gs.crowd->alliesCrowd = {eng::Ref<eng::Transform>(gs.hero->transform())};
        for (int i = 0; i < more; ++i) {
            eng::GameObject* s = eng::GameObject::Create("Soldier", &gs.crowd->transform());
            SoldierModel::Build(&s->transform(),
                                SoldierOptions{SoldierTeam::Ally, "Soldier", false});
            s->AddComponent<AllyTroopAnimator>();
            // Soldiers stand eight abreast from x -4 to 3.7, with 1.1 between them and between
            // rows: soldier 8 starts the second row at x -4, z kEnd - 0.1.
            s->transform().SetPosition(
                {-4.0f + (i % 8) * 1.1f, 0.0f, kEnd + 1.0f - (i / 8) * 1.1f});
            gs.crowd->alliesCrowd.emplace_back(s->transform());
        }
    }

    void Deploy() {
        // Set before OnPreBattle so that the run starts with bonus map 0 pending; the chest test
        // later expects the sequence to have changed this to -2.
        PrefsUtil::memIdxbonusMap = 0;
        gs.endgame->OnPreBattle();
    }

    eng::GameObject* Named(const char* path) {
        // The path is relative to the prefab's root and may go down through children, as in
        // "Loot/Coin1". A path that isn't found gives null.
        eng::Transform* t = fb->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }

    BonusScene gs;
    FinalBonusCtr* fb = nullptr;
    eng::GameObject* chest = nullptr;
};

TEST_F(FinalBonusTest, TheCrowdLinesUpShootsBurstsTheChestCountsThreeHundredAndDances) {
    Crowd(24);
    // Coins are compared as a difference from this figure, so the test doesn't depend on what the
    // player starts with.
    const int coins = gs.stats->currentCoins;
    Deploy();
    EXPECT_EQ(gs.endgame->currentState, EndgameStates::Fighting) << "the crowd stops";
    ASSERT_EQ(fb->alliesCrowd.size(), 25u);
    ASSERT_EQ(fb->deployingPositionsAlly.size(), 25u);
    EXPECT_EQ(fb->alliesCrowd[0].get(), gs.hero->GetComponent<BaseEnemyObj>()) << "in crowd order";

    // Long enough for the walk to end: the hero goes from z kEnd + 1.5 to kEnd + 26, and 24.5 / 11
    // - 0.2 is about 2.03 s.
    gs.Seconds(3.0f);
    for (size_t i = 0; i < fb->alliesCrowd.size(); ++i) {
        SCOPED_TRACE(i);
        eng::Transform& t = fb->alliesCrowd[i]->transform();
        ExpectNear(t.position(), fb->deployingPositionsAlly[i], 1e-2f);
        eng::Vec3 toChest = chest->transform().position() - t.position();
        // Height is dropped so that only the heading on the ground counts; a dot product above
        // 0.999 allows about 2.5 degrees of error.
        toChest.y = 0.0f;
        EXPECT_GT(glm::dot(t.forward(), glm::normalize(toChest)), 0.999f) << "facing the chest";
    }
    ExpectNear(fb->deployingPositionsAlly[0], {0.0f, 0.0f, kEnd + 26.0f});

    // Brings the clock to 3.9 s, just before the burst; the next 0.15 s carries it past 4 s. The
    // pair brackets the moment without depending on the exact frame.
    gs.Seconds(0.9f);
    EXPECT_TRUE(chest->activeSelf());
    EXPECT_FALSE(gs.Played("Explosion"));
    gs.Seconds(0.15f);
    EXPECT_FALSE(chest->activeSelf()) << "the chest bursts 4 s after deploying";
    EXPECT_TRUE(Named("OpenChest")->activeSelf());
    EXPECT_TRUE(Named("Loot")->activeSelf());
    EXPECT_TRUE(Named("Explosion")->activeSelf());
    EXPECT_TRUE(Named("ChestExplosion")->activeSelf());
    EXPECT_TRUE(gs.Played("Explosion"));
    auto* coin = Named("Loot/Coin1")->GetComponent<eng::Rigidbody>();
    ASSERT_NE(coin, nullptr);
    EXPECT_GT(coin->velocity().y, 5.0f) << "the loot is thrown up";
    // Sampled while the count is still running: 300 coins at 5 a frame take 60 frames, so a
    // reading strictly between 0 and 300 leaves room for the single-frame check below.
    const int counting = gs.stats->currentCoins - coins;
    EXPECT_GT(counting, 0);
    EXPECT_LT(counting, 300);
    EXPECT_EQ(counting, fb->CoinsCounted());
    gs.Frames(1);
    EXPECT_EQ(gs.stats->currentCoins - coins, counting + 5) << "5 coins a frame";

    // Brackets the win sound at about half a second after the burst: silent at roughly 4.45 s,
    // played by 4.55 s.
    gs.Seconds(0.4f);
    EXPECT_FALSE(gs.Played("WinningBonus"));
    gs.Seconds(0.1f);
    EXPECT_TRUE(gs.Played("WinningBonus"));
    EXPECT_EQ(static_cast<int>(PrefsUtil::memIdxbonusMap), -2);
    EXPECT_EQ(static_cast<int>(PrefsUtil::Level), 4);
    EXPECT_EQ(static_cast<std::string>(PrefsUtil::MemMapgen), "");
    gs.Seconds(1.0f);
    EXPECT_EQ(gs.stats->currentCoins - coins, 300) << "300 in all";
    EXPECT_NEAR(fb->alliesCrowd[3]->transform().forward().z, -1.0f, 1e-3f)
        << "turned to the camera";

    gs.Seconds(1.85f);  // 7.4 s
    EXPECT_FALSE(gs.Logged("level_004_win"));
    gs.Seconds(0.15f);
    EXPECT_TRUE(gs.Logged("level_004_win")) << "the panel 7.5 s after deploying";
    // Read again two seconds later to show that the count stopped at 300 and that the panel added
    // nothing to it.
    EXPECT_EQ(gs.stats->currentCoins - coins, 300);
}

TEST_F(FinalBonusTest, ACrowdOfOneStandsAtTheAnchorAndStillGetsThreeHundred) {
    Crowd(0);
    const int coins = gs.stats->currentCoins;
    Deploy();
    ASSERT_EQ(fb->deployingPositionsAlly.size(), 1u);
    gs.Seconds(8.0f);
    ExpectNear(gs.hero->transform().position(), {0.0f, 0.0f, kEnd + 26.0f}, 1e-2f);
    EXPECT_EQ(gs.stats->currentCoins - coins, 300);
    EXPECT_TRUE(gs.Logged("level_004_win"));
}

TEST_F(FinalBonusTest, ASoldierNearItsPlaceIsThereAtOnce) {
    Crowd(0);
    gs.hero->transform().SetPosition({0.5f, 0.0f, kEnd + 24.5f});  // 1.6 from the anchor
    Deploy();
    // No frame has run since Deploy. The distance is about 1.58, and 1.58 / 11 - 0.2 is negative,
    // so the soldier must be placed during the call itself.
    ExpectNear(gs.hero->transform().position(), {0.0f, 0.0f, kEnd + 26.0f});
}

TEST_F(FinalBonusTest, BulletsHittingTheChestAreDestroyedAndLeaveAnImpact) {
    const size_t before = chest->transform().childCount();
    eng::GameObject* bullet = eng::GameObject::Create("Bullet");
    bullet->AddComponent<eng::SphereCollider>()->isTrigger = true;
    bullet->transform().SetPosition(chest->transform().position() + eng::Vec3(0.0f, 1.0f, -12.0f));
    // The Ref turns false once its object is destroyed, which the plain pointer can't show. The
    // same is done for the impact below.
    eng::Ref<eng::GameObject> ref(bullet);
    gs.Frames(3);
    ASSERT_TRUE(ref) << "not yet in the chest";
    bullet->transform().SetPosition(chest->transform().position() + eng::Vec3(0.0f, 1.0f, -2.5f));
    gs.Frames(3);
    EXPECT_FALSE(ref) << "destroyed, not handed back to a pool";
    ASSERT_EQ(chest->transform().childCount(), before + 1);
    // The impact is expected as the chest's newest child, hence the count check before back() is
    // taken.
    eng::Ref<eng::GameObject> impact(chest->transform().children().back()->gameObject());
    gs.Seconds(2.8f);
    EXPECT_TRUE(impact);
    gs.Seconds(0.3f);
    EXPECT_FALSE(impact) << "gone 3 s later";
}

TEST_F(FinalBonusTest, TheFinalTriggerFiresOnceForACrowdSoldier) {
    Crowd(0);
    eng::GameObject* trigger = Named("FinalTrigger");
    ASSERT_NE(trigger, nullptr);
    auto* finalTrigger = trigger->GetComponent<BonusFinalTrigger>();
    ASSERT_NE(finalTrigger, nullptr);
    // Deploy isn't used here, since calling OnPreBattle is what the trigger itself has to bring
    // about.
    PrefsUtil::memIdxbonusMap = 0;

    auto visitor = [&](const char* tag) {
        eng::GameObject* go = eng::GameObject::Create(tag);
        go->SetTag(tag);
        auto* c = go->AddComponent<eng::SphereCollider>();
        c->isTrigger = true;
        go->transform().SetPosition(trigger->transform().position() + eng::Vec3(0.0f, 1.0f, 0.0f));
        return go;
    };
    visitor("Untagged");
    gs.Frames(3);
    EXPECT_FALSE(finalTrigger->Fired()) << "only a crowd soldier's collider counts";
    EXPECT_EQ(gs.endgame->currentState, EndgameStates::None);

    // Two tagged colliders arrive together, so a trigger that didn't shut itself off could fire
    // twice. The untagged one is still inside and has already been shown to have no effect.
    visitor("NeutralStandardCollider");
    visitor("NeutralStandardCollider");
    gs.Frames(3);
    EXPECT_TRUE(finalTrigger->Fired());
    EXPECT_FALSE(trigger->GetComponent<eng::BoxCollider>()->enabled());
    EXPECT_EQ(gs.endgame->currentState, EndgameStates::Fighting) << "the crowd was deployed";
    EXPECT_EQ(fb->alliesCrowd.size(), 1u);
}

}  // namespace
