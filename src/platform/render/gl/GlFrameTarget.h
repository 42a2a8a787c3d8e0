#pragma once
// Where a frame is drawn: a multisampled target (up to 4 samples, when the
// driver offers them) resolved into a plain one that keeps the last frame
// for capture and for the window. Without multisampling the frame is drawn
// straight into the plain target, losing only the smoothing. Main thread
// only, with the context current.

#include <optional>

#include "platform/storage/Image.h"

namespace eng {

class GlFrameTarget {
  public:
    // (Re)builds the targets when the size changed; false (logged) when the
    // plain target cannot be built, and then nothing can be drawn.
    bool Ensure(int width, int height);
    void Release();

    // The framebuffer to draw the frame into.
    unsigned drawFbo() const { return msFbo_ ? msFbo_ : fbo_; }
    // Resolves the multisampled frame into the plain target and copies that to
    // the window's back buffer.
    void ResolveAndPresent();
    // The plain target's frame: RGBA, rows top to bottom, opaque; nullopt before
    // a target exists.
    std::optional<Image> Read() const;

  private:
    int width_ = 0, height_ = 0;
    unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace eng
