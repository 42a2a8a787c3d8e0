#pragma once
// CharactersDeathFX: plays a soldier's or enemy's death in its side's colours
// and removes the body (enemies of the pool go back to it). On the root of
// every soldier and enemy.
//
// DisplayDeathFX hides the model (child 0), spawns a copy of deathFX at the
// body, unparented and scaled by fxScale, colours its root's and first
// child's particles with the side's two materials (a particle system takes
// the material's colour as its start colour), plays it and removes it after
// 4 s. The body goes 4 s later too: destroyed, or for a pooled castle
// defender ("Endgame Enemy..." with a BaseEnemyObj) handed back to PoolEnemy.

#include <cstdint>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"

class CharactersDeathFX : public eng::Component {
    ENG_COMPONENT(CharactersDeathFX)

  public:
    enum class CharType : int32_t { Neutral = 0, Allied = 1, Enemy = 2 };
    static constexpr float kRemoveAfter = 4.0f;

    std::shared_ptr<eng::Material> neutralChar1;
    std::shared_ptr<eng::Material> neutralChar2;
    std::shared_ptr<eng::Material> alliedChar1;
    std::shared_ptr<eng::Material> alliedChar2;
    std::shared_ptr<eng::Material> enemyChar1;
    std::shared_ptr<eng::Material> enemyChar2;
    eng::Ref<eng::GameObject> deathFX;
    float fxScale = 1.0f;

    void DisplayDeathFX(CharType charType);

    // Gives `target` the look of `material`: a particle system's start colour
    // (and additive flag), else a mesh renderer's material.
    static void Dress(eng::GameObject& target, const std::shared_ptr<eng::Material>& material);

  private:
    eng::Routine RemoveEnemy();
};
