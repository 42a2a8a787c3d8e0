/*
 * Pays the level's coins up front and then animates the labels. SetReward fixes the amounts before
 * activation; the fade and count that follow only move numbers on screen, so closing the panel
 * early does not change what was paid.
 */
#include "ui/LosePanel.h"

#include "platform/prefab/ComponentRegistry.h"
#include "ui/RewardPanels.h"

ENG_REGISTER_COMPONENT(LosePanel, bonuscoins, havestcoin, totalcoins, temp, duration,
                       bonusCoinsText, totalCoinsText, canvasGroup)

void LosePanel::Awake() {
    rewardpanels::WarnUnwired(*this, {{"bonusCoinsText", !bonusCoinsText.isUnset()},
                                      {"totalCoinsText", !totalCoinsText.isUnset()},
                                      {"canvasGroup", !canvasGroup.isUnset()}});
}

void LosePanel::SetReward(int _bonus, int _havesCoin) {
    havestcoin = _havesCoin;
    bonuscoins = _bonus;
    totalcoins = _bonus + _havesCoin;
    temp = _bonus;
    WriteLabels();
    rewardpanels::Pay(totalcoins, "lose panel");
}

void LosePanel::OnEnable() {
    rewardpanels::SetAlpha(canvasGroup, 0.0f);
    // The amounts are not reset here: a panel closed mid-count resumes from where it stopped.
    StartRoutine(Open());
}

eng::Routine LosePanel::Open() {
    co_await rewardpanels::FadeIn(canvasGroup, duration);
    // Counted per frame, not per second: the count takes (bonus / 5) frames.
    while (havestcoin < totalcoins) {
        // With a bonus of 50 and 200 held, ten frames take the labels to +0 and +250.
        havestcoin += kCountStep;
        temp -= kCountStep;
        WriteLabels();
        co_await eng::NextFrame();
    }
}

void LosePanel::WriteLabels() {
    rewardpanels::SetLabel(bonusCoinsText, rewardpanels::Plus(temp));
    rewardpanels::SetLabel(totalCoinsText, rewardpanels::Plus(havestcoin));
}
