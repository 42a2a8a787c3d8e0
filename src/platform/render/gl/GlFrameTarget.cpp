/*
 * Allocates the colour and depth storage a frame is drawn into and moves the finished picture on
 * by blits. Ensure has to succeed before drawing starts; ResolveAndPresent then copies
 * multisampled to plain to window. Read takes the plain target, so it sees the last resolved frame
 * when multisampling is on. A nonzero `fbo_` marks that targets exist, a nonzero `msFbo_` that
 * multisampling is in use.
 */
#include "platform/render/gl/GlFrameTarget.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"

namespace eng {
namespace {

// Zero samples gives ordinary single-sampled storage, so one function serves both targets. The
// names are written to the references even on failure, which leaves the caller to delete them, and
// the new framebuffer stays bound.
bool Build(GLuint& fb, GLuint& col, GLuint& dep, int w, int h, int samples) {
    glGenFramebuffers(1, &fb);
    glGenRenderbuffers(1, &col);
    glGenRenderbuffers(1, &dep);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glBindRenderbuffer(GL_RENDERBUFFER, col);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, col);
    glBindRenderbuffer(GL_RENDERBUFFER, dep);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, dep);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

void GlFrameTarget::Release() {
    GLuint fbos[2] = {msFbo_, fbo_};
    GLuint rbs[4] = {msColor_, msDepth_, color_, depth_};
    // GL ignores the name 0 in these calls, so this also works before the first build and when
    // there is no multisampled target.
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(4, rbs);
    *this = GlFrameTarget{};
}

bool GlFrameTarget::Ensure(int w, int h) {
    if (w == width_ && h == height_ && fbo_) {
        return true;
    }
    Release();
    width_ = w;
    height_ = h;
    if (!Build(fbo_, color_, depth_, w, h, 0)) {
        Log::Error("renderer: the {}x{} frame target is incomplete", w, h);
        Release();
        return false;
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A driver maximum of 8 gives 4 samples and a maximum of 2 gives 2; at 1 or less the
    // multisampled target is skipped.
    int samples = std::min(4, static_cast<int>(maxSamples));
    if (samples > 1 && !Build(msFbo_, msColor_, msDepth_, w, h, samples)) {
        GLuint fbos[1] = {msFbo_};
        GLuint rbs[2] = {msColor_, msDepth_};
        glDeleteFramebuffers(1, fbos);
        glDeleteRenderbuffers(2, rbs);
        // Failure here is not an error: with `msFbo_` at 0, drawFbo() falls back to the plain
        // target.
        msFbo_ = msColor_ = msDepth_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void GlFrameTarget::ResolveAndPresent() {
    if (msFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        // A multisample resolve needs source and destination rectangles of equal size. Only colour
        // is copied, since depth has no use once the frame is drawn.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::optional<Image> GlFrameTarget::Read() const {
    if (!fbo_) {
        return std::nullopt;
    }
    Image img(width_, height_, Colors::Black);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // Leaves no padding between rows, so each is exactly width * 4 bytes, as the copy below
    // assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rows(img.pixels.size());
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom to top; images run top to bottom. The frame is opaque.
    size_t stride = static_cast<size_t>(img.width) * 4;
    for (int y = 0; y < img.height; ++y) {
        // In an image 3 rows high, row 0 comes from GL row 2, row 1 from row 1 and row 2 from row
        // 0.
        std::memcpy(&img.pixels[static_cast<size_t>(y) * stride],
                    &rows[static_cast<size_t>(img.height - 1 - y) * stride], stride);
    }
    // Alpha is the fourth byte of each pixel, and drawing may have left values other than 255 in
    // it.
    for (size_t i = 3; i < img.pixels.size(); i += 4) {
        img.pixels[i] = 255;
    }
    img.MarkChanged();
    return img;
}

}  // namespace eng
