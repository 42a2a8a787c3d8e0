/*
 * Turns the saved attack level into a gun choice and applies it to the hero's model, tint and
 * animations. ResetData computes isLuxury, currentGunIndex and currentGun, then UpdateGun puts the
 * mesh on the holder and tells HeroAnimator, which reads currentGun back from here. Those three
 * fields must agree before UpdateGun is called. The outfit takes a separate path: Start passes the
 * saved name to the head slot.
 */
#include "battle/HeroEquipment.h"

#include <algorithm>

#include "battle/HeadHolderSlot.h"
#include "battle/HeroAnimator.h"
#include "game/SoldierModel.h"
#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFields.h"
#include "sdk/PrefsUtil.h"

using tolvo::sdk::PrefsUtil;

ENG_REGISTER_COMPONENT(HeroEquipment, currentGun, isLuxury, currentGunIndex, skill, classicGuns,
                       luxuryGuns, luxuryColor)

void HeroEquipment::Start() {
    if (HeadHolderSlot* slot = HeadSlot()) {
        slot->EquipItem(PrefsUtil::CurrentItemOutfit);
    }
}

// The result of the search is kept in `skill`, so later calls skip it. It can still be null when
// the hero has no slot, which callers must check.
HeadHolderSlot* HeroEquipment::HeadSlot() {
    if (!skill) {
        skill = GetComponentInChildren<HeadHolderSlot>(true);
    }
    return skill.get();
}

void HeroEquipment::ResetData() {
    // A level below 1 is repaired in the store by PlayerStats; read it as 1 here too.
    const int level = std::max(1, static_cast<int>(PrefsUtil::ATKLevel));
    const int luxuryCount = static_cast<int>(luxuryGuns.size());
    // With four luxury guns, level 9 exceeds 8 and stays on luxury gun 3. With an empty luxury
    // list every level lands here and gives classic gun 0.
    if (level > 2 * luxuryCount) {
        isLuxury = luxuryCount > 0;
        currentGunIndex = std::max(0, luxuryCount - 1);
    } else {
        // Level 5 gives classic gun 2 and level 6 luxury gun 2. The floor of 1 above matters here:
        // level 0 would count as even and pick a luxury gun.
        isLuxury = level % 2 == 0;
        currentGunIndex = (level - 1) / 2;
    }
    // Only the enum value is clamped; currentGunIndex stays raw because UpdateGun checks it
    // against the actual list length.
    currentGun = static_cast<HeroGuns>(std::clamp(currentGunIndex, 0, kHeroGunCount - 1));
    UpdateGun();
}

void HeroEquipment::UpdateGun() {
    const auto& list = isLuxury ? luxuryGuns : classicGuns;
    eng::Transform* model = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
    eng::Transform* holder = model && model->childCount() > SoldierModel::kGunHolderChild
                                 ? model->GetChild(SoldierModel::kGunHolderChild)
                                 : nullptr;
    if (currentGunIndex < 0 || currentGunIndex >= static_cast<int>(list.size()) ||
        !list[static_cast<size_t>(currentGunIndex)]) {
        eng::Log::Warn("hero '{}': no {} gun {} in its list of {}; the gun stays as it is",
                       gameObject().name, isLuxury ? "luxury" : "classic", currentGunIndex,
                       list.size());
    } else if (!holder) {
        eng::Log::Warn("hero '{}': no gun holder at child 0 -> child {}; the gun stays as it is",
                       gameObject().name, SoldierModel::kGunHolderChild);
    } else {
        if (auto* filter = holder->gameObject().GetComponent<eng::MeshFilter>()) {
            filter->mesh = list[static_cast<size_t>(currentGunIndex)];
        }
        if (auto* renderer = holder->gameObject().GetComponent<eng::MeshRenderer>()) {
            if (isLuxury) {
                renderer->SetInstanceColor(luxuryColor);
            } else {
                // The same renderer serves both kinds of gun, so a classic gun has to drop the
                // tint a luxury one may have left.
                renderer->ClearInstanceColor();
            }
        }
    }
    // Runs even when the mesh was left alone above, so the animation prefix follows currentGun in
    // every case.
    if (auto* animator = GetComponent<HeroAnimator>()) {
        animator->UpdateGun();
    }
}
