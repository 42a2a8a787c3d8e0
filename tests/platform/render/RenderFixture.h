/*
 * Gives render tests an engine, a render world and ready-made parts: the constructor sets up the
 * first two, then AddPart builds an object whose filter has its mesh before the renderer is added.
 */
#pragma once
// A headless engine with the render world installed, and helpers that build
// render objects the way scenes do.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

namespace test {

class RenderTest : public ::testing::Test {
  protected:
    RenderTest() {
        world = engine.AddSystem(std::make_unique<eng::RenderWorld>());
        engine.SetScreenSize(200, 100);
    }

    eng::MeshRenderer* AddPart(eng::Transform* parent, eng::PrimitiveType mesh,
                               std::shared_ptr<eng::Material> material,
                               eng::Vec3 position = eng::Vec3(0.0f)) {
        eng::GameObject* go = eng::GameObject::Create("Part", parent);
        go->transform().SetLocalPosition(position);
        go->AddComponent<eng::MeshFilter>()->mesh = eng::Mesh::Primitive(mesh);
        auto* r = go->AddComponent<eng::MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }

    eng::Engine engine;
    // Non-owning: the engine takes the unique_ptr in the constructor, and AddSystem hands back
    // this pointer to the system.
    eng::RenderWorld* world = nullptr;
};

}  // namespace test
