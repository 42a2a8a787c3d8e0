#pragma once
// ObjectAdsCf: the ads rules of one region — pacing numbers of interstitials
// ("full") and rewarded videos ("gift"), and per ad kind a rotation list and a
// fallback list of network keys (0, 10, 1, 2, 3, 4, 5; 3 is the mediation
// platform).
//
// The record in force is kept in the preference store under "cf_" keys, so the
// last rules received hold on the next start without network. A new record is
// always a copy of the stored one (its country code included).
//
// Text formats (see the parse functions): step strings "cir:3,0#re:10",
// native lists "0,10", interval rules "1,10,3;11,50,2", compact configs
// "to:20&lv:3&del:30&ov:1,10,3&step:cir:3#re:0".
//
// Parse failures: a part that must be an integer and is not makes the parse
// return false with a log line. What that parse set before the bad part keeps
// its new value; the list or field holding the bad part keeps its old value.
// Main thread only (reads and writes the preference store).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/ads/IntervalLevelShowfull.h"

namespace tolvo::sdk {

class ObjectAdsCf {
  public:
    std::string countrycode = "default";
    int showSplashAt = 2;
    int countWaitSplash = 6;
    int typeBanner = 0;
    std::vector<int> bnStepShowCircle{3};
    std::vector<int> bnStepShowRe;
    std::vector<int> nativeStepShow{0, 10};
    int fullTotalOfday = 200;
    int fullLevelStart = 3;
    int fullDeltatime = 30000;  // ms
    int fullDefaultNumover = 2;
    std::vector<IntervalLevelShowfull> listIntervalShow;
    std::vector<int> fullStepShowCircle{3};
    std::vector<int> fullStepShowRe;
    int giftTotalOfday = 200;
    int giftDeltatime = 30000;  // ms
    std::vector<int> giftStepShowCircle{3};
    std::vector<int> giftStepShowRe;
    int typeLoadStart = 1;

    // Takes the defaults, then the stored configuration (which replaces `region`
    // by the stored code).
    explicit ObjectAdsCf(std::string region = "default");

    void loadFromPrefs();
    void saveAllConfig() const;
    void saveBNConfig() const;
    void saveFullConfig() const;
    void saveGiftConfig() const;

    // Step string into the kind's rotation and fallback lists.
    bool parSerStepBN(std::string_view text);
    bool parSerStepFull(std::string_view text);
    bool parSerStepGift(std::string_view text);
    // Comma list of keys; parts that are not integers are skipped (never fails).
    void parSerStepNative(std::string_view text);
    // Interval rules into `listIntervalShow`.
    bool parserIntervalnumoverfull(std::string_view text);
    std::string listIntervaltoString() const;
    // Compact configs ("to:", "lv:", "ov:", "del:" in seconds, "typestart:", "step:").
    bool parConfigFull(std::string_view text);
    bool parConfigGift(std::string_view text);

    // Fills the record from one region object of the remote region table (the
    // members "typeBanner", "fullTotalOfday", ...). A missing required member or
    // a value of the wrong type fails with `error` set; members read before it
    // keep their new values.
    bool loadFromRegion(const nlohmann::ordered_json& region, std::string* error = nullptr);
    // Builds one record per member of a remote region table (member name ->
    // region object) and adds it to `table` under the member name, in document
    // order. Stops at the first region that fails (that one is not added; the
    // ones before stay) and returns false with `error` naming it. The caller
    // clears the table first and, on success, lets AdsHelper choose its rules.
    static bool parseRegionTable(const nlohmann::ordered_json& regions,
                                 std::map<std::string, std::shared_ptr<ObjectAdsCf>>& table,
                                 std::string* error = nullptr);

    // The opportunities needed per interstitial at `level`: the first rule that
    // covers the level, else `fullDefaultNumover`.
    int numOverForLevel(int level) const;

    // The step string of two lists; "" when both are empty.
    static std::string stepToString(const std::vector<int>& circle, const std::vector<int>& re);
    // Parses a step string into `circle` and `re` (see the class comment).
    static bool parseStep(std::string_view text, std::vector<int>& circle, std::vector<int>& re,
                          std::string* error = nullptr);
};

}  // namespace tolvo::sdk
