#pragma once
// BaseEnemyObj: the strength of one fighter (health, attack, armour), on every
// soldier of both sides in the battle and as free-standing records in the
// level's enemy list and ally strength.

#include <string>

#include "platform/core/Engine.h"

class BaseEnemyObj : public eng::Component {
    ENG_COMPONENT(BaseEnemyObj)

  public:
    int typeEnemy = 0;  // 0 ordinary soldier, 1 boss
    float blood = 0.0f;
    float power = 0.0f;
    float armor = 0.0f;
    float originBlood = 0.0f;

    // {"typeEnemy":0,"blood":12,"power":12,"armor":1,"originBlood":12}
    std::string toString() const;
    void copyData(const BaseEnemyObj& other);
};
