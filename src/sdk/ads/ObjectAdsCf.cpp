/*
 * Keeps one set of ad settings and converts it between Prefs, compact text and JSON. A new record
 * first fills itself from Prefs, so later readers only overlay the values they find.
 * parseRegionTable() builds one such record per JSON member, and the save methods write values
 * back to Prefs. Times are milliseconds in the fields and in Prefs, but seconds in JSON and
 * compact text. Readers that take several values apply them one by one, so a failure keeps what
 * was read before it.
 */
#include "sdk/ads/ObjectAdsCf.h"

#include <climits>
#include <optional>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "sdk/PrefsUtil.h"
#include "sdk/ads/AdsText.h"

namespace tolvo::sdk {

namespace {

// Loading and saving share these names. Renaming one cuts off the value already stored under it,
// and the next load falls back to the default.
constexpr const char* kCountryCode = "cf_countrycode";
constexpr const char* kShowSplash = "cf_show_splas";
constexpr const char* kWaitSplash = "cf_wait_splash";
constexpr const char* kTypeBanner = "cf_typeBanner";
constexpr const char* kStepBanner = "cf_step_banner";
constexpr const char* kStepNative = "cf_step_native";
constexpr const char* kFullTotal = "cf_fullTotalOfday";
constexpr const char* kFullLevelStart = "cf_fullLevelStart";
constexpr const char* kFullDefaultNumover = "cf_fulldefaultnumover";
constexpr const char* kFullNumover = "cf_fullNumover";
constexpr const char* kFullDeltatime = "cf_fullDeltatime";
constexpr const char* kTypeFullStart = "cf_type_full_start";
constexpr const char* kStepFull = "cf_step_full";
constexpr const char* kGiftTotal = "cf_giftTotalOfday";
constexpr const char* kGiftDeltatime = "cf_giftDeltatime";
constexpr const char* kStepGift = "cf_step_gift";

// "cir:3" reads as circle {3} with the `re` list untouched. The native default has no prefix
// because parSerStepNative() reads a plain comma list.
constexpr const char* kDefaultStep = "cir:3";
constexpr const char* kDefaultNative = "0,10";

PrefsUtil& Prefs() {
    return PrefsUtil::Instance();
}

// Seconds from a config text into milliseconds; empty when it does not fit.
std::optional<int> SecondsToMs(int64_t seconds) {
    // The product is formed in 64 bits so the range check sees the true value: 2147483 seconds
    // still fits as 2147483000, while 2147484 seconds exceeds INT_MAX and gives an empty result.
    int64_t ms = seconds * 1000;
    if (ms > INT_MAX || ms < INT_MIN) {
        return std::nullopt;
    }
    return static_cast<int>(ms);
}

// The result is false in every case, so a caller can record the message and return failure in one
// statement. A null `error` just discards the message.
bool Fail(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
    return false;
}

// A step string of one kind; logs what was kept when it fails.
bool ParseKindStep(const char* kind, std::string_view text, std::vector<int>& circle,
                   std::vector<int>& re) {
    std::string error;
    if (ObjectAdsCf::parseStep(text, circle, re, &error)) {
        return true;
    }
    eng::Log::Warn("ads helper {} step \"{}\": {}; the list keeps its previous keys", kind,
                   eng::TextPreview(text), error);
    return false;
}

}  // namespace

ObjectAdsCf::ObjectAdsCf(std::string region) : countrycode(std::move(region)) {
    loadFromPrefs();
}

void ObjectAdsCf::loadFromPrefs() {
    countrycode = Prefs().getString(kCountryCode, "default");
    showSplashAt = Prefs().getInt(kShowSplash, 2);
    countWaitSplash = Prefs().getInt(kWaitSplash, 6);
    typeBanner = Prefs().getInt(kTypeBanner, 0);

    parSerStepBN(Prefs().getString(kStepBanner, kDefaultStep));
    // In a new record both lists start empty, so a stored string that fails to parse or holds no
    // keys leaves them empty and the default step takes over. On a repeated load the earlier keys
    // survive a bad string and this fallback does not run.
    if (bnStepShowCircle.empty() && bnStepShowRe.empty()) {
        parSerStepBN(kDefaultStep);
    }
    parSerStepNative(Prefs().getString(kStepNative, kDefaultNative));

    fullTotalOfday = Prefs().getInt(kFullTotal, 200);
    fullLevelStart = Prefs().getInt(kFullLevelStart, 3);
    fullDefaultNumover = Prefs().getInt(kFullDefaultNumover, 2);
    // The empty default is not a no-op: it parses to zero rules and replaces the list, so
    // numOverForLevel() then answers with `fullDefaultNumover`.
    parserIntervalnumoverfull(Prefs().getString(kFullNumover, ""));
    fullDeltatime = Prefs().getInt(kFullDeltatime, 30000);
    typeLoadStart = Prefs().getInt(kTypeFullStart, 1);
    parSerStepFull(Prefs().getString(kStepFull, kDefaultStep));
    if (fullStepShowCircle.empty() && fullStepShowRe.empty()) {
        parSerStepFull(kDefaultStep);
    }

    giftTotalOfday = Prefs().getInt(kGiftTotal, 200);
    giftDeltatime = Prefs().getInt(kGiftDeltatime, 30000);
    parSerStepGift(Prefs().getString(kStepGift, kDefaultStep));
}

// The two splash values are written here directly, as none of the per-kind saves called below
// covers them.
void ObjectAdsCf::saveAllConfig() const {
    Prefs().setInt(kShowSplash, showSplashAt);
    Prefs().setInt(kWaitSplash, countWaitSplash);
    saveBNConfig();
    saveFullConfig();
    saveGiftConfig();
}

void ObjectAdsCf::saveBNConfig() const {
    // Two empty lists write nothing: the stored string stays as it was.
    std::string step = stepToString(bnStepShowCircle, bnStepShowRe);
    if (!step.empty()) {
        Prefs().setString(kStepBanner, step);
    }
}

void ObjectAdsCf::saveFullConfig() const {
    Prefs().setInt(kFullTotal, fullTotalOfday);
    Prefs().setInt(kFullLevelStart, fullLevelStart);
    Prefs().setInt(kFullDefaultNumover, fullDefaultNumover);
    // Written even when there are no rules, so an emptied list also clears the stored one. The
    // step string further down differs: two empty lists leave the stored step in place.
    Prefs().setString(kFullNumover, listIntervaltoString());
    Prefs().setInt(kFullDeltatime, fullDeltatime);
    Prefs().setInt(kTypeFullStart, typeLoadStart);
    std::string step = stepToString(fullStepShowCircle, fullStepShowRe);
    if (!step.empty()) {
        Prefs().setString(kStepFull, step);
    }
}

void ObjectAdsCf::saveGiftConfig() const {
    Prefs().setInt(kGiftTotal, giftTotalOfday);
    Prefs().setInt(kGiftDeltatime, giftDeltatime);
    std::string step = stepToString(giftStepShowCircle, giftStepShowRe);
    if (!step.empty()) {
        Prefs().setString(kStepGift, step);
    }
}

// Reads tokens separated by '#', such as "cir:3,5#re:1", which gives circle {3,5} and re {1}. A
// list whose token is absent keeps its keys, a bare "cir:" empties its list, and a repeated prefix
// replaces the earlier keys. On failure a list from an earlier token has already changed; the
// failing token and those after it have no effect.
bool ObjectAdsCf::parseStep(std::string_view text, std::vector<int>& circle, std::vector<int>& re,
                            std::string* error) {
    for (std::string_view token : adstext::Split(text, '#', true)) {
        std::vector<int>* target = nullptr;
        std::string_view keys;
        if (adstext::StartsWith(token, "cir:")) {
            target = &circle;
            keys = token.substr(4);
        } else if (adstext::StartsWith(token, "re:")) {
            target = &re;
            keys = token.substr(3);
        } else {
            // An unknown prefix is skipped and is no error, so a text without any known token
            // returns true and changes nothing.
            continue;
        }
        // A list changes only once its whole token has read cleanly.
        std::vector<int> parsed;
        for (std::string_view part : adstext::Split(keys, ',', true)) {
            auto key = adstext::ParseInt(part);
            if (!key) {
                return Fail(error,
                            "network key \"" + eng::TextPreview(part, 40) + "\" is not an integer");
            }
            parsed.push_back(*key);
        }
        *target = std::move(parsed);
    }
    return true;
}

// The inverse of parseStep(): {3,5} and {1} give "cir:3,5#re:1", and an empty circle gives "re:1"
// without the '#'. Two empty lists give an empty string, which the save methods take as nothing to
// write.
std::string ObjectAdsCf::stepToString(const std::vector<int>& circle, const std::vector<int>& re) {
    std::string out;
    if (!circle.empty()) {
        out = "cir:" + adstext::Join(circle, ',');
    }
    if (!re.empty()) {
        out += (out.empty() ? "re:" : "#re:") + adstext::Join(re, ',');
    }
    return out;
}

bool ObjectAdsCf::parSerStepBN(std::string_view text) {
    return ParseKindStep("banner", text, bnStepShowCircle, bnStepShowRe);
}

bool ObjectAdsCf::parSerStepFull(std::string_view text) {
    return ParseKindStep("interstitial", text, fullStepShowCircle, fullStepShowRe);
}

bool ObjectAdsCf::parSerStepGift(std::string_view text) {
    return ParseKindStep("rewarded", text, giftStepShowCircle, giftStepShowRe);
}

// More lenient than the other step readers: a part that is not an integer is dropped and the rest
// is kept, so "0,x,10" gives {0,10}. An empty text keeps the current list, but a non-empty text
// without one integer leaves it empty.
void ObjectAdsCf::parSerStepNative(std::string_view text) {
    if (text.empty()) {
        return;
    }
    nativeStepShow.clear();
    for (std::string_view part : adstext::Split(text, ',', true)) {
        if (auto key = adstext::ParseInt(part)) {
            nativeStepShow.push_back(*key);
        }
    }
}

// Collects the rules in a local list and swaps it in at the end, so one part that is not an
// integer rejects the whole text and keeps the old rules. An empty text splits into one empty
// entry, which is invalid but no error, and so clears the list.
bool ObjectAdsCf::parserIntervalnumoverfull(std::string_view text) {
    std::vector<IntervalLevelShowfull> rules;
    for (std::string_view entry : adstext::Split(text, ';', false)) {
        bool ok = true;
        IntervalLevelShowfull rule(entry, &ok);
        if (!ok) {
            eng::Log::Warn(
                "ads helper interval rule \"{}\" of \"{}\" has a part that is not an integer; "
                "the interval rules stay as they were",
                eng::TextPreview(entry, 40), eng::TextPreview(text));
            return false;
        }
        // Invalid rules are dropped without a log line or a failure: "1,10,2;9,4,3" keeps just the
        // first one.
        if (rule.isValid()) {
            rules.push_back(rule);
        }
    }
    listIntervalShow = std::move(rules);
    return true;
}

// Writes the ';' form that parserIntervalnumoverfull() reads, keeping the order of the rules,
// which matters because numOverForLevel() takes the first match.
std::string ObjectAdsCf::listIntervaltoString() const {
    std::string out;
    for (size_t i = 0; i < listIntervalShow.size(); ++i) {
        if (i > 0) {
            out += ';';
        }
        out += listIntervalShow[i].toString();
    }
    return out;
}

namespace {

// Shared by the two compact formats: `field` for "to:", `deltaMs` for "del:",
// `circle`/`re` for "step:"; `full` adds the interstitial-only prefixes.
bool ParseCompact(ObjectAdsCf& cf, std::string_view text, bool full) {
    const char* kind = full ? "interstitial" : "rewarded";
    // These references bind to the fields of the chosen kind, so the loop writes straight into
    // `cf` and has no rollback.
    int& total = full ? cf.fullTotalOfday : cf.giftTotalOfday;
    int& delta = full ? cf.fullDeltatime : cf.giftDeltatime;
    // `token` serves the log message alone; `out` is assigned only after `value` has parsed.
    auto intValue = [&](std::string_view token, std::string_view value, int& out) {
        auto v = adstext::ParseInt(value);
        if (!v) {
            eng::Log::Warn(
                "ads helper {} config token \"{}\" of \"{}\" is not an integer; the rest keeps its "
                "previous values",
                kind, eng::TextPreview(token, 40), eng::TextPreview(text));
            return false;
        }
        out = *v;
        return true;
    };
    // The separators nest: '&' between tokens, then ';' between rules or '#' between step lists,
    // then ','. For an interstitial, "to:50&lv:5&del:30&step:cir:3,5" sets the total to 50, the
    // start level to 5, the delta to 30000 ms and the circle to {3,5}. Unknown tokens are ignored,
    // and so are "lv:", "ov:" and "typestart:" in a rewarded text.
    for (std::string_view token : adstext::Split(text, '&', true)) {
        if (adstext::StartsWith(token, "to:")) {
            if (!intValue(token, token.substr(3), total)) {
                return false;
            }
        } else if (full && adstext::StartsWith(token, "lv:")) {
            if (!intValue(token, token.substr(3), cf.fullLevelStart)) {
                return false;
            }
        } else if (full && adstext::StartsWith(token, "ov:")) {
            if (!cf.parserIntervalnumoverfull(token.substr(3))) {
                return false;
            }
        } else if (adstext::StartsWith(token, "del:")) {
            // Two checks in one: a part that is not an integer and a time too large in
            // milliseconds both leave `ms` empty and end the parse.
            auto seconds = adstext::ParseInt(token.substr(4));
            auto ms = seconds ? SecondsToMs(*seconds) : std::nullopt;
            if (!ms) {
                eng::Log::Warn(
                    "ads helper {} config token \"{}\" is not a time in seconds; the rest keeps "
                    "its "
                    "previous values",
                    kind, eng::TextPreview(token, 40));
                return false;
            }
            delta = *ms;
        } else if (full && adstext::StartsWith(token, "typestart:")) {
            if (!intValue(token, token.substr(10), cf.typeLoadStart)) {
                return false;
            }
        } else if (adstext::StartsWith(token, "step:")) {
            bool ok =
                full ? cf.parSerStepFull(token.substr(5)) : cf.parSerStepGift(token.substr(5));
            if (!ok) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool ObjectAdsCf::parConfigFull(std::string_view text) {
    return ParseCompact(*this, text, true);
}

bool ObjectAdsCf::parConfigGift(std::string_view text) {
    return ParseCompact(*this, text, false);
}

// Overlays one JSON region on the values the record already holds. The numeric members read first
// are required; the text and splash members are optional and keep the current value when absent.
// On false the record may be partly changed, so parseRegionTable() discards it.
bool ObjectAdsCf::loadFromRegion(const nlohmann::ordered_json& region, std::string* error) {
    if (!region.is_object()) {
        return Fail(error, "region value is not an object");
    }
    // Three outcomes: true for a value read, false for an error already written to `error`, and
    // empty for an absent optional member, which leaves `out` alone.
    auto readInt = [&](const char* member, bool required, int& out) -> std::optional<bool> {
        auto it = region.find(member);
        if (it == region.end()) {
            if (required) {
                Fail(error, std::string("required member \"") + member + "\" is missing");
                return false;
            }
            return std::nullopt;
        }
        if (!it->is_number_integer()) {
            Fail(error, std::string("member \"") + member + "\" is not an integer");
            return false;
        }
        int64_t v = it->get<int64_t>();
        if (v > INT_MAX || v < INT_MIN) {
            Fail(error, std::string("member \"") + member + "\" is out of range");
            return false;
        }
        out = static_cast<int>(v);
        return true;
    };
    // Reads into a local first, so `outMs` never holds a value in seconds; 30 in the JSON becomes
    // 30000.
    auto readSeconds = [&](const char* member, int& outMs) {
        int seconds = 0;
        if (readInt(member, true, seconds) != true) {
            return false;
        }
        auto ms = SecondsToMs(seconds);
        if (!ms) {
            return Fail(error, std::string("member \"") + member + "\" is out of range");
        }
        outMs = *ms;
        return true;
    };
    auto readText = [&](const char* member, std::string& out) -> std::optional<bool> {
        auto it = region.find(member);
        if (it == region.end()) {
            return std::nullopt;
        }
        if (!it->is_string()) {
            Fail(error, std::string("member \"") + member + "\" is not a string");
            return false;
        }
        out = it->get<std::string>();
        return true;
    };

    // Comparing with `true` also treats an empty result as failure. The chain stops at the first
    // bad member, so `error` names that one.
    if (readInt("typeBanner", true, typeBanner) != true ||
        readInt("fullTotalOfday", true, fullTotalOfday) != true ||
        readInt("fullLevelStart", true, fullLevelStart) != true ||
        readInt("defaultFullNumover", true, fullDefaultNumover) != true ||
        !readSeconds("fullDeltatime", fullDeltatime) ||
        readInt("giftTotalOfday", true, giftTotalOfday) != true ||
        !readSeconds("giftDeltatime", giftDeltatime)) {
        return false;
    }

    struct TextMember {
        const char* name;
        bool (*apply)(ObjectAdsCf&, std::string_view);
    };
    // Applied in this order. The lambdas capture nothing, which lets them convert to plain
    // function pointers, and the record is therefore passed as an argument.
    const TextMember texts[] = {
        {"interval_showfull",
         [](ObjectAdsCf& c, std::string_view t) { return c.parserIntervalnumoverfull(t); }},
        {"step_show_banner", [](ObjectAdsCf& c, std::string_view t) { return c.parSerStepBN(t); }},
        {"step_show_native",
         [](ObjectAdsCf& c, std::string_view t) {
             // parSerStepNative() has no result to pass on, so this member can fail only by not
             // being a string.
             c.parSerStepNative(t);
             return true;
         }},
        {"step_show_full", [](ObjectAdsCf& c, std::string_view t) { return c.parSerStepFull(t); }},
        {"step_show_gift", [](ObjectAdsCf& c, std::string_view t) { return c.parSerStepGift(t); }},
    };
    for (const TextMember& m : texts) {
        std::string text;
        auto got = readText(m.name, text);
        // An empty optional equals neither false nor true, so an absent member passes both tests
        // and its list stays as it was.
        if (got == false) {
            return false;
        }
        if (got == true && !m.apply(*this, text)) {
            return Fail(error, std::string("member \"") + m.name + "\" = \"" +
                                   eng::TextPreview(text) + "\" does not parse");
        }
    }

    auto splashAt = readInt("cf_show_splash_at", false, showSplashAt);
    if (splashAt == false) {
        return false;
    }
    // Stored at once, and only when the member was present, so it remains in Prefs even if the
    // wait member below turns out to be bad.
    if (splashAt == true) {
        Prefs().setInt(kShowSplash, showSplashAt);
    }
    auto splashWait = readInt("cf_show_splash_wait", false, countWaitSplash);
    if (splashWait == false) {
        return false;
    }
    if (splashWait == true) {
        Prefs().setInt(kWaitSplash, countWaitSplash);
    }
    return true;
}

// Adds to `table` and replaces records with the same code; codes missing from the JSON keep their
// record. It stops at the first bad region, by which time the regions before it are already in the
// table.
bool ObjectAdsCf::parseRegionTable(const nlohmann::ordered_json& regions,
                                   std::map<std::string, std::shared_ptr<ObjectAdsCf>>& table,
                                   std::string* error) {
    if (!regions.is_object()) {
        return Fail(error, "region table is not an object");
    }
    for (const auto& [code, value] : regions.items()) {
        auto record = std::make_shared<ObjectAdsCf>(code);
        std::string why;
        if (!record->loadFromRegion(value, &why)) {
            return Fail(error, "region \"" + eng::TextPreview(code, 40) + "\": " + why);
        }
        // The entry gets a new object and the old one is not edited, so a holder of the previous
        // shared_ptr keeps its old values.
        table[code] = std::move(record);
    }
    return true;
}

// The first matching rule wins, so overlapping rules depend on their order. With "1,10,2;5,20,3"
// level 7 gives 2, level 15 gives 3, and level 25 falls back to `fullDefaultNumover`.
int ObjectAdsCf::numOverForLevel(int level) const {
    for (const IntervalLevelShowfull& rule : listIntervalShow) {
        if (rule.contains(level)) {
            return rule.deltal4Show;
        }
    }
    return fullDefaultNumover;
}

}  // namespace tolvo::sdk
