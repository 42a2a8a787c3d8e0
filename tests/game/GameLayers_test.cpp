/*
 * Checks that the two bullet layer names resolve to their numbers before any engine exists, and
 * then that prefab text and physics settings text loaded into an engine can use those names, down
 * to which layers collide.
 */
#include <gtest/gtest.h>

#include "game/GameLayers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefab/PrefabLoader.h"

namespace {

// The game names its bullet layers at start-up, so prefabs and the scene's
// physics settings can name them.
TEST(GameLayers, BulletLayersAreNamedBeforePrefabsLoad) {
    EXPECT_EQ(eng::Layers::NameToLayer("AllyBullet"), GameLayers::ALLY_BULLET);
    EXPECT_EQ(eng::Layers::NameToLayer("EnemyBullet"), GameLayers::ENEMY_BULLET);
    EXPECT_EQ(GameLayers::ALLY_BULLET, 14);
    EXPECT_EQ(GameLayers::ENEMY_BULLET, 15);
    EXPECT_TRUE(GameLayers::Register()) << "registering again keeps the same names";

    eng::Engine engine;
    // The physics world has to be a system of the engine before the settings are instantiated,
    // since the matrix is read back through PhysicsWorld::Current().
    engine.AddSystem(std::make_unique<eng::PhysicsWorld>());
    eng::PrefabResult bullet = eng::PrefabLoader::LoadText(
        R"({"name": "Bullet", "layer": "EnemyBullet"})", "Bullet.json", engine.templates());
    ASSERT_TRUE(bullet) << bullet.error;
    EXPECT_EQ(bullet.root->layer(), GameLayers::ENEMY_BULLET);

    // Each side's bullets meet only the other side's soldiers (here layers 8 and 9).
    eng::PrefabResult settings = eng::PrefabLoader::LoadText(
        R"({"name": "Physics", "components": [{"type": "PhysicsSettings", "layerMatrix": [
              {"layer": "AllyBullet", "only": [9]}, {"layer": "EnemyBullet", "only": [8]}]}]})",
        "Physics.json", engine.templates());
    ASSERT_TRUE(settings) << settings.error;
    eng::Instantiate(*settings.root);
    const eng::LayerMatrix& m = eng::PhysicsWorld::Current()->layerMatrix();
    EXPECT_TRUE(m.Collides(GameLayers::ENEMY_BULLET, 8));
    EXPECT_FALSE(m.Collides(GameLayers::ENEMY_BULLET, 9));
    // Layer 14 is not in the list [8] of the enemy bullets, nor 15 in the list [9] of the ally
    // bullets, so bullets of the two sides pass each other.
    EXPECT_FALSE(m.Collides(GameLayers::ENEMY_BULLET, GameLayers::ALLY_BULLET));
    EXPECT_TRUE(m.Collides(GameLayers::ALLY_BULLET, 9));
}

}  // namespace
