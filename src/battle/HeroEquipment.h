#pragma once
// HeroEquipment: picks the hero's gun from the attack upgrade level and puts
// the worn outfit on the hero's head slot.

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

    HeroGuns CurrentGun() const { return currentGun; }

    void Start() override;
    void ResetData();
    void UpdateGun();
};
