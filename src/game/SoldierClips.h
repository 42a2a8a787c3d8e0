#pragma once
// The soldier's procedural clips, arranged into animator controllers for the
// bones of SoldierModel ("Body", "Head", "GunHolder", "SecondPistol", "ArmL",
// "ArmR", "LegL", "LegR"). Registered by name so prefabs can use them:
//   "Soldier"  the plain states;
//   "Hero"     adds the Rifle_ and AUG_ states;
//   "Boss"     adds every boss gun's prefix (Dual_Pistol_, Rifle_, Nova_,
//              Gatling_, Bazooka_, Canon_).
// Every gun prefix has the same state names (Idle, Run, Run_New_Style,
// Run_And_Shoot_Straight, Flip, Dance, ShowOff, Shoot1, Shoot2); a prefix
// only changes how the arms hold the gun and which firing events the
// shooting clips send.

#include <initializer_list>
#include <memory>

#include "platform/render/animation/AnimatorController.h"

class SoldierClips {
  public:
    // A controller with the states of every gun prefix given ("" for the plain ones).
    static std::shared_ptr<eng::AnimatorController> Controller(
        std::initializer_list<const char*> prefixes);
};
