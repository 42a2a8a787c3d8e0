/*
 * Builds seven small meshes from formulas and registers them by name while the program's globals
 * are initialised. Five are flat-shaded: their makers feed triangles or extruded outlines to a
 * FlatBuilder, which gives each triangle its own vertices. The key ring and the spring are
 * smooth-shaded tubes that Tube sweeps along a centre line, sharing vertices between faces.
 */
#include "crowd/TrackMeshes.h"

#include <cmath>
#include <vector>

using eng::Mesh;
using eng::Vec2;
using eng::Vec3;
using eng::Vertex;

namespace {

constexpr float kTau = 2.0f * eng::Mathf::PI;

// Triangles with their own normals (flat shading). Each triangle is turned so
// that its normal points away from `inside`.
class FlatBuilder {
  public:
    explicit FlatBuilder(std::string name) : mesh_(std::make_shared<Mesh>()) {
        mesh_->name = std::move(name);
    }
    // The corners may come in either order, but `inside` must lie behind the face, or the triangle
    // ends up facing inward.
    void Triangle(Vec3 a, Vec3 b, Vec3 c, const Vec3& inside) {
        Vec3 n = glm::cross(b - a, c - a);
        // A triangle with almost no area has no usable normal, and normalizing it would divide by
        // about zero.
        if (glm::length(n) < 1e-9f) {
            return;
        }
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
            // Swapping two corners reverses the winding, so the normal is negated to match it.
            std::swap(b, c);
            n = -n;
        }
        n = glm::normalize(n);
        for (const Vec3& p : {a, b, c}) {
            Vertex v;
            v.position = p;
            v.normal = n;
            v.uv = Vec2(p.x + 0.5f, p.y + 0.5f);
            // Corners are not shared, so every three vertices in a row form one triangle;
            // PadChevron relies on this.
            mesh_->indices.push_back(static_cast<uint32_t>(mesh_->vertices.size()));
            mesh_->vertices.push_back(v);
        }
    }
    // A convex polygon (in the x-y plane) extruded along z by `depth`, centred on z = 0.
    void Prism(const std::vector<Vec2>& outline, float depth, const Vec3& offset = Vec3(0.0f)) {
        // The average of the corners lies within a convex outline, so it serves as the hub of both
        // caps and as the inner point. The outline must not be empty, since its size is the
        // divisor.
        Vec2 centre(0.0f);
        for (const Vec2& p : outline) {
            centre += p;
        }
        centre /= static_cast<float>(outline.size());
        const Vec3 inside = Vec3(centre, 0.0f) + offset;
        const float h = depth * 0.5f;
        for (size_t i = 0; i < outline.size(); ++i) {
            const Vec2 p = outline[i];
            const Vec2 q = outline[(i + 1) % outline.size()];
            const Vec3 pf = Vec3(p, h) + offset, qf = Vec3(q, h) + offset;
            const Vec3 pb = Vec3(p, -h) + offset, qb = Vec3(q, -h) + offset;
            // Each edge gives four triangles: one per cap and two for the side wall. A 16-point
            // outline makes 64 triangles.
            Triangle(Vec3(centre, h) + offset, pf, qf, inside);
            Triangle(Vec3(centre, -h) + offset, pb, qb, inside);
            Triangle(pf, pb, qb, inside);
            Triangle(pf, qb, qf, inside);
        }
    }
    // Hands out the builder's own mesh, not a copy, so triangles added later would still change
    // it.
    std::shared_ptr<Mesh> Done() { return mesh_; }

  private:
    std::shared_ptr<Mesh> mesh_;
};

std::shared_ptr<Mesh> SpikeCone() {
    FlatBuilder b(TrackMeshes::SPIKE_CONE);
    constexpr int kSides = 8;
    // The inner point sits above the base and under the slopes, so it turns both the right way.
    const Vec3 tip(0.0f, 1.0f, 0.0f), inside(0.0f, 0.3f, 0.0f);
    for (int i = 0; i < kSides; ++i) {
        const float a0 = kTau * static_cast<float>(i) / kSides;
        const float a1 = kTau * static_cast<float>(i + 1) / kSides;
        const Vec3 p(0.5f * std::cos(a0), 0.0f, 0.5f * std::sin(a0));
        const Vec3 q(0.5f * std::cos(a1), 0.0f, 0.5f * std::sin(a1));
        b.Triangle(p, q, tip, inside);
        b.Triangle(Vec3(0.0f), q, p, inside);
    }
    return b.Done();
}

std::shared_ptr<Mesh> SawBlade() {
    // Sixteen raked teeth around a disc; each tooth is its own convex wedge so
    // the blade's outline can be concave.
    FlatBuilder b(TrackMeshes::SAW_BLADE);
    constexpr int kTeeth = 16;
    constexpr float kInner = 0.4f, kTip = 0.5f, kDepth = 0.08f;
    std::vector<Vec2> disc;
    for (int i = 0; i < kTeeth; ++i) {
        const float a = kTau * static_cast<float>(i) / kTeeth;
        disc.emplace_back(kInner * std::cos(a), kInner * std::sin(a));
    }
    b.Prism(disc, kDepth);
    for (int i = 0; i < kTeeth; ++i) {
        const float a0 = kTau * static_cast<float>(i) / kTeeth;
        const float a1 = kTau * static_cast<float>(i + 1) / kTeeth;
        const Vec2 p(kInner * std::cos(a0), kInner * std::sin(a0));
        const Vec2 q(kInner * std::cos(a1), kInner * std::sin(a1));
        // A tooth spans about 0.393 radians and its tip stands 0.05 before the end, which gives
        // the rake.
        const Vec2 tip(kTip * std::cos(a1 - 0.05f), kTip * std::sin(a1 - 0.05f));
        // The 0.98 pulls the tooth's base slightly into the disc so no gap shows. The smaller
        // depth keeps the overlapping faces out of the same plane: they lie at 0.032 and 0.04.
        b.Prism({p * 0.98f, q * 0.98f, tip}, kDepth * 0.8f);
    }
    return b.Done();
}

std::shared_ptr<Mesh> AxeBlade() {
    FlatBuilder b(TrackMeshes::AXE_BLADE);
    std::vector<Vec2> lens;
    constexpr int kSteps = 8;
    // Upper and lower arcs meeting in sharp edges at x = +-0.5.
    for (int i = 0; i <= kSteps; ++i) {
        const float x = -0.5f + static_cast<float>(i) / kSteps;
        // Half an ellipse: y is 0 at both ends, about 0.26 at x = -0.25 and 0.3 in the middle. The
        // max keeps a rounding error from putting a negative number under the root.
        lens.emplace_back(x, 0.3f * std::sqrt(std::max(0.0f, 1.0f - 4.0f * x * x)));
    }
    // Runs back from right to left and skips both end points, which the upper arc already holds;
    // the outline has 9 + 7 = 16 points.
    for (int i = kSteps - 1; i > 0; --i) {
        const float x = -0.5f + static_cast<float>(i) / kSteps;
        lens.emplace_back(x, -0.3f * std::sqrt(std::max(0.0f, 1.0f - 4.0f * x * x)));
    }
    b.Prism(lens, 0.12f);
    return b.Done();
}

std::shared_ptr<Mesh> PadChevron() {
    // Two arms meeting at the front; each arm a convex quad, extruded along y.
    FlatBuilder b(TrackMeshes::PAD_CHEVRON);
    const float t = 0.22f;  // arm width along z
    auto arm = [&](float side) {
        std::vector<Vec2> quad = {
            {0.0f, 0.3f}, {side * 0.5f, -0.3f}, {side * 0.5f, -0.3f + t}, {0.0f, 0.3f + t}};
        // Build in x-z: prism along y by mapping (x, z) to the x-y plane, then rotate.
        FlatBuilder part("arm");
        part.Prism(quad, 0.04f);
        auto m = part.Done();
        for (size_t i = 0; i + 2 < m->vertices.size(); i += 3) {
            // Swapping y and z lays the arm flat, and -0.11 centres it: z 0.52 becomes 0.41 and
            // -0.3 becomes -0.41. The swap also mirrors the triangles, so they go through Triangle
            // again to be turned outward. At x = 0.2 the arm covers z from -0.05 to 0.17, so the
            // inner point lies within it.
            auto tr = [](const Vec3& v) { return Vec3(v.x, v.z, v.y - 0.11f); };
            b.Triangle(tr(m->vertices[i].position), tr(m->vertices[i + 1].position),
                       tr(m->vertices[i + 2].position), Vec3(side * 0.2f, 0.0f, 0.0f));
        }
    };
    arm(1.0f);
    arm(-1.0f);
    return b.Done();
}

std::shared_ptr<Mesh> ButtonDome() {
    FlatBuilder b(TrackMeshes::BUTTON_DOME);
    constexpr int kAround = 12, kUp = 4;
    const Vec3 inside(0.0f, 0.1f, 0.0f);
    // Column i goes round the y axis and row j climbs from the rim (j = 0) to the top (j = 4), on
    // a half sphere of radius 0.5.
    auto at = [](int i, int j) {
        const float a = kTau * static_cast<float>(i) / kAround;
        const float e = 0.5f * eng::Mathf::PI * static_cast<float>(j) / kUp;
        return Vec3(0.5f * std::cos(e) * std::cos(a), 0.5f * std::sin(e),
                    0.5f * std::cos(e) * std::sin(a));
    };
    for (int i = 0; i < kAround; ++i) {
        for (int j = 0; j < kUp; ++j) {
            b.Triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1), inside);
            // In the last row both upper corners meet at the top, so this second triangle has
            // practically no area.
            b.Triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1), inside);
        }
        // Closes the flat underside with a fan around the origin.
        b.Triangle(Vec3(0.0f), at(i, 0), at(i + 1, 0), inside);
    }
    return b.Done();
}

// A tube of radius `r` along a closed or open centre line, smooth-shaded.
std::shared_ptr<Mesh> Tube(const std::string& name, const std::vector<Vec3>& line, float r,
                           bool closed) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    constexpr int kRound = 6;
    const size_t n = line.size();
    for (size_t i = 0; i < n; ++i) {
        // The direction comes from both neighbours. At the end of an open line the point stands in
        // for its missing neighbour, so the direction follows the single segment there.
        const Vec3 prev = line[i == 0 ? (closed ? n - 1 : 0) : i - 1];
        const Vec3 next = line[i + 1 == n ? (closed ? 0 : n - 1) : i + 1];
        const Vec3 along = eng::SafeNormalize(next - prev);
        Vec3 side = eng::SafeNormalize(glm::cross(along, Vec3(0.0f, 1.0f, 0.0f)));
        // A line running straight along y has no cross product with the y axis, so x is used as
        // the side instead.
        if (glm::length(side) < 0.5f) {
            side = Vec3(1.0f, 0.0f, 0.0f);
        }
        const Vec3 up = glm::cross(side, along);
        for (int k = 0; k < kRound; ++k) {
            const float a = kTau * static_cast<float>(k) / kRound;
            const Vec3 n3 = side * std::cos(a) + up * std::sin(a);
            Vertex v;
            v.position = line[i] + n3 * r;
            v.normal = n3;
            v.uv = Vec2(static_cast<float>(k) / kRound, static_cast<float>(i) / n);
            mesh->vertices.push_back(v);
        }
    }
    // A closed line also joins its last ring to the first: 16 points give 16 bands, while 57 open
    // points give 56.
    const size_t rings = closed ? n : n - 1;
    for (size_t i = 0; i < rings; ++i) {
        const auto i0 = static_cast<uint32_t>(i * kRound);
        const auto i1 = static_cast<uint32_t>(((i + 1) % n) * kRound);
        for (uint32_t k = 0; k < kRound; ++k) {
            const uint32_t k1 = (k + 1) % kRound;
            // Two triangles per quad reuse the ring vertices, whose normals point out from the
            // centre line; this sharing is what makes the shading smooth.
            for (uint32_t idx : {i0 + k, i1 + k, i1 + k1, i0 + k, i1 + k1, i0 + k1}) {
                mesh->indices.push_back(idx);
            }
        }
    }
    // Turn every triangle outward (its normal along the vertex normals).
    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const Vertex& a = mesh->vertices[mesh->indices[t]];
        const Vertex& b = mesh->vertices[mesh->indices[t + 1]];
        const Vertex& c = mesh->vertices[mesh->indices[t + 2]];
        if (glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal) < 0) {
            std::swap(mesh->indices[t + 1], mesh->indices[t + 2]);
        }
    }
    return mesh;
}

std::shared_ptr<Mesh> KeyRing() {
    std::vector<Vec3> line;
    // The first point is not repeated at the end, because the closed tube adds that joint itself.
    // The ring reaches from radius 0.23 to 0.45.
    for (int i = 0; i < 16; ++i) {
        const float a = kTau * static_cast<float>(i) / 16;
        line.emplace_back(0.34f * std::cos(a), 0.34f * std::sin(a), 0.0f);
    }
    return Tube(TrackMeshes::KEY_RING, line, 0.11f, true);
}

std::shared_ptr<Mesh> SpringCoil() {
    std::vector<Vec3> line;
    constexpr int kTurns = 4, kPerTurn = 14;
    for (int i = 0; i <= kTurns * kPerTurn; ++i) {
        const float f = static_cast<float>(i) / (kTurns * kPerTurn);
        const float a = kTau * kTurns * f;
        // The centre line climbs from y 0.06 to 0.94, leaving room for the 0.06 tube radius, so
        // the coil stays within 0 to 1.
        line.emplace_back(0.4f * std::cos(a), 0.06f + 0.88f * f, 0.4f * std::sin(a));
    }
    return Tube(TrackMeshes::SPRING_COIL, line, 0.06f, false);
}

}  // namespace

void TrackMeshes::Register() {
    Mesh::Register(SPIKE_CONE, SpikeCone());
    Mesh::Register(SAW_BLADE, SawBlade());
    Mesh::Register(AXE_BLADE, AxeBlade());
    Mesh::Register(PAD_CHEVRON, PadChevron());
    Mesh::Register(BUTTON_DOME, ButtonDome());
    Mesh::Register(KEY_RING, KeyRing());
    Mesh::Register(SPRING_COIL, SpringCoil());
}

namespace {
// The comma expression runs Register for its effect and then yields true; the constant exists only
// to trigger that call.
[[maybe_unused]] const bool kTrackMeshesRegistered = (TrackMeshes::Register(), true);
}
