#pragma once
// PrefsUtil: the typed layer over the preference store. One static property
// per saved key, each with its key literal and default:
//
//   PrefsUtil::Level = 5;          // written through at once
//   int level = PrefsUtil::Level;  // the stored value, or the default
//
// Booleans are stored as 0 and 1. The store is the current engine's, so a
// fresh engine (a test) sees its own store. Main thread only.

#include <string>

namespace tolvo::sdk {

class PrefsUtil;

// A saved key with its type and default. Reads and writes go to the store.
template <class T>
class PrefProperty {
  public:
    constexpr PrefProperty(const char* key, T def) : key_(key), default_(def) {}
    PrefProperty(const PrefProperty&) = delete;

    operator T() const { return get(); }
    T get() const;
    PrefProperty& operator=(const T& value);
    PrefProperty& operator=(const PrefProperty& other) { return *this = other.get(); }

    const char* key() const { return key_; }
    T defaultValue() const { return default_; }

  private:
    const char* key_;
    T default_;
};

// Strings keep their default as a literal so the properties stay constant-initialised.
template <>
class PrefProperty<std::string> {
  public:
    constexpr PrefProperty(const char* key, const char* def) : key_(key), default_(def) {}
    PrefProperty(const PrefProperty&) = delete;

    operator std::string() const { return get(); }
    std::string get() const;
    PrefProperty& operator=(const std::string& value);
    PrefProperty& operator=(const PrefProperty& other) { return *this = other.get(); }

    const char* key() const { return key_; }
    std::string defaultValue() const { return default_; }

  private:
    const char* key_;
    const char* default_;
};

using IntPref = PrefProperty<int>;
using StringPref = PrefProperty<std::string>;

class PrefsUtil {
  public:
    static PrefsUtil& Instance();

    int getInt(const std::string& key, int valdef) const;
    void setInt(const std::string& key, int val);
    std::string getString(const std::string& key, const std::string& valdef) const;
    void setString(const std::string& key, const std::string& val);
    float getFloat(const std::string& key, float valdef) const;
    void setFloat(const std::string& key, float val);
    // The key a value is stored under (the key itself).
    std::string getKey(const std::string& key) const { return key; }

    // --- level progress ---
    static inline IntPref Level{"play_level", 1};
    static inline IntPref memGunBoss{"memBossGun", -1};
    static inline IntPref Count4Hard3{"Count4Hard3", 0};
    static inline IntPref Count4Hard4{"Count4Hard4", 0};
    static inline IntPref countKeyGift{"countKeyGift", 0};
    static inline IntPref PerGetKeyAndGift{"PerGetKeyAndGift", 30};
    static inline IntPref PerGetOnlyKeyOrGift{"PerGetOnlyKeyOrGift", 10};
    static inline IntPref enemyLvPower{"enemyLvPower", 1};
    static inline IntPref enemyLvPowerDeltaic{"enemyLvPowerDeltaic", 0};
    static inline IntPref enemyLvArmor{"enemyLvArmor", 1};
    static inline IntPref enemyLvArmorDeltaic{"enemyLvArmorDeltaic", 0};
    static inline IntPref IsSecondPlay{"play_second", 0};
    // --- rating and steering tuning (remote) ---
    static inline IntPref isShowBtnCloseRatePn{"isShowBtnCloseRatePn", 1};
    static inline IntPref levelShowRating1{"levelShowRating1", 15};
    static inline IntPref levelShowRating2{"levelShowRating2", 25};
    static inline IntPref minVelocityHoz{"cf_minVelocityHoz", 10};
    static inline IntPref maxVelocityHoz{"cf_maxVelocityHoz", 16};
    static inline IntPref sensitivity{"cf_sensitivity", 45};
    // --- saved level ---
    static inline IntPref memIdxbonusMap{"play_level_bonus", -2};
    static inline StringPref MemMapgen{"mem_map_genlv", ""};
    static inline IntPref memCastleCurr{"mem_CastleCurlv", -1};
    static inline StringPref memdataenemy{"mem_data_enemylv", ""};
    // --- player ---
    static inline IntPref ATKLevel{"ATK_Level", 1};
    static inline IntPref DEFLevel{"DEF_Level", 1};
    static inline IntPref CoinHavestLevel{"CoinHavestLevel", 1};
    static inline IntPref CurrentCoinPlayer{"Current_Coin_Player", 0};
    static inline IntPref CurrentKeyPlayer{"CurrentKeyPlayer", 0};
    static inline IntPref ProcessGiftBonus{"ProcessGiftBonus", 0};
    static inline StringPref ItemOwned{"ItemOwned", ""};
    static inline StringPref CurrentItemOutfit{"CurrentItemOutfit", ""};
    static inline IntPref CurrentBonusGift{"CurrentBonusGift", 1};
    static inline IntPref MusicSetting{"MusicSetting", 0};
    static inline IntPref isShowRate{"is_show_rate", 0};

  private:
    PrefsUtil() = default;
};

}  // namespace tolvo::sdk
