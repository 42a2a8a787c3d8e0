/*
 * Registers the two soldier flags; their accessors are inline.
 */
#include "crowd/AllyStatus.h"

#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(AllyStatus, invulnerable, jumping)
