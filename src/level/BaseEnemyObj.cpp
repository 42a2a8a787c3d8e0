/*
 * Converts a fighter's five values to a plain LevelFormats::Fighter and back. Text output and
 * copying both go through that form, so a new field has to be added to data() and SetData()
 * together.
 */
#include "level/BaseEnemyObj.h"

#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(BaseEnemyObj, typeEnemy, blood, power, armor, originBlood)

std::string BaseEnemyObj::toString() const {
    return LevelFormats::FighterJson(data());
}

void BaseEnemyObj::copyData(const BaseEnemyObj& other) {
    SetData(other.data());
}

LevelFormats::Fighter BaseEnemyObj::data() const {
    return LevelFormats::Fighter{typeEnemy, blood, power, armor, originBlood};
}

void BaseEnemyObj::SetData(const LevelFormats::Fighter& f) {
    typeEnemy = f.typeEnemy;
    blood = f.blood;
    power = f.power;
    armor = f.armor;
    originBlood = f.originBlood;
}
