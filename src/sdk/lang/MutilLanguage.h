#pragma once
// MutilLanguage: the display strings of the player's language. Loaded once at
// start (initRes) from the text resource "Langs/<code>", with "Langs/default"
// filling the keys the language lacks. The code is the saved choice
// ("mem_set_lang"), or the country code when none was made, so language files
// are named by country code (cn, tw, vn, fr, ...). A country without a file of
// its own, or a missing, too short or broken file, gets the default strings,
// with a log line. `countryid4mutil` is always the code of the file in use
// ("default" for the default one). Main thread only.

#include <map>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "sdk/lang/StateCapText.h"

namespace eng {
class GameObject;
}

namespace tolvo::sdk {

class TextMutil;

class MutilLanguage {
  public:
    static constexpr const char* kLangKey = "mem_set_lang";
    // Marker for "leave the label as it is".
    static constexpr const char* kKeepText = "0d0o";

    static MutilLanguage& Instance();

    std::map<std::string, std::string> dicStringCurr;
    std::string countryid4mutil;  // the file in use: "Langs/" + countryid4mutil
    std::vector<eng::Ref<TextMutil>> listTxt;

    // Reloads the table from an empty one.
    void initRes();
    // Stores the choice, reloads and refreshes every registered label.
    void setLang(const std::string& code);

    std::string getStringWithKey(const std::string& key, StateCapText stateCap = StateCapText::None,
                                 const std::string& defaulttxt = "") const;
    // Fills `textui` through its TextMutil, or writes `defaulttxt` unless it is "0d0o".
    void setText(eng::GameObject& textui, const std::string& defaulttxt = kKeepText);
    void setTextWithKey(eng::GameObject& textui, const std::string& key,
                        const std::string& defaulttxt = kKeepText);

    // Registers a label for refresh after setLang (once).
    void Register(TextMutil& label);

  private:
    MutilLanguage() = default;
    // Adds the members of resource "Langs/<code>"; false (logged) when missing,
    // too short or not a JSON object. With `onlyMissing`, keys already present stay.
    bool AddFile(const std::string& code, bool onlyMissing);
};

}  // namespace tolvo::sdk
