/*
 * Hands out increasing context ids and remembers the live one; 0 means none, so ids start at 1.
 */
#include "platform/render/gl/GlContext.h"

#include <atomic>

namespace eng {
namespace {

std::atomic<uint64_t> g_liveContext{0};
std::atomic<uint64_t> g_nextContext{1};

}  // namespace

uint64_t GlContext::Begin() {
    uint64_t id = g_nextContext++;
    g_liveContext = id;
    return id;
}

void GlContext::End() {
    g_liveContext = 0;
}

bool GlContext::IsLive(uint64_t id) {
    // Without the zero test, id 0 would count as live after End.
    return id != 0 && id == g_liveContext;
}

}  // namespace eng
