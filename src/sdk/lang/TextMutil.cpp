/*
 * Looks up its key in MutilLanguage and writes the result to its label, at creation, on the first
 * frame or when the language changes.
 */
#include "sdk/lang/TextMutil.h"

#include "platform/prefab/ComponentRegistry.h"
#include "sdk/device/SdkHooks.h"
#include "sdk/device/SdkUtil.h"
#include "sdk/lang/MutilLanguage.h"

ENG_REGISTER_COMPONENT(tolvo::sdk::TextMutil, key, stateCap, setOnStart, setOnAwake)

namespace tolvo::sdk {

void TextMutil::Awake() {
    if (setOnAwake) {
        setText();
    }
}

void TextMutil::Start() {
    if (setOnStart) {
        setText();
    }
    // Registered even with setOnStart off, so setLang still refreshes the label.
    MutilLanguage::Instance().Register(*this);
}

bool TextMutil::setText() {
    if (key.empty()) {
        return false;
    }
    // An unknown key gives "", which blanks the label and still returns true.
    std::string text = MutilLanguage::Instance().getStringWithKey(key, stateCap, "");
    if (SdkHooks::setLabelText) {
        SdkHooks::setLabelText(gameObject(), text);
    } else {
        SdkUtil::logW("mysdk: no UI text hooked; label " + gameObject().name + " not filled");
    }
    return true;
}

bool TextMutil::setText(const std::string& newKey) {
    key = newKey;
    return setText();
}

}  // namespace tolvo::sdk
