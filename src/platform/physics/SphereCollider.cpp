/*
 * Registers SphereCollider with the component registry, naming center, isTrigger and radius.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(eng::SphereCollider, center, isTrigger, radius)
