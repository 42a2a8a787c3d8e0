#include "platform/ui/RectMask2D.h"

#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(eng::RectMask2D)
