#pragma once
// HeroEquipment: picks the hero's gun from the attack upgrade level and puts
// the worn outfit on the hero's head slot. On the hero's root; the gun's mesh
// holder is the model's (child 0) child 2.
//
// ResetData() reads the saved attack level L: L odd wears classic gun
// (L - 1) / 2, L even luxury gun (L - 1) / 2, and any L above twice the
// luxury list's length the last luxury gun. Both lists hold one mesh per
// HeroGuns value, in enum order (at most four are used). A luxury gun is also
// drawn in `luxuryColor` (the gun holder's instance colour).
// Start puts the saved outfit ("CurrentItemOutfit") on `skill`; an unset
// `skill` is looked up among the hero's children.

#include <memory>
#include <vector>

#include "battle/HeroGuns.h"
#include "platform/core/Engine.h"
#include "platform/render/Mesh.h"

class HeadHolderSlot;

class HeroEquipment : public eng::Component {
    ENG_COMPONENT(HeroEquipment)

  public:
    HeroGuns currentGun = HeroGuns::AK47;
    bool isLuxury = false;
    int currentGunIndex = 0;
    eng::Ref<HeadHolderSlot> skill;
    std::vector<std::shared_ptr<eng::Mesh>> classicGuns;
    std::vector<std::shared_ptr<eng::Mesh>> luxuryGuns;
    eng::Color luxuryColor{0.96f, 0.74f, 0.16f, 1.0f};

    HeroGuns CurrentGun() const { return currentGun; }

    void Start() override;
    void ResetData();
    void UpdateGun();

    // The hero's head slot: `skill`, else the first one among its children.
    HeadHolderSlot* HeadSlot();
};
