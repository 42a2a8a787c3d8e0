#pragma once
// BossEquipment: the boss's gun. On its first frame it takes the saved boss
// gun (memGunBoss) or, when none is saved, chooses one and saves it: a random
// one from Gatling on (general stream) above level 9, otherwise level / 3 - 1
// (levels 3, 6, 9 give Dual_Pistol, AKM, Nova). A retried level keeps the
// saved gun; the win clears it. A saved or chosen index that names no gun of
// `luxuryGuns` is logged and clamped to the list (it is saved clamped).
//
// UpdateGun puts luxuryGuns[currentGunIndex] on the gun holder (model child 2,
// SoldierModel::kGunHolderChild), and for Dual_Pistol also shows the second
// pistol holder (model child 3) with the same mesh; the fire points move to
// the muzzle of the mesh. Then the boss animator takes the gun.

#include <memory>
#include <vector>

#include "battle/BossGuns.h"
#include "platform/core/Engine.h"
#include "platform/render/Mesh.h"

class BossEquipment : public eng::Component {
    ENG_COMPONENT(BossEquipment)

  public:
    BossGuns currentGun = BossGuns::Dual_Pistol;
    int currentGunIndex = 0;
    // One mesh per BossGuns value, in order.
    std::vector<std::shared_ptr<eng::Mesh>> luxuryGuns;

    BossGuns CurrentGun() const { return currentGun; }

    void Start() override;
    void UpdateGun();
    // The gun index the saved keys give (choosing and saving one when none is saved).
    int ChooseGunIndex();
};
