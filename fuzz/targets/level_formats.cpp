// The saved level strings ("mem_map_genlv", "mem_data_enemylv") and the level
// configs ("LevelConfig/Level<N>"): whatever they hold, reading never crashes,
// and what was read writes back to text that reads back to the same records
// (numbers to the 7 digits the format keeps).

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "level/LevelFormats.h"

namespace {

bool Near(float a, float b) {
    return std::abs(a - b) <= 1e-6f * std::max(std::abs(a), std::abs(b));
}

bool Same(const LevelFormats::Fighter& a, const LevelFormats::Fighter& b, bool withOrigin) {
    return a.typeEnemy == b.typeEnemy && Near(a.blood, b.blood) && Near(a.power, b.power) &&
           Near(a.armor, b.armor) && (!withOrigin || Near(a.originBlood, b.originBlood));
}

void CheckRoundTrip(const LevelFormats::EnemyList& list) {
    LevelFormats::Fighter allies = list.allies.value_or(LevelFormats::Fighter{});
    std::string text = LevelFormats::EnemyListJson(list.enemys, allies);
    auto again = LevelFormats::ParseEnemyList(text, nullptr);
    if (!again || again->enemys.size() != list.enemys.size() ||
        !Same(*again->allies, allies, false)) {
        std::abort();
    }
    for (size_t i = 0; i < list.enemys.size(); ++i) {
        if (!Same(again->enemys[i], list.enemys[i], true)) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    const std::string text = fuzz::Text(data, size);
    std::string why;
    if (auto list = LevelFormats::ParseEnemyList(text, &why)) {
        CheckRoundTrip(*list);
    }
    if (auto config = LevelFormats::ParseLevelConfig(text, &why)) {
        CheckRoundTrip(*config);
    }
    std::vector<std::string> skipped;
    std::vector<int> codes = LevelFormats::ParseModuleCodes(text, &skipped);
    if (LevelFormats::ParseModuleCodes(LevelFormats::ModuleListString(codes), nullptr) != codes) {
        std::abort();
    }
    for (int code : codes) {
        LevelFormats::SlotOfCode(code);
    }
    return 0;
}
