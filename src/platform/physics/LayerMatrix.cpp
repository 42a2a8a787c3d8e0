/*
 * Fills and edits the symmetric layer tables; both row and single-pair edits go through Set, which
 * keeps bit b of row a equal to bit a of row b.
 */
#include "platform/physics/LayerMatrix.h"

namespace eng {

LayerMatrix::LayerMatrix() {
    for (int i = 0; i < kLayers; ++i) {
        collides_[i] = kAll;
        triggerPairs_[i] = kAll;
    }
}

void LayerMatrix::Set(uint32_t* rows, int a, int b, bool meet) {
    if (!Valid(a) || !Valid(b)) {
        return;
    }
    if (meet) {
        rows[a] |= 1u << b;
        rows[b] |= 1u << a;
    } else {
        rows[a] &= ~(1u << b);
        rows[b] &= ~(1u << a);
    }
}

void LayerMatrix::SetRow(uint32_t* rows, int layer, uint32_t mask) {
    if (!Valid(layer)) {
        return;
    }
    // Visits all 32 layers, so other rows also lose their bit for a layer missing from mask.
    for (int other = 0; other < kLayers; ++other) {
        Set(rows, layer, other, (mask >> other & 1u) != 0);
    }
}

}  // namespace eng
