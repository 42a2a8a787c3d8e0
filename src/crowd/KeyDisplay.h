#pragma once
// KeyDisplay: one key slot of the key rows (filled or empty).
//
// SetImageKey shows the `key` sprite and clears `isEmpty`; SetEmpty shows
// `hideKey` and sets `isEmpty`. Both look the image of their own element up
// each time (falling back to `image`). A missing sprite or image is logged
// once per slot and the slot then draws nothing (its image is switched off
// until a sprite is there again).

#include <memory>

#include "platform/core/Engine.h"
#include "platform/ui/UiImage.h"

class KeyDisplay : public eng::Component {
    ENG_COMPONENT(KeyDisplay)

  public:
    std::shared_ptr<eng::Sprite> key;
    std::shared_ptr<eng::Sprite> hideKey;
    eng::Ref<eng::UiImage> image;
    bool isEmpty = true;

    void SetImageKey();
    void SetEmpty();

  private:
    void Show(const std::shared_ptr<eng::Sprite>& sprite, const char* field, bool& logged);
    bool loggedNoImage_ = false;
    bool loggedNoKey_ = false;
    bool loggedNoHideKey_ = false;
};
