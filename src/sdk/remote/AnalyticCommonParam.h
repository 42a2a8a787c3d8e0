#pragma once
// AnalyticCommonParam: the player counters sent with every attribution event.
// Each counter is read from and written to the preference store directly:
//
//   AnalyticCommonParam::levelLose = AnalyticCommonParam::levelLose + 1;
//
// Main thread only.

#include "platform/core/Component.h"
#include "sdk/PrefsUtil.h"

namespace tolvo::sdk {

class AnalyticCommonParam : public eng::Component {
    ENG_COMPONENT(AnalyticCommonParam)

  public:
    static inline AnalyticCommonParam* Instance = nullptr;

    static inline IntPref levelLose{"analy_pr_levelLose", 0};
    static inline IntPref battleLose{"analy_pr_battleLose", 0};
    static inline IntPref countShowAdsFull{"analy_pr_countShowAdsFull", 0};
    static inline IntPref countShowAdsGift{"analy_pr_countShowAdsGift", 0};
    static inline IntPref countPlayCurrLevel{"analy_pr_countPlayCurrLevel", 0};
    static inline IntPref countGiftGetMoneyEndgame{"analy_pr_countGiftGetMoneyEndgame", 0};
    static inline IntPref countGiftGetMoreKey{"analy_pr_countGiftGetMoreKey", 0};
    static inline IntPref countGiftGetMoreBox{"analy_pr_countGiftGetMoreBox", 0};
    static inline IntPref countGiftGetMoneyInSkin{"analy_pr_countGiftGetMoneyInSkin", 0};
    static inline IntPref countGiftUpgrade{"analy_pr_countGiftUpgrade", 0};
    static inline IntPref spendMoneyUpgradeAtk{"analy_pr_spendMoneyUpgradeAtk", 0};
    static inline IntPref spendMoneyUpgradeLvMoney{"analy_pr_spendMoneyUpgradeLvMoney", 0};
    static inline IntPref spendMoneyUpgradeDef{"analy_pr_spendMoneyUpgradeDef", 0};
    static inline IntPref spendMoneyBuySkin{"analy_pr_spendMoneyBuySkin", 0};
    static inline IntPref totalEarnMoney{"analy_pr_totalEarnMoney", 0};

    // The ads layer counts new days under this key; read only here.
    static constexpr const char* kDayReturnKey = "analy_pr_dayReturn";
    static int dayReturn();
    // The four spend counters added up (in 64 bits, then limited to the int range).
    static int totalSpendMoney();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace tolvo::sdk
