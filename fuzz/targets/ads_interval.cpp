// Interval rules of interstitials ("1,10,3;11,50,2"), one entry and whole lists.

#include <climits>

#include "fuzz/FuzzSupport.h"
#include "sdk/ads/IntervalLevelShowfull.h"
#include "sdk/ads/ObjectAdsCf.h"

using tolvo::sdk::IntervalLevelShowfull;
using tolvo::sdk::ObjectAdsCf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    static ObjectAdsCf* cf = new ObjectAdsCf();
    std::string text = fuzz::Text(data, size);

    bool ok = true;
    IntervalLevelShowfull rule(text, &ok);
    if (rule.isValid()) {
        // A valid rule writes back to an entry that reads as the same rule.
        IntervalLevelShowfull again(rule.toString(), &ok);
        if (!ok || !(again == rule)) {
            std::abort();
        }
    }
    if (cf->parserIntervalnumoverfull(text)) {
        std::string written = cf->listIntervaltoString();
        auto rules = cf->listIntervalShow;
        if (!cf->parserIntervalnumoverfull(written) || !(cf->listIntervalShow == rules)) {
            std::abort();
        }
    }
    for (int level : {INT_MIN, -1, 0, 1, 7, 50, 1000, INT_MAX}) {
        cf->numOverForLevel(level);
    }
    return 0;
}
