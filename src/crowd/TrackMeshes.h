#pragma once
// TrackMeshes: the low-poly shapes of the track's obstacles, pads and
// pickups, generated once and registered by name at program start so prefabs
// can name them. Unit sizes, centred as noted, flat-shaded unless noted:
//   "SpikeCone"    8-sided cone, base radius 0.5 at y = 0, tip at y = 1
//   "SawBlade"     toothed disc of radius 0.5 in the x-y plane, 0.08 thick
//   "AxeBlade"     double-edged lens, 1 wide (x), 0.6 tall (y), 0.12 thick
//   "PadChevron"   flat arrow pointing +z, 1 wide, 0.6 long, 0.04 thick (y up)
//   "ButtonDome"   half sphere of radius 0.5 on y = 0
//   "KeyRing"      ring in the x-y plane, outer radius 0.45 (smooth)
//   "SpringCoil"   coil of radius 0.4 along +y from 0 to 1, 4 turns (smooth)

#include <memory>
#include <string>

#include "platform/render/Mesh.h"

class TrackMeshes {
  public:
    static constexpr const char* SPIKE_CONE = "SpikeCone";
    static constexpr const char* SAW_BLADE = "SawBlade";
    static constexpr const char* AXE_BLADE = "AxeBlade";
    static constexpr const char* PAD_CHEVRON = "PadChevron";
    static constexpr const char* BUTTON_DOME = "ButtonDome";
    static constexpr const char* KEY_RING = "KeyRing";
    static constexpr const char* SPRING_COIL = "SpringCoil";

    // Registers every mesh (done at static initialisation; safe to call again).
    static void Register();
};
