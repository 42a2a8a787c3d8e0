#pragma once
// RattingPanel: five stars and a submit button. The player picks a number of
// stars; four or five send them to the app's store page
// (tolvo::sdk::GameHelper::rate, which opens it only through the device
// service's link rules); any choice then closes the panel and returns to the
// menu (UIController.OpenMenuUI). Submitting with no star chosen does nothing.
//
// Opening (OnEnable): no star chosen, every filled star (each star's child 0)
// hidden, the submit press bound to SubmitStar, and the UI controller's close
// button shown only when the saved "isShowBtnCloseRatePn" is 1.
// StarRate(n) fills the first n stars.

#include <vector>

#include "platform/core/Engine.h"

class ButtonController;

class RattingPanel : public eng::Component {
    ENG_COMPONENT(RattingPanel)

  public:
    static constexpr int kStoreStars = 4;  // this many or more go to the store

    std::vector<eng::Ref<eng::GameObject>> stars;
    eng::Ref<ButtonController> submitBtn;
    int currentStar = 0;

    void OnEnable() override;
    void StarRate(int star);
    void SubmitStar();
};
