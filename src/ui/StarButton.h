#pragma once
// StarButton: one star of the rating panel, standing for `id` stars (1..5). A
// tap makes the RattingPanel above its parent fill that many stars.

#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"

class StarButton : public eng::Component, public eng::IPointerClickHandler {
    ENG_COMPONENT(StarButton)

  public:
    int id = 1;

    void OnPointerClick(eng::PointerEventData& e) override;
};
