/*
 * Passes a tap on a star, with that star's id, to the RattingPanel found from its parent upward,
 * after a punch animation on the star.
 */
#include "ui/StarButton.h"

#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "ui/PanelKit.h"
#include "ui/RattingPanel.h"

ENG_REGISTER_COMPONENT(StarButton, id)

void StarButton::OnPointerClick(eng::PointerEventData& /*e*/) {
    // A star without a parent leaves `panel` null and takes the warning path.
    eng::Transform* parent = transform().parent();
    RattingPanel* panel =
        parent ? parent->gameObject().GetComponentInParent<RattingPanel>() : nullptr;
    if (!panel) {
        eng::Log::Warn("star '{}': no RattingPanel above it; the tap does nothing",
                       gameObject().name);
        return;
    }
    panelkit::Punch(transform());
    panel->StarRate(id);
}
