// The outfit panel: the jackpot (its price per page, the flashes, the winner,
// the cases with one or no locked tile, a cancelled roll), the coins for a
// video, wearing an item, and the pages swiped with a finger or stepped.

#include <gtest/gtest.h>

#include <set>

#include "platform/ui/UiImage.h"
#include "sdk/remote/AnalyticCommonParam.h"
#include "ui/CollectionKit.h"
#include "ui/ItemOutfit.h"
#include "ui/OutfitPanel.h"
#include "ui/SwipeMenu.h"

using collectiontest::NamedSprite;
using collectiontest::SavedOwned;
using collectiontest::SaveOwned;
using tolvo::sdk::AD_CLOSE;
using tolvo::sdk::AD_REWARD_FAIL;
using tolvo::sdk::AD_REWARD_OK;
using tolvo::sdk::AnalyticCommonParam;
using tolvo::sdk::PrefsUtil;

namespace {

// The width of one page in pixels. Drag scales its fraction by it, and page n is expected to rest
// (n - 1) * kW to the left of page 1.
constexpr float kW = 540.0f;

// Three pages of nine tiles, built by hand with the buttons wired to the panel and the swipe menu.
// The menu stays closed after construction, so a test can set coins and owned items first and then
// call Open.
class OutfitPanelTest : public collectiontest::CollectionWorld {
  protected:
    eng::GameObject* root = Panel("OutfitMenu", canvas);
    eng::GameObject* pages = Panel("Pages", root);
    OutfitPanel* panel = nullptr;
    SwipeMenu* swipe = nullptr;
    ButtonController *unlock = nullptr, *greyed = nullptr, *watch = nullptr;
    ButtonController *left = nullptr, *right = nullptr;
    std::vector<std::vector<ItemOutfit*>> tiles;

    OutfitPanelTest() {
        // currentPage is static and outlives the fixture, so it is reset here; otherwise a test
        // would begin on the page the previous one ended on.
        SwipeMenu::currentPage = 1;
        // The tree is put together under an inactive root and is first shown by Open, when all the
        // references below are in place.
        root->SetActive(false);
        for (int p = 0; p < 3; ++p) {
            eng::GameObject* page = Panel("Page" + std::to_string(p + 1), pages, true);
            auto* rt = page->GetComponent<eng::RectTransform>();
            // Anchors p to p + 1 put each page one parent width to the right of the one before:
            // page 2 spans 1 to 2, so it lies just off the screen while page 1 is in view.
            rt->anchorMin = {static_cast<float>(p), 0.0f};
            rt->anchorMax = {static_cast<float>(p + 1), 1.0f};
            page->GetComponent<eng::UiImage>()->color = eng::Color(0, 0, 0, 0);
            tiles.emplace_back();
            for (int k = 0; k < 9; ++k) {
                // Item numbers run on through the pages from 1 to 27: the first tile of page 2 is
                // 1 * 9 + 0 + 1 = 10.
                tiles.back().push_back(MakeTile(page, p * 9 + k + 1, k));
            }
        }
        panel = pages->AddComponent<OutfitPanel>();
        swipe = pages->AddComponent<SwipeMenu>();
        swipe->totalPages = 3;
        unlock = MakeButton("Unlock", root, {40, 80}, {200, 80});
        // The greyed twin has exactly the rectangle of the unlock button and is created after it,
        // so when both are shown it lies on top.
        greyed = MakeButton("UnlockDisable", root, {40, 80}, {200, 80});
        watch = MakeButton("WatchAd", root, {300, 80}, {200, 80});
        left = MakeButton("Left", root, {10, 480}, {60, 60});
        right = MakeButton("Right", root, {470, 480}, {60, 60});
        panel->buttonUnlock = &unlock->gameObject();
        panel->buttonUnlockDisable = &greyed->gameObject();
        panel->watchAdbutton = &watch->gameObject();
        swipe->leftButton = &left->gameObject();
        swipe->rightButton = &right->gameObject();
        Frames();
    }
    // A tile of item `number`: child 0 lock, child 1 face (child 0 icon), child 2 highlight.
    ItemOutfit* MakeTile(eng::GameObject* page, int number, int k) {
        // Three tiles to a row, 130 apart with a side of 120, which leaves a gap of 10. Tile k = 4
        // sits in column 1 of row 1, at x 220 and y 430.
        eng::GameObject* tile =
            Box("Tile" + std::to_string(number), page,
                {90.0f + (k % 3) * 130, 300.0f + (k / 3) * 130}, {120, 120}, false);
        auto* item = tile->AddComponent<ItemOutfit>();
        Panel("Lock", tile, true);
        eng::GameObject* face = Panel("Face", tile, true);
        Box("Icon", face, {10, 10}, {100, 100})->GetComponent<eng::UiImage>()->sprite =
            NamedSprite(playeraccount::ItemName(number));
        // Face and highlight start hidden with the lock showing, which is the look of a locked
        // tile.
        face->SetActive(false);
        Panel("Highlight", tile, true)->SetActive(false);
        // The face is the one part assigned by hand. The tests also use itemLocked and
        // hightLightItem, which the fixture does not set, so the order of the children above must
        // be kept.
        item->itemUnlocked = face;
        return item;
    }
    void Open() {
        root->SetActive(true);
        Frames(2);
    }
    // Turns tile indices within a page, counted from 0, into item numbers counted from 1 and saves
    // them as owned. Page 2 with index 4 gives 9 + 4 + 1 = 14. Call it before Open so that the
    // tiles find the saved list.
    void OwnPage(int page, const std::set<int>& indices) {
        std::vector<int> numbers;
        for (int k : indices) {
            numbers.push_back((page - 1) * 9 + k + 1);
        }
        SaveOwned(numbers);
    }
    // Reads the flags of the tiles themselves, not the saved list, and returns the indices in
    // rising order, so tests can compare the result with a literal vector.
    std::vector<int> Unlocked(int page) const {
        std::vector<int> out;
        for (int k = 0; k < 9; ++k) {
            if (tiles[static_cast<size_t>(page - 1)][static_cast<size_t>(k)]->isUnlocked) {
                out.push_back(k);
            }
        }
        return out;
    }
    static std::string FaceSprite(const ItemOutfit* t) {
        auto* image = t->itemUnlocked->GetComponent<eng::UiImage>();
        return image->sprite ? image->sprite->name : "";
    }
    // Runs the jackpot with b steps on page 1 and records which tiles flash, in order.
    std::vector<int> RollAndRecord(int b) {
        std::vector<int> flashes;
        // The state of each tile at the last sample. A flash counts only on the change from dark
        // to lit, so a highlight that stays on for several frames is recorded once.
        std::vector<bool> was(9, false);
        const auto sample = [&] {
            for (int k = 0; k < 9; ++k) {
                const bool lit = tiles[0][static_cast<size_t>(k)]->hightLightItem->activeSelf();
                if (lit && !was[static_cast<size_t>(k)]) {
                    flashes.push_back(k);
                }
                was[static_cast<size_t>(k)] = lit;
            }
        };
        panel->StartRoutine(panel->JackPot(0, b, 1));  // runs to its first wait at once
        // The first flash may already be lit before a frame has passed, so a sample is taken here
        // as well as in the loop.
        sample();
        // The limit of 200 frames makes a roll that does not finish fail the test instead of
        // hanging it. A roll that is over at once skips the loop and leaves just the first sample.
        for (int f = 0; f < 200 && panel->isRolling; ++f) {
            Frames();
            sample();
        }
        return flashes;
    }
    std::string Label(ButtonController* b) const {
        return b->transform().GetChild(0)->gameObject().GetComponent<eng::Text>()->text;
    }
    // Swipes with the finger in six equal moves with a frame after each, so the menu sees a
    // movement and not a jump. A fraction of 0.25 is 135 pixels, 22.5 a move. The offset is
    // subtracted, hence a positive fraction goes left.
    void Drag(float fraction) {
        const eng::Vec2 from{270, 200};
        input->PointerDown(from);
        Frames();
        for (int s = 1; s <= 6; ++s) {
            input->PointerMove(from - eng::Vec2(kW * fraction * s / 6.0f, 0));
            Frames();
        }
        input->PointerUp(from - eng::Vec2(kW * fraction, 0));
        Frames();
        // Waits a little longer than the slide takes, so callers can check the resting position.
        Wait(swipe->easing + 0.1f);
    }
    float PagesX() const { return pages->transform().position().x; }
};

TEST_F(OutfitPanelTest, TheJackpotChargesThePagesPriceAndUnlocksOneOfItsItems) {
    struct Case {
        int page, price;
    };
    for (const Case c : {Case{1, 1000}, Case{2, 2000}, Case{3, 3000}}) {
        SCOPED_TRACE(c.page);
        // The three cases share one world, so the owned items, the coins and the spending counter
        // are set back before each.
        PrefsUtil::ItemOwned = "";
        PrefsUtil::CurrentCoinPlayer = 5000;
        AnalyticCommonParam::spendMoneyBuySkin = 0;
        Open();
        // Page 3 takes two key presses. The wait after each outlasts the slide, so the next press
        // meets a menu at rest.
        while (SwipeMenu::currentPage < c.page) {
            PressKey(eng::Key::Right);
            Wait(0.6f);
        }
        EXPECT_EQ(Label(unlock), std::to_string(c.price));
        EXPECT_EQ(Label(greyed), std::to_string(c.price));
        Tap(unlock->gameObject());
        EXPECT_TRUE(panel->isRolling);
        // Long enough for the flashes to run out and the win to be settled; right after the tap
        // the roll is still going.
        Wait(2.5f);
        EXPECT_FALSE(panel->isRolling);
        ASSERT_EQ(Unlocked(c.page).size(), 1u);
        const ItemOutfit* won =
            tiles[static_cast<size_t>(c.page - 1)][static_cast<size_t>(Unlocked(c.page)[0])];
        EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), 5000 - c.price);
        EXPECT_EQ(AnalyticCommonParam::spendMoneyBuySkin.get(), c.price);
        // The tile, the saved list and the worn item must all name the same win: an unlocked item
        // is saved and also put on at once.
        EXPECT_EQ(SavedOwned(), std::vector<std::string>{won->GetItemName()});
        EXPECT_EQ(std::string(PrefsUtil::CurrentItemOutfit), won->GetItemName());
        EXPECT_EQ(FaceSprite(won), "ItemSelect") << "marked as worn";
        root->SetActive(false);
        // The next case starts on page 1 with fresh tiles.
        for (auto& page : tiles) {
            for (ItemOutfit* t : page) {
                t->isUnlocked = false;
                t->itemLocked->SetActive(true);
                t->itemUnlocked->SetActive(false);
            }
        }
        // The menu is closed here, so the pages are stepped by direct calls and not by keys. The
        // loop ends only because PrePage lowers currentPage even while hidden.
        while (SwipeMenu::currentPage > 1) {
            swipe->PrePage();
        }
    }
}

TEST_F(OutfitPanelTest, TheFlashesVisitLockedTilesInIndexOrderAndTheTileAfterTheLastWins) {
    struct Case {
        const char* name;
        std::set<int> unlocked;
        int b;
        std::vector<int> flashes;
        int winner;
    };
    // The walk goes through the locked tiles in index order and wraps. The tile whose index
    // follows the last flash wins if it is locked. If it is already open, the win goes to tile 0
    // in both such cases here: with 5 open the flashes end on 4, and 0 wins rather than 6.
    const Case cases[] = {
        {"the next tile is locked", {8}, 5, {0, 1, 2, 3, 4}, 5},
        {"the next tile is the unlocked one", {5}, 5, {0, 1, 2, 3, 4}, 0},
        {"an unlocked tile is skipped", {0}, 5, {1, 2, 3, 4, 5}, 6},
        {"the walk wraps after the ninth", {3}, 9, {0, 1, 2, 4, 5, 6, 7, 8, 0}, 1},
        {"two locked tiles", {1, 2, 3, 4, 5, 6, 7}, 5, {0, 8, 0, 8, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases follow one another in one world, and the exact comparison below holds only if
        // this save replaces the list left by the previous case, including its winner.
        OwnPage(1, c.unlocked);
        PrefsUtil::CurrentCoinPlayer = 10000;
        Open();
        const std::vector<int> flashes = RollAndRecord(c.b);
        EXPECT_EQ(flashes, c.flashes);
        std::set<int> now(c.unlocked);
        // The winner is added to the starting set and the whole set compared, so a second tile
        // opened by mistake would show up too.
        now.insert(c.winner);
        const std::vector<int> unlocked = Unlocked(1);
        EXPECT_EQ(std::set<int>(unlocked.begin(), unlocked.end()), now);
        EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), 9000);
        root->SetActive(false);
        for (ItemOutfit* t : tiles[0]) {
            t->isUnlocked = false;
            t->itemLocked->SetActive(true);
            t->itemUnlocked->SetActive(false);
        }
    }
}

TEST_F(OutfitPanelTest, OneLockedTileIsUnlockedAtOnceAndWithNoneNothingIsSoldOrShown) {
    // Leaves index 7 as the one locked tile of the page.
    OwnPage(1, {0, 1, 2, 3, 4, 5, 6, 8});
    PrefsUtil::CurrentCoinPlayer = 1500;
    Open();
    EXPECT_TRUE(Shown(unlock->gameObject()));
    // Nine steps are asked for, but with a single candidate there is nothing to walk through: one
    // flash and the roll is done.
    EXPECT_EQ(RollAndRecord(9), std::vector<int>{7}) << "one flash";
    EXPECT_EQ(Unlocked(1).size(), 9u);
    EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), 500);
    // The panel needs a frame to notice that the page is full and to take both buttons away.
    Frames();
    EXPECT_FALSE(Shown(unlock->gameObject()));
    EXPECT_FALSE(Shown(greyed->gameObject()));

    panel->StartRoutine(panel->JackPot(0, 5, 1));  // a press in the frame the page filled up
    EXPECT_FALSE(panel->isRolling);
    EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), 500);
}

TEST_F(OutfitPanelTest, BelowThePriceTheGreyedTwinCoversTheButtonAndTakesThePress) {
    PrefsUtil::CurrentCoinPlayer = 999;
    Open();
    EXPECT_TRUE(Shown(unlock->gameObject()));
    EXPECT_TRUE(Shown(greyed->gameObject()));
    // The tap lands at the middle of the unlock button, but the twin lies over that point and
    // takes it.
    Tap(unlock->gameObject());
    EXPECT_FALSE(panel->isRolling);
    Wait(2.5f);
    EXPECT_TRUE(Unlocked(1).empty());
    EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), 999);
    // Exactly the price is enough: at 999 the twin is shown, at 1000 it is gone a frame later.
    PrefsUtil::CurrentCoinPlayer = 1000;
    Frames();
    EXPECT_FALSE(Shown(greyed->gameObject()));
}

TEST_F(OutfitPanelTest, LeavingThePageDuringTheFlashesCancelsTheRollUnpaid) {
    PrefsUtil::CurrentCoinPlayer = 5000;
    Open();
    Tap(unlock->gameObject());
    Tap(unlock->gameObject());  // pressed again while rolling: ignored
    // Long enough to be among the flashes and short of the win.
    Wait(0.3f);
    swipe->NextPage();
    Wait(3.0f);
    EXPECT_FALSE(panel->isRolling);
    EXPECT_TRUE(Unlocked(1).empty());
    EXPECT_TRUE(Unlocked(2).empty());
    // A cancelled roll costs nothing. Had it gone through, page 1 would have taken 1000 and left
    // 4000.
    EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), 5000);

    swipe->PrePage();
    Wait(0.6f);
    Tap(unlock->gameObject());
    Wait(0.1f);
    Tap(unlock->gameObject());
    Wait(3.0f);
    EXPECT_EQ(Unlocked(1).size(), 1u) << "one roll, one item";
    EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), 4000);
}

TEST_F(OutfitPanelTest, TheVideoPaysTwoHundredCoinsOnlyWhenItEarnsItsReward) {
    Open();
    EXPECT_EQ(Label(watch), "+200");
    Tap(watch->gameObject());  // none ready
    EXPECT_EQ(AnalyticCommonParam::countGiftGetMoneyInSkin.get(), 0);
    WatchVideo(watch->gameObject(), AD_CLOSE);
    WatchVideo(watch->gameObject(), AD_REWARD_FAIL);
    EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), 0);
    WatchVideo(watch->gameObject(), AD_REWARD_OK);
    EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), 200);
    WatchVideo(watch->gameObject(), AD_REWARD_OK);
    EXPECT_EQ(PrefsUtil::CurrentCoinPlayer.get(), 400) << "the offer stays for more videos";
    EXPECT_TRUE(Shown(watch->gameObject()));
    // The counter rises when a video is actually offered: closed, failed and two rewarded make 4.
    // The event below is logged for each press, so the first one, with no video ready, brings it
    // to 5.
    EXPECT_EQ(AnalyticCommonParam::countGiftGetMoneyInSkin.get(), 4);
    EXPECT_EQ(rig.Count(OutfitPanel::kEvent), 5);
}

TEST_F(OutfitPanelTest, OwnedItemsOpenUnlockedTheWornOneMarkedAndATapWearsAnother) {
    OwnPage(1, {2, 4});
    // Item names count from 1 and tile indices from 0, so head5 is the tile at index 4, and
    // tapping index 2 further down wears head3.
    PrefsUtil::CurrentItemOutfit = "head5";
    Open();
    EXPECT_EQ(Unlocked(1), (std::vector<int>{2, 4}));
    EXPECT_EQ(FaceSprite(tiles[0][4]), "ItemSelect");
    EXPECT_EQ(FaceSprite(tiles[0][2]), "ItemBackground");
    Tap(tiles[0][0]->gameObject());  // locked
    EXPECT_EQ(std::string(PrefsUtil::CurrentItemOutfit), "head5");
    Tap(tiles[0][2]->gameObject());
    EXPECT_EQ(std::string(PrefsUtil::CurrentItemOutfit), "head3");
    EXPECT_TRUE(tiles[0][2]->isSelecting);
    EXPECT_EQ(FaceSprite(tiles[0][2]), "ItemSelect");
    EXPECT_EQ(FaceSprite(tiles[0][4]), "ItemBackground");
    EXPECT_FALSE(tiles[0][4]->isSelecting);
}

TEST_F(OutfitPanelTest, DragsAQuarterWideChangePageShorterOnesSnapBack) {
    Open();
    const float rest = PagesX();
    struct Step {
        const char* name;
        float fraction;  // of the screen width, positive = to the left
        int page;
    };
    // The steps form a chain: each starts on the page where the previous one ended. A drag beyond
    // the first or last page must leave the page number alone and slide back.
    const Step steps[] = {
        {"15 % left: stays", 0.15f, 1},
        {"25 % right on the first page", -0.25f, 1},
        {"25 % left: next", 0.25f, 2},
        {"30 % left: next", 0.30f, 3},
        {"25 % left on the last page", 0.25f, 3},
        {"25 % right: back", -0.25f, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Drag(s.fraction);
        EXPECT_EQ(SwipeMenu::currentPage, s.page);
        // Measured from the position at opening, so page 3 must rest 1080 pixels further left. The
        // tolerance of half a pixel catches a slide that stops short.
        EXPECT_NEAR(PagesX(), rest - (s.page - 1) * kW, 0.5f) << "lands exactly on its page";
        EXPECT_EQ(Shown(left->gameObject()), s.page > 1);
        EXPECT_EQ(Shown(right->gameObject()), s.page < 3);
    }
    EXPECT_EQ(std::string(PrefsUtil::CurrentItemOutfit), "") << "a drag over a tile is not a tap";
}

TEST_F(OutfitPanelTest, TheStepButtonsAndArrowKeysMovePageByPageAndThePageSurvivesClosing) {
    Open();
    const float rest = PagesX();
    Tap(right->gameObject());
    Wait(0.1f);
    EXPECT_EQ(SwipeMenu::currentPage, 2);
    // A tenth of a second in, the page number has already changed while the pages are still
    // moving: the number leads and the position follows.
    EXPECT_TRUE(swipe->sliding());
    Wait(0.5f);
    EXPECT_NEAR(PagesX(), rest - kW, 0.5f);
    PressKey(eng::Key::Right);
    Wait(0.6f);
    EXPECT_EQ(SwipeMenu::currentPage, 3);
    PressKey(eng::Key::Right);  // no right button on the last page
    Wait(0.6f);
    EXPECT_EQ(SwipeMenu::currentPage, 3);
    PressKey(eng::Key::Left);
    Frames(5);
    root->SetActive(false);  // closed mid-slide
    // Closing must not leave the pages between two places. They jump to the target of the slide
    // that was cut off, page 2.
    EXPECT_NEAR(PagesX(), rest - kW, 0.5f);
    Open();
    EXPECT_EQ(SwipeMenu::currentPage, 2);
    Frames();
    // The price label follows the page that was kept: 2000 belongs to page 2.
    EXPECT_EQ(Label(unlock), "2000");
}

}  // namespace
