/*
 * Runs a star rating panel: each opening clears the choice and binds the submit button, StarRate
 * records and draws a choice, and SubmitStar acts on it and closes the panel.
 */
#include "ui/RattingPanel.h"

#include "crowd/ButtonController.h"
#include "game/UIController.h"
#include "platform/prefab/ComponentRegistry.h"
#include "sdk/PrefsUtil.h"
#include "sdk/device/GameHelper.h"
#include "ui/PanelKit.h"

ENG_REGISTER_COMPONENT(RattingPanel, stars, submitBtn, currentStar)

using tolvo::sdk::PrefsUtil;

void RattingPanel::OnEnable() {
    currentStar = 0;
    if (ButtonController* submit = submitBtn.get()) {
        submit->CallFunc = [self = eng::Ref<RattingPanel>(this)] {
            if (RattingPanel* panel = self.get()) {
                panel->SubmitStar();
            }
        };
    }
    if (UIController* ui = UIController::Instance.get()) {
        if (ButtonController* close = ui->closeRatingPanelBtn.get()) {
            close->gameObject().SetActive(PrefsUtil::isShowBtnCloseRatePn == 1);
        }
    }
    StarRate(0);
}

void RattingPanel::StarRate(int star) {
    currentStar = star;
    for (size_t i = 0; i < stars.size(); ++i) {
        if (eng::GameObject* filled = panelkit::Child(stars[i].get(), 0)) {
            // StarRate(3) fills indexes 0, 1 and 2, and StarRate(0) clears them all; entries
            // without a child are skipped.
            filled->SetActive(static_cast<int>(i) < star);
        }
    }
}

void RattingPanel::SubmitStar() {
    if (currentStar == 0) {
        return;
    }
    if (currentStar >= kStoreStars) {
        if (tolvo::sdk::GameHelper* device = tolvo::sdk::GameHelper::Instance) {
            device->rate();
        }
    }
    UIController* ui = UIController::Instance.get();
    if (ui) {
        ui->OpenMenuUI(false);
    }
    // Closes the panel the controller has wired; without a controller or that wiring, this
    // component's own object is switched off instead.
    eng::GameObject* panel = ui && ui->ratingPanel.get() ? ui->ratingPanel.get() : &gameObject();
    panel->SetActive(false);
}
