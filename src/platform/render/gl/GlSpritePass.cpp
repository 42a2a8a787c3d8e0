/*
 * Builds world-space quads on the CPU and draws them through a quad buffer shared by both methods.
 * Each call clears the buffer, adds a quad for each item, uploads once, sets the frame state and
 * then draws index ranges, changing texture between them. The order matters: the ranges count six
 * indices for each quad and are valid only for the contents uploaded in the same call.
 */
#include "platform/render/gl/GlSpritePass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/gl/GlQuadBuffer.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/render/gl/GlTextureCache.h"

namespace eng {

GlSpritePass::GlSpritePass(const QuadProgram& program, GlQuadBuffer& quads,
                           GlTextureCache& textures)
    : program_(program), quads_(quads), textures_(textures) {}

void GlSpritePass::DrawSprites(const RenderWorld& world, const Mat4& viewProj, const Vec3& eye,
                               const Vec3& forward, RenderStats& stats) {
    struct Item {
        const SpriteRenderer* renderer;
        float depth;
    };
    std::vector<Item> items;
    for (const SpriteRenderer* s : world.spriteRenderers()) {
        // Sprites without an image are dropped here, so the code below can follow sprite and image
        // unchecked.
        if (s->sprite && s->sprite->image) {
            items.push_back({s, glm::dot(s->transform().position() - eye, forward)});
        }
    }
    if (items.empty()) {
        return;
    }
    // Lower sorting orders come first, then larger depths, so that near sprites blend over far
    // ones. The sort is stable, so full ties keep the world's order and do not flicker between
    // frames.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.renderer->sortingOrder != b.renderer->sortingOrder) {
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        }
        return a.depth > b.depth;
    });
    quads_.Clear();
    for (const Item& it : items) {
        const SpriteRenderer& s = *it.renderer;
        Vec3 local[4];
        s.LocalCorners(local);
        const Mat4& m = s.transform().localToWorldMatrix();
        Vec3 corners[4];
        for (int i = 0; i < 4; ++i) {
            corners[i] = Vec3(m * Vec4(local[i], 1.0f));
        }
        Vec4 uv = s.sprite->uv();
        // Flipping swaps the texture edges and leaves the corners where they are.
        if (s.flipX) {
            std::swap(uv.x, uv.z);
        }
        if (s.flipY) {
            std::swap(uv.y, uv.w);
        }
        quads_.AddQuad(corners, uv, s.color);
    }
    quads_.Upload();
    program_.SetFrame(viewProj, eye, world.fog, false);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    size_t start = 0;
    // Runs one past the end so that the last run is drawn too; the size test must come first,
    // before items[i] is read. With images A, A, B, i = 2 draws indices 0 to 11 and i = 3 draws 12
    // to 17.
    for (size_t i = 1; i <= items.size(); ++i) {
        const Image* img = items[start].renderer->sprite->image.get();
        if (i == items.size() || items[i].renderer->sprite->image.get() != img) {
            textures_.Bind(img, false);
            quads_.Draw(start * 6, (i - start) * 6, stats);
            start = i;
        }
    }
    GlQuadBuffer::Unbind();
    stats.sprites = static_cast<int>(items.size());
}

void GlSpritePass::DrawBillboards(const RenderQueue& queue, const RenderWorld& world,
                                  const Mat4& viewProj, const Vec3& eye, const Quat& camRotation,
                                  RenderStats& stats) {
    quads_.Clear();
    Vec3 right = camRotation * Vectors::Right;
    Vec3 up = camRotation * Vectors::Up;
    std::vector<size_t> ends;
    for (const BillboardBatch& b : queue.billboards) {
        for (const Billboard& q : b.quads) {
            // The rotation, in degrees, turns the camera's right and up axes within the screen
            // plane. At 90 degrees rx points along up and ry along minus right.
            float r = q.rotation * Mathf::Deg2Rad;
            Vec3 rx = (right * std::cos(r) + up * std::sin(r)) * (q.size.x * 0.5f);
            Vec3 ry = (up * std::cos(r) - right * std::sin(r)) * (q.size.y * 0.5f);
            Vec3 corners[4] = {q.position - rx - ry, q.position + rx - ry, q.position + rx + ry,
                               q.position - rx + ry};
            quads_.AddQuad(corners, q.uv, q.color);
        }
        // Records where this batch's indices stop. Batches of 2 and 3 quads give 12 and 30, so the
        // second draws 18 indices from 12.
        ends.push_back(quads_.indices.size());
    }
    if (quads_.indices.empty()) {
        return;
    }
    quads_.Upload();
    program_.SetFrame(viewProj, eye, world.fog, true);
    size_t first = 0;
    for (size_t i = 0; i < queue.billboards.size(); ++i) {
        const BillboardBatch& b = queue.billboards[i];
        glBlendFunc(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        textures_.Bind(b.texture ? b.texture.get() : &textures_.dot(), false);
        quads_.Draw(first, ends[i] - first, stats);
        stats.billboards += static_cast<int>((ends[i] - first) / 6);
        first = ends[i];
    }
    GlQuadBuffer::Unbind();
}

}  // namespace eng
