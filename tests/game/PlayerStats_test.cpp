/*
 * Checks how PlayerStats buys upgrades, offers a free one for a video, stores owned items, and
 * keeps coins and keys, mostly by tapping the real cards and reading the labels, preferences and
 * events that result. A scene loads its stats from the preferences at start-up, so saved values
 * are written through WithSaved before it exists. Restart tests build a second scene on the same
 * data directory after the first is gone. Changes are expected in the preferences at once, without
 * a separate save call.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "sdk/lang/MutilLanguage.h"
#include "sdk/remote/AnalyticCommonParam.h"

using gametest::GameScene;
using tolvo::sdk::AnalyticCommonParam;
using tolvo::sdk::PrefsUtil;

namespace {

// These numbers also index the arrays of stats and level preferences below and are passed to
// UpgradeButtonAt, so their order must match all of them.
constexpr int kAtk = 0, kDef = 1, kCoin = 2;

// The child must exist and carry a Text, as the pointer is used unchecked. On an upgrade card,
// child 0 holds the level and child 4 the price.
std::string ChildText(eng::GameObject* card, size_t child) {
    return card->transform().GetChild(child)->gameObject().GetComponent<eng::Text>()->text;
}

// Returns the sprite's address, so callers compare by identity with iconCoin or iconVideo.
const eng::Sprite* Icon(eng::GameObject* card) {
    return card->transform().GetChild(3)->gameObject().GetComponent<eng::UiImage>()->sprite.get();
}

// The parts of one upgrade card: the button that buys, the disabled twin that covers it when the
// upgrade cannot be had, and the notification badge. The pointers belong to the scene and end with
// it.
struct Card {
    eng::GameObject* button;
    eng::GameObject* twin;
    eng::GameObject* badge;
};

// Any stat other than kAtk and kDef yields the coin card.
Card CardOf(GameScene& game, int stat) {
    UIController& ui = *game.ui;
    switch (stat) {
        case kAtk:
            return {ui.upgradeATKbutton.get(), ui.upgradeATKbuttonDisable.get(),
                    ui.notificationUpgradeATK.get()};
        case kDef:
            return {ui.upgradeDEFbutton.get(), ui.upgradeDEFbuttonDisable.get(),
                    ui.notificationUpgradeDEF.get()};
        default:
            return {ui.upgradeCoinHavest.get(), ui.upgradeCoinbuttonDisable.get(),
                    ui.notificationUpgradeCOIN.get()};
    }
}

// Which buttons offer the upgrade for a video: uncovered, video icon, "免费".
std::vector<int> VideoOffers(GameScene& game) {
    std::vector<int> offers;
    // Offers are collected in stat order, so the result can be compared directly with an expected
    // vector.
    for (int stat : {kAtk, kDef, kCoin}) {
        Card c = CardOf(game, stat);
        bool video = Icon(c.button) == game.stats->iconVideo.get();
        // Checked on every card, offered or not: icon and label have to change together, so
        // neither may be left over from an earlier offer.
        EXPECT_EQ(video, ChildText(c.button, 4) == "免费") << "stat " << stat;
        if (video) {
            EXPECT_FALSE(c.twin->activeSelf()) << "an offered button is uncovered";
            offers.push_back(stat);
        }
    }
    return offers;
}

// The search moves on by one character after a match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace

TEST(PlayerStatsUpgrades, AFreshInstallShowsEveryUpgradeAtLevelOneForTwoHundred) {
    // The dictionary is shared by the whole process, so it is copied here and put back below;
    // otherwise later tests would see the changed word.
    auto& lang = tolvo::sdk::MutilLanguage::Instance().dicStringCurr;
    auto saved = lang;
    // Set before the scene is built, because the labels are written at start-up. The lower-case
    // word also shows that the label capitalises it, giving "Niveau 1".
    lang["_level"] = "niveau";
    GameScene game;
    lang = saved;

    PlayerStats& s = *game.stats;
    EXPECT_EQ(s.currentCoins, 0);
    EXPECT_EQ(s.currentKeys, 0);
    const Stats* all[] = {&s.playerATK, &s.playerDEF, &s.playerCoinHavest};
    // The values at level 1. Attack and defence grow by 10 per level and the coin harvest by 50,
    // as the upgrade cases below show.
    const int values[] = {10, 10, 50};
    for (int stat : {kAtk, kDef, kCoin}) {
        EXPECT_EQ(all[stat]->level, 1);
        EXPECT_EQ(all[stat]->goldRequire, 200);
        EXPECT_EQ(all[stat]->value, values[stat]);
        Card c = CardOf(game, stat);
        for (eng::GameObject* face : {c.button, c.twin}) {
            EXPECT_EQ(ChildText(face, 0), "Niveau 1");
            EXPECT_EQ(ChildText(face, 4), "200");
        }
        EXPECT_TRUE(c.twin->activeSelf()) << "no coins: the disabled twin covers the button";
        EXPECT_FALSE(c.badge->activeSelf());
        EXPECT_EQ(Icon(c.button), s.iconCoin.get());
    }
    EXPECT_EQ(game.ui->coinDisplay->text, "0");
    EXPECT_EQ(game.ui->coinDisplayShop->text, "0");
}

// Presses on the upgrade cards, through the input system.
TEST(PlayerStatsUpgrades, AnUpgradeCostsTwoHundredPerLevelAndRaisesItsValue) {
    // The price is 200 times the current level. Attack at level 3 costs 600, so 1000 coins leave
    // 400; level 4 then costs 800 and is worth 4 * 10 = 40. The defence case has exactly its price
    // of 200, which must be enough and leave 0. The coin case pays 400 of 450 and reaches 3 * 50 =
    // 150.
    const struct {
        int stat;
        int level, coins;
        int coinsAfter, levelAfter, priceAfter, valueAfter;
        const char* event;
        const char* attribution;
        tolvo::sdk::IntPref* spent;
    } cases[] = {
        {kAtk, 3, 1000, 400, 4, 800, 40, "button_upgrade_atk_click", "atk",
         &AnalyticCommonParam::spendMoneyUpgradeAtk},
        {kDef, 1, 200, 0, 2, 400, 20, "button_upgrade_def_click", "def",
         &AnalyticCommonParam::spendMoneyUpgradeDef},
        {kCoin, 2, 450, 50, 3, 600, 150, "button_upgrade_coin_click", "money_level",
         &AnalyticCommonParam::spendMoneyUpgradeLvMoney},
    };
    for (const auto& c : cases) {
        tolvo::sdk::IntPref* levels[] = {&PrefsUtil::ATKLevel, &PrefsUtil::DEFLevel,
                                         &PrefsUtil::CoinHavestLevel};
        GameScene game(gametest::WithSaved([&] {
            *levels[c.stat] = c.level;
            PrefsUtil::CurrentCoinPlayer = c.coins;
        }));
        SCOPED_TRACE(c.event);
        // If the twin were shown, it would take the tap instead of the button.
        ASSERT_FALSE(CardOf(game, c.stat).twin->activeSelf());
        // Drops sounds played during start-up, so the last one recorded comes from the purchase.
        game.audio->ClearPlayed();
        game.Tap(GameScene::UpgradeButtonAt(c.stat));

        const Stats* all[] = {&game.stats->playerATK, &game.stats->playerDEF,
                              &game.stats->playerCoinHavest};
        EXPECT_EQ(game.stats->currentCoins, c.coinsAfter);
        EXPECT_EQ(all[c.stat]->level, c.levelAfter);
        EXPECT_EQ(all[c.stat]->goldRequire, c.priceAfter);
        EXPECT_EQ(all[c.stat]->value, c.valueAfter);
        EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), c.coinsAfter) << "written through";
        EXPECT_EQ(levels[c.stat]->get(), c.levelAfter);
        EXPECT_EQ(c.spent->get(), c.coins - c.coinsAfter);
        // The stat is stored counting from one, so kAtk is kept as 1.
        EXPECT_EQ(game.stats->currentStatUpgrade, c.stat + 1);
        // The twin is hidden at the time of the purchase but may cover the button right after it,
        // so its price has to be renewed as well.
        EXPECT_EQ(ChildText(CardOf(game, c.stat).twin, 4), std::to_string(c.priceAfter));
        auto names = game.EventNames();
        EXPECT_NE(std::find(names.begin(), names.end(), c.event), names.end());
        ASSERT_EQ(game.attribution->events.size(), 1u);
        EXPECT_EQ(game.attribution->events[0].token, "upg001");
        EXPECT_EQ(game.attribution->events[0].params.back(),
                  (std::pair<std::string, std::string>{"upgrade", c.attribution}));
        ASSERT_FALSE(game.audio->played().empty());
        EXPECT_EQ(game.audio->played().back().clip, "Upgrade");
        EXPECT_FLOAT_EQ(game.audio->played().back().volume, 1.0f);

        // Too poor now for the next level: the press lands on the twin.
        game.stats->currentCoins = 0;
        // The coins were set directly, so the cards are redrawn by hand to bring the twin up
        // before the tap.
        game.stats->UpdateDisplay();
        game.Tap(GameScene::UpgradeButtonAt(c.stat));
        EXPECT_EQ(all[c.stat]->level, c.levelAfter);
    }
}

// 150 coins: the free upgrade for a video is offered only for the upgrade
// bought last, only while every price is out of reach, and only once.
TEST(PlayerStatsUpgrades, TheFreeUpgradeForAVideoFollowsTheLastPaidUpgrade) {
    GameScene game(gametest::WithSaved([] { PrefsUtil::CurrentCoinPlayer = 150; }));
    PlayerStats& s = *game.stats;
    EXPECT_TRUE(VideoOffers(game).empty()) << "nothing bought since the app started";

    // 150 + 200 = 350 coins pay for defence at 200 and leave 150. The prices are then 200, 400 and
    // 200, all out of reach, which is what the offer needs.
    s.AddCoins(200);
    game.Tap(GameScene::UpgradeButtonAt(kDef));
    ASSERT_EQ(s.playerDEF.level, 2);
    ASSERT_EQ(s.currentCoins, 150);
    EXPECT_EQ(VideoOffers(game), std::vector<int>{kDef});
    EXPECT_TRUE(CardOf(game, kAtk).twin->activeSelf());

    // No video ready: the press does nothing.
    game.Tap(GameScene::UpgradeButtonAt(kDef));
    EXPECT_EQ(AnalyticCommonParam::countGiftUpgrade.get(), 0);
    EXPECT_EQ(s.playerDEF.level, 2);

    // A video that ends without its reward gives nothing and keeps the offer.
    game.adapter->giftReady = true;
    game.Tap(GameScene::UpgradeButtonAt(kDef));
    EXPECT_EQ(AnalyticCommonParam::countGiftUpgrade.get(), 1);
    // The adapter keeps the callback of the video being shown; the test calls it to play the part
    // of the ad ending.
    ASSERT_TRUE(game.adapter->lastGiftShow);
    game.adapter->lastGiftShow(tolvo::sdk::AD_REWARD_FAIL);
    game.Frames(1);
    EXPECT_EQ(s.playerDEF.level, 2);
    EXPECT_EQ(VideoOffers(game), std::vector<int>{kDef});

    game.clock.Advance(31000);  // the pacing rules' gap between two videos
    game.adapter->giftReady = true;
    // Cleared so that the assertion after the tap proves a second video was started and not the
    // first one remembered.
    game.adapter->lastGiftShow = nullptr;
    game.Tap(GameScene::UpgradeButtonAt(kDef));
    ASSERT_TRUE(game.adapter->lastGiftShow);
    game.adapter->lastGiftShow(tolvo::sdk::AD_REWARD_OK);
    game.adapter->lastGiftShow(tolvo::sdk::AD_REWARD_OK);  // reported twice, granted once
    game.Frames(1);
    // Level 3 and not 4, although the reward was reported twice.
    EXPECT_EQ(s.playerDEF.level, 3);
    EXPECT_EQ(PrefsUtil::DEFLevel.get(), 3);
    EXPECT_EQ(s.currentCoins, 150) << "free";
    EXPECT_EQ(AnalyticCommonParam::spendMoneyUpgradeDef.get(), 200) << "only the paid one";
    EXPECT_FALSE(s.canWatchVideoToUpgrade);
    EXPECT_TRUE(VideoOffers(game).empty()) << "once per paid upgrade";
    EXPECT_EQ(game.attribution->events.size(), 2u) << "the paid and the free upgrade";

    // The next paid upgrade brings the offer back for itself.
    s.AddCoins(50);
    game.Tap(GameScene::UpgradeButtonAt(kAtk));
    ASSERT_EQ(s.playerATK.level, 2);
    EXPECT_EQ(VideoOffers(game), std::vector<int>{kAtk});
}

TEST(PlayerStatsItems, OwnedItemsRoundTripThroughTheSavedString) {
    // Declared outside the inner scope so that the saved data outlives the first scene and the
    // second can read it.
    test::TempDir dir;
    {
        GameScene game(gametest::InDataDir(dir.str()));
        PlayerStats& s = *game.stats;
        s.CostumeUnlock("head12");
        s.CostumeUnlock("head3");
        // Each name takes six characters in the saved string, filled up with '+': "head12" fits
        // exactly and "head3" needs one. The outfit is the item unlocked last.
        EXPECT_EQ(PrefsUtil::ItemOwned.get(), "head12head3+");
        EXPECT_EQ(PrefsUtil::CurrentItemOutfit.get(), "head3");
        EXPECT_TRUE(s.CheckItem("head3")) << "not owned until the list is loaded again";
        s.LoadItemOwned();
        EXPECT_EQ(s.itemsOwned, (std::vector<std::string>{"head12", "head3"}));
        // CheckItem answers true for an item that is not owned yet, so the result turns to false
        // once the list is loaded.
        EXPECT_FALSE(s.CheckItem("head3"));
        EXPECT_TRUE(s.CheckItem("head1"));

        sdktest::LogCapture log;
        // None of these fits the format: an empty name, one of seven characters, and one
        // containing the '+' used for padding.
        for (const char* bad : {"", "head123", "he+d"}) {
            s.CostumeUnlock(bad);
        }
        EXPECT_EQ(CountOf(log.Text(), "cannot be saved"), 3);
        EXPECT_EQ(PrefsUtil::ItemOwned.get(), "head12head3+") << "unchanged";
    }
    GameScene restarted(gametest::InDataDir(dir.str()));
    EXPECT_EQ(restarted.stats->itemsOwned, (std::vector<std::string>{"head12", "head3"}));
    EXPECT_EQ(restarted.stats->currentCostumeItem, "head3");
    ASSERT_TRUE(restarted.headSlot->currentItem);
    EXPECT_EQ(restarted.headSlot->currentItem->name, "head3") << "the hero wears it";

    EXPECT_EQ(PlayerStats::PadItemName("head1"), "head1+");
    EXPECT_EQ(PlayerStats::PadItemName("h"), "h+++++");
    // The 16 characters split into "h+++++", "head12" and a rest of four, which is too short for
    // an entry and is dropped.
    EXPECT_EQ(PlayerStats::ParseItemsOwned("h+++++head12head"),
              (std::vector<std::string>{"h", "head12"}));
}

TEST(PlayerStatsEconomy, KeysStopAtThreeAndCoinsAreWrittenThrough) {
    test::TempDir dir;
    {
        GameScene game(gametest::InDataDir(dir.str()));
        PlayerStats& s = *game.stats;
        // The fourth key changes nothing: both the counter and the saved value stay at 3.
        for (int expected : {1, 2, 3, 3}) {
            s.AddKey();
            EXPECT_EQ(s.currentKeys, expected);
            EXPECT_EQ(PrefsUtil::CurrentKeyPlayer.get(), expected);
        }
        s.AddCoins(250);
        s.AddCoins(120);
        EXPECT_EQ(game.ui->coinDisplay->text, "370");
        EXPECT_EQ(AnalyticCommonParam::totalEarnMoney.get(), 370);
        // 500 is more than the 370 held; the balance stops at 0 instead of going to -130.
        s.SpendCoins(500);
        EXPECT_EQ(s.currentCoins, 0) << "never below 0";
        EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), 0);
        s.AddCoins(90);
    }
    // The first scene is gone by now, so 90 coins and 3 keys can only come from the saved data.
    GameScene restarted(gametest::InDataDir(dir.str()));
    EXPECT_EQ(restarted.stats->currentCoins, 90);
    EXPECT_EQ(restarted.stats->currentKeys, 3);
    EXPECT_EQ(restarted.ui->coinDisplay->text, "90");
}

TEST(PlayerStatsEconomy, BadSavedValuesAreRepairedWithOneLineNamingTheKey) {
    // Each row breaks one saved value and tells how it must be repaired. Numbers go to the nearest
    // allowed one, so 7 keys become 3 and -1 becomes 0. In the item string, the last five
    // characters are no full entry and are cut off while "head12" stays.
    const struct {
        const char* key;
        std::function<void()> write;
        std::function<bool()> repaired;
    } cases[] = {
        {"Current_Coin_Player", [] { PrefsUtil::CurrentCoinPlayer = -50; },
         [] { return PrefsUtil::CurrentCoinPlayer.get() == 0; }},
        {"CurrentKeyPlayer", [] { PrefsUtil::CurrentKeyPlayer = 7; },
         [] { return PrefsUtil::CurrentKeyPlayer.get() == 3; }},
        {"CurrentKeyPlayer", [] { PrefsUtil::CurrentKeyPlayer = -1; },
         [] { return PrefsUtil::CurrentKeyPlayer.get() == 0; }},
        {"ATK_Level", [] { PrefsUtil::ATKLevel = 0; },
         [] { return PrefsUtil::ATKLevel.get() == 1; }},
        {"DEF_Level", [] { PrefsUtil::DEFLevel = -4; },
         [] { return PrefsUtil::DEFLevel.get() == 1; }},
        {"CoinHavestLevel", [] { PrefsUtil::CoinHavestLevel = 0; },
         [] { return PrefsUtil::CoinHavestLevel.get() == 1; }},
        {"ItemOwned", [] { PrefsUtil::ItemOwned = "head12head3"; },
         [] { return PrefsUtil::ItemOwned.get() == "head12"; }},
    };
    for (const auto& c : cases) {
        sdktest::LogCapture log;
        GameScene game(gametest::WithSaved([&] {
            PrefsUtil::CurrentItemOutfit = "head12";
            PrefsUtil::CurrentCoinPlayer = 480;
            PrefsUtil::ATKLevel = 4;
            // Runs last, so the bad value replaces the good coins or attack level written just
            // before it.
            c.write();
        }));
        const std::string text = log.Text();
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(c.repaired());
        // One line for the broken key, and below one repair line in total, so the good values
        // beside it must not be reported.
        EXPECT_EQ(CountOf(text, std::string("\"") + c.key + "\""), 1) << text;
        EXPECT_EQ(CountOf(text, "saved key"), 1) << "nothing else was repaired";
        EXPECT_EQ(PrefsUtil::CurrentItemOutfit.get(), "head12") << "nothing else is lost";
        // These bounds hold in all rows, whether the value was the broken one or a good neighbour;
        // 200 is the price at level 1, the lowest there is.
        EXPECT_GE(game.stats->currentCoins, 0);
        EXPECT_GE(game.stats->playerATK.level, 1);
        EXPECT_GE(game.stats->playerATK.goldRequire, 200);
    }
}

// INT_MAX levels times 200 coins or 10 points does not fit an int, and neither does INT_MAX - 5 +
// 100, so each result has to stop at INT_MAX instead of wrapping to a negative number.
TEST(PlayerStatsEconomy, HugeSavedValuesSaturateInsteadOfOverflowing) {
    GameScene game(gametest::WithSaved([] {
        PrefsUtil::ATKLevel = INT_MAX;
        PrefsUtil::CurrentCoinPlayer = INT_MAX - 5;
    }));
    PlayerStats& s = *game.stats;
    EXPECT_EQ(s.playerATK.goldRequire, INT_MAX);
    EXPECT_EQ(s.playerATK.value, INT_MAX);
    s.AddCoins(100);
    EXPECT_EQ(s.currentCoins, INT_MAX);
}
