/*
 * Chooses the boss's gun and fits it to the model. Start settles the index, derives currentGun
 * from it and calls UpdateGun, which places the mesh and then informs the animator. The index
 * picks the mesh while currentGun decides about the second pistol and the animations, so both must
 * be changed together before UpdateGun is called again.
 */
#include "battle/BossEquipment.h"

#include <algorithm>

#include "battle/BossAnimator.h"
#include "game/SoldierModel.h"
#include "platform/core/Random.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFields.h"
#include "sdk/PrefsUtil.h"

ENG_REGISTER_COMPONENT(BossEquipment, currentGun, currentGunIndex, luxuryGuns)

using tolvo::sdk::PrefsUtil;

namespace {

// Puts `mesh` on a holder and its first child (the fire point) at the muzzle.
void Equip(eng::Transform& holder, const std::shared_ptr<eng::Mesh>& mesh) {
    auto* filter = holder.gameObject().GetComponent<eng::MeshFilter>();
    if (!filter) {
        eng::Log::Warn("BossEquipment: '{}' has no mesh holder; the gun stays unseen",
                       holder.gameObject().name);
        return;
    }
    filter->mesh = mesh;
    // A null mesh has already cleared the holder's mesh by now; the fire points keep their old
    // place.
    if (!mesh) {
        return;
    }
    // The muzzle is taken as the far end of the mesh along z. Further children sit 0.02 apart in
    // front of it: with a muzzle at 1.5, child 0 goes to 1.5 and child 1 to 1.52. Their x and y
    // are kept.
    const float muzzle = mesh->bounds().max().z;
    for (size_t i = 0; i < holder.childCount(); ++i) {
        eng::Transform* point = holder.GetChild(i);
        eng::Vec3 p = point->localPosition();
        p.z = muzzle + 0.02f * static_cast<float>(i);
        point->SetLocalPosition(p);
    }
}

}  // namespace

void BossEquipment::Start() {
    currentGunIndex = ChooseGunIndex();
    currentGun = static_cast<BossGuns>(currentGunIndex);
    UpdateGun();
}

int BossEquipment::ChooseGunIndex() {
    const int count = static_cast<int>(luxuryGuns.size());
    // Returns before anything is saved, and before the clamp below, which would have an upper
    // bound of -1 for an empty list.
    if (count == 0) {
        eng::Log::Warn("BossEquipment: '{}' lists no guns; it fights with gun 0 unseen",
                       gameObject().name);
        return 0;
    }
    int index = PrefsUtil::memGunBoss;
    if (index < 0) {
        const int level = PrefsUtil::Level;
        // Integer division: level 7 gives 7 / 3 - 1 = 1, the same gun as level 6. Levels 1 and 2
        // give -1, which is logged and clamped to 0.
        index = level > 9 ? eng::Random::Range(3, count) : level / 3 - 1;
        if (index < 0 || index >= count) {
            eng::Log::Warn(
                "BossEquipment: level {} gives boss gun {}, which is not one of {}; "
                "using the nearest",
                level, index, count);
        }
        index = std::clamp(index, 0, count - 1);
        PrefsUtil::memGunBoss = index;
    } else if (index >= count) {
        eng::Log::Warn("BossEquipment: the saved boss gun {} is not one of {}; using the last",
                       index, count);
        index = count - 1;
        PrefsUtil::memGunBoss = index;
    }
    return index;
}

void BossEquipment::UpdateGun() {
    eng::Transform* model = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
    std::shared_ptr<eng::Mesh> mesh;
    // An empty list still arrives here with index 0, so the bounds check leaves the mesh null
    // instead of reading past the end.
    if (currentGunIndex >= 0 && currentGunIndex < static_cast<int>(luxuryGuns.size())) {
        mesh = luxuryGuns[static_cast<size_t>(currentGunIndex)];
    }
    // Having more children than the second pistol's index guarantees that both holders exist.
    if (model && model->childCount() > SoldierModel::kSecondPistolChild) {
        Equip(*model->GetChild(SoldierModel::kGunHolderChild), mesh);
        eng::Transform* second = model->GetChild(SoldierModel::kSecondPistolChild);
        const bool dual = currentGun == BossGuns::Dual_Pistol;
        second->gameObject().SetActive(dual);
        if (dual) {
            Equip(*second, mesh);
        }
    } else {
        eng::Log::Warn("BossEquipment: '{}' has no soldier model with gun holders",
                       gameObject().name);
    }
    // Comes last because the animator reads currentGun back from this component.
    if (BossAnimator* animator = GetComponent<BossAnimator>()) {
        animator->UpdateGun();
    }
}
