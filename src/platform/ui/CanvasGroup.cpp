/*
 * Switching a group on or off marks the UI structure as changed; writing its four registered
 * fields sends no such note.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/prefab/ComponentRegistry.h"
#include "platform/ui/UiSystem.h"

namespace eng {

void CanvasGroup::OnEnable() {
    UiSystem::NoteStructureChanged(*this);
}

void CanvasGroup::OnDisable() {
    UiSystem::NoteStructureChanged(*this);
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::CanvasGroup, alpha, interactable, blocksRaycasts, ignoreParentGroups)
