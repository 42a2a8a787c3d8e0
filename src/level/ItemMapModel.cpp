/*
 * Registers the track module record and its fields as a component.
 */
#include "level/ItemMapModel.h"

#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(ItemMapModel, type, idxinList, lenght, isOverBegin, isEmptyEnd, hardlevel,
                       posStart, itemAnchor)
