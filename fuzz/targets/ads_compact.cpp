// Compact interstitial and rewarded configs ("to:20&lv:3&del:30&ov:1,10,3&step:cir:3#re:0"),
// and every saved "cf_" string of the ads rules read back at start.

#include "fuzz/FuzzSupport.h"
#include "sdk/PrefsUtil.h"
#include "sdk/ads/ObjectAdsCf.h"

using tolvo::sdk::ObjectAdsCf;
using tolvo::sdk::PrefsUtil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    std::string text = fuzz::Text(data, size);
    {
        ObjectAdsCf cf;
        cf.parConfigFull(text);
        cf.parConfigGift(text);
        cf.numOverForLevel(5);
    }
    // Saved strings are outside text too: a damaged store must still load.
    for (const char* key : {"cf_countrycode", "cf_step_banner", "cf_step_native", "cf_fullNumover",
                            "cf_step_full", "cf_step_gift"}) {
        PrefsUtil::Instance().setString(key, text);
    }
    ObjectAdsCf stored;
    stored.saveAllConfig();
    return 0;
}
