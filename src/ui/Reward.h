#pragma once
// Reward: what one chest holds, as a record (outfit model name, coins).

#include <string>

#include "platform/prefab/FieldIO.h"

struct Reward {
    std::string model;
    int coinReward = 0;
};

ENG_STRUCT(Reward, model, coinReward)
