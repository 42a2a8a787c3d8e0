#pragma once
// PhysicsSettings: the physics setup a scene (or a prefab) carries, today its
// layer matrix (see LayerMatrix.h and Physics.h).
//
// When it is enabled in a live scene it replaces the world's layer matrix by
// the one its rules build; disabling it leaves the matrix as it is, and with
// several the last one enabled wins. A template never applies. Code may adjust
// the matrix afterwards with the Physics functions.
//
// The rules apply in order to a matrix in which every pair meets. In JSON:
//   {"type": "PhysicsSettings", "layerMatrix": [
//     {"layer": "AllyBullet", "only": ["Enemy"]},   AllyBullet meets exactly these
//     {"layer": "Ally", "ignore": ["Ally"]},        Ally ignores these
//     {"layer": "Pickup", "ignore": ["Pickup"], "triggerPairs": true}
//   ]}
// A rule with "triggerPairs" decides only pairs of two triggers (a trigger
// on one layer still meets solid colliders on the other). Layers are names,
// registered before the file loads (Layers::SetName), or numbers 0..31; an
// unknown name, a rule with both or neither of "only" and "ignore", or an
// unknown key fails the load with the file and JSON path.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/LayerMatrix.h"

namespace eng {

struct LayerRule {
    int layer = 0;
    bool only = false;    // true: `layer` meets exactly `layers`; false: it ignores them
    uint32_t layers = 0;  // bit n for layer n
    bool triggerPairs = false;
};

class PhysicsSettings : public Component {
    ENG_COMPONENT(PhysicsSettings)
  public:
    std::vector<LayerRule> layerMatrix;

    // The matrix the rules describe.
    LayerMatrix BuildMatrix() const;

    void OnEnable() override;
};

}  // namespace eng
