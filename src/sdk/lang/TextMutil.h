#pragma once
// TextMutil: a label filled from the language table by its key. The text is
// written through SdkHooks::setLabelText into the UI text on the same object.
// At creation (setOnAwake) and on the first frame (setOnStart) it fills the
// label; on the first frame it also registers for refresh after a language
// change. Main thread only.

#include <string>

#include "platform/core/Component.h"
#include "sdk/lang/StateCapText.h"

namespace tolvo::sdk {

class TextMutil : public eng::Component {
    ENG_COMPONENT(TextMutil)

  public:
    std::string key;
    StateCapText stateCap = StateCapText::None;
    bool isView = false;  // true while enabled
    bool setOnStart = true;
    bool setOnAwake = false;

    void Awake() override;
    void Start() override;
    void OnEnable() override { isView = true; }
    void OnDisable() override { isView = false; }

    // Writes the table's string for `key`; false (label unchanged) when the key is empty.
    bool setText();
    bool setText(const std::string& newKey);
};

}  // namespace tolvo::sdk
