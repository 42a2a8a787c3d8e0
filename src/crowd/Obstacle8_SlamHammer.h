#pragma once
// Obstacle8_SlamHammer: a hammer that slams 45 degrees down about z with a
// bounce, rests, rises back and rests again, for ever.

#include "platform/core/Engine.h"

class Obstacle8_SlamHammer : public eng::Component {
    ENG_COMPONENT(Obstacle8_SlamHammer)

  public:
    void Start() override;
    void SlamDown();
    void RaiseUp();
};
