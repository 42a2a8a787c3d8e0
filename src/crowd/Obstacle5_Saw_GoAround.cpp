/*
 * Registers the marker component, which adds no fields or behaviour.
 */
#include "crowd/Obstacle5_Saw_GoAround.h"

#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(Obstacle5_Saw_GoAround)
