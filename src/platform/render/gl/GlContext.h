#pragma once
// Which renderer's GL context is alive. GPU copies of meshes and images live
// on the Mesh / Image (their `gpu` member) and outlast the renderer that made
// them; each copy records the id of its context, and one made by another
// renderer (a previous engine, a previous window) is stale: it is remade, and
// its destructor leaves the dead context's names alone.

#include <cstdint>

namespace eng {

class GlContext {
  public:
    // A new id, made the live one.
    static uint64_t Begin();
    // No context is live any more.
    static void End();
    static bool IsLive(uint64_t id);
};

}  // namespace eng
