/*
 * At the first frame this hands the ButtonController on the same object a callback into Run, which
 * reads step and looks up the UIController at the press itself, so neither has to be final when
 * the binding is made.
 */
#include "ui/UiButtonBinding.h"

#include "crowd/ButtonController.h"
#include "game/PlayerStats.h"
#include "game/UIController.h"
#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(UiButtonBinding, step)

void UiButtonBinding::Start() {
    auto* button = GetComponent<ButtonController>();
    if (!button) {
        eng::Log::Warn("'{}' has a UiButtonBinding but no ButtonController; nothing bound",
                       gameObject().name);
        return;
    }
    // The callback keeps a Ref and tests it at the press, so it does nothing once that Ref reads
    // null.
    eng::Ref<UiButtonBinding> self(this);
    button->CallFunc = [self] {
        if (const UiButtonBinding* b = self.get()) {
            b->Run();
        }
    };
}

void UiButtonBinding::Run() const {
    UIController* ui = UIController::Instance.get();
    if (!ui) {
        eng::Log::Warn("'{}' pressed with no UIController in the scene", gameObject().name);
        return;
    }
    switch (step) {
        case UiFlowStep::BackToMenu:
            ui->OpenMenuUI(true);
            break;
        case UiFlowStep::NextRun:
            ui->OpenMenuUI(false);
            break;
        case UiFlowStep::ContinueWithAd:
            ui->ContinueToWatchAd();
            break;
        case UiFlowStep::CloseRating:
            ui->CloseRatingPanel();
            break;
        case UiFlowStep::EndOfRunNext:
            ui->OpenChestRewardUI();
            break;
        case UiFlowStep::UseKeysThenMenu:
            // The count is zeroed before SaveData and UpdateDisplay run. Without a PlayerStats the
            // keys are skipped, but the menu still opens.
            if (PlayerStats* stats = PlayerStats::Instance.get()) {
                stats->currentKeys = 0;
                stats->SaveData();
                stats->UpdateDisplay();
            }
            ui->OpenMenuUI(false);
            break;
    }
}
