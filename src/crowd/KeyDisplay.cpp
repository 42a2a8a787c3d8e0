/*
 * Switches a slot between two sprites through one shared routine, Show, and records the state in
 * isEmpty. The flag follows the request, not the drawing: it changes even when the image or sprite
 * is missing.
 */
#include "crowd/KeyDisplay.h"

#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"

ENG_REGISTER_COMPONENT(KeyDisplay, key, hideKey, image, isEmpty)

void KeyDisplay::SetImageKey() {
    Show(key, "key", loggedNoKey_);
    isEmpty = false;
}

void KeyDisplay::SetEmpty() {
    Show(hideKey, "hideKey", loggedNoHideKey_);
    isEmpty = true;
}

// `field` only names the sprite in the warning; `logged` is the caller's own flag, so each of the
// two sprites gets its own single warning.
void KeyDisplay::Show(const std::shared_ptr<eng::Sprite>& sprite, const char* field, bool& logged) {
    if (eng::UiImage* own = GetComponent<eng::UiImage>()) {
        image = own;
    }
    eng::UiImage* target = image.get();
    if (!target) {
        if (!loggedNoImage_) {
            loggedNoImage_ = true;
            eng::Log::Warn("key slot '{}' has no UiImage; the slot shows nothing",
                           gameObject().name);
        }
        return;
    }
    target->sprite = sprite;
    if (!sprite && !logged) {
        logged = true;
        eng::Log::Warn("key slot '{}' has no '{}' sprite; the slot draws nothing",
                       gameObject().name, field);
    }
    // Without a sprite an image would draw a plain rectangle.
    target->SetEnabled(sprite != nullptr);
}
