#pragma once
// GPU copies of images: made on first bind, uploaded again when the image's
// `version` moves, kept in Image::gpu. A copied Image carries its original's
// handle; the handle records its owner, so the copy gets its own texture and
// editing it never rewrites the original's. Main thread only, with the
// context current.

#include <cstdint>

#include "platform/storage/Image.h"

namespace eng {

class GlTextureCache {
  public:
    explicit GlTextureCache(uint64_t context);

    // Binds `img` to the active texture unit (uploading it as needed), with
    // repeat or clamp-to-edge wrapping. A null, empty or short image binds
    // plain white.
    void Bind(const Image* img, bool repeat);

    // A soft round dot: the texture of particles that name none.
    const Image& dot() const { return dot_; }

  private:
    uint64_t context_;
    Image white_;
    Image dot_;
};

}  // namespace eng
