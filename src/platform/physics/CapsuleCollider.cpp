/*
 * Registers the capsule collider and its fields as a component.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(eng::CapsuleCollider, center, isTrigger, radius, height, direction)
