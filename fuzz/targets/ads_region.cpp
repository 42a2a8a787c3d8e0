// The remote region table of the ads rules: a JSON object of region objects,
// read in document order.

#include <map>
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "platform/core/Json.h"
#include "sdk/ads/ObjectAdsCf.h"

using tolvo::sdk::ObjectAdsCf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    nlohmann::ordered_json table = eng::ParseOrderedJson(fuzz::Text(data, size));
    if (table.is_discarded()) {
        return 0;
    }
    std::map<std::string, std::shared_ptr<ObjectAdsCf>> regions;
    std::string error;
    ObjectAdsCf::parseRegionTable(table, regions, &error);
    for (const auto& [code, cf] : regions) {
        cf->numOverForLevel(3);
        cf->listIntervaltoString();
        ObjectAdsCf::stepToString(cf->fullStepShowCircle, cf->fullStepShowRe);
    }
    return 0;
}
