/*
 * Turns a touched neutral into a crowd member. OnTriggerStay climbs from the touching collider to
 * its soldier and on to that soldier's parent, and goes further only if an AlliesController sits
 * there. AddSelfToCrowd then moves this soldier under that crowd and has the controller rebuild
 * its lists from the children.
 */
#include "crowd/AlliesGathering.h"

#include "crowd/AlliesController.h"
#include "crowd/AlliesMovement.h"
#include "game/AudioManager.h"
#include "game/Utilities.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"
#include "sdk/device/GameHelper.h"

ENG_REGISTER_COMPONENT(AlliesGathering, alliesController, allyMat, colorSkin)

void AlliesGathering::OnTriggerStay(eng::Collider& other) {
    if (!other.CompareTag(Utilities::NEUTRAL_STANDARD_COLLIDER_TAG)) {
        return;
    }
    eng::Transform* self = transform().parent();
    eng::Transform* toucher = other.transform().parent();
    // The soldier's own standard collider can lie inside its join trigger, so contact with itself
    // is ignored.
    if (!self || !toucher || toucher == self) {
        return;
    }
    eng::Transform* crowd = toucher->parent();
    AlliesController* controller =
        crowd ? crowd->gameObject().GetComponent<AlliesController>() : nullptr;
    if (!controller) {
        return;
    }
    // Replaces any earlier reference, so the soldier joins the crowd that touched it.
    alliesController = controller;
    if (!controller->IsMember(*self)) {
        AddSelfToCrowd();
    }
}

void AlliesGathering::ChangeSkinColor() {
    eng::MeshRenderer* skin = colorSkin.get();
    if (!skin || !allyMat) {
        return;
    }
    const eng::Material* side = skin->sharedMaterial();
    eng::Transform* root = transform().parent();
    if (root && side) {
        for (eng::MeshRenderer* r :
             root->gameObject().GetComponentsInChildren<eng::MeshRenderer>(true)) {
            if (r->sharedMaterial() == side) {
                r->SetSharedMaterial(allyMat);
            }
        }
    }
    // Also covers a skin that had no material, or a trigger without a parent, where the loop above
    // is skipped.
    skin->SetSharedMaterial(allyMat);
}

void AlliesGathering::AddSelfToCrowd() {
    AlliesController* controller = alliesController.get();
    eng::Transform* self = transform().parent();
    if (!controller || !self) {
        return;
    }
    if (tolvo::sdk::GameHelper* helper = tolvo::sdk::GameHelper::Instance) {
        helper->Vibrate(tolvo::sdk::Type_vibreate::Vib_Light);
    }
    // Reparenting has to precede UpdateCrowdMembers, which reads the children; that call also
    // applies the crowd's allyMaterial and any running boost's protection.
    self->SetParent(&controller->transform(), true);
    // Neutrals wait facing the oncoming crowd; a member runs with the crowd's heading.
    const AlliesMovement* movement = controller->GetComponent<AlliesMovement>();
    // Local angles serve as the world heading because the crowd object itself is kept unrotated.
    // Without an AlliesMovement the soldier faces zero rotation.
    self->SetLocalEulerAngles(movement ? movement->currRotaion : eng::Vec3(0.0f));
    controller->UpdateCrowdMembers();
    controller->UpdateCrowdAnchors();
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->PlayOneShot("ConnectAllies", 0.7f);
    }
    gameObject().SetActive(false);
}
