#include "platform/ui/UiMesh.h"

#include "platform/prefab/ComponentRegistry.h"

namespace eng {

void UiMesh::OnPopulateMesh(VertexHelper& vh) {
    if (populate) {
        populate(vh);
    } else {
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

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::UiMesh, color, raycastTarget)
