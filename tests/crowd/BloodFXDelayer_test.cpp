// The blood limiter: one start per side every 0.2 s, each counted as playing
// for 0.8 s, never more than the side's maximum at once; the sides are apart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crowd/BloodFXDelayer.h"
#include "platform/core/Engine.h"

namespace {

TEST(BloodFXDelayer, StartsAreSpacedCountedAndCapped) {
    struct Ask {
        int frame;  // at 60 frames a second
        bool ally;  // else enemy
        bool allowed;
        int playingAfter;  // that side's count right after
    };
    struct Case {
        const char* name;
        int max;
        std::vector<Ask> asks;
    };
    const std::vector<Case> cases = {
        {"spacing",
         6,
         {{0, true, true, 1},
          {6, true, false, 1},   // 0.1 s: too soon
          {12, true, true, 2},   // 0.2 s: free again
          {13, false, true, 1},  // the enemies' side is its own
          {14, false, false, 1},
          {30, true, true, 3},
          {49, true, true, 3}}},  // the first stopped counting at 0.8 s
        {"cap of two",
         2,
         {{0, true, true, 1}, {15, true, true, 2}, {30, true, false, 2}, {50, true, true, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Engine engine;
        auto* limiter = eng::GameObject::Create("GameMaster")->AddComponent<BloodFXDelayer>();
        limiter->maxAllyBloodFx = c.max;
        limiter->maxEnemyBloodFx = c.max;
        int frame = 0;
        for (const Ask& a : c.asks) {
            while (frame < a.frame) {
                engine.Step(1.0f / 60.0f);
                ++frame;
            }
            SCOPED_TRACE(a.frame);
            bool got = a.ally ? limiter->IncreasePlayingAllyBloodFx()
                              : limiter->IncreasePlayingEnemyBloodFx();
            EXPECT_EQ(got, a.allowed);
            EXPECT_EQ(a.ally ? limiter->PlayingAllyBloodFx() : limiter->PlayingEnemyBloodFx(),
                      a.playingAfter);
        }
    }
}

}  // namespace
