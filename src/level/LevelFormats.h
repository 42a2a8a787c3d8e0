#pragma once
// LevelFormats: the text forms a level is saved under and read from. They are
// file formats: byte for byte, whatever the device's language.
//
//   saved module list   "2003,0,1001,2005,3002"        (key "mem_map_genlv")
//   saved enemy list    {"enemys":[{...},...],"allies":{...}}  (key "mem_data_enemylv")
//   level config        {"boss":{...},"enemys":{"count":3,...},"allies":{...}}
//                       (resource "LevelConfig/Level<N>", members in document order)
//
// Numbers: integers in plain decimal; floats in the shortest general form with
// at most 7 significant digits and "." as the separator (12, 12.8, 0.9, 104.4).
// Nothing here reads the C or C++ locale.
//
// Readers never throw and never crash on outside text: a bad module piece is
// left out (and named in `skipped`), a bad enemy list or level config comes
// back as nullopt with `why` saying what was wrong. Logging is the caller's,
// so that it can name the key. Pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/Map_item_type.h"

class LevelFormats {
  public:
    // The strength of one fighter, as the saved forms carry it.
    struct Fighter {
        int typeEnemy = 0;  // 0 ordinary soldier, 1 boss
        float blood = 0.0f;
        float power = 0.0f;
        float armor = 0.0f;
        float originBlood = 0.0f;
    };

    // What a saved enemy list or a level config yields.
    struct EnemyList {
        std::vector<Fighter> enemys;
        // Blood, power and armor of every ally soldier; a level config may leave it out.
        std::optional<Fighter> allies;
    };

    // Where a saved module code points: the kind's list and the index in it.
    // Module_empty2 stands for the spacer (the start piece's record).
    struct ModuleSlot {
        Map_item_type kind = Map_item_type::Module_empty2;
        int index = 0;
    };

    // A level config may not ask for more soldiers than this in one member.
    static constexpr int kMaxConfigCount = 1000;

    // --- numbers ---
    static std::string Number(int value);
    // Non-finite values are written as 0 (logged), so the text stays valid JSON.
    static std::string Number(float value);

    // --- fighter records ---
    // {"typeEnemy":0,"blood":12,"power":12,"armor":1,"originBlood":12}
    static std::string FighterJson(const Fighter& f);
    // {"enemys":[<FighterJson>,...],"allies":{"blood":..,"power":..,"armor":..,"originBlood":..}}
    static std::string EnemyListJson(const std::vector<Fighter>& enemys, const Fighter& allies);
    // An object with an "enemys" array of fighter objects (originBlood may be
    // missing: it is then blood) and an "allies" object with blood, power and
    // armor; every number finite and within float range. Anything else: nullopt.
    static std::optional<EnemyList> ParseEnemyList(std::string_view text, std::string* why);
    // A level config: an object whose "enemys" (count, blood, power, armor),
    // "boss" (blood, power, armor) and "allies" (blood, power, armor) members
    // are read in document order; other members are ignored. A member of the
    // wrong shape, or text that is not a JSON object: nullopt.
    static std::optional<EnemyList> ParseLevelConfig(std::string_view text, std::string* why);

    // --- module list ---
    // type x 1000 + idxinList; a spacer or start piece (Module_empty2) is its idxinList.
    static int ModuleCode(Map_item_type type, int idxinList);
    // Codes joined by "," with no blanks.
    static std::string ModuleListString(const std::vector<int>& codes);
    // Splits at "," and reads each piece as a decimal integer (blanks around it
    // and a sign allowed); pieces that are not integers go to `skipped`.
    static std::vector<int> ParseModuleCodes(std::string_view text,
                                             std::vector<std::string>* skipped);
    // -999..999 the spacer, 1000..1999 jump, 2000..2999 ordinary, 3000..3999
    // speed (index = code mod 1000); any other code: nullopt.
    static std::optional<ModuleSlot> SlotOfCode(int code);
};
