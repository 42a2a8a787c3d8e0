// Fragile crates (held, then falling; gone when a soldier touches one) and
// the jail that bullets break open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrackKit.h"
#include "crowd/Obstacle17_FragileObstacle.h"
#include "crowd/Obstacle_Jail.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace eng;

namespace {

class FragileAndJail : public track_test::TrackWorld, public ::testing::Test {};

TEST_F(FragileAndJail, CratesAreHeldForHalfASecondThenFall) {
    GameObject* blocks = Spawn("prefabs/obstacles/FragileBlocks");
    Transform* falling = blocks->transform().Find("CrateFalling");
    ASSERT_NE(falling, nullptr);
    const float y0 = falling->position().y;
    // Twenty steps make 0.4 s, so a step lasts 0.02 s and the reading falls 0.1 s short of the
    // half-second hold.
    Steps(20);  // 0.4 s
    EXPECT_FLOAT_EQ(falling->position().y, y0) << "held still";
    EXPECT_NE(falling->gameObject().GetComponent<Rigidbody>()->constraints,
              RigidbodyConstraints::None);
    // These bring the total to 60 steps, or 1.2 s. That leaves about 0.7 s of falling after the
    // hold, enough for the crate to drop more than one unit.
    Steps(40);  // 1.2 s
    EXPECT_EQ(falling->gameObject().GetComponent<Rigidbody>()->constraints,
              RigidbodyConstraints::None);
    EXPECT_LT(falling->position().y, y0 - 1.0f) << "then it falls";
    EXPECT_GT(falling->position().y, 0.0f) << "onto the crates and the floor, not through them";
}

// The crate goes after the contact is delivered, so the soldier hears the
// fragile collider even when the physics world calls the crate's side first.
TEST_F(FragileAndJail, TouchedCrateGoesAndTheSoldierStillMeetsItsFragileCollider) {
    GameObject* blocks = Spawn("prefabs/obstacles/FragileBlocks");  // registers first
    Transform* crate = blocks->transform().Find("CrateB0");
    ASSERT_NE(crate, nullptr);
    // The soldier starts far from the crates, so the first contact can only come in the single
    // step after it is moved next to one.
    GameObject* soldier = Soldier({0, 0, -20});
    auto* probe =
        soldier->transform().GetChild(0)->gameObject().AddComponent<track_test::TagProbe>();
    Steps(2);
    // The position is read after two steps, so the soldier is placed against where the crate is
    // now and not where the prefab put it.
    const Vec3 at = crate->position();
    soldier->transform().SetPosition({at.x, 0, at.z - 0.9f});
    Steps(1);
    EXPECT_NE(std::find(probe->entered.begin(), probe->entered.end(),
                        Utilities::FRAGILE_OBSTACLE_STANDARD_COLLIDER),
              probe->entered.end());
    EXPECT_FALSE(crate->gameObject().activeSelf()) << "the touched crate is gone";
    EXPECT_TRUE(blocks->transform().Find("CrateB3")->gameObject().activeSelf())
        << "the others stay";
}

class JailHits : public FragileAndJail {
  protected:
    GameObject* jail = nullptr;
    GameObject* bullet = nullptr;

    void SetUp() override {
        jail = Spawn("prefabs/obstacles/Jail", {0, 0, 20});
        bullet = GameObject::Create("Bullet");
        bullet->SetTag(Utilities::BULLET_TAG);
        bullet->SetLayer(GameLayers::ALLY_BULLET);
        auto* s = bullet->AddComponent<SphereCollider>();
        s->isTrigger = true;
        s->radius = 0.2f;
        bullet->transform().SetPosition({0, 1.5f, 0});
        // One step with the bullet at z = 0, well short of the jail at z = 20, so that each test
        // starts before any contact.
        Steps(1);
    }
    // A bullet flies through the cage, 3 units a frame, and is taken away.
    void Hit(int times) {
        for (int i = 0; i < times; ++i) {
            // Successive shots move 0.3 sideways: shot 0 flies at x = -1.5, shot 5 at 0 and shot
            // 10 at 1.5, after which the pattern repeats.
            const float x = -1.5f + 0.3f * static_cast<float>(shots_++ % 11);
            for (float z = 12.0f; z < 29.0f; z += 3.0f) {
                bullet->transform().SetPosition({x, 1.5f, z});
                Steps(1);
            }
            // Parking the bullet far behind for a step ends its overlap with the cage, so the next
            // pass counts as a new entry. A shot takes seven steps in all: six through the cage (z
            // = 12 to 27) and this one.
            bullet->transform().SetPosition({x, 1.5f, -40});
            Steps(1);
        }
    }
    // Kept across calls of Hit, so Hit(5), Hit(5), Hit(1) use eleven different lanes.
    int shots_ = 0;
    float Bar() { return jail->transform().Find("HealthBar/Fill")->localScale().x; }
    size_t Effects() {
        size_t n = 0;
        for (Transform* c : jail->transform().children()) {
            // Matching the start of the name also accepts a suffix added to a spawned copy. Only
            // direct children of the jail are counted.
            n += c->gameObject().name.rfind("ObstacleDestruction", 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

TEST_F(JailHits, TenHitsEmptyTheBarAndTheEleventhBreaksIt) {
    auto* cage = jail->GetComponent<Obstacle_Jail>();
    Hit(5);
    Steps(10);
    EXPECT_NEAR(Bar(), 0.5f, 1e-4f);
    // The jail starts with 10 points, so five hits leave 5/10 and ten leave 0. Reaching zero does
    // not break it; the next hit does.
    Hit(5);
    Steps(10);
    EXPECT_NEAR(Bar(), 0.0f, 1e-4f) << "ten hits show an empty bar";
    EXPECT_EQ(cage->currentHP, 0);
    EXPECT_EQ(jail->transform().Find("Walls")->childCount(), 5u) << "and the jail still stands";
    EXPECT_NE(jail->transform().Find("JailCollider"), nullptr);

    Hit(1);
    EXPECT_EQ(jail->transform().Find("Walls")->childCount(), 0u) << "the 11th hit breaks it";
    EXPECT_EQ(jail->transform().Find("JailCollider"), nullptr);
    EXPECT_EQ(Effects(), 5u) << "one burst per wall piece, under the jail";
    // Hit(1) keeps stepping for at most 0.12 s after the break, so the bursts are still younger
    // than 3 s here.
    Steps(140);  // 2.8 s since the break
    EXPECT_EQ(Effects(), 5u);
    Steps(20);
    EXPECT_EQ(Effects(), 0u) << "the bursts are removed after 3 s";
}

TEST_F(JailHits, OnlyBulletsCount) {
    // The layer and the flight path stay as they were, so the tag alone makes the difference.
    bullet->SetTag("Untagged");
    Hit(3);
    EXPECT_EQ(jail->GetComponent<Obstacle_Jail>()->currentHP, 10);
}

}  // namespace
