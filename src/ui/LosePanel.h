#pragma once
// LosePanel: the panel after the crowd died on the track. Pays at SetReward,
// then fades in and counts the coins.

#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

class LosePanel : public eng::Component {
    ENG_COMPONENT(LosePanel)

  public:
    int bonuscoins = 0;
    int havestcoin = 0;
    int totalcoins = 0;
    int temp = 0;
    float duration = 2.0f;
    eng::Ref<eng::Text> bonusCoinsText;
    eng::Ref<eng::Text> totalCoinsText;
    eng::Ref<eng::CanvasGroup> canvasGroup;

    void OnEnable() override;
    void SetReward(int _bonus, int _havesCoin);
};
