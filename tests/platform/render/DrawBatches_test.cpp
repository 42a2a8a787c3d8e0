/*
 * Checks how mesh renderers are gathered from the render world, grouped into instanced batches by
 * mesh and material, sorted for drawing and culled against a camera's view. The fixture's soldiers
 * give a known set of parts, and Batches() gathers and groups afresh on each call, so a test sees
 * its latest changes without stepping the engine. A step does follow Destroy, before the world is
 * expected to be empty again. Sorting is a separate call that reorders the batches in place.
 */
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
        // The children keep the order of these calls, and tests rely on it: GetChild(0) is the
        // capsule body in the team material and GetChild(1) the skin sphere.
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
            // A soldier puts three instances into the batch of gear cubes and one into each of the
            // other four, so each count is a multiple of the crowd.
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
    // Column 3 of the model matrix holds the translation. The capsule sits 0.75 above its soldier
    // at (5, 0, 7), which gives (5, 0.75, 7).
    Vec3 pos(body->instances[0].model[3]);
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
    // Three soldiers have 21 parts; the inactive one takes away 7, and the disabled renderer and
    // the missing mesh one each, which leaves 12.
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
    // material() gives this body its own copy. The second soldier's body still uses the team
    // material, so the capsules now need two batches instead of one, and 5 becomes 6.
    a->GetChild(0)->GetComponent<MeshRenderer>()->material().color = Colors::Red;
    auto batches = Batches();
    EXPECT_EQ(batches.size(), 6u);
}

TEST_F(DrawBatchesTest, BlendedBatchesComeLastFarthestFirst) {
    auto glass = Material::Create("Glass");
    glass->transparent = true;
    auto glow = Material::Create("Glow");
    glow->additive = true;
    // The glass cubes go in at depths 5, 30 and 15, so neither the order of adding nor its reverse
    // passes the check for 30, 15, 5.
    AddPart(nullptr, PrimitiveType::Cube, glass, {0, 0, 5});
    AddPart(nullptr, PrimitiveType::Cube, glass, {0, 0, 30})->SetInstanceColor(Colors::Red);
    AddPart(nullptr, PrimitiveType::Cube, glass, {0, 0, 15});
    AddPart(nullptr, PrimitiveType::Sphere, glow, {0, 0, 50});
    AddPart(nullptr, PrimitiveType::Cube, team, {0, 0, 1});
    AddPart(nullptr, PrimitiveType::Cube, nullptr, {0, 0, 2});  // default material
    auto batches = Batches();
    SortForDrawing(batches, Vec3(0.0f));
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_FALSE(batches[0].blended());
    EXPECT_FALSE(batches[1].blended());
    // The glow sphere at 50 lies beyond the farthest glass cube at 30, so its batch is drawn
    // before the glass.
    EXPECT_EQ(batches[2].material, glow.get());
    EXPECT_EQ(batches[3].material, glass.get());
    std::vector<float> zs;
    for (const DrawInstance& instance : batches[3].instances) {
        zs.push_back(instance.model[3].z);
    }
    EXPECT_EQ(zs, (std::vector<float>{30, 15, 5}));
    EXPECT_EQ(batches[3].instances[0].color, Colors::Red) << "a colour moves with its instance";
    EXPECT_EQ(batches[3].instances[1].color, glass->color);
}

// A hit flash or a palette change on single soldiers keeps the crowd in its
// batches; each instance carries its own colour, the others the material's.
TEST_F(DrawBatchesTest, InstanceColoursKeepTheBatchesAndReachOnlyTheirInstance) {
    std::vector<MeshRenderer*> bodies;
    for (int i = 0; i < 300; ++i) {
        Transform* s = AddSoldier({static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
        bodies.push_back(s->GetChild(0)->GetComponent<MeshRenderer>());
    }
    const Color flash = Colors::White;
    const Color palette(0.9f, 0.5f, 0.1f, 1.0f);
    for (size_t i = 0; i < bodies.size(); i += 3) {
        // As i goes up in threes, bodies[0] gets the palette colour and bodies[3] the flash, while
        // bodies[1] keeps the material's.
        bodies[i]->SetInstanceColor(i % 2 ? flash : palette);
    }
    // Finds the instance by its position, which works because the bodies stand at least one unit
    // apart and a soldier's other team parts sit at other heights. If nothing matches it returns
    // Clear, which is none of the expected colours.
    auto colourOf = [&](const MeshRenderer* r) {
        Vec3 at = r->transform().position();
        for (const DrawBatch& b : Batches()) {
            for (const DrawInstance& instance : b.instances) {
                if (b.material == team.get() && Distance(Vec3(instance.model[3]), at) < 1e-4f) {
                    return instance.color;
                }
            }
        }
        return Colors::Clear;
    };
    EXPECT_EQ(Batches().size(), 5u) << "instance colours cost no batch";
    EXPECT_EQ(colourOf(bodies[0]), palette);
    EXPECT_EQ(colourOf(bodies[3]), flash);
    EXPECT_EQ(colourOf(bodies[1]), Colors::Blue) << "the material's colour";

    team->color = Colors::Green;  // a theme change
    EXPECT_EQ(colourOf(bodies[1]), Colors::Green);
    EXPECT_EQ(colourOf(bodies[0]), palette) << "the instance colour stays over the theme";

    GameObject* copy = Instantiate(bodies[3]->gameObject());
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->drawColor(), flash) << "copies keep it";

    bodies[3]->ClearInstanceColor();
    EXPECT_EQ(colourOf(bodies[3]), Colors::Green) << "cleared, the theme shows again";
    // The copy made above shares its mesh and material with the bodies, so it adds an instance but
    // no batch.
    EXPECT_EQ(Batches().size(), 5u);
}

}  // namespace

namespace {

class FrustumCullTest : public DrawBatchesTest {};

TEST_F(FrustumCullTest, OnlyWhatTheCameraCanSeeIsGathered) {
    GameObject* camObject = GameObject::Create("Cam");
    auto* cam = camObject->AddComponent<Camera>();
    // Brings the far plane to 100 so that the cube at 150 lies behind it.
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
        // Culling has to take the scale into account: the cube scaled by 50 has its centre off
        // screen at x 30 but still reaches into view.
        r->transform().SetLocalScale(Vec3(c.scale));
        Frustum view = Frustum::FromMatrix(cam->viewProjectionMatrix());
        EXPECT_EQ(GatherMeshDraws(*world, &view).size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(GatherMeshDraws(*world).size(), 1u) << "without a view everything is gathered";
        Destroy(&r->gameObject());
        engine.Step(0.016f);
    }
}

}  // namespace
