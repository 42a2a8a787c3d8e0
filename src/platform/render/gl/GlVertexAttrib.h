#pragma once
// One float vertex attribute read from the bound interleaved buffer: enables
// `index` and points it at `count` floats every `stride` bytes from `offset`.

#include <cstddef>

namespace eng {

void FloatAttrib(unsigned index, int count, int stride, size_t offset);

}  // namespace eng
