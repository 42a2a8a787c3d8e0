/*
 * Loads the showcase scene from the assets directory into an engine with the registered systems,
 * steps it three frames without a window, and then examines the render world, camera, light and
 * draw batches that result.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SystemRegistry.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawBatches.h"
#include "platform/render/Light.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/Resources.h"

using namespace eng;

// The showcase scene loads headless with everything the renderer needs.
TEST(Showcase, SceneHasCameraLightFogSpriteAndSharedMaterials) {
    Engine engine;
    InstallRegisteredSystems(engine, SystemFlags{true});
    std::string error;
    ASSERT_TRUE(
        LoadSceneFile(Resources::AssetsDir() + "/scenes/showcase.json", engine.scene(), &error))
        << error;
    engine.Run(3);
    RenderWorld* world = RenderWorld::Current();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_NE(Light::main(), nullptr);
    EXPECT_TRUE(world->fog.enabled);
    ASSERT_FALSE(world->spriteRenderers().empty());
    EXPECT_TRUE(world->spriteRenderers()[0]->sprite);
    auto batches = BuildDrawBatches(GatherMeshDraws(*world));
    size_t instances = 0;
    for (const auto& b : batches) {
        instances += b.instances.size();
    }
    EXPECT_LT(batches.size(), 20u);
    // This asks for more than three instances per batch on average: 10 batches would need at least
    // 31 instances. Objects with a material of their own would pull the ratio towards one and fail
    // here.
    EXPECT_GT(instances, 3 * batches.size()) << "materials are shared across objects";
}
