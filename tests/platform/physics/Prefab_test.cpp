/*
 * Prefab JSON is loaded into templates, and the tests check that physics components get their
 * fields from it but join the world only through Instantiate. A misspelled field must fail the
 * load instead of being skipped.
 */
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "platform/physics/Physics.h"
#include "platform/prefab/PrefabLoader.h"

using namespace eng;

namespace {

class PhysicsPrefabs : public test::PhysicsTest, public ::testing::Test {};

// A body with a solid box and a trigger child, as a crate prefab would have.
TEST_F(PhysicsPrefabs, CollidersAndBodiesLoadFromJsonAndWakeOnlyWhenInstantiated) {
    const char* text = R"({
      "name": "Crate", "layer": "Water",
      "components": [
        {"type": "Rigidbody", "mass": 3, "useGravity": false, "constraints": 126},
        {"type": "BoxCollider", "size": [2, 1, 1], "center": [0, 0.5, 0]}
      ],
      "children": [
        {"name": "Sensor", "components": [
          {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.4, "height": 1.8,
           "direction": 2}]}
      ]})";
    PrefabResult r = PrefabLoader::LoadText(text, "Crate.json", engine.templates());
    ASSERT_TRUE(r) << r.error;
    // Loading has already built both colliders in the template, yet the world must not count them.
    EXPECT_EQ(world->colliderCount(), 0u);

    GameObject* crate = Instantiate(*r.root, Vec3(0, 2, 0), kIdentity);
    ASSERT_EQ(world->colliderCount(), 2u);
    auto* rb = crate->GetComponent<Rigidbody>();
    // The JSON gives the constraints as a plain number: 126 is 2 + 4 + 8 + 16 + 32 + 64, and those
    // six bits together must equal FreezeAll.
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_FLOAT_EQ(rb->mass, 3.0f);
    auto* box = crate->GetComponent<BoxCollider>();
    EXPECT_EQ(box->size, Vec3(2, 1, 1));
    EXPECT_EQ(box->attachedRigidbody(), rb);
    auto* capsule = crate->transform().GetChild(0)->GetComponent<CapsuleCollider>();
    EXPECT_TRUE(capsule->isTrigger);
    EXPECT_EQ(capsule->direction, 2);
    EXPECT_EQ(capsule->attachedRigidbody(), rb) << "a trigger rides along with its body";

    // The crate stands at y = 2 and its box is centred 0.5 higher, so the query point lies at the
    // middle of the box. Triggers are reported along with solids, and the comparison also fixes
    // their order.
    const std::vector<Collider*> hits = Physics::OverlapSphere(Vec3(0, 2.5f, 0), 0.1f);
    EXPECT_EQ(hits, (std::vector<Collider*>{box, capsule}));
}

TEST_F(PhysicsPrefabs, UnknownFieldFailsTheLoadWithItsPath) {
    PrefabResult r = PrefabLoader::LoadText(
        R"({"name": "Bad", "components": [{"type": "SphereCollider", "radious": 1}]})", "Bad.json",
        engine.templates());
    // The error must name both the source and the offending key, so that a typo can be found in
    // the data.
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("Bad.json"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("radious"), std::string::npos) << r.error;
}

}  // namespace
