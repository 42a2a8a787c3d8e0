#pragma once
// One level rule for interstitials: from `startlevel` to `endLevel` (both
// inclusive) an interstitial may show at every `deltal4Show`-th opportunity.
// `deltal4Show` = -1 marks a rule that is invalid and never kept.

#include <string>
#include <string_view>

namespace tolvo::sdk {

class IntervalLevelShowfull {
  public:
    int startlevel = 0;
    int endLevel = 0;
    int deltal4Show = -1;

    IntervalLevelShowfull() = default;
    IntervalLevelShowfull(int start, int end, int num)
        : startlevel(start), endLevel(end), deltal4Show(num) {}
    // Reads one entry "start,end,num". An entry of other than three parts, or
    // with end <= start, stays invalid. `ok` is false when a part is not an integer.
    explicit IntervalLevelShowfull(std::string_view entry, bool* ok = nullptr);

    bool isValid() const { return deltal4Show >= 0; }
    bool contains(int level) const { return startlevel <= level && level <= endLevel; }
    // "start,end,num".
    std::string toString() const;

    bool operator==(const IntervalLevelShowfull&) const = default;
};

}  // namespace tolvo::sdk
