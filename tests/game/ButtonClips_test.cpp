/*
 * Loads a button from prefab text that names its Animator controller, instantiates it, and checks
 * that the trigger brings on the pressed state and lowers the button.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/animation/Animator.h"

using namespace eng;

namespace {

constexpr float kDt = 1.0f / 64.0f;

TEST(ButtonClips, ControllerNamedInAPrefabPressesOnItsTrigger) {
    Engine engine;
    auto made = PrefabLoader::LoadText(
        R"({"name": "Button", "position": [0, 1, 0],
            "components": [{"type": "Animator", "controllerName": "Button"}]})",
        "button.json", engine.templates());
    ASSERT_TRUE(made) << made.error;
    GameObject* button = Instantiate(*made.root);
    auto* anim = button->GetComponent<Animator>();
    engine.Run(5, kDt);
    // Before the trigger, the prefab's height of 1 is left alone.
    EXPECT_FLOAT_EQ(button->transform().localPosition().y, 1.0f);
    anim->SetTrigger("ButtonClicked");
    // 32 frames of 1/64 s are half a second.
    engine.Run(32, kDt);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Pressed");
    EXPECT_LT(button->transform().localPosition().y, 0.95f);
}

}  // namespace
