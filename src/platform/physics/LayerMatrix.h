#pragma once
// LayerMatrix: which layers meet in physics (the collision matrix). Every
// relation is symmetric, and a new matrix lets every pair meet.
//
// Two tables:
//   collisions    decides every pair of colliders: when layers a and b do not
//                 collide, colliders on them neither touch nor trigger each
//                 other, and the broad phase drops the pair before any
//                 narrow-phase test.
//   trigger pairs decides, on top of that, pairs in which both colliders are
//                 triggers. Off for a pair of layers: a trigger on one ignores
//                 triggers on the other, but still meets its solid colliders.
//
// Layers outside 0..31 name nothing: setters ignore them, getters say "does
// not meet" (the Physics functions log such calls).

#include <cstdint>

namespace eng {

class LayerMatrix {
  public:
    static constexpr int kLayers = 32;
    static constexpr uint32_t kAll = 0xFFFFFFFFu;

    LayerMatrix();  // every pair meets

    // Whether colliders on layers a and b may meet at all.
    bool Collides(int a, int b) const { return Get(collides_, a, b); }
    void SetCollides(int a, int b, bool meet) { Set(collides_, a, b, meet); }
    // The layers that `layer` collides with (bit b for layer b).
    uint32_t CollisionMask(int layer) const { return Row(collides_, layer); }
    // `layer` collides with exactly the layers in `mask` (and they with it).
    void SetCollisionMask(int layer, uint32_t mask) { SetRow(collides_, layer, mask); }

    // Whether a trigger on layer a meets a trigger on layer b (when the layers collide).
    bool TriggerPairsMeet(int a, int b) const { return Get(triggerPairs_, a, b); }
    void SetTriggerPairsMeet(int a, int b, bool meet) { Set(triggerPairs_, a, b, meet); }
    uint32_t TriggerPairMask(int layer) const { return Row(triggerPairs_, layer); }
    void SetTriggerPairMask(int layer, uint32_t mask) { SetRow(triggerPairs_, layer, mask); }

    // Whether two colliders meet, given their layers and trigger flags.
    bool Meets(int a, bool triggerA, int b, bool triggerB) const {
        return Collides(a, b) && (!(triggerA && triggerB) || TriggerPairsMeet(a, b));
    }

    bool operator==(const LayerMatrix&) const = default;

  private:
    static bool Valid(int layer) { return layer >= 0 && layer < kLayers; }
    static bool Get(const uint32_t* rows, int a, int b) {
        return Valid(a) && Valid(b) && (rows[a] >> b & 1u) != 0;
    }
    static uint32_t Row(const uint32_t* rows, int layer) { return Valid(layer) ? rows[layer] : 0; }
    static void Set(uint32_t* rows, int a, int b, bool meet);
    static void SetRow(uint32_t* rows, int layer, uint32_t mask);

    uint32_t collides_[kLayers];
    uint32_t triggerPairs_[kLayers];
};

}  // namespace eng
