#pragma once
// PageDots: the page indicator under the outfit pages. Child i stands for
// page i + 1; the dot of SwipeMenu::currentPage takes `activeColor` and is
// drawn larger, the others `idleColor`.

#include "platform/core/Engine.h"

class PageDots : public eng::Component {
    ENG_COMPONENT(PageDots)

  public:
    eng::Color activeColor{1.0f, 0.78f, 0.2f, 1.0f};
    eng::Color idleColor{1.0f, 1.0f, 1.0f, 0.55f};
    float activeScale = 1.35f;

    void Update() override;
};
