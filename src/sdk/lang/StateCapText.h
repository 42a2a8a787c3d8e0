#pragma once
// How a looked-up string is cased. Casing is UTF-8 aware for Latin (with the
// Vietnamese and French letters), Greek and Cyrillic; other scripts (Chinese)
// have no case and pass unchanged.

#include <string>

namespace tolvo::sdk {

enum class StateCapText : int {
    None = 0,          // as stored
    FirstCap = 1,      // first character upper case, the rest as stored
    FirstCapOnly = 2,  // all lower case, then the first character upper case
    AllCap = 3,
    AllLow = 4,
};

std::string ApplyCap(const std::string& text, StateCapText state);
std::string Utf8Upper(const std::string& text);
std::string Utf8Lower(const std::string& text);

}  // namespace tolvo::sdk
