// The collection content as the panels need it: every panel prefab loads with
// its wiring, the 27 outfit items (3 pages of 9, names of at most 6
// characters) have icons, reward icons and head models, and the real panels
// work under the player's finger.

#include <gtest/gtest.h>

#include <set>

#include "battle/HeadHolderSlot.h"
#include "crowd/ButtonController.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/animation/Animator.h"
#include "platform/storage/Resources.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/BonusGiftPanel.h"
#include "ui/ChestController.h"
#include "ui/ChestPanelController.h"
#include "ui/CollectionKit.h"
#include "ui/ItemOutfit.h"
#include "ui/OutfitPanel.h"
#include "ui/RattingPanel.h"
#include "ui/SettingsController.h"
#include "ui/SurpriseGiftPanel.h"
#include "ui/SwipeMenu.h"

using tolvo::sdk::PrefsUtil;

namespace {

// Loads the real panel prefabs and drives them under a 1080 x 1920 canvas that this fixture adds
// to the collection world. Two tests inspect what prefabs and resources hold: item order, icons,
// head models, buttons and component references. Two more switch a loaded panel on, send it taps
// or a swipe, and read the result from the panel and the saved keys. The last looks up theme
// materials and loads no panel. Loaded panels start hidden, so a test that wants one to run has to
// activate its root.
class CollectionContent : public collectiontest::CollectionWorld {
  protected:
    // A screen-size canvas as the game has it (1080 x 1920 reference).
    eng::GameObject* gameCanvas = nullptr;

    CollectionContent() {
        gameCanvas = eng::GameObject::Create("GameCanvas");
        gameCanvas->AddComponent<eng::RectTransform>();
        gameCanvas->AddComponent<eng::Canvas>()->referenceResolution = {1080, 1920};
    }
    // Instantiates a new copy on each call, so a test that loads the same panel twice has two of
    // them. A missing prefab is reported without ending the test, because gtest's ASSERT macros
    // cannot be used in a function that returns a value; the caller gets null and has to check it.
    eng::GameObject* Load(const std::string& name) {
        eng::GameObject* t = eng::Prefabs::Get("prefabs/ui/panels/" + name);
        EXPECT_TRUE(t) << name;
        return t ? eng::Instantiate(*t, &gameCanvas->transform()) : nullptr;
    }
};

// The outfit items of the three pages, as the panel's tiles name them.
std::vector<std::string> TileItems(const OutfitPanel& panel) {
    // Pages count from 1, and the names come out page by page, tile by tile. With nine tiles a
    // page, item 10 is the first tile of page 2 and lands at index 9.
    std::vector<std::string> names;
    for (int page = 1; page <= 3; ++page) {
        for (const ItemOutfit* tile : panel.Tiles(page)) {
            names.push_back(tile->GetItemName());
        }
    }
    return names;
}

TEST_F(CollectionContent, TwentySevenItemsOnThreePagesEachWithIconsAndAHeadModel) {
    eng::GameObject* menu = Load("OutfitMenu");
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->transform().Find("Panel")) << "the safe-area rule moves OutfitMenu/Panel";
    // True takes in inactive objects; the panel's root is still hidden at this point.
    auto* panel = menu->GetComponentInChildren<OutfitPanel>(true);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->transform().childCount(), 3u);
    const std::vector<std::string> names = TileItems(*panel);
    // Fatal on purpose: the loop below indexes names up to 26.
    ASSERT_EQ(names.size(), 27u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 27u) << "no item twice";

    eng::GameObject* slotTemplate = eng::Prefabs::Get("prefabs/outfits/HeadHolderSlot");
    ASSERT_TRUE(slotTemplate);
    ASSERT_TRUE(slotTemplate->GetComponent<HeadHolderSlot>());
    std::set<std::string> slotChildren;
    // The children's names are gathered to be matched against the item names below. A child saved
    // as active would be worn with no choice made.
    for (const eng::Transform* c : slotTemplate->transform().children()) {
        slotChildren.insert(c->gameObject().name);
        EXPECT_FALSE(c->gameObject().activeSelf())
            << c->gameObject().name << " is worn only when chosen";
    }
    for (int n = 1; n <= 27; ++n) {
        const std::string name = playeraccount::ItemName(n);
        SCOPED_TRACE(name);
        EXPECT_EQ(names[static_cast<size_t>(n - 1)], name) << "pages hold the items in order";
        // Owned items are saved as one string of records set end to end, so a name has to fit the
        // record length.
        EXPECT_LE(name.size(), playeraccount::kItemRecordLength);
        EXPECT_EQ(name.find('+'), std::string::npos);
        EXPECT_TRUE(eng::Resources::LoadSprite("Images/outfits/" + name));
        EXPECT_TRUE(eng::Resources::LoadSprite(std::string(ChestController::kIconPath) + name));
        eng::GameObject* model = eng::Prefabs::Get("prefabs/outfits/" + name);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->name, name) << "the head slot shows the child named like the item";
        const auto renderers = model->GetComponentsInChildren<eng::MeshRenderer>(true);
        EXPECT_GE(renderers.size(), 1u);
        for (const eng::MeshRenderer* r : renderers) {
            // Stops here on an empty list, since the next line reads element 0.
            ASSERT_FALSE(r->materials.empty());
            EXPECT_TRUE(r->materials[0]);
        }
        EXPECT_TRUE(slotChildren.count(name));
    }
    EXPECT_TRUE(eng::Resources::LoadSprite(ItemOutfit::kSelectSprite));
    EXPECT_TRUE(eng::Resources::LoadSprite(ItemOutfit::kBackgroundSprite));
}

// Checks wiring that loading alone would not reveal: a prefab with a renamed child or a button
// without its ButtonController can still load, and the fault shows only when the path is looked
// up.
TEST_F(CollectionContent, EveryPanelIsWiredAndItsButtonsAreButtonControllers) {
    struct Case {
        const char* prefab;
        std::vector<const char*>
            buttons;  // paths of the buttons the UI controller or the panel binds
    };
    const Case cases[] = {
        {"BonusGiftPanel", {"Window/WatchAds", "Window/Continue", "Window/Skip"}},
        {"SurpriseGiftPanel", {"Window/WatchAds", "Window/Continue", "Window/Skip"}},
        {"ChestPanel", {"Window/MoreKeys", "Window/Continue", "Window/Skip"}},
        {"OutfitMenu",
         {"Panel/Sheet/Unlock", "Panel/Sheet/UnlockDisable", "Panel/Sheet/WatchAd",
          "Panel/Sheet/Close", "Panel/Sheet/Left", "Panel/Sheet/Right"}},
        {"SettingsPanel",
         {"Window/SoundRow/Toggle", "Window/VibrationRow/Toggle", "Window/RateButton",
          "Window/Close"}},
        {"RatingPanel", {"Window/Submit", "Window/Close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        eng::GameObject* root = Load(c.prefab);
        ASSERT_TRUE(root);
        EXPECT_FALSE(root->activeSelf()) << "panels start hidden";
        EXPECT_TRUE(root->GetComponent<eng::CanvasGroup>());
        for (const char* path : c.buttons) {
            eng::Transform* b = root->transform().Find(path);
            ASSERT_TRUE(b) << path;
            EXPECT_TRUE(b->gameObject().GetComponent<ButtonController>()) << path;
        }
    }
    // Load's result is used unchecked from here on because the loop above has already asserted
    // that these prefabs load. These are second copies, next to the loop's.
    auto* bonus = Load("BonusGiftPanel")->GetComponent<BonusGiftPanel>();
    ASSERT_TRUE(bonus);
    EXPECT_EQ(bonus->iconHead.size(), 27u);
    EXPECT_TRUE(bonus->processItem.get() && bonus->giftIcon.get() && bonus->fullEffect.get());
    auto* surprise = Load("SurpriseGiftPanel")->GetComponent<SurpriseGiftPanel>();
    ASSERT_TRUE(surprise);
    EXPECT_TRUE(surprise->giftBox.get() && surprise->textReward.get() &&
                surprise->itemReward.get());
    // The gift box opens through an animation, so it needs an Animator for the reward to come out.
    ASSERT_TRUE(surprise->giftBox->GetComponent<eng::Animator>());
    auto* chests = Load("ChestPanel")->GetComponentInChildren<ChestPanelController>(true);
    ASSERT_TRUE(chests);
    EXPECT_EQ(chests->transform().childCount(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        ChestController* c = chests->ChestAt(i);
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->reward.get() && c->item.get() && c->coinFX.get());
    }
    auto* settings = Load("SettingsPanel")->GetComponentInChildren<SettingsController>(true);
    ASSERT_TRUE(settings);
    EXPECT_NE(&settings->gameObject(), &settings->transform().root().gameObject())
        << "on a child: the rate button hides the settings screen, its parent";
    EXPECT_TRUE(settings->onSprite && settings->offSprite);
    auto* rating = Load("RatingPanel")->GetComponent<RattingPanel>();
    ASSERT_TRUE(rating);
    EXPECT_EQ(rating->stars.size(), 5u);
}

TEST_F(CollectionContent, TheRealChestPanelOpensChestsUnderTheFinger) {
    eng::GameObject* root = Load("ChestPanel");
    ASSERT_TRUE(root);
    auto* panel = root->GetComponentInChildren<ChestPanelController>(true);
    root->SetActive(true);
    Wait(2.0f);
    for (size_t i = 0; i < 3; ++i) {
        // The index i * 4 % 9 gives 0, 4 and 8, so each tap goes to a chest that is still closed.
        Tap(panel->ChestAt(i * 4 % 9)->gameObject());
        Wait(0.6f);
    }
    // Three openings use up the keys and leave 9 - 3 = 6 chests; with no key left the panel offers
    // more keys or a way out.
    EXPECT_EQ(panel->currentkey, 0);
    EXPECT_EQ(panel->currentChest, 6);
    EXPECT_TRUE(Shown(panel->getMoreKeysButton));
    EXPECT_TRUE(Shown(panel->skipButton));
    EXPECT_GE(PrefsUtil::CurrentCoinPlayer.get(), 2 * 100);
}

TEST_F(CollectionContent, TheRealOutfitMenuSwipesAndWearsWhatATapPicks) {
    // The page is static and outlives a test, so it is set before the panel loads.
    SwipeMenu::currentPage = 1;
    // Saved before the panel opens, so that item 10, the first tile of page 2, is unlocked there.
    collectiontest::SaveOwned({10});
    eng::GameObject* root = Load("OutfitMenu");
    ASSERT_TRUE(root);
    auto* panel = root->GetComponentInChildren<OutfitPanel>(true);
    root->SetActive(true);
    Frames(2);
    const eng::Vec2 from{400, 420};
    input->PointerDown(from);
    Frames();
    // Drags left in five steps of 40, x going from 400 to 200, with frames after each step so the
    // menu sees a moving finger and not one jump.
    for (int s = 1; s <= 5; ++s) {
        input->PointerMove(from - eng::Vec2(40.0f * s, 0));
        Frames();
    }
    input->PointerUp(from - eng::Vec2(200, 0));
    // Gives the page time to settle, so that the tap below hits the tile at its final place.
    Wait(0.7f);
    EXPECT_EQ(SwipeMenu::currentPage, 2);
    ItemOutfit* tile = panel->Tiles(2)[0];
    ASSERT_TRUE(tile->isUnlocked);
    Tap(tile->gameObject());
    EXPECT_EQ(std::string(PrefsUtil::CurrentItemOutfit), "head10");
}

}  // namespace

namespace {

// A material is found by kind and palette joined, as in themes/CrowdMeadow, 24 in all. Counting
// per kind tells how many of the six exist, though not which one is absent.
TEST_F(CollectionContent, EveryPaletteHasACrowdTrackFenceAndObstacleColour) {
    for (const char* kind : {"Crowd", "Track", "Fence", "Obstacle"}) {
        int found = 0;
        for (const char* palette : {"Meadow", "Quarry", "Canyon", "Orchard", "Dusk", "Glacier"}) {
            found += eng::Material::Find(std::string("themes/") + kind + palette) ? 1 : 0;
        }
        EXPECT_EQ(found, 6) << kind;
    }
}

}  // namespace
