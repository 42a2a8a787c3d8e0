/*
 * Turns level data into the compact text it is saved as, and turns such text back into values.
 * Both JSON readers go through ParseObject and then the typed readers below it, which pass the
 * first failure up as false or an empty optional with the reason in `why`. The writers append text
 * by hand instead of dumping a JSON object, which fixes the member order and the form of the
 * numbers. Module codes pack a kind and an index into one int: ModuleCode packs them and
 * SlotOfCode takes them apart. No state is kept between calls.
 */
#include "level/LevelFormats.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Sets `why` (when asked for) and returns false, so a reader can `return Fail(...)`.
bool Fail(std::string* why, std::string message) {
    if (why) {
        *why = std::move(message);
    }
    return false;
}

// The text as a JSON object (plain or keeping member order); discarded, with `why`, otherwise.
template <class J>
J ParseObject(std::string_view text, std::string* why) {
    std::string error;
    J doc;
    // The plain JSON type sorts members by name, while the ordered type keeps them as written,
    // which ParseLevelConfig relies on for the order of the fighters.
    if constexpr (std::is_same_v<J, OrderedJson>) {
        doc = eng::ParseOrderedJson(text, &error);
    } else {
        doc = eng::ParseJson(text, &error);
    }
    if (doc.is_discarded()) {
        Fail(why, "not JSON (" + error + ")");
    } else if (!doc.is_object()) {
        Fail(why, "not a JSON object");
        // Valid JSON of another shape, such as an array, is swapped for the discarded marker, so
        // callers need only the one is_discarded check.
        doc = J(nlohmann::detail::value_t::discarded);
    }
    return doc;
}

// A finite JSON number that a float can hold.
template <class J>
std::optional<float> FloatOf(const J& j) {
    if (!j.is_number()) {
        return std::nullopt;
    }
    double v = j.template get<double>();
    // The range is checked before the cast because converting a double beyond float range is
    // undefined; 1e39 is refused here.
    if (!std::isfinite(v) || std::abs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(v);
}

// A whole JSON number within int range (3 and 3.0 both count).
template <class J>
std::optional<int> IntOf(const J& j) {
    if (j.is_number_integer()) {
        // The parser stores 3 as unsigned and -3 as signed, so each is compared in its own type
        // before it is narrowed to int.
        if (j.is_number_unsigned()) {
            auto v = j.template get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
                return std::nullopt;
            }
            return static_cast<int>(v);
        }
        auto v = j.template get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(v);
    }
    if (j.is_number_float()) {
        double v = j.template get<double>();
        // 3.0 equals its floor and passes, 3.5 does not. The bounds must hold before the cast,
        // since an out-of-range double to int is undefined.
        if (!std::isfinite(v) || v != std::floor(v) ||
            v < static_cast<double>(std::numeric_limits<int>::min()) ||
            v > static_cast<double>(std::numeric_limits<int>::max())) {
            return std::nullopt;
        }
        return static_cast<int>(v);
    }
    return std::nullopt;
}

// Reads member `name` of `obj` as a float into `out`; false (and `why`) when it is missing or bad.
template <class J>
bool ReadFloat(const J& obj, const char* name, float& out, const std::string& where,
               std::string* why) {
    auto it = obj.find(name);
    if (it == obj.end()) {
        return Fail(why, where + " has no \"" + name + "\"");
    }
    std::optional<float> v = FloatOf(*it);
    if (!v) {
        return Fail(
            why, where + " \"" + name + "\" is not a usable number: " + eng::JsonPreview(*it, 40));
    }
    // `out` is written only on success, so a caller's default survives a missing or bad member.
    out = *v;
    return true;
}

// blood, power and armor of an object (a boss, a group of soldiers, the allies).
template <class J>
bool ReadStrength(const J& obj, LevelFormats::Fighter& f, const std::string& where,
                  std::string* why) {
    if (!obj.is_object()) {
        return Fail(why, where + " is not an object: " + eng::JsonPreview(obj, 40));
    }
    // Reading stops at the first bad member, so `why` names that one. Members read before it are
    // already in `f`, so callers must drop `f` on false.
    return ReadFloat(obj, "blood", f.blood, where, why) &&
           ReadFloat(obj, "power", f.power, where, why) &&
           ReadFloat(obj, "armor", f.armor, where, why);
}

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

std::string LevelFormats::Number(int value) {
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room
    // and `ec` needs no check. to_chars writes no terminator, hence the string is built up to
    // `end`.
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, end);
}

std::string LevelFormats::Number(float value) {
    if (!std::isfinite(value)) {
        eng::Log::Warn("level formats: a non-finite number was written as 0");
        return "0";
    }
    if (value == 0.0f) {
        return "0";  // also for -0
    }
    char buf[32];
    // Seven significant digits without trailing zeros: 104.4 stays 104.4, while 12345678 becomes
    // 1.234568e+07 and so reads back as 12345680.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    return std::string(buf, end);
}

std::string LevelFormats::FighterJson(const Fighter& f) {
    std::string s;
    s.reserve(80);
    s += "{\"typeEnemy\":";
    s += Number(f.typeEnemy);
    s += ",\"blood\":";
    s += Number(f.blood);
    s += ",\"power\":";
    s += Number(f.power);
    s += ",\"armor\":";
    s += Number(f.armor);
    s += ",\"originBlood\":";
    s += Number(f.originBlood);
    s += "}";
    return s;
}

std::string LevelFormats::EnemyListJson(const std::vector<Fighter>& enemys, const Fighter& allies) {
    std::string s = "{\"enemys\":[";
    for (size_t i = 0; i < enemys.size(); ++i) {
        if (i > 0) {
            s += ",";
        }
        s += FighterJson(enemys[i]);
    }
    // The allies are written without a typeEnemy, so FighterJson cannot be used for them.
    s += "],\"allies\":{";
    s += "\"blood\":" + Number(allies.blood) + ",";
    s += "\"power\":" + Number(allies.power) + ",";
    s += "\"armor\":" + Number(allies.armor) + ",";
    s += "\"originBlood\":" + Number(allies.originBlood) + "}}";
    return s;
}

// One bad fighter rejects the whole list, so a caller gets either every saved enemy in order or
// nothing.
std::optional<LevelFormats::EnemyList> LevelFormats::ParseEnemyList(std::string_view text,
                                                                    std::string* why) {
    Json doc = ParseObject<Json>(text, why);
    if (doc.is_discarded()) {
        return std::nullopt;
    }
    auto enemys = doc.find("enemys");
    if (enemys == doc.end() || !enemys->is_array()) {
        Fail(why, "no \"enemys\" list");
        return std::nullopt;
    }
    auto allies = doc.find("allies");
    if (allies == doc.end() || !allies->is_object()) {
        Fail(why, "no \"allies\" object");
        return std::nullopt;
    }
    EnemyList out;
    out.enemys.reserve(enemys->size());
    for (size_t i = 0; i < enemys->size(); ++i) {
        const Json& e = (*enemys)[i];
        std::string where = "enemy " + Number(static_cast<int>(i));
        Fighter f;
        if (!ReadStrength(e, f, where, why)) {
            return std::nullopt;
        }
        auto type = e.find("typeEnemy");
        // A missing member and one that is not a whole number, such as 1.5, both end up empty here
        // and share one message.
        std::optional<int> t = type == e.end() ? std::nullopt : IntOf(*type);
        if (!t) {
            Fail(why, where + " has no whole \"typeEnemy\"");
            return std::nullopt;
        }
        f.typeEnemy = *t;
        // Blood is the fallback for a missing originBlood; one that is present but unusable still
        // fails the list.
        f.originBlood = f.blood;
        if (e.contains("originBlood") && !ReadFloat(e, "originBlood", f.originBlood, where, why)) {
            return std::nullopt;
        }
        out.enemys.push_back(f);
    }
    Fighter a;
    if (!ReadStrength(*allies, a, "\"allies\"", why)) {
        return std::nullopt;
    }
    // ReadStrength fills only blood, power and armor, so the originBlood of the allies stays 0 in
    // the result, as it does in ParseLevelConfig.
    out.allies = a;
    return out;
}

std::optional<LevelFormats::EnemyList> LevelFormats::ParseLevelConfig(std::string_view text,
                                                                      std::string* why) {
    OrderedJson doc = ParseObject<OrderedJson>(text, why);
    if (doc.is_discarded()) {
        return std::nullopt;
    }
    EnemyList out;
    // Fighters are appended as their members come up: a "boss" written before an "enemys" with
    // count 3 gives the types 1, 0, 0, 0.
    for (const auto& [key, value] : doc.items()) {
        if (key == "enemys") {
            Fighter f;
            if (!ReadStrength(value, f, "\"enemys\"", why)) {
                return std::nullopt;
            }
            auto count = value.find("count");
            std::optional<int> n = count == value.end() ? std::nullopt : IntOf(*count);
            // The cap keeps a short text from asking for a huge list. A count of zero or less
            // passes and adds no soldiers.
            if (!n || *n > kMaxConfigCount) {
                Fail(why,
                     "\"enemys\" \"count\" is not a whole number up to " + Number(kMaxConfigCount));
                return std::nullopt;
            }
            // The type follows from the member's name; a typeEnemy in the config text is not read.
            f.typeEnemy = 0;
            f.originBlood = f.blood;
            for (int i = 0; i < *n; ++i) {
                out.enemys.push_back(f);
            }
        } else if (key == "boss") {
            Fighter f;
            if (!ReadStrength(value, f, "\"boss\"", why)) {
                return std::nullopt;
            }
            f.typeEnemy = 1;
            f.originBlood = f.blood;
            out.enemys.push_back(f);
        } else if (key == "allies") {
            Fighter f;
            if (!ReadStrength(value, f, "\"allies\"", why)) {
                return std::nullopt;
            }
            out.allies = f;
        }
    }
    return out;
}

// Module with index 3 gives 2 * 1000 + 3 = 2003. The index must stay within 0..999 for a kind
// other than the spacer: Module with index 1000 would give 3000, which SlotOfCode reads as Speed
// 0.
int LevelFormats::ModuleCode(Map_item_type type, int idxinList) {
    if (type == Map_item_type::Module_empty2) {
        return idxinList;
    }
    return static_cast<int>(type) * 1000 + idxinList;
}

std::string LevelFormats::ModuleListString(const std::vector<int>& codes) {
    std::string s;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i > 0) {
            s += ",";
        }
        s += Number(codes[i]);
    }
    return s;
}

std::vector<int> LevelFormats::ParseModuleCodes(std::string_view text,
                                                std::vector<std::string>* skipped) {
    std::vector<int> codes;
    size_t start = 0;
    // The test is <= so that the piece after a last comma is seen too: "1," yields 1 and an empty
    // piece, and an empty text yields one empty piece. Without a further comma, `start` becomes
    // size + 1 and the loop ends.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            comma = text.size();
        }
        std::string_view raw = text.substr(start, comma - start);
        std::string_view piece = Trim(raw);
        // from_chars accepts a minus but no plus. The plus is dropped only before a digit, so
        // "+-5" is still refused.
        if (piece.size() > 1 && piece[0] == '+' && piece[1] >= '0' && piece[1] <= '9') {
            piece.remove_prefix(1);
        }
        int value = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The whole piece must be consumed: "12x" reads as 12 but stops early and is skipped. A
        // number too big for int sets `ec` and is skipped as well.
        if (!piece.empty() && ec == std::errc() && end == piece.data() + piece.size()) {
            codes.push_back(value);
        } else if (skipped) {
            skipped->emplace_back(raw);
        }
        start = comma + 1;
    }
    return codes;
}

std::optional<LevelFormats::ModuleSlot> LevelFormats::SlotOfCode(int code) {
    // Negative codes come back as negative indexes, and no list size is known here, so the caller
    // must check the index before using it.
    if (code >= -999 && code <= 999) {
        return ModuleSlot{Map_item_type::Module_empty2, code};
    }
    if (code >= 1000 && code <= 3999) {
        // 2005 / 1000 = 2 picks Module and 2005 % 1000 = 5 is the index. The range check above
        // keeps the quotient within 1..3, the values the enum has.
        return ModuleSlot{static_cast<Map_item_type>(code / 1000), code % 1000};
    }
    return std::nullopt;
}
