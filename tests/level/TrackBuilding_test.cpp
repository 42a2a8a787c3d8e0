/*
 * Builds tracks through InstantiateMap or TryLevel and checks what then hangs under the level
 * root: positions, castle and boss, bonus levels, and key or gift pickups. A test first sets the
 * module list, the castle index and the preferences that steer the build, then builds, then reads
 * the result, mainly through Children(), which reduces the root's children to names and z values.
 * The pickup tests share PrefsUtil::Level, countKeyGift and PerGetKeyAndGift with the controller,
 * and a build changes countKeyGift, so repeated draws must set it again. Fixed seeds make the
 * measured frequencies repeatable.
 */
#include <cmath>

#include "LevelTestBase.h"
#include "game/GameMaster.h"

namespace {

using test::LevelTest;
using test::PrefsUtil;

struct Built {
    std::string name;
    float z;
};

// The level root's children after the first, by name (without "(Clone)") and z.
std::vector<Built> Children(const LevelController& lc) {
    std::vector<Built> out;
    const auto& kids = lc.transform().children();
    // Starts at 1 because child 0 is the permanent StartGround, which no build creates.
    for (size_t i = 1; i < kids.size(); ++i) {
        // Pieces of the previous build stay in the child list until the engine removes them.
        // Pickups::Build() reads the list before it steps, so without this skip it would count old
        // pickups too.
        if (kids[i]->gameObject().pendingDestroy) {
            continue;
        }
        std::string name = kids[i]->gameObject().name;
        if (auto at = name.find("(Clone)"); at != std::string::npos) {
            name.erase(at);
        }
        out.push_back({name, kids[i]->position().z});
    }
    return out;
}

std::string Describe(const std::vector<Built>& built) {
    std::string s;
    for (const auto& b : built) {
        s += b.name + "@" + LevelFormats::Number(b.z) + " ";
    }
    return s;
}

class Track : public LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        fx->StartGame();
        lc().idxCastleCurr = 0;
    }
};

// Lengths and offsets count in units of 6.25, and a piece's position is its centre. A is 4 units
// long and B is 6.
TEST_F(Track, ModulesLieEndToEndAfterTheStartPieces) {
    struct Case {
        int posStart;
        std::vector<float> startPieces;
        float first;
    };
    // With posStart 2, A begins at 12.5 and its centre is 12.5 + 12.5 = 25. B's centre lies 2 + 3
    // units further, 31.25, and the castle stands at B's far end, 50 past A's centre. Start pieces
    // are two units long and only whole ones are laid: posStart 5 gives two, at 6.25 and 18.75,
    // and posStart 1 gives none.
    const Case cases[] = {
        {2, {6.25f}, 25.0f},
        {1, {}, 18.75f},
        {0, {}, 12.5f},
        {5, {6.25f, 18.75f}, 43.75f},
    };
    ItemMapModel* a = fx->Module({"A", Map_item_type::Module, 4, 1});
    ItemMapModel* b = fx->Module({"B", Map_item_type::Module, 6, 1});
    for (const auto& c : cases) {
        // Only the first module's posStart is varied, since it sets where the track begins; B
        // simply follows the end of A.
        a->posStart = c.posStart;
        lc().listCurr = {a, b};
        lc().InstantiateMap();
        Step();
        std::vector<Built> built = Children(lc());
        std::vector<Built> expected;
        for (float z : c.startPieces) {
            expected.push_back({"StartPiece", z});
        }
        expected.push_back({"A", c.first});
        expected.push_back({"B", c.first + 31.25f});
        expected.push_back({"Castle0", c.first + 50.0f});
        ASSERT_EQ(built.size(), expected.size())
            << "posStart " << c.posStart << ": " << Describe(built);
        for (size_t i = 0; i < built.size(); ++i) {
            EXPECT_EQ(built[i].name, expected[i].name) << Describe(built);
            EXPECT_FLOAT_EQ(built[i].z, expected[i].z) << Describe(built);
        }
    }
    EXPECT_EQ(lc().transform().GetChild(0)->gameObject().name, "StartGround")
        << "the permanent first child survives every rebuild";
}

TEST_F(Track, TheCastleGetsTheFirstBossRecord) {
    lc().listCurr = {fx->mapItemModule[0]};
    lc().idxCastleCurr = 2;
    // The EndgameController has to exist before the build, which hands it the new castle.
    eng::GameObject* gm = eng::GameObject::Create("GameMaster");
    gm->AddComponent<EndgameController>();
    // The enemies come before InstantiateMap, because the castle takes its boss from ListEnemys
    // while it is being built.
    lc().GenEnemy(9);  // a boss level
    lc().InstantiateMap();

    BattleController* castle = lc().currBattle.get();
    ASSERT_NE(castle, nullptr);
    EXPECT_EQ(castle->gameObject().name, "Castle2(Clone)");
    EXPECT_EQ(EndgameController::Instance->battleController.get(), castle);
    // 5 / 2 is an integer division on purpose of matching the grid: the centre is 6.25 x (2 + 2) =
    // 25, not 28.125. Half the length, 15.625, is then added in full, which puts the castle at
    // 40.625.
    const float zEnd = 6.25f * (2 + 5 / 2) + 6.25f * 5 * 0.5f;
    EXPECT_FLOAT_EQ(castle->transform().position().z, zEnd);

    ASSERT_EQ(castle->enemyCrowd.size(), 1u);
    BaseEnemyObj* boss = castle->enemyCrowd[0].get();
    // Equal text but a different object: what the fight does to the boss must not alter the saved
    // record.
    EXPECT_EQ(boss->toString(), lc().ListEnemys[0]->toString());
    EXPECT_NE(boss, lc().ListEnemys[0].get()) << "the boss carries a copy";
    EXPECT_EQ(boss->transform().parent(), &castle->transform());
    eng::Vec3 at = boss->transform().position();
    EXPECT_FLOAT_EQ(at.z, zEnd + 12.0f + 10.0f) << "10 units behind the defenders' anchor";
    eng::Vec3 facing = boss->transform().forward();
    EXPECT_NEAR(facing.z, -1.0f, 1e-5f) << "turned to face the crowd";

    Step();
    EXPECT_FALSE(castle->gateExplosion->activeSelf());
    EXPECT_FALSE(castle->winningEffect->activeSelf());
    EXPECT_TRUE(castle->gate->activeSelf());

    // Building again without a boss must give a new castle with an empty crowd, not carry over the
    // old one.
    lc().GenEnemy(10);  // no boss
    lc().InstantiateMap();
    ASSERT_NE(lc().currBattle, nullptr);
    EXPECT_TRUE(lc().currBattle->enemyCrowd.empty());
}

TEST_F(Track, ABonusLevelReplacesTheTrackAndTheCastle) {
    eng::GameObject* gmObject = eng::GameObject::Create("GameMaster");
    gmObject->SetActive(false);
    auto* gm = gmObject->AddComponent<GameMaster>();
    GameMaster::Instance = gm;
    PrefsUtil::memIdxbonusMap = 0;  // the bonus level
    // The second build replaces a bonus level that already exists. Instance must then point at the
    // new clone and must not be left cleared by the removal of the old one.
    for (int build = 0; build < 2; ++build) {
        lc().TryLevel(4, false);
        Step();
        std::vector<Built> built = Children(lc());
        ASSERT_EQ(built.size(), 1u) << Describe(built);
        EXPECT_EQ(built[0].name, "BonusLevel");
        const eng::Transform& clone = *lc().transform().GetChild(1);
        EXPECT_FLOAT_EQ(clone.position().z, 40.0f) << "at the template's own pose";
        EXPECT_NEAR(clone.eulerAngles().y, 90.0f, 1e-3f);
        // The start ground is hidden for a whole bonus level and must come back for the bonus
        // track below.
        EXPECT_FALSE(lc().transform().GetChild(0)->gameObject().activeSelf());
        EXPECT_TRUE(gm->isBonusLevel);
        ASSERT_NE(BonusLevelController::Instance, nullptr) << "build " << build;
        EXPECT_EQ(&BonusLevelController::Instance->gameObject(), &clone.gameObject());
        EXPECT_EQ(lc().currBattle, nullptr);
    }

    // Takes the game out of the bonus state before the second kind of bonus is tried.
    lc().FinishBonus();
    EXPECT_FALSE(gm->isBonusLevel);
    PrefsUtil::memIdxbonusMap = 1;  // a bonus track ending in the final bonus
    for (int build = 0; build < 2; ++build) {
        lc().TryLevel(4, false);
        Step();
        std::vector<Built> built = Children(lc());
        ASSERT_EQ(built.size(), 3u) << Describe(built);
        EXPECT_EQ(built[1].name, "BonusTrack");
        EXPECT_EQ(built[2].name, "FinalBonus");
        EXPECT_FLOAT_EQ(built[2].z, 37.5f + 25.0f);
        EXPECT_TRUE(lc().transform().GetChild(0)->gameObject().activeSelf());
        ASSERT_NE(FinalBonusCtr::Instance, nullptr) << "build " << build;
        EXPECT_EQ(FinalBonusCtr::Instance->gameObject().name, "FinalBonus(Clone)");
    }
    // The component belongs to this test's engine, so the static pointer must not outlive it.
    GameMaster::Instance = nullptr;
}

class Pickups : public LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Restart makes a new fixture, so StartGame() and the template pointers below must come
        // after it; pointers taken earlier would dangle.
        RestartInMemory();
        fx->StartGame();
        lc().idxCastleCurr = 0;
        anchored = fx->mapItemJump[0];  // anchor at local (2, 0, 1)
        plain = fx->mapItemJump[1];
    }
    struct Count {
        int keys = 0;
        int gifts = 0;
        std::vector<std::string> order;
    };
    // Builds once and tallies the pickups among the root's children, keeping their order. The step
    // comes last and clears away the replaced pieces, so they do not pile up over thousands of
    // builds.
    Count Build() {
        lc().InstantiateMap();
        Count c;
        for (const auto& b : Children(lc())) {
            if (b.name == "Key" || b.name == "Gift") {
                (b.name == "Key" ? c.keys : c.gifts)++;
                c.order.push_back(b.name);
            }
        }
        Step();
        return c;
    }
    ItemMapModel* anchored = nullptr;
    ItemMapModel* plain = nullptr;
};

// Builds up to level 8 place nothing, yet each adds one to countKeyGift. It therefore stands at 8
// when level 9 allows pickups, well past the three dry builds that make one certain.
TEST_F(Pickups, NeverUpToLevel8AndTheDrySpellGrows) {
    lc().listCurr = {anchored, anchored, anchored};
    PrefsUtil::countKeyGift = 0;
    for (int level = 1; level <= 8; ++level) {
        PrefsUtil::Level = level;
        Count c = Build();
        EXPECT_EQ(c.keys + c.gifts, 0) << "level " << level;
        EXPECT_EQ(PrefsUtil::countKeyGift, level);
    }
    PrefsUtil::Level = 9;
    Count c = Build();
    EXPECT_GE(c.keys + c.gifts, 1) << "after three dry builds the first anchored module has one";
    EXPECT_EQ(PrefsUtil::countKeyGift, 0);
}

TEST_F(Pickups, ChanceOfAPickupFollowsTheDrySpellAndTheRemotePercentage) {
    PrefsUtil::Level = 20;
    // A single anchored module, so a build can place one pickup at most and the tally is a plain
    // frequency.
    lc().listCurr = {plain, anchored, plain};
    struct Case {
        int dry;
        int percent;
        double chance;
    };
    // The uncertain rows follow percent - 20 + 7 x dry: 30 gives 10, 17 and 24 %, and 60 gives 40
    // %. From three dry builds on the chance is 1.
    const Case cases[] = {
        {0, 30, 0.10}, {1, 30, 0.17}, {2, 30, 0.24}, {3, 30, 1.0}, {7, 30, 1.0}, {0, 60, 0.40},
    };
    const int builds = 1500;
    for (const auto& c : cases) {
        PrefsUtil::PerGetKeyAndGift = c.percent;
        int placed = 0;
        int gifts = 0;
        for (int i = 0; i < builds; ++i) {
            // Each case runs through the same 1500 seeds, so the rows differ only by their
            // settings and the result is the same on each run.
            test::SeededDraws::Reseed(static_cast<uint64_t>(i) * 3 + 1);
            PrefsUtil::countKeyGift = c.dry;
            Count got = Build();
            placed += got.keys + got.gifts;
            gifts += got.gifts;
            EXPECT_EQ(PrefsUtil::countKeyGift, got.keys + got.gifts ? 0 : c.dry + 1);
        }
        EXPECT_NEAR(static_cast<double>(placed) / builds, c.chance, 0.03)
            << "dry " << c.dry << ", " << c.percent << " %";
        // Measured only where each build places a pickup, so that the share rests on the full 1500
        // draws.
        if (c.chance == 1.0) {
            EXPECT_NEAR(static_cast<double>(gifts) / placed, 0.51, 0.04) << "gift when r2 <= 50";
        }
    }
}

TEST_F(Pickups, AtMostOneKeyAndOneGiftAndAGiftFirstMeansNoKey) {
    PrefsUtil::Level = 30;
    lc().listCurr = {anchored, anchored, anchored, anchored, anchored, anchored};
    int keyThenGift = 0;
    int keyOnly = 0;
    for (int i = 0; i < 2000; ++i) {
        test::SeededDraws::Reseed(static_cast<uint64_t>(i) + 99);
        PrefsUtil::countKeyGift = 3;  // the first anchored module always gets one
        Count c = Build();
        ASSERT_EQ(c.order.empty(), false);
        EXPECT_LE(c.keys, 1);
        EXPECT_LE(c.gifts, 1);
        // A gift on the first module ends the placing. A key leaves the later modules a chance of
        // a gift, but never of a second key.
        if (c.order[0] == "Gift") {
            EXPECT_EQ(c.order.size(), 1u) << "nothing after a gift";
        } else if (c.order.size() == 2) {
            EXPECT_EQ(c.order[1], "Gift");
            ++keyThenGift;
        } else {
            ++keyOnly;
        }
    }
    // A gift after a key: 5 % on each of the five anchored modules left.
    double expected = 1.0 - std::pow(0.95, 5);
    // The base is the builds that began with a key, as only those can go on to a gift: 1 - 0.95^5
    // is about 0.226.
    EXPECT_NEAR(static_cast<double>(keyThenGift) / (keyThenGift + keyOnly), expected, 0.04);
}

TEST_F(Pickups, APickupStandsOnItsAnchorUprightAndUnderTheRoot) {
    PrefsUtil::Level = 12;
    PrefsUtil::countKeyGift = 5;
    // The templates get an odd scale and turn so that the checks for yaw 0 and scale 1 fail if a
    // clone merely keeps its template's pose.
    fx->keyPickup->transform().SetLocalScale(eng::Vec3(3.0f));
    fx->keyPickup->transform().SetLocalEulerAngles(eng::Vec3(0.0f, 45.0f, 0.0f));
    fx->giftPickup->transform().SetLocalScale(eng::Vec3(3.0f));
    lc().listCurr = {plain, anchored};
    lc().InstantiateMap();
    const eng::Transform* pickup = nullptr;
    for (eng::Transform* t : lc().transform().children()) {
        std::string n = t->gameObject().name;
        if (n == "Key(Clone)" || n == "Gift(Clone)") {
            pickup = t;
        }
    }
    ASSERT_NE(pickup, nullptr);
    // The anchored module is the second: centre 6.25 x (2 + 2) + 6.25 x 4.
    eng::Vec3 at = pickup->position();
    // The module's centre at z 50 plus the anchor's local (2, 0, 1) gives x 2 and z 51.
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.z, 50.0f + 1.0f);
    EXPECT_NEAR(pickup->eulerAngles().y, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(pickup->lossyScale().x, 1.0f);
}

}  // namespace
