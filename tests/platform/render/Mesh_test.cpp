#include <gtest/gtest.h>

#include "platform/render/Mesh.h"

using namespace eng;

// A box mesh is drawn with back-face culling, so every triangle must face away
// from the box it belongs to, and the boxes must sit where they were asked.
TEST(MeshBoxes, EveryFaceLooksOutOfItsBoxAndTheBoundsCoverAllBoxes) {
    const std::vector<MeshBox> boxes = {{{0, 0, 0.1f}, {0.1f, 0.2f, 0.4f}},
                                        {{0.3f, -0.1f, 0.6f}, {0.05f, 0.05f, 0.3f}}};
    auto mesh = Mesh::Boxes("TwoBoxes", boxes);
    ASSERT_EQ(mesh->vertices.size(), 48u);
    ASSERT_EQ(mesh->indices.size(), 72u);
    EXPECT_EQ(mesh->name, "TwoBoxes");
    EXPECT_EQ(Mesh::Find("TwoBoxes"), nullptr) << "building a mesh does not register it";

    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
        const MeshBox& box = boxes[i / 36];
        const Vec3 a = mesh->vertices[mesh->indices[i]].position;
        const Vec3 b = mesh->vertices[mesh->indices[i + 1]].position;
        const Vec3 c = mesh->vertices[mesh->indices[i + 2]].position;
        const Vec3 outward = (a + b + c) / 3.0f - box.center;
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), outward), 0.0f) << "triangle " << i / 3;
        EXPECT_GT(glm::dot(mesh->vertices[mesh->indices[i]].normal, outward), 0.0f);
    }

    const Bounds bounds = mesh->bounds();
    EXPECT_NEAR(bounds.min().x, -0.05f, 1e-6f);
    EXPECT_NEAR(bounds.max().x, 0.325f, 1e-6f);
    EXPECT_NEAR(bounds.min().y, -0.125f, 1e-6f);
    EXPECT_NEAR(bounds.max().z, 0.75f, 1e-6f);
    EXPECT_NEAR(bounds.min().z, -0.1f, 1e-6f);
}
