#include "platform/ui/CanvasGroup.h"

#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(eng::CanvasGroup, alpha, interactable, blocksRaycasts, ignoreParentGroups)
