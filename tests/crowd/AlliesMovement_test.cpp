// The crowd's run and steering, driven through the input system as a player's
// finger, mouse or keyboard would.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "CrowdFixture.h"
#include "game/Utilities.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

namespace {

using eng::Vec3;
using tolvo::sdk::PrefsUtil;

class Movement : public test::CrowdFixture {
  protected:
    float Yaw() const { return movement->currRotaion.y; }
    static float YawOf(const eng::GameObject* m) {
        float y = m->transform().localEulerAngles().y;
        return y > 180.0f ? y - 360.0f : y;
    }
    // Holds the finger still until the pending input is used up (or `limit` frames).
    int HoldUntilSettled(int limit = 600) {
        int n = 0;
        while (movement->XAxisInput != 0.0f && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }
};

// Outside a boost the crowd runs only under a finger; without one every
// soldier idles where it stands and the heading returns to straight ahead at
// 300 degrees per second.
TEST_F(Movement, NoTouchMeansIdleInPlaceAndTheHeadingReturnsToStraight) {
    auto members = Members({{-1, 0, 0}, {1, 0, 2}});
    Begin();
    Down(270);
    Frames(10);
    EXPECT_NEAR(Z(members[0]), 10 * 11.0f / 60.0f, 1e-4f) << "11 units a second under a finger";
    for (auto* m : members) {
        EXPECT_EQ(State(m), AnimationStates::Running_New_Style);
    }

    Up(270);
    Frames(1);
    movement->currRotaion.y = 30.0f;
    const Vec3 a = members[0]->transform().position(), b = members[1]->transform().position();
    Frames(1);
    EXPECT_NEAR(Yaw(), 25.0f, 1e-3f);
    EXPECT_NEAR(YawOf(members[1]), 25.0f, 1e-3f) << "every member turns with the crowd";
    Frames(5);
    EXPECT_EQ(Yaw(), 0.0f);
    Frames(30);
    EXPECT_EQ(members[0]->transform().position(), a);
    EXPECT_EQ(members[1]->transform().position(), b);
    for (auto* m : members) {
        EXPECT_EQ(State(m), AnimationStates::Idle);
        EXPECT_NEAR(YawOf(m), 0.0f, 1e-3f);
    }
}

// A finger held on a button is no finger for the crowd, wherever it slides.
TEST_F(Movement, AFingerOnTheUiStopsTheCrowd) {
    eng::GameObject* canvas = eng::GameObject::Create("Canvas");
    canvas->AddComponent<eng::RectTransform>();
    canvas->AddComponent<eng::Canvas>()->scaleMode = eng::CanvasScaleMode::ConstantPixelSize;
    eng::GameObject* button = eng::CreateUiObject("Button", &canvas->transform());
    auto* rt = button->GetComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = eng::Vec2(0.0f);
    rt->sizeDelta = eng::Vec2(kW, 200.0f);  // the bottom 200 pixels
    button->AddComponent<eng::UiImage>();

    auto members = Members({{0, 0, 0}});
    Begin();
    Down(270, kH - 100);
    Frames(2);
    Move(400, kH - 100);
    Frames(20);
    EXPECT_EQ(members[0]->transform().position(), Vec3(0.0f));
    EXPECT_EQ(State(members[0]), AnimationStates::Idle);

    Up(400, kH - 100);
    Frames(1);
    Down(270, 300);
    Frames(5);
    EXPECT_GT(Z(members[0]), 0.5f) << "off the UI the same finger runs the crowd";
}

// A long swipe to the right: the rightmost member stops exactly at x = 7, the
// rest of the input is dropped and the heading is halved twice that frame
// before it turns on toward its target.
TEST_F(Movement, ALongSwipeStopsTheRightmostMemberAtTheFence) {
    PrefsUtil::sensitivity = 10;  // ten pixels a unit
    auto members = Members({{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    Begin();
    Down(100);
    Frames(1);
    Move(400);  // 30 units to the right
    Frames(1);
    EXPECT_LT(X(members[2]), 7.0f);
    int frames = 0;
    float before = 0.0f;
    while (X(members[2]) < 7.0f && frames < 300) {
        before = Yaw();
        Frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 300);
    EXPECT_FLOAT_EQ(X(members[2]), 7.0f);
    EXPECT_NEAR(X(members[1]), 6.0f, 1e-4f) << "the crowd moves as one";
    EXPECT_NEAR(X(members[0]), 5.0f, 1e-4f);
    EXPECT_EQ(movement->XAxisInput, 0.0f) << "the rest of the swipe is dropped";
    EXPECT_EQ(movement->CurrRotationY, 60.0f);
    EXPECT_NEAR(Yaw(), std::min(before / 4.0f + 120.0f * kDt, 60.0f), 1e-3f);
    EXPECT_GT(before, 20.0f) << "the crowd was turned well into the swipe";

    Frames(30);
    EXPECT_FLOAT_EQ(X(members[2]), 7.0f) << "a held finger does not push it further";
    EXPECT_LT(Yaw(), before / 4.0f);
}

// Reversing while input is still pending drops it: the heading jumps to +2 on
// the old side and turns toward the new side at 360 degrees per second; the
// sideways speed carries over.
TEST_F(Movement, AReversalDropsThePendingInputAndFlipsTheHeading) {
    auto members = Members({{0, 0, 0}});
    Begin();
    Down(270);
    Frames(1);
    Move(360);  // two units to the right
    Frames(3);
    ASSERT_GT(movement->XAxisInput, 1.0f);
    const float speed = movement->speedmoveHozi;
    ASSERT_GT(speed, 0.0f);

    eng::Log::SetLevel(eng::Log::Level::Debug);
    eng::Log::BeginCapture();
    Move(260);  // 100 pixels back in one frame
    Frames(1);
    const std::string log = eng::Log::EndCapture();
    eng::Log::SetLevel(eng::Log::Level::Info);
    EXPECT_NE(log.find("checkrun: change dir2"), std::string::npos);
    EXPECT_EQ(movement->CurrRotationY, -60.0f);
    EXPECT_NEAR(Yaw(), 2.0f - 360.0f * kDt, 1e-3f);
    EXPECT_NEAR(movement->XAxisInput, -100.0f / 45.0f + movement->speedmoveHozi * kDt, 1e-4f)
        << "only the new motion is pending";
    EXPECT_GE(movement->speedmoveHozi, speed);
}

// The saved sideways speeds: a maximum not above the minimum becomes the
// minimum plus one; a large swipe ramps toward that maximum.
TEST_F(Movement, TheSavedSidewaysSpeedsAreRepaired) {
    struct Case {
        int min, max;
        float cap;
    };
    const Case cases[] = {{20, 16, 21.0f}, {16, 16, 17.0f}, {10, 16, 16.0f}, {12, 30, 30.0f}};
    PrefsUtil::sensitivity = 10;
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + "/" + std::to_string(c.max));
        PrefsUtil::minVelocityHoz = c.min;
        PrefsUtil::maxVelocityHoz = c.max;
        eng::GameObject* go = eng::GameObject::Create("Crowd " + std::to_string(c.min));
        auto* controller = go->AddComponent<AlliesController>();
        auto* moving = go->AddComponent<AlliesMovement>();
        moving->endgameController = endgame;
        Spawn("prefabs/NeutralSoldier", Vec3(0.0f), &go->transform());
        controller->UpdateAllCrowdData();
        Down(100);
        Frames(1);
        EXPECT_EQ(moving->minsh, static_cast<float>(c.min));
        Move(300);  // 20 units: the large-input cap until the fence stops it
        Frames(40);
        EXPECT_EQ(moving->maxSpeedHori, c.cap);
        EXPECT_EQ(moving->speedmoveHozi, c.cap);
        Up(300);
        Frames(1);
        eng::Destroy(go);
    }
}

// A speed pad calls StartBoosting once per soldier: the boost ends 4.2 s after
// the last call, the speed effect 4.2 s after the first; members are
// invulnerable meanwhile and run at 35.2 units a second without a finger.
TEST_F(Movement, TheBoostEndsAfterTheLastPadEntryAndItsEffectAfterTheFirst) {
    auto members = Members({{0, 0, 0}, {1, 0, 0}});
    eng::GameObject* warp = eng::GameObject::Create("SpeedWarpFX");
    warp->SetActive(false);
    movement->speedWarpFX = warp;
    Begin();
    for (int i = 0; i < 20; ++i) {
        movement->StartBoosting();
        Frames(3);
    }
    // 60 frames (1 s) since the first call, 3 since the last.
    EXPECT_TRUE(warp->activeSelf());
    EXPECT_TRUE(members[1]->GetComponent<AllyStatus>()->invulnerable);
    const float z = Z(members[0]);
    Frames(60);
    EXPECT_NEAR(Z(members[0]) - z, 35.2f, 1e-3f) << "no finger needed during a boost";
    Frames(129);  // 4.15 s after the first call
    EXPECT_TRUE(warp->activeSelf());
    Frames(6);
    EXPECT_FALSE(warp->activeSelf());
    EXPECT_TRUE(movement->Boosting());
    Frames(51);  // 4.15 s after the last call, 57 frames after the first
    EXPECT_TRUE(movement->Boosting());
    Frames(6);
    EXPECT_FALSE(movement->Boosting());
    EXPECT_EQ(movement->kSpeedCurr, 1.0f);
    for (auto* m : members) {
        EXPECT_FALSE(m->GetComponent<AllyStatus>()->invulnerable);
    }
    const float stopped = Z(members[0]);
    Frames(10);
    EXPECT_EQ(Z(members[0]), stopped) << "without a finger the crowd stands again";
}

// Reaching the pre-battle trigger during a boost: the boost timer stops, so
// the crowd keeps its boosted speed and touch is ignored.
TEST_F(Movement, PreBattleDuringABoostKeepsTheBoostedSpeed) {
    auto members = Members({{0, 0, 0}});
    Begin();
    movement->StartBoosting();
    Frames(30);
    endgame->currentState = EndgameStates::Prebattle;
    const float time = movement->boostingTime;
    const float z = Z(members[0]);
    Down(100);
    Frames(1);
    Move(500);
    Frames(299);  // 5 s in all
    EXPECT_TRUE(movement->Boosting());
    EXPECT_EQ(movement->boostingTime, time);
    EXPECT_NEAR(Z(members[0]) - z, 5.0f * 35.2f, 1e-2f);
    EXPECT_EQ(X(members[0]), 0.0f);
}

// A crowd of one is its own leftmost and rightmost member: both fences hold it.
TEST_F(Movement, ACrowdOfOneStopsAtBothFences) {
    PrefsUtil::sensitivity = 10;
    auto members = Members({{0, 0, 0}});
    Begin();
    Down(270);
    Frames(1);
    Move(420);  // 15 units right
    Frames(1);
    HoldUntilSettled();
    EXPECT_FLOAT_EQ(X(members[0]), 7.0f);
    Move(20);  // 40 units left
    Frames(1);
    HoldUntilSettled();
    EXPECT_FLOAT_EQ(X(members[0]), -7.0f);
}

// Keyboard play: Space holds the virtual finger, the arrows slide it.
TEST_F(Movement, TheKeyboardSteersThroughTheVirtualFinger) {
    auto members = Members({{0, 0, 0}});
    Begin();
    input->KeyDown(eng::Key::Space);
    Frames(2);
    input->KeyDown(eng::Key::Right);
    Frames(30);
    input->KeyUp(eng::Key::Right);
    Frames(30);
    EXPECT_GT(Z(members[0]), 1.0f);
    EXPECT_GT(X(members[0]), 1.0f);
    input->KeyUp(eng::Key::Space);
    Frames(2);
    const Vec3 at = members[0]->transform().position();
    Frames(10);
    EXPECT_EQ(members[0]->transform().position(), at);
}

}  // namespace
