// Keys, gift boxes and coins on the track, and the coin that flies to the counter.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TrackKit.h"
#include "crowd/ItemPickUp.h"
#include "crowd/ItemToUI.h"
#include "game/PlayerStats.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace eng;

namespace {

class Pickups : public track_test::TrackWorld, public ::testing::Test {
  protected:
    PlayerStats* stats = nullptr;

    void SetUp() override {
        GameObject* go = GameObject::Create("PlayerStats");
        stats = go->AddComponent<PlayerStats>();
        PlayerStats::Instance = stats;
        Steps(1);
    }
    // Instance is static and outlives the fixture, so it is cleared to keep the next test from
    // seeing a component of this one.
    void TearDown() override { PlayerStats::Instance = nullptr; }

    // Whether PlayerStats pays in this build (AddCoins / AddKey change the counts).
    bool PaysCoins() {
        const int before = stats->currentCoins;
        stats->AddCoins(1);
        const bool pays = stats->currentCoins == before + 1;
        // The count is put back, so asking the question leaves the stats as they were.
        stats->currentCoins = before;
        return pays;
    }
    // The coin counter: a UI element tagged "Pos_Coin" near the top-right corner.
    static GameObject* CoinCounter(const Vec2& fromTopRight) {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* counter = CreateUiObject("CoinCounter", &canvas->transform());
        counter->SetTag(ItemToUI::POS_COIN_TAG);
        auto* rect = counter->GetComponent<RectTransform>();
        // With both anchors on the top-right corner the position is an offset from it, so negative
        // values lead into the screen: {-120, -80} is 120 to the left and 80 down.
        rect->anchorMin = rect->anchorMax = {1.0f, 1.0f};
        rect->anchoredPosition = fromTopRight;
        return counter;
    }
    bool PaysKeys() {
        const int before = stats->currentKeys;
        stats->AddKey();
        const bool pays = stats->currentKeys == before + 1;
        stats->currentKeys = before;
        return pays;
    }
};

struct PickupCase {
    const char* name;
    const char* prefab;
    ItemType type;
};

// Pickups already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class EachPickup : public Pickups, public ::testing::WithParamInterface<PickupCase> {};

// Two soldiers reach the pickup in the same physics step: it is taken once.
TEST_P(EachPickup, TwoSoldiersInOneStepTakeItOnce) {
    const PickupCase& c = GetParam();
    const bool paysCoins = PaysCoins(), paysKeys = PaysKeys();
    GameObject* item = Spawn(c.prefab, {0, 0, 10});
    auto* pickup = item->GetComponent<ItemPickUp>();
    ASSERT_EQ(pickup->itemType, c.type);
    GameObject* glow = pickup->glow.get();
    GameObject* mesh = pickup->mesh.get();
    GameObject* grab = pickup->key_GrabEffect.get();
    ASSERT_TRUE(glow && mesh && grab);
    EXPECT_FALSE(grab->activeSelf());
    // Read after the two probes and before any contact, so the later comparison sees only what the
    // pickup paid.
    const int coins = stats->currentCoins, keys = stats->currentKeys;

    GameObject* a = Soldier({-0.3f, 0, 0});
    GameObject* b = Soldier({0.3f, 0, 0});
    // The soldiers spend a step 10 units away, then both are moved onto the pickup before the next
    // one. Both contacts thus arrive in the same step, and `hasEnter` has to stop the second.
    Steps(1);
    a->transform().SetPosition({-0.3f, 0, 10});
    b->transform().SetPosition({0.3f, 0, 10});
    Steps(1);
    EXPECT_TRUE(pickup->hasEnter);
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_FALSE(mesh->activeSelf());
    EXPECT_TRUE(grab->activeSelf());
    Ref<GameObject> alive(item);
    // Counting the contact step, this is 46 steps or 0.92 s. Ten more give 1.12 s, so the two
    // checks lie on either side of the one-second removal.
    Steps(45);  // 0.92 s
    EXPECT_TRUE(alive) << "the pickup stays while its effect plays";
    Steps(10);  // 1.12 s
    EXPECT_FALSE(alive) << "and is removed a second after it was taken";

    switch (c.type) {
        case ItemType::Gift:
            // Two soldiers touched the box, so a count of 2 would mean it was taken twice.
            EXPECT_EQ(stats->currentSurpriseGift, 1)
                << "the surprise gift waits for the level's end";
            break;
        case ItemType::Coin:
            // The amount is compared only when PlayerStats pays at all; the checks above hold
            // either way.
            if (paysCoins) {
                EXPECT_EQ(stats->currentCoins, coins + 1);
            }
            break;
        case ItemType::Key:
            if (paysKeys) {
                EXPECT_EQ(stats->currentKeys, keys + 1);
            }
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Items, EachPickup,
    ::testing::Values(PickupCase{"Key", "prefabs/pickups/Key", ItemType::Key},
                      PickupCase{"Gift", "prefabs/pickups/Gift", ItemType::Gift},
                      PickupCase{"Coin", "prefabs/pickups/Coin", ItemType::Coin}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pickups, OnlyTheExactStandardColliderTagTakesIt) {
    GameObject* item = Spawn("prefabs/pickups/Coin", {0, 0, 4});
    // Besides a plain object, these are near misses: one differs in the case of its first letter,
    // the other ends in a space.
    for (const char* tag : {"Untagged", "neutralStandardCollider", "NeutralStandardCollider "}) {
        GameObject* s = Soldier({0, 0, 4}, nullptr, tag);
        Steps(2);
        // Each soldier is gone before the next appears, so no two tags are tried together.
        Destroy(s);
        Steps(1);
    }
    EXPECT_FALSE(item->GetComponent<ItemPickUp>()->hasEnter);
    EXPECT_EQ(stats->currentSurpriseGift, 0);
}

// --- the flying coin ---------------------------------------------------------

TEST_F(Pickups, UiCoinFliesToTheCounterAndGoes) {
    GameObject* counter = CoinCounter({-120.0f, -80.0f});
    Transform& canvas = *counter->transform().parent();
    GameObject* coin = CreateUiObject("FlyingCoin", &canvas);
    // The coin is inactive when it gets its component, so the flight waits for SetActive(true)
    // below. Meanwhile the canvas has two steps to settle before the goal is read.
    coin->SetActive(false);
    coin->AddComponent<ItemToUI>();
    Steps(2);
    const Vec3 goal = counter->transform().position();
    coin->SetActive(true);
    Ref<GameObject> alive(coin);
    // 48 steps are 0.96 s and five more make 1.06 s, on either side of a flight of about one
    // second. The coin is not quite there yet, hence the tolerance of 5.
    Steps(48);  // 0.96 s
    ASSERT_TRUE(alive);
    EXPECT_LT(glm::length(Vec2(coin->transform().position()) - Vec2(goal)), 5.0f);
    Steps(5);
    EXPECT_FALSE(alive) << "it removes itself on arrival";
}

TEST_F(Pickups, TrackCoinFliesIntoTheCounterOnScreen) {
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>();
    // The coin at z = 12 lies 20 ahead of the camera and 10 below it, about 27 degrees under the
    // horizon, which is close to the 35 degree tilt.
    cam->transform().SetPositionAndRotation({0, 10, -8}, Euler(35, 0, 0));
    GameObject* counter = CoinCounter({-100.0f, -60.0f});

    GameObject* item = Spawn("prefabs/pickups/Coin", {2, 0, 12});
    Transform* flying = item->transform().Find("GrabEffect/FlyingCoin");
    ASSERT_NE(flying, nullptr);
    ASSERT_NE(flying->gameObject().GetComponent<ItemToUI>(), nullptr);
    Steps(2);
    // The world scale is taken before the pickup is touched, because the flight shrinks the coin.
    const Vec3 startScale = flying->lossyScale();
    Soldier({2, 0, 12});
    Steps(1);
    // The coin removes itself at the end of its flight, so a Ref is needed to ask about it
    // afterwards.
    Ref<GameObject> alive(&flying->gameObject());
    Steps(46);  // 0.92 s into the flight
    ASSERT_TRUE(alive);
    // The coin flies in the world while the counter belongs to the UI, so the coin is projected to
    // the screen before the two are compared.
    const Vec3 screen = cam->GetComponent<Camera>()->WorldToScreenPoint(flying->position());
    const Vec3 goal = counter->transform().position();
    EXPECT_LT(glm::length(Vec2(screen) - Vec2(goal)), 30.0f) << "on screen it lands in the counter";
    EXPECT_LT(flying->lossyScale().x, startScale.x * 0.5f) << "shrinking on the way";
    Steps(10);
    EXPECT_FALSE(alive);
}

}  // namespace
