/*
 * Registers the left-to-right group with its settings; the layout rules themselves are inherited.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(eng::HorizontalLayoutGroup, padding, spacing, childAlignment,
                       childControlWidth, childControlHeight, childForceExpandWidth,
                       childForceExpandHeight)
