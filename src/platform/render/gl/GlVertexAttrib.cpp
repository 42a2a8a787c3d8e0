/*
 * Enables one float attribute; the byte offset travels as a pointer because GL reads it relative
 * to the bound buffer.
 */
#include "platform/render/gl/GlVertexAttrib.h"

#include <epoxy/gl.h>

namespace eng {

void FloatAttrib(unsigned index, int count, int stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset));
}

}  // namespace eng
