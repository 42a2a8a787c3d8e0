#pragma once
// CharactersDeathFX: plays a soldier's or enemy's death in its side's colours
// and removes the body (enemies of the pool go back to it).

#include <cstdint>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"

class CharactersDeathFX : public eng::Component {
    ENG_COMPONENT(CharactersDeathFX)

  public:
    enum class CharType : int32_t { Neutral = 0, Allied = 1, Enemy = 2 };

    std::shared_ptr<eng::Material> neutralChar1;
    std::shared_ptr<eng::Material> neutralChar2;
    std::shared_ptr<eng::Material> alliedChar1;
    std::shared_ptr<eng::Material> alliedChar2;
    std::shared_ptr<eng::Material> enemyChar1;
    std::shared_ptr<eng::Material> enemyChar2;
    eng::Ref<eng::GameObject> deathFX;
    float fxScale = 1.0f;

    void DisplayDeathFX(CharType charType);
};
