/*
 * Converts one level rule between text and integers. `ok` starts true and turns false only for a
 * part that is not an integer; a wrong number of parts just leaves the default, invalid rule.
 */
#include "sdk/ads/IntervalLevelShowfull.h"

#include "sdk/ads/AdsText.h"

namespace tolvo::sdk {

IntervalLevelShowfull::IntervalLevelShowfull(std::string_view entry, bool* ok) {
    if (ok) {
        *ok = true;
    }
    auto parts = adstext::Split(entry, ',', false);
    if (parts.size() != 3) {
        return;
    }
    auto start = adstext::ParseInt(parts[0]);
    auto end = adstext::ParseInt(parts[1]);
    auto num = adstext::ParseInt(parts[2]);
    if (!start || !end || !num) {
        if (ok) {
            *ok = false;
        }
        return;
    }
    startlevel = *start;
    endLevel = *end;
    // "3,10,2" keeps 2, while "5,5,2" gets -1.
    deltal4Show = *end <= *start ? -1 : *num;
}

std::string IntervalLevelShowfull::toString() const {
    return std::to_string(startlevel) + "," + std::to_string(endLevel) + "," +
           std::to_string(deltal4Show);
}

}  // namespace tolvo::sdk
