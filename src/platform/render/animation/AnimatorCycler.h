#pragma once
// Plays a list of animator states in turn, `interval` seconds each, cross-fading
// between them. Used by display scenes (the showcase) to show an animated
// model without game logic.

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace eng {

class AnimatorCycler : public Component {
    ENG_COMPONENT(AnimatorCycler)

  public:
    std::vector<std::string> states;
    float interval = 2.0f;
    float transition = 0.15f;

    void Start() override;
    void Update() override;

  private:
    void PlayCurrent();
    size_t index_ = 0;
    float elapsed_ = 0.0f;
};

}  // namespace eng
