/*
 * Hands caller-supplied quads or a populate callback to the mesh builder, tints the result, and
 * compares quads, colour and texture with a snapshot to decide when a rebuild is due.
 */
#include "platform/ui/UiMesh.h"

#include <cstring>

#include "platform/prefab/ComponentRegistry.h"

namespace eng {

void UiMesh::OnPopulateMesh(VertexHelper& vh) {
    if (populate) {
        populate(vh);
    } else {
        // An incomplete last quad is left out: with 10 vertices the loop runs for i = 0 and 4, and
        // the last two are ignored.
        for (size_t i = 0; i + 3 < quads.size(); i += 4) {
            UiVertex q[4] = {quads[i], quads[i + 1], quads[i + 2], quads[i + 3]};
            vh.AddUIVertexQuad(q);
        }
    }
    if (color != Colors::White) {
        // Vertex colours times the component colour, as for other graphics.
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            UiVertex v = vh.GetUIVertex(i);
            v.color *= color;
            vh.SetUIVertex(v, i);
        }
    }
}

static_assert(sizeof(UiVertex) == 8 * sizeof(float), "quads are compared bytewise");

bool UiMesh::MeshInputsChanged() {
    if (populate) {
        return true;
    }
    // Sizes are compared before memcmp, so it never reads past the shorter array.
    bool same =
        seenColor_ == color && seenTexture_ == texture.get() && seenQuads_.size() == quads.size() &&
        (quads.empty() ||
         std::memcmp(seenQuads_.data(), quads.data(), quads.size() * sizeof(UiVertex)) == 0);
    if (!same) {
        seenQuads_ = quads;
        seenColor_ = color;
        seenTexture_ = texture.get();
    }
    return !same;
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::UiMesh, color, raycastTarget)
