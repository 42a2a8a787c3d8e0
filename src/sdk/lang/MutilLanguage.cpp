/*
 * Keeps one in-memory table of display strings and pushes them into labels. initRes fills the
 * table from the chosen language file first and the default file second; lookups read just the
 * table, so an unknown key yields the caller's default text. Labels register themselves and are
 * held through references that can become null, and setLang rewrites the live ones after a reload.
 * Until initRes has run, lookups find nothing.
 */
#include "sdk/lang/MutilLanguage.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/storage/Resources.h"
#include "sdk/PrefsUtil.h"
#include "sdk/device/GameHelper.h"
#include "sdk/device/SdkHooks.h"
#include "sdk/device/SdkUtil.h"
#include "sdk/lang/TextMutil.h"

namespace tolvo::sdk {
namespace {
constexpr const char* kDefault = "default";

// A language code names a resource file, so only letters, digits, '-' and '_' pass.
bool IsLanguageCode(const std::string& code) {
    // '/' and '.' do not pass either, so a stored code cannot name a resource outside Langs/.
    if (code.empty() || code.size() > 16) {
        return false;
    }
    for (char c : code) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

void WriteLabel(eng::GameObject& label, const std::string& text) {
    if (SdkHooks::setLabelText) {
        SdkHooks::setLabelText(label, text);
    } else {
        SdkUtil::logW("mysdk: no UI text hooked; label " + label.name + " not filled");
    }
}
}  // namespace

MutilLanguage& MutilLanguage::Instance() {
    static MutilLanguage instance;
    return instance;
}

bool MutilLanguage::AddFile(const std::string& code, bool onlyMissing) {
    std::string path = std::string("Langs/") + code;
    std::optional<std::string> text = eng::Resources::LoadText(path);
    if (!text) {
        SdkUtil::logW("mysdk: language file " + path + " missing");
        return false;
    }
    // The bound is inclusive: even the valid 9-byte text {"a":"b"} is ignored.
    if (text->size() <= 9) {
        SdkUtil::logW("mysdk: language file " + path + " is too short; ignored");
        return false;
    }
    std::string error;
    nlohmann::json doc = eng::ParseJson(*text, &error);
    if (doc.is_discarded() || !doc.is_object()) {
        SdkUtil::logW("mysdk: language file " + path + " is not a JSON object" +
                      (doc.is_discarded() ? " (" + error + ")" : std::string()) + "; ignored");
        return false;
    }
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) {
            SdkUtil::logW("mysdk: language file " + path + ": \"" + eng::TextPreview(key, 40) +
                          "\" is not a string; skipped");
            continue;
        }
        // emplace leaves an existing key alone, so this pass fills gaps only; the other branch
        // overwrites.
        if (onlyMissing) {
            dicStringCurr.emplace(key, value.get<std::string>());
        } else {
            dicStringCurr[key] = value.get<std::string>();
        }
    }
    return true;
}

void MutilLanguage::initRes() {
    dicStringCurr.clear();
    // Language files are named by the country codes players have (Langs/fr,
    // Langs/cn, ...), so without a saved choice the country code names the file.
    std::string lang = PrefsUtil::Instance().getString(kLangKey, kDefault);
    // A saved "default" counts as no choice, so the country code is used for it as well.
    if (lang == kDefault) {
        lang = GameHelper::Instance ? GameHelper::Instance->countryId : std::string();
    }
    bool isDefault = lang.empty() || lang == kDefault;
    if (!isDefault && !IsLanguageCode(lang)) {
        SdkUtil::logW("mysdk: language code '" + lang + "' refused; default language used");
        isDefault = true;
    }
    if (!isDefault && !AddFile(lang, false)) {
        dicStringCurr.clear();
        SdkUtil::logW("mysdk: language " + lang + " unusable; default language used");
        isDefault = true;
    }
    countryid4mutil = isDefault ? kDefault : lang;
    // With a language loaded this adds only its missing keys: if fr has "ok" and default has "ok"
    // and "quit", "ok" stays French and "quit" comes from default. A failure here is just logged,
    // and the table keeps what it has.
    AddFile(kDefault, !isDefault);
    SdkUtil::logd("mysdk: mutil lang initRes 1");
}

void MutilLanguage::setLang(const std::string& code) {
    // Stored as given and checked in initRes; a refused code stays saved while the default strings
    // are shown.
    PrefsUtil::Instance().setString(kLangKey, code);
    initRes();
    for (auto& ref : listTxt) {
        if (TextMutil* label = ref.get()) {
            label->setText();
        }
    }
    // Dead references are removed after the loop, so the list is not reshaped while it is being
    // walked.
    std::erase_if(listTxt, [](const eng::Ref<TextMutil>& r) { return r.get() == nullptr; });
}

std::string MutilLanguage::getStringWithKey(const std::string& key, StateCapText stateCap,
                                            const std::string& defaulttxt) const {
    auto it = dicStringCurr.find(key);
    // The casing applies to the fallback text too.
    return ApplyCap(it != dicStringCurr.end() ? it->second : defaulttxt, stateCap);
}

void MutilLanguage::setText(eng::GameObject& textui, const std::string& defaulttxt) {
    // The component's own key decides the text; `defaulttxt` is then ignored, even if the table
    // lacks that key.
    if (TextMutil* label = textui.GetComponent<TextMutil>()) {
        label->setText();
    } else if (defaulttxt != kKeepText) {
        WriteLabel(textui, defaulttxt);
    }
}

void MutilLanguage::setTextWithKey(eng::GameObject& textui, const std::string& key,
                                   const std::string& defaulttxt) {
    if (TextMutil* label = textui.GetComponent<TextMutil>()) {
        // This also replaces the key held by the component, so later refreshes use the new one.
        label->setText(key);
    } else if (defaulttxt != kKeepText) {
        WriteLabel(textui, defaulttxt);
    }
}

void MutilLanguage::Register(TextMutil& label) {
    for (const auto& ref : listTxt) {
        if (ref.get() == &label) {
            return;
        }
    }
    // Pruning at each registration keeps labels destroyed since the last one from piling up.
    std::erase_if(listTxt, [](const eng::Ref<TextMutil>& r) { return r.get() == nullptr; });
    listTxt.emplace_back(&label);
}

}  // namespace tolvo::sdk
