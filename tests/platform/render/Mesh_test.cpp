#include <gtest/gtest.h>

#include "platform/render/Mesh.h"

using namespace eng;

namespace {

struct Shape {
    const char* name;
    Vec3 extents;  // half size of the bounds
    bool closed;   // a convex solid: every face must point away from its centre
};

const Shape kShapes[] = {
    {"Cube", {0.5f, 0.5f, 0.5f}, true},    {"Sphere", {0.5f, 0.5f, 0.5f}, true},
    {"Capsule", {0.5f, 1.0f, 0.5f}, true}, {"Cylinder", {0.5f, 1.0f, 0.5f}, true},
    {"Cone", {0.5f, 0.5f, 0.5f}, true},    {"Pyramid", {0.5f, 0.5f, 0.5f}, true},
    {"Plane", {5.0f, 0.0f, 5.0f}, false},  {"Quad", {0.5f, 0.5f, 0.0f}, false},
};

// Faces must wind counter-clockwise seen from outside, or back-face culling
// hides them; flat-shaded facets must carry their face's normal.
TEST(MeshPrimitives, EveryNamedPrimitiveHasItsSizeAndOutwardFaces) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        std::shared_ptr<Mesh> mesh = Mesh::Find(shape.name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->name, shape.name);
        EXPECT_EQ(Mesh::Find(shape.name), mesh) << "primitives are shared";
        Bounds b = mesh->bounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(b.center[axis], 0.0f, 1e-4f) << "axis " << axis;
            // Round shapes with an even corner count reach their full width on x and z.
            EXPECT_NEAR(b.extents[axis], shape.extents[axis], 0.02f) << "axis " << axis;
        }
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        ASSERT_FALSE(mesh->indices.empty());
        for (size_t i = 0; i < mesh->indices.size(); i += 3) {
            const Vertex& v0 = mesh->vertices[mesh->indices[i]];
            const Vertex& v1 = mesh->vertices[mesh->indices[i + 1]];
            const Vertex& v2 = mesh->vertices[mesh->indices[i + 2]];
            Vec3 face = glm::cross(v1.position - v0.position, v2.position - v0.position);
            if (glm::length(face) < 1e-7f) {
                continue;  // the degenerate slivers at a sphere's poles
            }
            Vec3 normal = v0.normal + v1.normal + v2.normal;
            ASSERT_GT(glm::dot(face, normal), 0.0f) << "triangle " << i / 3;
            if (shape.closed) {
                Vec3 centroid = (v0.position + v1.position + v2.position) / 3.0f;
                ASSERT_GT(glm::dot(face, centroid - b.center), 0.0f) << "triangle " << i / 3;
            }
        }
    }
}

TEST(MeshPrimitives, ConeAndPyramidAreFlatShadedWithAPointedTop) {
    for (const char* name : {"Cone", "Pyramid"}) {
        SCOPED_TRACE(name);
        std::shared_ptr<Mesh> mesh = Mesh::Find(name);
        ASSERT_NE(mesh, nullptr);
        int apexes = 0;
        for (size_t i = 0; i < mesh->indices.size(); i += 3) {
            const Vertex& v0 = mesh->vertices[mesh->indices[i]];
            const Vertex& v1 = mesh->vertices[mesh->indices[i + 1]];
            const Vertex& v2 = mesh->vertices[mesh->indices[i + 2]];
            EXPECT_EQ(v0.normal, v1.normal);
            EXPECT_EQ(v0.normal, v2.normal);
            for (const Vertex* v : {&v0, &v1, &v2}) {
                apexes += v->position.y > 0.49f ? 1 : 0;
                if (v->position.y > 0.49f) {
                    EXPECT_NEAR(glm::length(Vec3(v->position.x, 0, v->position.z)), 0.0f, 1e-5f);
                }
            }
        }
        EXPECT_GE(apexes, 4);
    }
    // The pyramid stands on the unit square with its edges along x and z.
    Bounds b = Mesh::Find("Pyramid")->bounds();
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 0.5f, 1e-4f);
}

}  // namespace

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
