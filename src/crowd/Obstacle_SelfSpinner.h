#pragma once
// Obstacle_SelfSpinner: turns its object for ever about one world Euler axis,
// a full turn every `timePerRound` seconds at an even speed (saw blades,
// spinning bars, rollers, coins).

#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

class Obstacle_SelfSpinner : public eng::Component {
    ENG_COMPONENT(Obstacle_SelfSpinner)

  public:
    enum class Axis : int32_t { x = 0, y = 1, z = 2 };

    Axis spinningAxis = Axis::y;
    float timePerRound = 1.0f;

    void Start() override;
};

NLOHMANN_JSON_SERIALIZE_ENUM(Obstacle_SelfSpinner::Axis, {{Obstacle_SelfSpinner::Axis::x, "x"},
                                                          {Obstacle_SelfSpinner::Axis::y, "y"},
                                                          {Obstacle_SelfSpinner::Axis::z, "z"}})
