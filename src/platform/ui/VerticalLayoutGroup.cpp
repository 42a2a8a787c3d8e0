/*
 * Registers the vertical layout group under its qualified name, with the fields listed for it.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(eng::VerticalLayoutGroup, padding, spacing, childAlignment,
                       childControlWidth, childControlHeight, childForceExpandWidth,
                       childForceExpandHeight)
