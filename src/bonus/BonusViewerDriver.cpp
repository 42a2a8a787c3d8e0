#include "bonus/BonusViewerDriver.h"

#include "bonus/BonusLevelController.h"
#include "bonus/FinalBonusCtr.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(BonusViewerDriver, spawnEvery, spawnCount, deployAfter)

void BonusViewerDriver::Update() {
    elapsed_ += eng::Engine::Current().deltaTime();
    if (spawnEvery > 0.0f && spawned_ < spawnCount && elapsed_ >= nextSpawn_) {
        if (BonusLevelController* bonus = BonusLevelController::Instance.get()) {
            bonus->SpawnAlly();
            ++spawned_;
            nextSpawn_ = elapsed_ + spawnEvery;
        }
    }
    if (deployAfter >= 0.0f && !deployed_ && elapsed_ >= deployAfter) {
        if (FinalBonusCtr* finalBonus = FinalBonusCtr::Instance.get()) {
            deployed_ = true;
            finalBonus->DeployAlly();
        }
    }
}
