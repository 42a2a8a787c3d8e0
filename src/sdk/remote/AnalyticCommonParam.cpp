/*
 * Computes the derived counters and tracks one component instance; the counters are static and
 * need no instance.
 */
#include "sdk/remote/AnalyticCommonParam.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(tolvo::sdk::AnalyticCommonParam)

namespace tolvo::sdk {

int AnalyticCommonParam::dayReturn() {
    return PrefsUtil::Instance().getInt(kDayReturnKey, 0);
}

int AnalyticCommonParam::totalSpendMoney() {
    // Widened before adding: two counters of 2,000,000,000 make 4,000,000,000, which is then
    // limited to 2,147,483,647.
    int64_t sum = int64_t{spendMoneyUpgradeAtk} + int64_t{spendMoneyUpgradeLvMoney} +
                  int64_t{spendMoneyUpgradeDef} + int64_t{spendMoneyBuySkin};
    return static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void AnalyticCommonParam::Awake() {
    // The first instance keeps the slot.
    if (!Instance) {
        Instance = this;
    }
}

void AnalyticCommonParam::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

}  // namespace tolvo::sdk
