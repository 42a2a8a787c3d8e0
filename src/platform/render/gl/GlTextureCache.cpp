/*
 * Keeps a GL texture for each image and brings it up to date when it is bound. The GL state hangs
 * on the image itself through a shared handle, while the cache holds just its context id and two
 * built-in images. Bind first settles which image and handle to use, then uploads the pixels if
 * the version moved, and last corrects the wrap mode.
 */
#include "platform/render/gl/GlTextureCache.h"

#include <epoxy/gl.h>

#include <cmath>
#include <memory>

#include "platform/render/gl/GlContext.h"

namespace eng {
namespace {

// The last image holding the handle frees the texture. An image can outlive the GL context, so
// deletion is skipped once that context is gone.
struct GpuTexture {
    uint64_t context = 0;
    const void* owner = nullptr;
    GLuint texture = 0;
    bool repeat = false;
    ~GpuTexture() {
        if (GlContext::IsLive(context)) {
            glDeleteTextures(1, &texture);
        }
    }
};

Image MakeDot() {
    const int n = 64;
    Image img(n, n, Colors::Clear);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Maps pixel centres to -1..1, so column 0 lies at -0.984. Alpha falls smoothly from
            // the middle to zero at distance 1; halfway out, a = 0.5 gives 0.5.
            float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
            float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
            img.SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, a * a * (3.0f - 2.0f * a)));
        }
    }
    return img;
}

}  // namespace

GlTextureCache::GlTextureCache(uint64_t context)
    : context_(context), white_(1, 1, Colors::White), dot_(MakeDot()) {}

void GlTextureCache::Bind(const Image* img, bool repeat) {
    // The size_t cast keeps the byte count from overflowing int. A 2 by 2 image needs 16 bytes.
    if (!img || img->empty() ||
        img->pixels.size() < static_cast<size_t>(img->width) * img->height * 4) {
        img = &white_;
    }
    auto gpu = std::static_pointer_cast<GpuTexture>(img->gpu);
    if (!gpu || gpu->context != context_ || gpu->owner != img) {
        gpu = std::make_shared<GpuTexture>();
        gpu->context = context_;
        gpu->owner = img;
        glGenTextures(1, &gpu->texture);
        gpu->repeat = !repeat;  // forces the wrap mode to be set below
        img->gpu = gpu;
        // Zero marks the new texture as not uploaded; the upload below runs only if the image's
        // version differs from it.
        img->gpuVersion = 0;
    }
    glBindTexture(GL_TEXTURE_2D, gpu->texture);
    if (img->gpuVersion != img->version) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, img->pixels.data());
        // The smaller levels are rebuilt with each upload, or minified views would go on showing
        // the old pixels.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        img->gpuVersion = img->version;
    }
    if (gpu->repeat != repeat) {
        GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        gpu->repeat = repeat;
    }
}

}  // namespace eng
