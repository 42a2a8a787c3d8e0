/*
 * Reports a structure change to UiSystem whenever the mask is enabled or disabled; it registers no
 * fields.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/prefab/ComponentRegistry.h"
#include "platform/ui/UiSystem.h"

namespace eng {

void RectMask2D::OnEnable() {
    UiSystem::NoteStructureChanged(*this);
}

void RectMask2D::OnDisable() {
    UiSystem::NoteStructureChanged(*this);
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::RectMask2D)
