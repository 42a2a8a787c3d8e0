/*
 * Stands in for the player by calling SpawnAlly and DeployAlly on a timer, each as soon as its
 * controller's Instance exists.
 */
#include "bonus/BonusViewerDriver.h"

#include "bonus/BonusLevelController.h"
#include "bonus/FinalBonusCtr.h"
#include "crowd/AlliesController.h"
#include "crowd/AlliesGathering.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(BonusViewerDriver, spawnEvery, spawnCount, deployAfter)

void BonusViewerDriver::Update() {
    elapsed_ += eng::Engine::Current().deltaTime();
    if (spawnEvery > 0.0f && spawned_ < spawnCount && elapsed_ >= nextSpawn_) {
        // nextSpawn_ starts at 0, so the first press comes with the first update that finds the
        // level. spawned_ counts presses, including those SpawnAlly ignores during its cooldown.
        if (BonusLevelController* bonus = BonusLevelController::Instance.get()) {
            bonus->SpawnAlly();
            ++spawned_;
            nextSpawn_ = elapsed_ + spawnEvery;
        }
    }
    if (deployAfter >= 0.0f && !deployed_ && elapsed_ >= deployAfter) {
        if (FinalBonusCtr* finalBonus = FinalBonusCtr::Instance.get()) {
            // Set only once the controller is found, so the lookup repeats each frame until then.
            // Colours are put on before DeployAlly sends the crowd off.
            deployed_ = true;
            DressPlacedCrowd();
            finalBonus->DeployAlly();
        }
    }
}

void BonusViewerDriver::DressPlacedCrowd() {
    auto* crowd = eng::FindObjectOfType<AlliesController>();
    if (!crowd) {
        return;
    }
    // Placed in the scene, not gathered on a track: dress them as soldiers who joined.
    for (const auto& member : crowd->AlliesCrowd()) {
        eng::Transform* t = member.get();
        if (auto* join =
                t ? t->gameObject().GetComponentInChildren<AlliesGathering>(true) : nullptr) {
            join->ChangeSkinColor();
        }
    }
}
