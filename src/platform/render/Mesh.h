#pragma once
// Mesh: triangles in CPU memory. The renderer uploads a mesh when it first
// draws it and again whenever `version` moves (call MarkChanged after edits).
// Primitive meshes are generated once and shared; named meshes live in a
// registry so prefabs can name them ("Cube", "Sphere", "Capsule", "Cylinder",
// "Plane", "Quad", "Cone", "Pyramid", or any name registered by code).
//
// Geometry follows the world convention: +y up, +z forward, unit size
// (Cube 1x1x1, Sphere diameter 1, Capsule 1 wide and 2 tall, Cylinder 1 wide
// and 2 tall, Plane 10x10 facing +y, Quad 1x1 facing -z, Cone 1 wide and 1 tall
// with 12 flat-shaded sides, Pyramid on a 1x1 square base and 1 tall), centred
// on the origin.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace eng {

struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
};

struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};  // half size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
};

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Cone, Pyramid };

// One axis-aligned box of a composite mesh (Mesh::Boxes).
struct MeshBox {
    Vec3 center{0.0f};
    Vec3 size{1.0f};
};

class Mesh : public Object {
  public:
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles; cross(b - a, c - a) points outward
    uint64_t version = 1;

    // Renderer-side buffers; the renderer owns what it puts here.
    mutable std::shared_ptr<void> gpu;
    mutable uint64_t gpuVersion = 0;

    void MarkChanged() { ++version; }
    void RecalculateNormals();
    Bounds bounds() const;

    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    // A registered or primitive mesh by name; nullptr when unknown.
    static std::shared_ptr<Mesh> Find(const std::string& name);
    static void Register(const std::string& name, std::shared_ptr<Mesh> mesh);
    // A flat-shaded mesh of axis-aligned boxes (guns, small props), not registered.
    static std::shared_ptr<Mesh> Boxes(std::string name, const std::vector<MeshBox>& boxes);
};

}  // namespace eng
