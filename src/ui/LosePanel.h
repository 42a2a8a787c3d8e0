#pragma once
// LosePanel: the panel after the crowd died on the track. Pays at SetReward,
// then fades in and counts the coins.
//
// Contract:
//   - SetReward(b, h) is called before the panel is activated: it stores the
//     amounts, writes "+b" and "+h" and pays b + h at once.
//   - Each activation fades `canvasGroup` from 0 to 1 over `duration`, then
//     counts 5 a frame: the bonus label down from +b, the total label up
//     from +h, until the total reaches b + h.
//   - Deactivating the panel stops the fade and the count.

#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

class LosePanel : public eng::Component {
    ENG_COMPONENT(LosePanel)

  public:
    static constexpr int kCountStep = 5;

    int bonuscoins = 0;
    int havestcoin = 0;
    int totalcoins = 0;
    int temp = 0;
    float duration = 2.0f;
    eng::Ref<eng::Text> bonusCoinsText;
    eng::Ref<eng::Text> totalCoinsText;
    eng::Ref<eng::CanvasGroup> canvasGroup;

    void Awake() override;
    void OnEnable() override;
    void SetReward(int _bonus, int _havesCoin);

  private:
    eng::Routine Open();
    void WriteLabels();
};
