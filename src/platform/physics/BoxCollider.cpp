/*
 * Registers the box collider and its fields as a component.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(eng::BoxCollider, center, isTrigger, size)
