/*
 * Generates the eight built-in shapes and box composites as indexed triangles, and keeps shared
 * meshes in one mutex-guarded Registry. Primitive runs the matching Make function on the first
 * request for a type and returns the stored pointer from then on; Find tries the primitive names
 * before the registered ones. The builders wind triangles so that cross(b - a, c - a) points
 * outward, and RecalculateNormals relies on that order when it rebuilds normals from the indices.
 */
#include "platform/render/Mesh.h"

#include <array>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "platform/core/Log.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;

// c is the centre of the face and u and v are half edges, so the corners lie at c plus or minus
// each. The +v edge gets texture v = 0 and the -v edge 1. Each call adds four new vertices, so
// faces that meet at an edge keep their own normals.
void AddQuadFace(Mesh& m, Vec3 c, Vec3 u, Vec3 v, Vec3 n) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({c - u - v, n, {0, 1}});
    m.vertices.push_back({c + u - v, n, {1, 1}});
    m.vertices.push_back({c + u + v, n, {1, 0}});
    m.vertices.push_back({c - u + v, n, {0, 0}});
    // Counter-clockwise seen from the side the normal points to.
    if (glm::dot(glm::cross(u, v), n) > 0.0f) {
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        // The cube's +z face comes here: u = (-0.5, 0, 0) and v = (0, 0.5, 0) give a cross product
        // with z = -0.25 against a normal of +1, so the last two corners of each triangle swap.
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

std::shared_ptr<Mesh> MakeCube() {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    const float h = 0.5f;
    AddQuadFace(*m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
    AddQuadFace(*m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
    AddQuadFace(*m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
    AddQuadFace(*m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
    AddQuadFace(*m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
    AddQuadFace(*m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
    return m;
}

// A sphere of `radius` split at the equator and pulled apart by `stretch`
// (stretch 0 gives a sphere, > 0 a capsule).
std::shared_ptr<Mesh> MakeRoundBody(const char* name, float radius, float stretch) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    const int rings = 16;
    const int segments = 24;
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * static_cast<float>(r) / rings;  // 0 at the top
        float y = std::cos(phi) * radius;
        float ringR = std::sin(phi) * radius;
        float offset = (r <= rings / 2) ? stretch : -stretch;
        // Both loops include their end value, giving 17 rows of 25 vertices. Column 24 lies where
        // column 0 does but has u = 1 instead of 0; with one shared vertex the last segment would
        // run the texture backwards.
        for (int s = 0; s <= segments; ++s) {
            float theta = 2.0f * kPi * static_cast<float>(s) / segments;
            Vec3 n(std::sin(theta) * std::sin(phi), std::cos(phi), std::cos(theta) * std::sin(phi));
            Vec3 p(std::sin(theta) * ringR, y + offset, std::cos(theta) * ringR);
            m->vertices.push_back(
                {p,
                 glm::normalize(n),
                 {static_cast<float>(s) / segments, static_cast<float>(r) / rings}});
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // b lies below a on the next row, 25 vertices further: r = 1, s = 2 gives a = 27 and b
            // = 52. In the first band a and a + 1 are both at the pole, so the first triangle of
            // each pair has no area there.
            uint32_t a = static_cast<uint32_t>(r * (segments + 1) + s);
            uint32_t b = a + static_cast<uint32_t>(segments + 1);
            m->indices.insert(m->indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    if (stretch > 0.0f) {
        // The straight middle band between the two equator rings.
        uint32_t top = static_cast<uint32_t>((rings / 2) * (segments + 1));
        auto base = static_cast<uint32_t>(m->vertices.size());
        for (int s = 0; s <= segments; ++s) {
            Vertex up = m->vertices[top + static_cast<uint32_t>(s)];
            Vertex down = up;
            down.position.y = -stretch;
            m->vertices.push_back(up);
            m->vertices.push_back(down);
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t a = base + static_cast<uint32_t>(s * 2);
            m->indices.insert(m->indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
        }
    }
    return m;
}

std::shared_ptr<Mesh> MakeCylinder() {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    const int segments = 24;
    const float r = 0.5f;
    const float h = 1.0f;
    for (int s = 0; s <= segments; ++s) {
        float t = 2.0f * kPi * static_cast<float>(s) / segments;
        Vec3 n(std::sin(t), 0, std::cos(t));
        float u = static_cast<float>(s) / segments;
        m->vertices.push_back({n * r + Vec3(0, h, 0), n, {u, 0}});
        m->vertices.push_back({n * r - Vec3(0, h, 0), n, {u, 1}});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = static_cast<uint32_t>(s * 2);
        m->indices.insert(m->indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
    // The caps need their own rim vertices because those of the side carry sideways normals. The
    // side has 50 vertices, so the top centre is index 50 and, after 25 rim vertices, the bottom
    // centre is 76.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? h : -h;
        Vec3 n(0, cap == 0 ? 1.0f : -1.0f, 0);
        auto centre = static_cast<uint32_t>(m->vertices.size());
        m->vertices.push_back({Vec3(0, y, 0), n, {0.5f, 0.5f}});
        for (int s = 0; s <= segments; ++s) {
            float t = 2.0f * kPi * static_cast<float>(s) / segments;
            m->vertices.push_back({Vec3(std::sin(t) * r, y, std::cos(t) * r),
                                   n,
                                   {0.5f + std::sin(t) * 0.5f, 0.5f + std::cos(t) * 0.5f}});
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t a = centre + 1 + static_cast<uint32_t>(s);
            if (cap == 0) {
                m->indices.insert(m->indices.end(), {centre, a, a + 1});
            } else {
                m->indices.insert(m->indices.end(), {centre, a + 1, a});
            }
        }
    }
    return m;
}

// A faceted cone (flat-shaded sides, the low-poly look) with its base at
// y = -0.5 and its apex at y = +0.5; `phase` turns the first corner, so a
// 4-sided cone with phase pi/4 is a pyramid on a unit square.
std::shared_ptr<Mesh> MakeCone(const char* name, int segments, float radius, float phase) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    const Vec3 apex(0, 0.5f, 0);
    auto corner = [&](int s) {
        float t = phase + 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        return Vec3(std::sin(t) * radius, -0.5f, std::cos(t) * radius);
    };
    for (int s = 0; s < segments; ++s) {
        Vec3 a = corner(s);
        Vec3 b = corner(s + 1);
        // The corner order matches the indices below, so normal and winding agree. Each side has
        // three vertices of its own, apex included; a shared apex could hold only one normal and
        // the sides would no longer look flat.
        Vec3 n = SafeNormalize(glm::cross(b - a, apex - a));
        auto base = static_cast<uint32_t>(m->vertices.size());
        m->vertices.push_back({a, n, {0, 1}});
        m->vertices.push_back({b, n, {1, 1}});
        m->vertices.push_back({apex, n, {0.5f, 0}});
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2});
    }
    auto centre = static_cast<uint32_t>(m->vertices.size());
    const Vec3 down(0, -1, 0);
    m->vertices.push_back({Vec3(0, -0.5f, 0), down, {0.5f, 0.5f}});
    for (int s = 0; s < segments; ++s) {
        Vec3 p = corner(s);
        m->vertices.push_back({p, down, {0.5f + p.x, 0.5f + p.z}});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = centre + 1 + static_cast<uint32_t>(s);
        // The base has one vertex per corner and no repeated last one, so the final triangle
        // wraps: with 12 segments, s = 11 joins rim vertices 11 and 0.
        uint32_t b = centre + 1 + static_cast<uint32_t>((s + 1) % segments);
        m->indices.insert(m->indices.end(), {centre, b, a});
    }
    return m;
}

std::shared_ptr<Mesh> MakePlane(const char* name, float size, bool facesBack) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    float h = size / 2.0f;
    if (facesBack) {
        AddQuadFace(*m, {0, 0, 0}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
    } else {
        AddQuadFace(*m, {0, 0, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
    }
    return m;
}

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<Mesh>> named;
    // Indexed by PrimitiveType, so a ninth shape needs a longer array as well as a case in
    // Primitive.
    std::array<std::shared_ptr<Mesh>, 8> primitives;
};

Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

void Mesh::RecalculateNormals() {
    for (auto& v : vertices) {
        v.normal = Vec3(0.0f);
    }
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vertex& a = vertices[indices[i]];
        Vertex& b = vertices[indices[i + 1]];
        Vertex& c = vertices[indices[i + 2]];
        // Left unnormalised on purpose: the length is twice the triangle's area, so large
        // triangles weigh more in the sum. Vertices that share a position but not an index are not
        // merged, which keeps hard edges hard.
        Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (auto& v : vertices) {
        v.normal = SafeNormalize(v.normal);
    }
    MarkChanged();
}

Bounds Mesh::bounds() const {
    // An empty mesh gives a zero-sized box at the origin. Otherwise each call walks the vertices
    // again: extremes of (-1, 0, 0) and (3, 2, 0) give centre (1, 1, 0) and extents (2, 1, 0).
    if (vertices.empty()) {
        return {};
    }
    Vec3 lo = vertices[0].position;
    Vec3 hi = lo;
    for (const auto& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    Registry& r = Reg();
    // The lock is held while the mesh is generated, so two threads asking for the same type can't
    // both build it. The result is shared, and an edit to it reaches everyone who holds it.
    std::lock_guard lock(r.mutex);
    auto& slot = r.primitives[static_cast<size_t>(type)];
    if (!slot) {
        switch (type) {
            case PrimitiveType::Cube:
                slot = MakeCube();
                break;
            case PrimitiveType::Sphere:
                slot = MakeRoundBody("Sphere", 0.5f, 0.0f);
                break;
            case PrimitiveType::Capsule:
                slot = MakeRoundBody("Capsule", 0.5f, 0.5f);
                break;
            case PrimitiveType::Cylinder:
                slot = MakeCylinder();
                break;
            case PrimitiveType::Plane:
                slot = MakePlane("Plane", 10.0f, false);
                break;
            case PrimitiveType::Quad:
                slot = MakePlane("Quad", 1.0f, true);
                break;
            case PrimitiveType::Cone:
                slot = MakeCone("Cone", 12, 0.5f, 0.0f);
                break;
            case PrimitiveType::Pyramid:
                // The radius is half the diagonal of a unit square: at pi/4 the first corner lies
                // 0.7071 * 0.7071 = 0.5 along both x and z.
                slot = MakeCone("Pyramid", 4, 0.5f * std::sqrt(2.0f), kPi / 4.0f);
                break;
        }
    }
    return slot;
}

std::shared_ptr<Mesh> Mesh::Find(const std::string& name) {
    static const std::pair<const char*, PrimitiveType> prims[] = {
        {"Cube", PrimitiveType::Cube},       {"Sphere", PrimitiveType::Sphere},
        {"Capsule", PrimitiveType::Capsule}, {"Cylinder", PrimitiveType::Cylinder},
        {"Plane", PrimitiveType::Plane},     {"Quad", PrimitiveType::Quad},
        {"Cone", PrimitiveType::Cone},       {"Pyramid", PrimitiveType::Pyramid}};
    // Primitive names win, so a mesh registered as "Cube" is not returned here. The loop must run
    // before the lock below, because Primitive takes the same non-recursive mutex.
    for (auto& [n, t] : prims) {
        if (name == n) {
            return Primitive(t);
        }
    }
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.named.find(name);
    return it == r.named.end() ? nullptr : it->second;
}

std::shared_ptr<Mesh> Mesh::Boxes(std::string name, const std::vector<MeshBox>& boxes) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    for (const MeshBox& b : boxes) {
        // Half size per axis: a size of (2, 1, 4) gives h = (1, 0.5, 2), so the +x face lies 1
        // from the centre. Faces where boxes touch are kept.
        const Vec3 h = b.size * 0.5f;
        AddQuadFace(*m, b.center + Vec3(0, 0, h.z), {-h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});
        AddQuadFace(*m, b.center - Vec3(0, 0, h.z), {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});
        AddQuadFace(*m, b.center + Vec3(h.x, 0, 0), {0, 0, h.z}, {0, h.y, 0}, {1, 0, 0});
        AddQuadFace(*m, b.center - Vec3(h.x, 0, 0), {0, 0, -h.z}, {0, h.y, 0}, {-1, 0, 0});
        AddQuadFace(*m, b.center + Vec3(0, h.y, 0), {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0});
        AddQuadFace(*m, b.center - Vec3(0, h.y, 0), {h.x, 0, 0}, {0, 0, -h.z}, {0, -1, 0});
    }
    return m;
}

void Mesh::Register(const std::string& name, std::shared_ptr<Mesh> mesh) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // Replaces an earlier mesh of that name; whoever holds the old one keeps it.
    r.named[name] = std::move(mesh);
}

}  // namespace eng
