// The bonus-gift bar (its steps, the item at a full bar, the offer moving on)
// and the surprise gift (paid only for a watched video, coins or an item in
// the right odds, never both).

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/core/Random.h"
#include "platform/render/animation/Animator.h"
#include "sdk/remote/AnalyticCommonParam.h"
#include "ui/BonusGiftPanel.h"
#include "ui/CollectionClips.h"
#include "ui/CollectionKit.h"
#include "ui/GiftBoxController.h"
#include "ui/SurpriseGiftPanel.h"

using collectiontest::ItemSprites;
using collectiontest::SavedOwned;
using collectiontest::SaveOwned;
using tolvo::sdk::AD_CLOSE;
using tolvo::sdk::AD_REWARD_FAIL;
using tolvo::sdk::AD_REWARD_OK;
using tolvo::sdk::AnalyticCommonParam;
using tolvo::sdk::PrefsUtil;

namespace {

// Builds the two gift panels by hand from plain boxes, labels and buttons, then opens them
// repeatedly to check what they pay. The bonus gift runs on two saved numbers, the bar's progress
// and the item on offer; tests set them, open the panel and let the fill run out. The surprise
// gift draws its content at random, so it is tested once through video and animation and then in
// bulk by calling OpenBox directly. Both fixtures wire the panel while its root is off, and
// switching the root on is what opens it.
class BonusGiftTest : public collectiontest::CollectionWorld {
  protected:
    eng::GameObject* root = Panel("BonusGiftPanel", canvas);
    BonusGiftPanel* gift = nullptr;
    ButtonController *watch = nullptr, *next = nullptr, *skip = nullptr;
    eng::UiImage* fill = nullptr;
    eng::Text* percent = nullptr;
    eng::UiImage* icon = nullptr;

    BonusGiftTest() {
        // Off before the component is added, so the panel does not open until a test shows the
        // root, when the references below are set.
        root->SetActive(false);
        gift = root->AddComponent<BonusGiftPanel>();
        eng::GameObject* bar = Box("Bar", root, {60, 500}, {420, 40}, false);
        fill = Box("Fill", bar, {0, 0}, {420, 40})->GetComponent<eng::UiImage>();
        percent = Label("Percent", bar);
        watch = MakeButton("WatchAds", root, {60, 300}, {200, 80});
        next = MakeButton("Continue", root, {280, 300}, {200, 80});
        skip = MakeButton("Skip", root, {200, 150});
        icon = Box("GiftIcon", root, {200, 650}, {140, 140})->GetComponent<eng::UiImage>();
        // The whole bar, not just its fill: hiding it takes the percent label along, since both
        // are its children.
        gift->processItem = bar;
        gift->watchAdsButton = &watch->gameObject();
        gift->continueButton = &next->gameObject();
        gift->skipButton = &skip->gameObject();
        gift->giftIcon = &icon->gameObject();
        // The sprites are named head1 to head27, which lets the tests read the offered item from
        // the icon's sprite name.
        gift->iconHead = ItemSprites(1, 27);
        Frames();
    }
    // One opening, its bar filled to the end.
    void OpenAndFill() {
        // Off and then on makes a new opening even when the panel is already showing.
        root->SetActive(false);
        root->SetActive(true);
        // The bar climbs one percent a frame after the delay, so a step of twenty needs 20 frames;
        // the other 5 are slack.
        Wait(BonusGiftPanel::kFillDelay + 25 * uitest::kDt);
    }
    void Close() { root->SetActive(false); }
};

TEST_F(BonusGiftTest, EachOpeningFillsTwentyAndAFullBarOffersTheSavedItem) {
    struct Case {
        const char* name;
        int savedProgress, savedItem;
        const char* bar;      // the label at the end of the fill
        bool full;            // watch-ads and skip instead of continue
        const char* offered;  // the icon on the panel
        int progressAfter, itemAfter;
    };
    // An opening adds 20 to the saved progress, so 60 ends at 80 and 80 fills the bar. A full bar
    // sets the progress back to 0 and moves the saved item on, while the icon keeps the one on
    // offer: head1 shown, 2 saved. Item 28 is past the last and wraps to head1. Broken progress is
    // held in range: 95 + 20 shows 100%, and -40 counts as 0 and shows 20%.
    const Case cases[] = {
        {"fresh install", 0, 1, "20%", false, "head1", 20, 1},
        {"fourth opening", 60, 3, "80%", false, "head3", 80, 3},
        {"fifth opening", 80, 1, "100%", true, "head1", 0, 2},
        {"after the last item", 80, 28, "100%", true, "head1", 0, 2},
        {"a broken save past the end", 95, 4, "100%", true, "head4", 0, 5},
        {"a negative save", -40, 2, "20%", false, "head2", 20, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefsUtil::ProcessGiftBonus = c.savedProgress;
        PrefsUtil::CurrentBonusGift = c.savedItem;
        OpenAndFill();
        EXPECT_EQ(percent->text, c.bar);
        EXPECT_EQ(Shown(watch->gameObject()), c.full);
        EXPECT_EQ(Shown(skip->gameObject()), c.full);
        EXPECT_EQ(Shown(next->gameObject()), !c.full);
        ASSERT_TRUE(icon->sprite);
        EXPECT_EQ(icon->sprite->name, c.offered);
        // Has to agree with the icon even though the saved number may already point to the next
        // item.
        EXPECT_EQ(gift->OfferedItem(), c.offered);
        EXPECT_EQ(PrefsUtil::ProcessGiftBonus.get(), c.progressAfter);
        EXPECT_EQ(PrefsUtil::CurrentBonusGift.get(), c.itemAfter);
        Close();
    }
}

TEST_F(BonusGiftTest, TheBarWaitsASecondThenClimbsOnePercentAFrame) {
    PrefsUtil::ProcessGiftBonus = 40;
    root->SetActive(true);
    // Still inside the delay: the bar shows the old 40% while the key already holds 60, so closing
    // the panel during the climb does not lose the step.
    Frames(2);
    EXPECT_EQ(percent->text, "40%");
    EXPECT_NEAR(fill->fillAmount, 0.4f, 1e-6f);
    EXPECT_EQ(PrefsUtil::ProcessGiftBonus.get(), 60) << "saved at the opening";
    // With the two frames above, this ends one frame short of the delay, the last moment at which
    // the bar has to stand still.
    Wait(BonusGiftPanel::kFillDelay - 3 * uitest::kDt);
    EXPECT_EQ(percent->text, "40%");
    Wait(0.2f);  // 10 frames of climbing at most
    // stoi stops at the percent sign, so the label reads as a plain number.
    const int shown = std::stoi(percent->text);
    EXPECT_GT(shown, 40);
    EXPECT_LT(shown, 60);
    EXPECT_FALSE(Shown(next->gameObject()));
    // At least one percent is already gained, so at most 19 are left and 20 frames finish the
    // climb.
    Frames(20);
    EXPECT_EQ(percent->text, "60%");
    EXPECT_NEAR(fill->fillAmount, 0.6f, 1e-6f);
    EXPECT_TRUE(Shown(next->gameObject()));
}

// Starts with no saved progress. Closing at 100% without a video is the refusal: the first five
// openings end on head1, the next five on head2, and the saved item then stands at 3.
TEST_F(BonusGiftTest, FreshInstallFiveOpeningsThenDecliningMovesTheOfferOn) {
    const char* bars[] = {"20%", "40%", "60%", "80%", "100%"};
    for (const char* bar : bars) {
        OpenAndFill();
        EXPECT_EQ(percent->text, bar);
        Close();
    }
    EXPECT_EQ(gift->OfferedItem(), "head1");
    EXPECT_TRUE(SavedOwned().empty()) << "declined: nothing unlocked";
    for (int i = 0; i < 5; ++i) {
        OpenAndFill();
        Close();
    }
    EXPECT_EQ(percent->text, "100%");
    EXPECT_EQ(gift->OfferedItem(), "head2");
    EXPECT_EQ(PrefsUtil::CurrentBonusGift.get(), 3);
}

TEST_F(BonusGiftTest, OnlyAWatchedVideoUnlocksAndWearsTheItem) {
    // One step short of full, so a single opening offers head6.
    PrefsUtil::ProcessGiftBonus = 80;
    PrefsUtil::CurrentBonusGift = 6;
    OpenAndFill();
    Tap(watch->gameObject());  // no video ready
    EXPECT_TRUE(SavedOwned().empty());
    WatchVideo(watch->gameObject(), AD_REWARD_FAIL);
    // Here the outcome is a close with no reward before it, as when the player leaves the video
    // early.
    WatchVideo(watch->gameObject(), AD_CLOSE);
    EXPECT_TRUE(SavedOwned().empty());
    EXPECT_TRUE(Shown(watch->gameObject())) << "the offer stays";
    EXPECT_TRUE(Shown(skip->gameObject()));

    WatchVideo(watch->gameObject(), AD_REWARD_OK);
    EXPECT_EQ(SavedOwned(), std::vector<std::string>{"head6"});
    EXPECT_EQ(std::string(PrefsUtil::CurrentItemOutfit), "head6");
    EXPECT_FALSE(Shown(watch->gameObject()));
    EXPECT_FALSE(Shown(skip->gameObject()));
    EXPECT_FALSE(Shown(gift->processItem));
    EXPECT_TRUE(Shown(next->gameObject()));
    // The number moved from 6 to 7 when the bar filled; the reward must not move it a second time.
    EXPECT_EQ(PrefsUtil::CurrentBonusGift.get(), 7);
    // Four presses: one with no video ready, one failed, one closed early and one rewarded.
    EXPECT_EQ(rig.Count(BonusGiftPanel::kEvent), 4) << "every press is logged";
}

// The surprise gift's panel with a real animated box, so that a test can follow a reward from the
// video through the opening clip to the content.
class SurpriseGiftTest : public collectiontest::CollectionWorld {
  protected:
    eng::GameObject* root = Panel("SurpriseGiftPanel", canvas);
    SurpriseGiftPanel* gift = nullptr;
    ButtonController *watch = nullptr, *next = nullptr, *skip = nullptr;
    eng::GameObject* box = nullptr;
    eng::Text* coins = nullptr;
    eng::UiImage* item = nullptr;

    SurpriseGiftTest() {
        root->SetActive(false);
        gift = root->AddComponent<SurpriseGiftPanel>();
        box = Box("GiftBox", root, {170, 500}, {200, 220}, false);
        box->AddComponent<eng::Animator>()->SetController(CollectionClips::GiftBox());
        box->AddComponent<GiftBoxController>();
        eng::GameObject* body = Box("Box", box, {0, 0}, {200, 140});
        Box("Lid", body, {0, 140}, {200, 60});
        coins = Label("TextReward", Box("RewardRow", root, {100, 700}, {340, 80}, false));
        // The item image sits in a frame of its own, and the panel has to hide that frame as well
        // as the image.
        eng::GameObject* frame = Box("ItemFrame", root, {170, 700}, {200, 200});
        item = Box("ItemReward", frame, {20, 20}, {160, 160})->GetComponent<eng::UiImage>();
        watch = MakeButton("WatchAds", root, {170, 300}, {200, 80});
        // Continue lies on the same rectangle as WatchAds, so the two must not show together: a
        // tap there is meant for one button.
        next = MakeButton("Continue", root, {170, 300}, {200, 80});
        skip = MakeButton("Skip", root, {200, 150});
        gift->giftBox = box;
        gift->WatchAds = &watch->gameObject();
        gift->continueButton = &next->gameObject();
        gift->skipButton = &skip->gameObject();
        gift->textReward = coins;
        gift->itemReward = item;
        gift->iconHead = ItemSprites(1, 27);
        Frames();
    }
    // Safe to call while the panel is open, since the root goes off first; the loops below rely on
    // this to get a new gift each round.
    void Open() {
        root->SetActive(false);
        root->SetActive(true);
        Frames();
    }
};

TEST_F(SurpriseGiftTest, TheBoxOpensThroughItsAnimationOnlyForAWatchedVideo) {
    Open();
    EXPECT_TRUE(Shown(box));
    EXPECT_TRUE(Shown(watch->gameObject()));
    EXPECT_FALSE(Shown(coins->gameObject()));
    EXPECT_FALSE(Shown(item->transform().parent()->gameObject()));
    EXPECT_FALSE(Shown(skip->gameObject()));
    Wait(SurpriseGiftPanel::kSkipDelay + 0.05f);
    EXPECT_TRUE(Shown(skip->gameObject())) << "a way out after 2 s";

    Tap(watch->gameObject());  // no video ready: only logged, not counted
    EXPECT_EQ(AnalyticCommonParam::countGiftGetMoreBox.get(), 0);
    WatchVideo(watch->gameObject(), AD_REWARD_FAIL);
    // Longer than the 1.0 s that a rewarded box gets below, so a box opened by mistake would have
    // shown its content by now.
    Wait(1.5f);
    EXPECT_TRUE(Shown(box));
    EXPECT_FALSE(gift->isOpenGift);
    EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), 0);

    WatchVideo(watch->gameObject(), AD_REWARD_OK);
    // The reward marks the gift as opened at once, but the content and Continue wait for the event
    // in the animation.
    EXPECT_TRUE(gift->isOpenGift);
    EXPECT_EQ(box->GetComponent<eng::Animator>()->GetCurrentAnimatorStateInfo().name,
              CollectionClips::kGiftOpen);
    EXPECT_TRUE(Shown(box)) << "the box opens before the content shows";
    EXPECT_FALSE(Shown(next->gameObject()));
    Wait(1.0f);  // past the animation's event
    EXPECT_FALSE(Shown(box));
    EXPECT_TRUE(Shown(next->gameObject()));
    EXPECT_FALSE(Shown(watch->gameObject()));
    EXPECT_FALSE(Shown(skip->gameObject()));
    // An empty iconReward means the gift was coins. No seed is set in this test, so the checks
    // that follow accept either kind and require that the other one paid nothing.
    const bool paidCoins = gift->iconReward.empty();
    EXPECT_EQ(Shown(coins->gameObject()), paidCoins);
    EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), paidCoins ? gift->coinReward : 0);
    EXPECT_EQ(SavedOwned().size(), paidCoins ? 0u : 1u);
    // Counts the two videos that were shown, the failed one included; the event on the next line
    // counts all three presses.
    EXPECT_EQ(AnalyticCommonParam::countGiftGetMoreBox.get(), 2);
    EXPECT_EQ(rig.Count(SurpriseGiftPanel::kEvent), 3);
}

TEST_F(SurpriseGiftTest, EightyOneInAHundredPayCoinsTheRestAnItemNeverBoth) {
    // A fixed seed repeats the same draws on each run, so the limits below do not fail by chance
    // now and then.
    eng::Random::Seed(20260310);
    constexpr int kDraws = 4000;
    int items = 0;
    int lowest = 1 << 30, highest = 0;
    std::set<std::string> given;
    for (int i = 0; i < kDraws; ++i) {
        // Cleared each round so that earlier gifts do not shrink the choice of items, and so that
        // the saved coins equal this one reward.
        PrefsUtil::ItemOwned = "";
        PrefsUtil::CurrentCoinPlayer = 0;
        Open();
        // Called directly, without video or animation, which keeps thousands of draws quick.
        gift->OpenBox();
        gift->OpenBox();  // a second event pays nothing more
        if (gift->iconReward.empty()) {
            EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), gift->coinReward);
            EXPECT_TRUE(SavedOwned().empty());
            EXPECT_EQ(coins->text, "+" + std::to_string(gift->coinReward));
            lowest = std::min(lowest, gift->coinReward);
            highest = std::max(highest, gift->coinReward);
        } else {
            ++items;
            EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), 0);
            EXPECT_EQ(SavedOwned(), std::vector<std::string>{gift->iconReward});
            ASSERT_TRUE(item->sprite);
            EXPECT_EQ(item->sprite->name, gift->iconReward);
            given.insert(gift->iconReward);
        }
    }
    // About 760 items are expected in 4000 draws; the tolerance allows 680 to 840, roughly three
    // standard deviations either way.
    EXPECT_NEAR(items / double(kDraws), 0.19, 0.02);
    EXPECT_GE(lowest, 1000);
    EXPECT_LE(highest, 2999);
    // Some 3240 coin draws spread over 2000 amounts should come within 20 of both ends, which
    // shows that the whole range is used and not just respected.
    EXPECT_LT(lowest, 1020);
    EXPECT_GT(highest, 2980);
    // With about 29 gifts expected for each item, one absent from the set points to the draw and
    // not to bad luck.
    EXPECT_EQ(given.size(), 26u) << "head1..head26; head0 has no icon and is never given";
    EXPECT_FALSE(given.count("head0"));
    EXPECT_FALSE(given.count("head27"));
}

TEST_F(SurpriseGiftTest, OwnedItemsAreNeverGivenAndWithNoneLeftTheGiftIsCoins) {
    eng::Random::Seed(7);
    std::vector<int> owned;
    // Leaves head9 as the one item still to be won.
    for (int n = 1; n <= 26; ++n) {
        if (n != 9) {
            owned.push_back(n);
        }
    }
    int items = 0;
    for (int i = 0; i < 300; ++i) {
        // Saved anew each round because a won head9 joins the record and would leave nothing to
        // give.
        SaveOwned(owned);
        Open();
        gift->OpenBox();
        if (!gift->iconReward.empty()) {
            ++items;
            EXPECT_EQ(gift->iconReward, "head9");
        }
    }
    // A loose floor: at 19 in 100, 300 openings would bring about 57 items. It proves that owned
    // items do not turn nearly every gift into coins.
    EXPECT_GT(items, 20);
    owned.push_back(9);
    for (int i = 0; i < 200; ++i) {
        SaveOwned(owned);
        // Reset so that the 1000 coins below must come from this opening alone.
        PrefsUtil::CurrentCoinPlayer = 0;
        Open();
        gift->OpenBox();
        EXPECT_TRUE(gift->iconReward.empty());
        EXPECT_GE(PrefsUtil::CurrentCoinPlayer.get(), 1000);
    }
}

}  // namespace
