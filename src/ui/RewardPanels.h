#pragma once
// What the two end-of-run reward panels (CheckReward, LosePanel) share: paying
// the coins, the fade-in of their CanvasGroup, the "+N" labels, and one log
// line for the fields a scene left unwired. Main thread only.

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace rewardpanels {

// Pays `coins` into the player's account (PlayerStats.AddCoins). Without a
// PlayerStats in the scene the coins go straight to the saved coin count, with
// a log line naming `panel`, so a reward is never lost.
void Pay(int coins, const char* panel);

// "+" and the number in invariant decimal form ("+150", "+-5").
std::string Plus(int n);

// Writes `text` into the label, when it is wired.
void SetLabel(const eng::Ref<eng::Text>& label, const std::string& text);

// Sets the group's alpha, when it is wired.
void SetAlpha(const eng::Ref<eng::CanvasGroup>& group, float alpha);

// Each frame adds the frame time to a counter and sets the alpha to
// counter / duration, until the counter reaches `duration`; ends at alpha 1.
eng::Routine FadeIn(eng::Ref<eng::CanvasGroup> group, float duration);

// Logs once, for `owner`, the names of the fields whose flag is false.
void WarnUnwired(const eng::Component& owner,
                 std::initializer_list<std::pair<const char*, bool>> fields);

}  // namespace rewardpanels
