#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawBatches.h"
#include "platform/render/Material.h"

using namespace eng;

namespace {

class DrawBatchesTest : public test::RenderTest {
  protected:
    std::shared_ptr<Material> team = Material::Create("Team", Colors::Blue);
    std::shared_ptr<Material> skin = Material::Create("Skin");
    std::shared_ptr<Material> gear = Material::Create("Gear", Colors::Black);

    // Seven parts over three meshes and three materials: five (mesh, material) pairs.
    Transform* AddSoldier(Vec3 at) {
        GameObject* root = GameObject::Create("Soldier");
        root->transform().SetPosition(at);
        Transform* t = &root->transform();
        AddPart(t, PrimitiveType::Capsule, team, {0, 0.75f, 0});
        AddPart(t, PrimitiveType::Sphere, skin, {0, 1.3f, 0});
        AddPart(t, PrimitiveType::Sphere, team, {0, 1.45f, 0});
        AddPart(t, PrimitiveType::Cube, gear, {-0.1f, 0.2f, 0});
        AddPart(t, PrimitiveType::Cube, gear, {0.1f, 0.2f, 0});
        AddPart(t, PrimitiveType::Cube, gear, {0.3f, 0.9f, 0.2f});
        AddPart(t, PrimitiveType::Cube, team, {0, 0.9f, -0.25f});
        return t;
    }

    std::vector<DrawBatch> Batches() { return BuildDrawBatches(GatherMeshDraws(*world)); }
};

TEST_F(DrawBatchesTest, CrowdCostsOneBatchPerMeshAndMaterialWhateverItsSize) {
    for (int crowd : {10, 1000}) {
        SCOPED_TRACE(crowd);
        std::vector<Transform*> soldiers;
        for (int i = 0; i < crowd; ++i) {
            soldiers.push_back(
                AddSoldier({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)}));
        }
        auto batches = Batches();
        ASSERT_EQ(batches.size(), 5u);
        size_t total = 0;
        for (const DrawBatch& b : batches) {
            EXPECT_EQ(b.instances.size() % static_cast<size_t>(crowd), 0u);
            total += b.instances.size();
        }
        EXPECT_EQ(total, static_cast<size_t>(crowd) * 7);
        for (Transform* s : soldiers) {
            Destroy(&s->gameObject());
        }
        engine.Step(0.016f);
        EXPECT_TRUE(Batches().empty()) << "destroyed renderers leave the render world";
    }
}

TEST_F(DrawBatchesTest, InstancesCarryWorldMatrices) {
    AddSoldier({5, 0, 7});
    auto batches = Batches();
    const DrawBatch* body = nullptr;
    for (const DrawBatch& b : batches) {
        if (b.mesh == Mesh::Primitive(PrimitiveType::Capsule).get()) {
            body = &b;
        }
    }
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->instances.size(), 1u);
    Vec3 pos(body->instances[0][3]);
    EXPECT_NEAR(Distance(pos, {5, 0.75f, 7}), 0.0f, 1e-5f);
}

TEST_F(DrawBatchesTest, OnlyEnabledRenderersOnActiveObjectsWithAMeshAreDrawn) {
    Transform* a = AddSoldier({0, 0, 0});
    Transform* b = AddSoldier({2, 0, 0});
    Transform* c = AddSoldier({4, 0, 0});
    b->gameObject().SetActive(false);
    c->GetChild(0)->GetComponent<MeshRenderer>()->SetEnabled(false);
    a->GetChild(1)->GetComponent<MeshFilter>()->mesh = nullptr;
    size_t total = 0;
    for (const DrawBatch& batch : Batches()) {
        total += batch.instances.size();
    }
    EXPECT_EQ(total, 14u - 2u);
    b->gameObject().SetActive(true);
    total = 0;
    for (const DrawBatch& batch : Batches()) {
        total += batch.instances.size();
    }
    EXPECT_EQ(total, 19u);
}

TEST_F(DrawBatchesTest, AnOwnMaterialCopySplitsOffItsOwnBatch) {
    Transform* a = AddSoldier({0, 0, 0});
    AddSoldier({2, 0, 0});
    a->GetChild(0)->GetComponent<MeshRenderer>()->material().color = Colors::Red;
    auto batches = Batches();
    EXPECT_EQ(batches.size(), 6u);
}

TEST_F(DrawBatchesTest, BlendedBatchesComeLastFarthestFirst) {
    auto glass = Material::Create("Glass");
    glass->transparent = true;
    auto glow = Material::Create("Glow");
    glow->additive = true;
    AddPart(nullptr, PrimitiveType::Cube, glass, {0, 0, 5});
    AddPart(nullptr, PrimitiveType::Cube, glass, {0, 0, 30});
    AddPart(nullptr, PrimitiveType::Cube, glass, {0, 0, 15});
    AddPart(nullptr, PrimitiveType::Sphere, glow, {0, 0, 50});
    AddPart(nullptr, PrimitiveType::Cube, team, {0, 0, 1});
    AddPart(nullptr, PrimitiveType::Cube, nullptr, {0, 0, 2});  // default material
    auto batches = Batches();
    SortForDrawing(batches, Vec3(0.0f));
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_FALSE(batches[0].blended());
    EXPECT_FALSE(batches[1].blended());
    EXPECT_EQ(batches[2].material, glow.get());
    EXPECT_EQ(batches[3].material, glass.get());
    std::vector<float> zs;
    for (const Mat4& m : batches[3].instances) {
        zs.push_back(m[3].z);
    }
    EXPECT_EQ(zs, (std::vector<float>{30, 15, 5}));
}

}  // namespace

namespace {

class FrustumCullTest : public DrawBatchesTest {};

TEST_F(FrustumCullTest, OnlyWhatTheCameraCanSeeIsGathered) {
    GameObject* camObject = GameObject::Create("Cam");
    auto* cam = camObject->AddComponent<Camera>();
    cam->farClipPlane = 100.0f;
    struct Case {
        const char* name;
        Vec3 position;
        float scale;
        bool drawn;
    } cases[] = {
        {"ahead", {0, 0, 10}, 1, true},
        {"behind", {0, 0, -10}, 1, false},
        {"far to the side", {100, 0, 10}, 1, false},
        {"big, centre off screen but reaching in", {30, 0, 10}, 50, true},
        {"beyond the far plane", {0, 0, 150}, 1, false},
        {"straddling the near plane", {0, 0, 0}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRenderer* r = AddPart(nullptr, PrimitiveType::Cube, team, c.position);
        r->transform().SetLocalScale(Vec3(c.scale));
        Frustum view = Frustum::FromMatrix(cam->viewProjectionMatrix());
        EXPECT_EQ(GatherMeshDraws(*world, &view).size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(GatherMeshDraws(*world).size(), 1u) << "without a view everything is gathered";
        Destroy(&r->gameObject());
        engine.Step(0.016f);
    }
}

}  // namespace
