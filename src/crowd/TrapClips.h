#pragma once
// TrapClips: the animator controllers of the track's animated pieces,
// registered by name at program start:
//   "TrapButton"      bone "Dome": "Idle" until the trigger "ButtonClicked",
//                     then "Pressed" (the dome sinks 0.22 in 0.15 s and stays)
//   "SpikeFloorTrap"  bone "Spikes": "Idle" (spikes under the floor) until
//                     "ButtonClicked", then "Sprung": up 1.9 in 0.12 s, held
//                     2.4 s, down again in 0.5 s, back to "Idle"
//   "SawGoAround"     bone "" (the animated object): one lap of a rounded
//                     rectangle 10 wide (x) and 4 deep (z) around its rest
//                     place in OBS5_SAW_GO_AROUND_TIME, looping

#include <memory>

#include "platform/render/animation/AnimatorController.h"

class TrapClips {
  public:
    static constexpr const char* TRAP_BUTTON = "TrapButton";
    static constexpr const char* SPIKE_FLOOR_TRAP = "SpikeFloorTrap";
    static constexpr const char* SAW_GO_AROUND = "SawGoAround";
    static constexpr const char* SPRUNG_STATE = "Sprung";
    static constexpr const char* PRESSED_STATE = "Pressed";

    static std::shared_ptr<eng::AnimatorController> TrapButton();
    static std::shared_ptr<eng::AnimatorController> SpikeFloorTrap();
    static std::shared_ptr<eng::AnimatorController> SawGoAround();
};
