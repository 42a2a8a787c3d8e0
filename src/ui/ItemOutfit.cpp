/*
 * Shows one outfit tile and reacts to taps on it. The tile keeps its own lock state, while
 * ownership and the worn item live in the player account; the panel two levels up drives
 * unlocking, flashing and selection across tiles. The item's identity is read from its icon
 * sprite, so replacing that sprite changes which item is equipped.
 */
#include "ui/ItemOutfit.h"

#include "platform/prefab/ComponentRegistry.h"
#include "platform/storage/Resources.h"
#include "platform/ui/UiImage.h"
#include "ui/OutfitPanel.h"
#include "ui/PanelKit.h"
#include "ui/PlayerAccount.h"

ENG_REGISTER_COMPONENT(ItemOutfit, isUnlocked, hightLightItem, itemUnlocked, itemLocked,
                       isSelecting)

using panelkit::SetShown;

void ItemOutfit::Awake() {
    // Only unset references fall back to child positions, so a wired one wins.
    if (itemLocked.isUnset()) {
        itemLocked = panelkit::Child(&gameObject(), 0);
    }
    if (hightLightItem.isUnset()) {
        hightLightItem = panelkit::Child(&gameObject(), 2);
    }
}

OutfitPanel* ItemOutfit::Panel() const {
    eng::Transform* page = transform().parent();
    eng::Transform* pages = page ? page->parent() : nullptr;
    return pages ? pages->gameObject().GetComponent<OutfitPanel>() : nullptr;
}

void ItemOutfit::OnDisable() {
    SetShown(hightLightItem, false);
}

void ItemOutfit::OnPointerClick(eng::PointerEventData& /*e*/) {
    if (!isUnlocked) {
        return;
    }
    if (OutfitPanel* panel = Panel()) {
        // Must come before SetFace, since it also resets this tile to the background sprite.
        panel->DeSelectsAll();
    }
    SetFace(kSelectSprite);
    panelkit::Punch(transform());
    playeraccount::Equip(GetItemName(), "outfit panel");
    isSelecting = true;
}

void ItemOutfit::HightLightItem() {
    panelkit::PlayOneShot(kFlashSound, kFlashVolume);
    SetShown(hightLightItem, true);
    // Without this, an earlier flash's timer would cut the new one short: flashed again after 0.15
    // s, the frame would vanish 0.05 s later.
    StopRoutine(flash_);
    flash_ = StartRoutine(SetDeActive());
}

eng::Routine ItemOutfit::SetDeActive() {
    co_await eng::Seconds(kFlashSeconds);
    SetShown(hightLightItem, false);
}

void ItemOutfit::Unlock() {
    SetShown(itemLocked, false);
    isUnlocked = true;
    SetShown(itemUnlocked, true);
}

void ItemOutfit::SelectItem() {
    SetFace(kSelectSprite);
}

void ItemOutfit::DeSelect() {
    SetFace(kBackgroundSprite);
    isSelecting = false;
}

void ItemOutfit::SetFace(const char* spritePath) {
    eng::GameObject* face = itemUnlocked.get();
    auto* image = face ? face->GetComponent<eng::UiImage>() : nullptr;
    if (!image) {
        return;
    }
    // A sprite that fails to load leaves the current face in place.
    if (auto sprite = eng::Resources::LoadSprite(spritePath)) {
        image->sprite = sprite;
    }
}

std::string ItemOutfit::GetItemName() const {
    // Empty when the face, its first child or the sprite is missing.
    return panelkit::SpriteName(panelkit::ChildImage(itemUnlocked.get(), 0));
}
