/*
 * Repaints every child dot each frame from the page number SwipeMenu shares, so a page change
 * needs no notification.
 */
#include "ui/PageDots.h"

#include "platform/prefab/ComponentRegistry.h"
#include "platform/ui/UiImage.h"
#include "ui/SwipeMenu.h"

ENG_REGISTER_COMPONENT(PageDots, activeColor, idleColor, activeScale)

void PageDots::Update() {
    const size_t count = transform().childCount();
    for (size_t i = 0; i < count; ++i) {
        eng::Transform* dot = transform().GetChild(i);
        // Page 1 lights child 0; a page without a dot leaves all of them idle.
        const bool active = static_cast<int>(i) + 1 == SwipeMenu::currentPage;
        if (auto* image = dot->gameObject().GetComponent<eng::UiImage>()) {
            image->color = active ? activeColor : idleColor;
        }
        dot->SetLocalScale(eng::Vec3(active ? activeScale : 1.0f));
    }
}
