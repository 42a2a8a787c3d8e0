/*
 * Pins the tag and animation-name literals in Utilities by running near-miss spellings through
 * CompareTag and comparing the other constants character by character.
 */
#include <gtest/gtest.h>

#include "game/Utilities.h"
#include "platform/core/Engine.h"

namespace {

// Scene content matches tags by exact text: case and blanks matter.
TEST(Utilities, TagsMatchOnlyTheExactLiteral) {
    eng::Engine engine;
    eng::GameObject* go = eng::GameObject::Create("Body");
    const struct {
        const char* tag;
        bool matches;
    } cases[] = {
        {"NeutralStandardCollider", true},
        {"neutralStandardCollider", false},
        {"NeutralStandardCollider ", false},
        {" NeutralStandardCollider", false},
    };
    for (const auto& c : cases) {
        // The same object is retagged for each row, so SetTag has to replace the previous tag.
        go->SetTag(c.tag);
        EXPECT_EQ(go->CompareTag(Utilities::NEUTRAL_STANDARD_COLLIDER_TAG), c.matches)
            << "'" << c.tag << "'";
    }
    // This tag contains spaces, unlike the neutral one above.
    EXPECT_STREQ(Utilities::OBSTACLE_STANDARD_COLLIDER_TAG, "Obstacle Standard Collider");
    EXPECT_STREQ(Utilities::RUN_NEW_STYLE_ANIMATION_NAME, "Run_New_Style");
}

}  // namespace
