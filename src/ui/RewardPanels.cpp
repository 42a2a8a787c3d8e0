/*
 * Helpers for paying out a reward and presenting it: coins go to PlayerStats or the saved count,
 * and the label and alpha setters skip unwired references, so FadeIn can run without a group.
 */
#include "ui/RewardPanels.h"

#include "game/PlayerStats.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "sdk/PrefsUtil.h"

namespace rewardpanels {

void Pay(int coins, const char* panel) {
    if (PlayerStats* stats = PlayerStats::Instance.get()) {
        stats->AddCoins(coins);
        return;
    }
    using tolvo::sdk::PrefsUtil;
    const int saved = PrefsUtil::CurrentCoinPlayer;
    PrefsUtil::CurrentCoinPlayer = saved + coins;
    eng::Log::Warn("{}: no PlayerStats in the scene; {} coins added to the saved count ({} -> {})",
                   panel, coins, saved, saved + coins);
}

std::string Plus(int n) {
    return "+" + std::to_string(n);
}

void SetLabel(const eng::Ref<eng::Text>& label, const std::string& text) {
    if (eng::Text* t = label.get()) {
        t->text = text;
    }
}

void SetAlpha(const eng::Ref<eng::CanvasGroup>& group, float alpha) {
    if (eng::CanvasGroup* g = group.get()) {
        g->alpha = alpha;
    }
}

// The group is taken by value because the routine outlives the call. With a duration of 0.5 and
// frames of 0.2 the counter reads 0.2, 0.4, 0.6; the last step overshoots, so alpha is set to 1 at
// the end. A duration of 0 skips the loop and its division.
eng::Routine FadeIn(eng::Ref<eng::CanvasGroup> group, float duration) {
    float counter = 0.0f;
    while (counter < duration) {
        counter += eng::Time::deltaTime();
        SetAlpha(group, eng::Mathf::Lerp(0.0f, 1.0f, counter / duration));
        co_await eng::NextFrame();
    }
    SetAlpha(group, 1.0f);
}

void WarnUnwired(const eng::Component& owner,
                 std::initializer_list<std::pair<const char*, bool>> fields) {
    std::string missing;
    for (const auto& [name, wired] : fields) {
        if (!wired) {
            missing += missing.empty() ? name : std::string(", ") + name;
        }
    }
    if (!missing.empty()) {
        eng::Log::Warn("{} on '{}': not wired in the scene: {}; those parts are skipped",
                       owner.TypeName(), owner.gameObject().name, missing);
    }
}

}  // namespace rewardpanels
