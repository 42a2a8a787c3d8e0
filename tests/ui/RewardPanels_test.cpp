/*
 * Checks the two panels that pay coins after a run: one with a video offer that pays extra, and a
 * plainer one for a loss. In both, SetReward pays into the saved count while the panel is still
 * hidden; showing it then starts a fade and a count that only change what is displayed. The
 * fixtures therefore build their panel inactive, call SetReward, activate it and start the clock,
 * in that order, and read times from the opening. The video is played by the ads rig, whose
 * reports stand for its showing, failing, closing or earning the reward.
 */
#include <gtest/gtest.h>

#include "game/AdsRig.h"
#include "game/UiTestKit.h"
#include "platform/ui/CanvasGroup.h"
#include "sdk/PrefsUtil.h"
#include "sdk/remote/AnalyticCommonParam.h"
#include "ui/CheckReward.h"
#include "ui/LosePanel.h"

using tolvo::sdk::AD_CLOSE;
using tolvo::sdk::AD_REWARD_FAIL;
using tolvo::sdk::AD_REWARD_OK;
using tolvo::sdk::AD_SHOW;
using tolvo::sdk::AnalyticCommonParam;
using tolvo::sdk::PrefsUtil;

namespace {

// Coins are paid into the saved count (no PlayerStats in these scenes).
int SavedCoins() {
    return PrefsUtil::CurrentCoinPlayer;
}

class CheckRewardTest : public uitest::UiWorld {
  protected:
    uitest::AdsRig rig;
    eng::GameObject* canvas = PixelCanvas();
    eng::GameObject* panel = Panel("WinPanel", canvas, true);
    CheckReward* reward = nullptr;
    ButtonController* skip = nullptr;
    ButtonController* watch = nullptr;
    ButtonController* next = nullptr;

    CheckRewardTest() {
        // Kept inactive while its parts are built, so that the first activation in a test is a
        // real opening.
        panel->SetActive(false);
        RewardParts parts = BuildRewardPanel(panel);
        reward = parts.reward;
        skip = parts.skip;
        watch = parts.watch;
        next = parts.next;
        Frames();
    }
    // SetReward, then the panel is shown (as the UI controller does).
    void Open(int bonus, int harvest) {
        // The amounts must be set before the panel is shown, as the opening animation works with
        // them. The clock starts last, so the times given to Until count from the opening.
        reward->SetReward(bonus, harvest);
        panel->SetActive(true);
        StartClock();
    }
    std::string Bonus() const { return reward->bonusCoinDisplay->text; }
    std::string Total() const { return reward->totalCoinDisplay->text; }
    std::string Offer() const {
        return watch->transform().GetChild(0)->gameObject().GetComponent<eng::Text>()->text;
    }
    bool Shown(const ButtonController* b) const { return b->gameObject().activeInHierarchy(); }
};

TEST_F(CheckRewardTest, PaysAtSetRewardAndOffersThreeTimesTheTotal) {
    struct Case {
        int bonus, harvest;  // coin harvest value, then 200 after a win or 100 after a loss
        int paid;
        const char* offer;
    };
    const Case cases[] = {
        {50, 200, 250, "+750"},   // a win at coin-harvest level 1
        {100, 100, 200, "+600"},  // a lost battle at level 2
    };
    // The saved count grows from case to case, so each payment is measured as a difference from
    // the last reading.
    int before = SavedCoins();
    for (const Case& c : cases) {
        reward->SetReward(c.bonus, c.harvest);
        EXPECT_EQ(SavedCoins() - before, c.paid) << "paid before anything is shown";
        EXPECT_FALSE(panel->activeSelf());
        // Before the count starts, the whole payment stands in the bonus label and the total shows
        // zero. The offer is three times the payment: 3 * (50 + 200) = 750.
        EXPECT_EQ(Bonus(), "+" + std::to_string(c.paid));
        EXPECT_EQ(Total(), "+ 0");
        EXPECT_EQ(Offer(), c.offer);
        before = SavedCoins();
    }
}

TEST_F(CheckRewardTest, FadesInThenCountsAndShowsTheSkipButtonAfterFourSeconds) {
    Open(50, 200);
    EXPECT_FALSE(Shown(skip));
    EXPECT_FALSE(Shown(next));
    EXPECT_TRUE(Shown(watch));
    EXPECT_LT(reward->canvasGroup->alpha, 0.02f);
    Until(1.0f);
    // The fade takes two seconds, so alpha is one half after the first.
    EXPECT_NEAR(reward->canvasGroup->alpha, 0.5f, 0.02f);
    EXPECT_EQ(Total(), "+ 0") << "no counting during the fade";
    Until(2.0f);
    EXPECT_FLOAT_EQ(reward->canvasGroup->alpha, 1.0f);
    Until(2.5f);  // half-way through the count
    // substr(1) drops the plus sign. The count runs from second 2 to second 3, so here the total
    // is at half of 250 and the bonus at half of 50, the bonus argument. The margins allow for a
    // frame or two.
    EXPECT_NEAR(std::stoi(Total().substr(1)), 125, 10);
    EXPECT_NEAR(std::stoi(Bonus().substr(1)), 25, 2);
    Until(3.05f);  // settled after one second
    EXPECT_EQ(Total(), "+250");
    EXPECT_EQ(Bonus(), "+0");
    Until(3.9f);
    EXPECT_FALSE(Shown(skip));
    Until(4.1f);
    EXPECT_TRUE(Shown(skip));
    EXPECT_FALSE(Shown(next));
}

TEST_F(CheckRewardTest, TheAdPaysThreeTimesOnlyForAFullWatchAndOnlyOnce) {
    Open(50, 200);  // 250 paid
    Wait(2.5f);
    rig.network->giftReady = true;
    Tap(watch->gameObject());
    EXPECT_EQ(AnalyticCommonParam::countGiftGetMoneyEndgame.get(), 1);
    // A video that is shown, fails to earn its reward and closes. None of the three reports may
    // pay or use up the offer.
    rig.Rewarded(AD_SHOW);
    rig.Rewarded(AD_REWARD_FAIL);  // closed early
    rig.Rewarded(AD_CLOSE);
    EXPECT_EQ(SavedCoins(), 250);
    EXPECT_TRUE(Shown(watch)) << "may be pressed again";
    EXPECT_FALSE(reward->isWatchAd);

    rig.clock.Advance(60'000);  // past the pause between two rewarded videos
    rig.network->giftReady = true;
    Tap(watch->gameObject());
    rig.Rewarded(AD_REWARD_OK);
    rig.Rewarded(AD_REWARD_OK);  // a repeated report pays nothing more
    // The video pays 750 on top of the 250 from the opening, so the player ends with four times
    // the first amount.
    EXPECT_EQ(SavedCoins(), 250 + 750);
    EXPECT_TRUE(reward->isWatchAd);
    EXPECT_TRUE(Shown(next));
    EXPECT_FALSE(Shown(skip));
    EXPECT_FALSE(Shown(watch));
    // The new total is not written at once but half a second after the reward.
    EXPECT_NE(Total(), "+1000");
    Wait(0.55f);
    EXPECT_EQ(Total(), "+1000") << "the grand total, half a second later";
    // Takes the clock well past four seconds, when the skip button would otherwise have appeared.
    Wait(3.0f);
    EXPECT_FALSE(Shown(skip)) << "no skip once the ad was paid";
    EXPECT_EQ(Total(), "+1000");
    // Two presses give two events. The repeated reward report was no press and adds none.
    EXPECT_EQ(rig.Count(CheckReward::kWatchAdEvent), 2);
}

TEST_F(CheckRewardTest, PressesBeforeTheVideoIsReadyOnlyLogTheEvent) {
    Open(50, 200);
    Wait(0.5f);
    Tap(watch->gameObject());
    Tap(watch->gameObject());
    EXPECT_EQ(rig.Count(CheckReward::kWatchAdEvent), 2);
    // The event is logged on each press, while this counter needs a video that can really be
    // shown.
    EXPECT_EQ(AnalyticCommonParam::countGiftGetMoneyEndgame.get(), 0);
    EXPECT_FALSE(rig.network->lastGiftShow);
    EXPECT_EQ(SavedCoins(), 250);
    EXPECT_TRUE(Shown(watch));
}

TEST_F(CheckRewardTest, EveryOpeningStartsAfresh) {
    Open(50, 200);
    Wait(1.0f);
    rig.network->giftReady = true;
    Tap(watch->gameObject());
    rig.Rewarded(AD_REWARD_OK);
    panel->SetActive(false);  // closed by the UI controller
    Frames();

    // The same panel is opened a second time after a paid video. The paid flag, the buttons, the
    // fade and the total must all begin again, and the total ends at 100 + 100 with nothing left
    // over from the first opening.
    Open(100, 100);
    EXPECT_FALSE(reward->isWatchAd);
    EXPECT_TRUE(Shown(watch));
    EXPECT_FALSE(Shown(next));
    EXPECT_LT(reward->canvasGroup->alpha, 0.02f);
    Until(4.1f);
    EXPECT_TRUE(Shown(skip));
    EXPECT_EQ(Total(), "+200");
}

TEST_F(CheckRewardTest, ARewardArrivingAfterThePanelClosedIsStillPaid) {
    Open(50, 200);
    rig.network->giftReady = true;
    Tap(watch->gameObject());
    panel->SetActive(false);
    // The report comes while the panel is inactive, so the payment must not depend on it being
    // shown: 250 + 750 = 1000.
    rig.Rewarded(AD_REWARD_OK);
    EXPECT_EQ(SavedCoins(), 1000);
}

// The loss panel in a world of its own. Labels joins both texts, so one comparison covers the two
// counts moving together.
class LosePanelTest : public uitest::UiWorld {
  protected:
    eng::GameObject* canvas = PixelCanvas();
    eng::GameObject* panel = Panel("LosePanel", canvas, true);
    LosePanel* lose = nullptr;

    LosePanelTest() {
        panel->SetActive(false);
        lose = BuildLosePanel(panel);
        Frames();
    }
    std::string Labels() const {
        return lose->bonusCoinsText->text + " " + lose->totalCoinsText->text;
    }
};

TEST_F(LosePanelTest, PaysAtOnceThenCountsFivePerFrameAfterTheFade) {
    lose->SetReward(50, 100);  // a death on the track at coin-harvest level 1
    EXPECT_EQ(SavedCoins(), 150);
    EXPECT_EQ(Labels(), "+50 +100");
    panel->SetActive(true);
    StartClock();
    EXPECT_LT(lose->canvasGroup->alpha, 0.02f);
    Until(1.0f);
    EXPECT_NEAR(lose->canvasGroup->alpha, 0.5f, 0.02f);
    EXPECT_EQ(Labels(), "+50 +100");

    // Frame by frame until the count is done: exactly ten frames of counting.
    std::vector<std::string> seen;
    // Steps single frames until the total is reached, with a limit of 200 so that a stuck count
    // fails instead of looping for ever.
    for (int frame = 0; frame < 200 && lose->totalCoinsText->text != "+150"; ++frame) {
        Frames();
        // Frames of the fade still show the starting text and are left out, so `seen` holds just
        // the frames of the count.
        if (Labels() != "+50 +100") {
            seen.push_back(Labels());
        }
    }
    // Five coins move from bonus to total in a frame, so 50 coins take 50 / 5 = 10 frames, from
    // +45 +105 to +0 +150.
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen.front(), "+45 +105");
    EXPECT_EQ(seen.back(), "+0 +150");
    EXPECT_FLOAT_EQ(lose->canvasGroup->alpha, 1.0f);
    Frames(30);
    EXPECT_EQ(Labels(), "+0 +150");
    EXPECT_EQ(SavedCoins(), 150) << "the count is display only";
}

TEST_F(LosePanelTest, AnUnwiredPanelStillPays) {
    eng::GameObject* bare = Panel("Bare", canvas);
    bare->SetActive(false);
    // No texts and no canvas group are assigned. The payment and the sum of both amounts must come
    // out right all the same, and two and a half seconds of the opening must run without them.
    auto* p = bare->AddComponent<LosePanel>();
    p->SetReward(100, 100);
    bare->SetActive(true);
    Wait(2.5f);
    EXPECT_EQ(SavedCoins(), 200);
    EXPECT_EQ(p->havestcoin, 200);
}

}  // namespace
