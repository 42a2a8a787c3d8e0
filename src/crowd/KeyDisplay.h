#pragma once
// KeyDisplay: one key slot of the key rows (filled or empty).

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
};
