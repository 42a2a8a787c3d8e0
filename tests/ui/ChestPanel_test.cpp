// The chest panel: three keys per opening, one item chest, the extra keys for
// a rewarded video while more than one chest is closed, and what a tap opens.

#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "crowd/KeyDisplay.h"
#include "platform/core/Random.h"
#include "platform/render/animation/Animator.h"
#include "sdk/remote/AnalyticCommonParam.h"
#include "ui/ChestController.h"
#include "ui/ChestPanelController.h"
#include "ui/CollectionClips.h"
#include "ui/CollectionKit.h"

using collectiontest::NamedSprite;
using collectiontest::SavedOwned;
using collectiontest::SaveOwned;
using tolvo::sdk::AD_REWARD_FAIL;
using tolvo::sdk::AD_REWARD_OK;
using tolvo::sdk::AnalyticCommonParam;
using tolvo::sdk::PrefsUtil;

namespace {

// Chests pop in by 0.74 s and have all finished spinning 1.12 s later.
constexpr float kSettled = 2.0f;

// Builds the panel by hand, switched off, with its key row, buttons and chests. A test calls
// Open(), opens chests with TapClosed() or Tap(), and checks the panel's counters against what is
// shown.
class ChestPanelTest : public collectiontest::CollectionWorld {
  protected:
    // These initialisers run in the order of declaration, so root has to come before grid and
    // keys, which take it as their parent.
    eng::GameObject* root = Panel("ChestPanel", canvas);
    eng::GameObject* grid = Box("Chests", root, {30, 250}, {480, 480}, false);
    eng::GameObject* keys = Box("Keys", root, {170, 780}, {200, 60}, false);
    eng::GameObject* coinFX = Box("CoinFX", canvas, {0, 0}, {10, 10}, false);
    ChestPanelController* panel = nullptr;
    ButtonController *more = nullptr, *skip = nullptr, *next = nullptr;
    std::vector<ChestController*> chests;

    explicit ChestPanelTest(int count = 9) {
        // The panel stays off while its parts are wired up, so the references are in place when a
        // test first switches it on.
        root->SetActive(false);
        coinFX->SetActive(false);
        panel = grid->AddComponent<ChestPanelController>();
        for (int k = 0; k < 3; ++k) {
            eng::GameObject* slot = Box("Key" + std::to_string(k), keys, {k * 70.0f, 0}, {60, 60});
            auto* display = slot->AddComponent<KeyDisplay>();
            display->key = NamedSprite("Key");
            display->hideKey = NamedSprite("KeyEmpty");
        }
        // The index in `chests` is also the order under the grid; a test compares it with the
        // panel's itemPosition.
        for (int i = 0; i < count; ++i) {
            chests.push_back(MakeChest(i));
        }
        more = MakeButton("MoreKeys", root, {60, 120}, {200, 80});
        next = MakeButton("Continue", root, {280, 120}, {200, 80});
        skip = MakeButton("Skip", root, {200, 20});
        panel->keysDisplay = keys;
        panel->getMoreKeysButton = &more->gameObject();
        panel->continueButton = &next->gameObject();
        panel->skipButton = &skip->gameObject();
        Frames();
    }
    // Places the chests in rows of three, 160 apart: chest 5 is in column 2, row 1, at (320, 160).
    // The integer division has to happen before the cast, or the rows would slant.
    ChestController* MakeChest(int i) {
        eng::GameObject* tile = Box(
            "Chest" + std::to_string(i), grid,
            {static_cast<float>(i % 3) * 160, static_cast<float>(i / 3) * 160}, {150, 150}, false);
        tile->SetActive(false);
        tile->AddComponent<eng::Animator>()->SetController(CollectionClips::Chest());
        auto* chest = tile->AddComponent<ChestController>();
        // The order of the children matters. Model, Effect, Reward and Item make the four that the
        // burst test counts from, and tests find the amount as child 1 of Reward and the icon as
        // child 0 of Item.
        eng::GameObject* model = Panel("Model", tile);
        Box("Body", model, {0, 0}, {150, 100});
        Box("Lid", model, {0, 100}, {150, 50});
        Panel("Effect", tile)->SetActive(false);
        eng::GameObject* reward = Panel("Reward", tile);
        Box("CoinIcon", reward, {0, 0}, {40, 40});
        Label("Amount", reward);
        reward->SetActive(false);
        eng::GameObject* item = Panel("Item", tile);
        Box("Icon", item, {0, 0}, {150, 150});
        item->SetActive(false);
        chest->reward = reward;
        chest->item = item;
        chest->coinFX = coinFX;
        return chest;
    }
    // Switching off first makes this a fresh opening even when the panel is already on. The wait
    // of 2 s outlasts the chests' pop-in and spin, 0.74 + 1.12 = 1.86 s, so they can be tapped
    // afterwards.
    void Open() {
        root->SetActive(false);
        root->SetActive(true);
        Wait(kSettled);
    }
    // A chest counts as the item chest when its itemName is set, whether it is open or closed. The
    // result is null when every chest holds coins, so callers check it before use.
    ChestController* ItemChest() const {
        for (ChestController* c : chests) {
            if (!c->itemName.empty()) {
                return c;
            }
        }
        return nullptr;
    }
    std::vector<ChestController*> Closed() const {
        std::vector<ChestController*> out;
        for (ChestController* c : chests) {
            if (!c->opened()) {
                out.push_back(c);
            }
        }
        return out;
    }
    // Taps the next closed chest (the item chest last, when asked) and waits for it to open.
    ChestController* TapClosed(bool itemLast = true) {
        // At least one chest has to be closed, since front() needs an element. The first closed
        // chest stays the pick when the loop finds no coin chest, which is how the item chest gets
        // its turn at the end.
        std::vector<ChestController*> closed = Closed();
        ChestController* pick = closed.front();
        for (ChestController* c : closed) {
            if (!itemLast || c->itemName.empty()) {
                pick = c;
                break;
            }
        }
        Tap(pick->gameObject());
        // Longer than the 0.45 s from the tap to the reveal, so the contents are showing on
        // return.
        Wait(0.6f);
        return pick;
    }
    // One entry per slot from left to right, true for a filled key: two keys read as true, true,
    // false.
    std::vector<bool> KeyRow() const {
        std::vector<bool> filled;
        for (eng::Transform* slot : keys->transform().children()) {
            filled.push_back(!slot->gameObject().GetComponent<KeyDisplay>()->isEmpty);
        }
        return filled;
    }
};

TEST_F(ChestPanelTest, EveryOpeningGrantsExactlyThreeKeysAndEmptiesTheHeldOnes) {
    // Both amounts must end as three keys: five held keys do not carry two over, and the saved
    // count goes to zero.
    for (int held : {3, 5}) {
        SCOPED_TRACE(held);
        PrefsUtil::CurrentKeyPlayer = held;
        Open();
        EXPECT_EQ(panel->currentkey, 3);
        EXPECT_EQ(panel->currentChest, 9);
        EXPECT_EQ(PrefsUtil::CurrentKeyPlayer.get(), 0);
        EXPECT_EQ(KeyRow(), (std::vector<bool>{true, true, true}));
        EXPECT_TRUE(Shown(keys));
        EXPECT_FALSE(Shown(more->gameObject()));
        EXPECT_FALSE(Shown(skip->gameObject()));
        EXPECT_FALSE(Shown(next->gameObject()));
        for (ChestController* c : chests) {
            EXPECT_TRUE(Shown(&c->gameObject()));
            EXPECT_TRUE(c->canOpen);
        }
    }
}

TEST_F(ChestPanelTest, OneChestHoldsAnUnownedItemTheOthersAHundredToAHundredFortyNineCoins) {
    // A fixed seed makes the 80 draws repeatable. If the nine places are equally likely, the
    // chance that 80 openings miss one of them is below 0.1%.
    eng::Random::Seed(99);
    SaveOwned({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    std::set<int> positions;
    std::set<std::string> items;
    int lowest = 1000, highest = 0;
    for (int opening = 0; opening < 80; ++opening) {
        root->SetActive(false);
        root->SetActive(true);
        // The contents are set at the opening, so a full Open() with its 2 s wait is not needed 80
        // times.
        Frames();
        int itemChests = 0;
        for (size_t i = 0; i < chests.size(); ++i) {
            if (!chests[i]->itemName.empty()) {
                ++itemChests;
                positions.insert(static_cast<int>(i));
                items.insert(chests[i]->itemName);
                EXPECT_EQ(chests[i]->coinReward, 0);
                EXPECT_EQ(static_cast<int>(i), panel->itemPosition);
            } else {
                lowest = std::min(lowest, chests[i]->coinReward);
                highest = std::max(highest, chests[i]->coinReward);
            }
        }
        EXPECT_EQ(itemChests, 1);
    }
    EXPECT_EQ(positions.size(), 9u) << "the item chest can be any of the nine";
    EXPECT_GE(lowest, 100);
    EXPECT_LE(highest, 149);
    for (const std::string& name : items) {
        // Drops the four letters of "head", so "head11" gives 11. With 1 to 10 owned, only 11 to
        // 26 may appear.
        const int n = std::stoi(name.substr(4));
        EXPECT_GE(n, 11) << name << " is owned";
        EXPECT_LE(n, 26) << name << " is beyond the chests' range";
    }
}

TEST_F(ChestPanelTest, TheItemIsOneNotOwnedAndWithAllOwnedEveryChestHoldsCoins) {
    std::vector<int> allButSeven;
    for (int n = 1; n <= 26; ++n) {
        if (n != 7) {
            allButSeven.push_back(n);
        }
    }
    SaveOwned(allButSeven);
    // Being offered an item does not make it owned; only opening its chest does. So the one item
    // left has to come up at each of the five openings.
    for (int opening = 0; opening < 5; ++opening) {
        Open();
        ASSERT_TRUE(ItemChest());
        EXPECT_EQ(ItemChest()->itemName, "head7");
    }
    allButSeven.push_back(7);
    SaveOwned(allButSeven);
    Open();
    // The opening before put head7 in a chest, so this also checks that the old itemName is
    // cleared.
    EXPECT_FALSE(ItemChest());
    for (ChestController* c : chests) {
        EXPECT_GE(c->coinReward, 100);
    }
}

TEST_F(ChestPanelTest, ThreeKeysOpenThreeThenVideosGiveTwoMoreWhileChestsAreLeft) {
    Open();
    int expectedCoins = 0;
    for (int k = 0; k < 3; ++k) {
        ChestController* c = TapClosed();
        // The sum may include any chest, because the item chest's coinReward is 0.
        expectedCoins += c->coinReward;
    }
    EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), expectedCoins) << "paid at the tap";
    EXPECT_EQ(panel->currentkey, 0);
    EXPECT_FALSE(Shown(keys));
    EXPECT_TRUE(Shown(more->gameObject()));
    EXPECT_TRUE(Shown(skip->gameObject()));
    EXPECT_FALSE(Shown(next->gameObject()));

    Tap(Closed().front()->gameObject());  // no key left
    EXPECT_EQ(Closed().size(), 6u);

    WatchVideo(more->gameObject(), AD_REWARD_FAIL);
    EXPECT_EQ(panel->currentkey, 0) << "no keys for a video closed early";
    EXPECT_TRUE(Shown(more->gameObject()));

    // The six closed chests go in pairs, two keys per video. More keys are offered only while at
    // least two chests are closed, Continue waits for the last one, and Skip stays until then.
    for (size_t left : {4u, 2u, 0u}) {
        WatchVideo(more->gameObject(), AD_REWARD_OK);
        EXPECT_EQ(panel->currentkey, 2);
        EXPECT_TRUE(Shown(keys));
        EXPECT_FALSE(Shown(more->gameObject()));
        EXPECT_TRUE(Shown(skip->gameObject()));
        EXPECT_EQ(KeyRow(), (std::vector<bool>{true, true, false}));
        for (int k = 0; k < 2; ++k) {
            ChestController* c = TapClosed();
            expectedCoins += c->coinReward;
        }
        EXPECT_EQ(Closed().size(), left);
        EXPECT_EQ(Shown(more->gameObject()), left > 1);
        EXPECT_EQ(Shown(next->gameObject()), left == 0);
        EXPECT_EQ(Shown(skip->gameObject()), left > 0);
    }
    EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), expectedCoins);
    ASSERT_TRUE(ItemChest());
    // The item chest was opened last and keeps its itemName, so it can still be found here.
    EXPECT_EQ(SavedOwned(), std::vector<std::string>{ItemChest()->itemName});
    EXPECT_EQ(std::string(PrefsUtil::CurrentItemOutfit), ItemChest()->itemName) << "worn at once";
    // The video closed early counts as well: one failed and three rewarded make four.
    EXPECT_EQ(AnalyticCommonParam::countGiftGetMoreKey.get(), 4);
    EXPECT_EQ(rig.Count(ChestPanelController::kEvent), 4);
}

TEST_F(ChestPanelTest, TapsWhileSpinningInOnAnOpenChestOrWithoutKeysDoNothing) {
    root->SetActive(true);
    // At 0.3 s the pop-in, which takes until 0.74 s, is still going on, and canOpen is what has to
    // hold the tap back.
    Wait(0.3f);  // the first chests are in, still spinning
    ASSERT_TRUE(Shown(&chests[0]->gameObject()));
    EXPECT_FALSE(chests[1]->canOpen);
    Tap(chests[1]->gameObject());
    EXPECT_FALSE(chests[1]->opened());
    Wait(kSettled);
    Tap(chests[0]->gameObject());
    ASSERT_TRUE(chests[0]->opened());
    Wait(0.6f);
    Tap(chests[0]->gameObject());
    EXPECT_EQ(panel->currentkey, 2) << "a second tap on an open chest uses no key";
    EXPECT_EQ(panel->currentChest, 8);
}

TEST_F(ChestPanelTest, OpeningShowsTheItemIconOrTheCoinsWithThreeCoinBursts) {
    Open();
    ChestController* coins = TapClosed();
    ASSERT_TRUE(coins->itemName.empty());
    EXPECT_FALSE(Shown(coins->chest->gameObject())) << "the model hides when the lid is off";
    EXPECT_TRUE(Shown(coins->reward));
    EXPECT_EQ(coins->reward->transform().GetChild(1)->gameObject().GetComponent<eng::Text>()->text,
              std::to_string(coins->coinReward));
    EXPECT_FALSE(Shown(coins->item));
    // TapClosed() has already waited 0.6 s, so this is 1.35 s after the tap. The last burst came
    // at 0.45 + 0.75 = 1.2 s and the first, from 0.7 s, lasts until 2.7 s, so all three are there
    // at once.
    Wait(0.75f);  // the bursts follow the reveal (0.45 s after the tap) by 0.25, 0.5, 0.75 s
    EXPECT_EQ(coins->transform().childCount(), 4u + 3u) << "three coin bursts";
    // This reaches 3.35 s after the tap, past the end of the last burst at 1.2 + 2 = 3.2 s.
    Wait(2.0f);
    EXPECT_EQ(coins->transform().childCount(), 4u) << "each burst goes after 2 s";

    ChestController* item = ItemChest();
    ASSERT_TRUE(item);
    Tap(item->gameObject());
    Wait(0.6f);
    EXPECT_TRUE(Shown(item->item));
    EXPECT_FALSE(Shown(item->reward));
    eng::UiImage* icon =
        item->item->transform().GetChild(0)->gameObject().GetComponent<eng::UiImage>();
    ASSERT_TRUE(icon->sprite) << "Images/IconOutfit/" << item->itemName;
    EXPECT_EQ(icon->sprite->name, item->itemName);

    root->SetActive(false);
    // The root is off now, so the test reads each object's own switch with activeSelf() instead of
    // asking whether it can be seen.
    EXPECT_TRUE(coins->chest->gameObject().activeSelf()) << "closing shows the model again";
    EXPECT_FALSE(coins->reward->activeSelf());
}

// With four chests the three keys leave exactly one closed, a state that nine chests, opened by
// three keys and then pairs, do not stop at.
class ChestPanelOfFour : public ChestPanelTest {
  protected:
    ChestPanelOfFour() : ChestPanelTest(4) {}
};

// One closed chest is too few for the offer of more keys and one too many for Continue, so the
// buttons stay hidden as at the opening and the key row stays in view.
TEST_F(ChestPanelOfFour, KeysRunningOutWithOneChestClosedLeaveTheButtonsAsTheyWere) {
    Open();
    for (int k = 0; k < 3; ++k) {
        TapClosed();
    }
    EXPECT_EQ(panel->currentChest, 1);
    EXPECT_FALSE(Shown(more->gameObject()));
    EXPECT_FALSE(Shown(next->gameObject()));
    EXPECT_FALSE(Shown(skip->gameObject()));
    EXPECT_TRUE(Shown(keys));
}

}  // namespace
