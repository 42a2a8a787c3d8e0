// Step strings ("cir:3,0#re:10") and native key lists ("0,10") of the ads rules,
// as the remote configuration and the saved "cf_" strings hand them in.

#include "fuzz/FuzzSupport.h"
#include "sdk/ads/ObjectAdsCf.h"

using tolvo::sdk::ObjectAdsCf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    static ObjectAdsCf* cf = new ObjectAdsCf();
    std::string text = fuzz::Text(data, size);

    std::vector<int> circle;
    std::vector<int> re;
    std::string error;
    if (ObjectAdsCf::parseStep(text, circle, re, &error)) {
        // What a parse accepted writes back to a string that parses to the same lists.
        std::string written = ObjectAdsCf::stepToString(circle, re);
        std::vector<int> circle2 = circle;
        std::vector<int> re2 = re;
        if (!ObjectAdsCf::parseStep(written, circle2, re2) || circle2 != circle || re2 != re) {
            std::abort();
        }
    }
    cf->parSerStepBN(text);
    cf->parSerStepFull(text);
    cf->parSerStepGift(text);
    cf->parSerStepNative(text);
    return 0;
}
