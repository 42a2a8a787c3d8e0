#pragma once
// ItemOutfit: one item tile of the outfit panel (a child of a page, whose
// parent carries the OutfitPanel). Children: 0 the lock cover (shown while
// locked), 2 the highlight frame (shown only while it flashes), and the
// unlocked face `itemUnlocked` whose child 0 shows the item's icon: the
// icon sprite's name is the item's name.
//
// A tap on an unlocked tile deselects every tile of the panel, marks this one
// ("Images/ItemSelect" on the face) and puts the item on the hero
// (PlayerStats.EquipCostume); a tap on a locked tile does nothing.
// HightLightItem plays "SkinSelect" at 0.7 and shows the frame for 0.2 s.
// Unlock hides the lock and shows the face; it is final.
// SelectItem / DeSelect give the face the selection or the background sprite
// ("Images/ItemBackground").

#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"

class OutfitPanel;

class ItemOutfit : public eng::Component, public eng::IPointerClickHandler {
    ENG_COMPONENT(ItemOutfit)

  public:
    static constexpr const char* kSelectSprite = "Images/ItemSelect";
    static constexpr const char* kBackgroundSprite = "Images/ItemBackground";
    static constexpr const char* kFlashSound = "SkinSelect";
    static constexpr float kFlashVolume = 0.7f;
    static constexpr float kFlashSeconds = 0.2f;

    bool isUnlocked = false;
    eng::Ref<eng::GameObject> hightLightItem;
    eng::Ref<eng::GameObject> itemUnlocked;
    eng::Ref<eng::GameObject> itemLocked;
    bool isSelecting = false;

    void Awake() override;
    void OnDisable() override;
    void OnPointerClick(eng::PointerEventData& e) override;
    void HightLightItem();
    void Unlock();
    void SelectItem();
    void DeSelect();
    std::string GetItemName() const;

  private:
    eng::Routine SetDeActive();
    void SetFace(const char* spritePath);
    OutfitPanel* Panel() const;
    eng::RoutineHandle flash_;
};
