/*
 * Checks how raw pointer and key events turn into the state the game reads each frame. The tests
 * call the InputSystem between steps, advance the engine and then read the static Input functions.
 * A press and a release each need a frame of their own, so events given between two steps may take
 * several frames to show. Positions go in with the origin at the top left and come out with it at
 * the bottom left. Some keys drive a virtual finger that competes with the real pointer for the
 * same hold.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SystemRegistry.h"
#include "platform/input/Input.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class InputTest : public ::testing::Test {
  protected:
    Engine engine;  // 540 x 960
    InputSystem* input = nullptr;

    void SetUp() override {
        InstallRegisteredSystems(engine, SystemFlags{true});
        input = InputSystem::Current();
        ASSERT_NE(input, nullptr) << "the input system installs itself on a headless engine";
    }

    // "D" down, "U" up, "H" held, "-" nothing, as the game reads them this frame.
    static std::string FrameState() {
        std::string s;
        if (Input::GetMouseButtonDown())
            s += 'D';
        if (Input::GetMouseButtonUp())
            s += 'U';
        if (Input::GetMouseButton())
            s += 'H';
        return s.empty() ? "-" : s;
    }
};

struct EdgeCase {
    const char* name;
    // events[i] are fed before frame i; expected[i] is what frame i shows
    std::vector<std::function<void(InputSystem&)>> events;
    std::vector<std::string> expected;
};

// Sends nothing yet: the returned closure copies its arguments and feeds the event when the test
// calls it, just before the step of its frame.
auto Down(float x = 10, float y = 10, int64_t id = 0) {
    return [=](InputSystem& in) { in.PointerDown({x, y}, id); };
}
auto Up(float x = 10, float y = 10, int64_t id = 0) {
    return [=](InputSystem& in) { in.PointerUp({x, y}, id); };
}
// Feeds two events in order with no step between them, as when both arrive within one frame.
auto Both(std::function<void(InputSystem&)> a, std::function<void(InputSystem&)> b) {
    return [=](InputSystem& in) {
        a(in);
        b(in);
    };
}
auto Nothing() {
    return [](InputSystem&) {};
}

TEST_F(InputTest, PointerEdgesLastOneFrame) {
    const std::vector<EdgeCase> cases = {
        {"press, hold, release", {Down(), Nothing(), Up(), Nothing()}, {"DH", "H", "U", "-"}},
        {"tap between two frames", {Both(Down(), Up()), Nothing(), Nothing()}, {"DH", "U", "-"}},
        {"two taps between two frames",
         {[](InputSystem& in) {
              // Four events in one gap are spread over four frames, DH, U, DH, U, and the fifth
              // frame is idle.
              in.PointerDown({1, 1});
              in.PointerUp({1, 1});
              in.PointerDown({2, 2});
              in.PointerUp({2, 2});
          },
          Nothing(), Nothing(), Nothing(), Nothing()},
         {"DH", "U", "DH", "U", "-"}},
        {"release then press between frames",
         {Down(), Both(Up(), Down()), Nothing(), Up()},
         {"DH", "U", "DH", "U"}},
        {"second finger ignored",
         {Down(10, 10, 1), Both(Down(50, 50, 2), Up(50, 50, 2)), Up(10, 10, 1)},
         {"DH", "H", "U"}},
        {"release without press ignored", {Up(), Nothing()}, {"-", "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.events.size(); ++i) {
            c.events[i](*input);
            engine.Step(kFrame);
            EXPECT_EQ(FrameState(), c.expected[i]) << "frame " << i;
        }
        // The cases share one engine, so each must end released before the next one begins. The
        // extra steps let anything still waiting play out.
        engine.Run(3, kFrame);  // settle
        EXPECT_EQ(FrameState(), "-");
    }
}

TEST_F(InputTest, TapFloodBetweenFramesStaysBoundedAndEndsReleased) {
    // At two frames a tap, 1000 taps would take 2000 frames if all were kept. The checks want the
    // first two taps whole, and an idle pointer by the end of 20 frames.
    for (int i = 0; i < 1000; ++i) {
        input->PointerDown({1, 1});
        input->PointerUp({1, 1});
    }
    std::string seen;
    for (int i = 0; i < 20; ++i) {
        engine.Step(kFrame);
        seen += FrameState() + " ";
    }
    EXPECT_EQ(seen.find("DH U DH U"), 0u) << seen;
    EXPECT_FALSE(Input::GetMouseButton()) << seen;
    // Each frame adds its state and a space, so the last four characters stand for two idle
    // frames.
    EXPECT_EQ(seen.substr(seen.size() - 4), "- - ") << seen;
}

TEST_F(InputTest, PositionIsConvertedToBottomLeftOrigin) {
    struct Case {
        Vec2 topLeft;
        Vec2 expected;
    };
    // x stays as it is and y becomes 960 - y, so 200 turns into 760 and the bottom edge, 960, into
    // 0.
    const Case cases[] = {{{0, 0}, {0, 960}}, {{100, 200}, {100, 760}}, {{539, 960}, {539, 0}}};
    for (const auto& c : cases) {
        input->PointerDown(c.topLeft);
        engine.Step(kFrame);
        EXPECT_EQ(Input::mousePosition(), c.expected);
        input->PointerUp(c.topLeft);
        engine.Step(kFrame);
        EXPECT_EQ(Input::mousePosition(), c.expected) << "the Up frame keeps the release point";
    }

    input->PointerDown({10, 10});
    input->PointerMove({30, 40});
    engine.Step(kFrame);
    // With no release waiting behind the press, its frame already shows the latest move: 960 - 40
    // = 920.
    EXPECT_EQ(Input::mousePosition(), Vec2(30, 920)) << "moves before the frame count";

    engine.SetScreenSize(1080, 1920);
    // The same point is sent again after the resize and now converts with the new height: 1920 -
    // 40 = 1880.
    input->PointerMove({30, 40});
    engine.Step(kFrame);
    EXPECT_EQ(Input::mousePosition(), Vec2(30, 1880)) << "uses the current screen height";
}

TEST_F(InputTest, QuickTapReportsThePressPointThenTheReleasePoint) {
    input->PointerDown({100, 100});
    input->PointerMove({150, 100});
    input->PointerUp({200, 100});
    engine.Step(kFrame);
    // Here a release is waiting, so the Down frame keeps the press point and the move to x = 150
    // is not seen. The next frame shows the release point at x = 200; y is 960 - 100 = 860 in
    // both.
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 860));
    engine.Step(kFrame);
    EXPECT_EQ(Input::mousePosition(), Vec2(200, 860));
}

TEST_F(InputTest, SpaceOrUpHoldsAVirtualFingerAtTheScreenCentre) {
    // Each key on its own must give the full press, hold and release, at half of 540 by 960. The
    // idle frame at the end leaves a clean start for the second key.
    for (Key hold : {Key::Space, Key::Up}) {
        input->KeyDown(hold);
        engine.Step(kFrame);
        EXPECT_EQ(FrameState(), "DH");
        EXPECT_EQ(Input::mousePosition(), Vec2(270, 480));
        engine.Step(kFrame);
        EXPECT_EQ(FrameState(), "H");
        input->KeyUp(hold);
        engine.Step(kFrame);
        EXPECT_EQ(FrameState(), "U");
        engine.Step(kFrame);
        EXPECT_EQ(FrameState(), "-");
    }

    // Both keys down: the finger lifts only when the last one goes up.
    input->KeyDown(Key::Space);
    input->KeyDown(Key::Up);
    engine.Step(kFrame);
    input->KeyUp(Key::Space);
    engine.Step(kFrame);
    EXPECT_EQ(FrameState(), "H");
    input->KeyUp(Key::Up);
    engine.Step(kFrame);
    EXPECT_EQ(FrameState(), "U");

    // A tap of Space between frames still gives a Down frame and an Up frame.
    input->KeyDown(Key::Space);
    input->KeyUp(Key::Space);
    engine.Step(kFrame);
    EXPECT_EQ(FrameState(), "DH");
    engine.Step(kFrame);
    EXPECT_EQ(FrameState(), "U");
}

TEST_F(InputTest, LeftAndRightMoveTheVirtualFingerInUnscaledTimeWithinTheScreen) {
    // kKeyboardFingerSpeed is in screen widths per second, so it is scaled by the 540 pixel width.
    const float perSecond = kKeyboardFingerSpeed * 540.0f;
    engine.SetTimeScale(0.0f);  // a paused game still steers at the same rate
    input->KeyDown(Key::Space);
    engine.Step(kFrame);

    input->KeyDown(Key::Right);
    engine.Run(30, kFrame);  // half a second
    // 30 frames of 1/60 s make 0.5 s of travel from the centre at 270. This only holds while the
    // finger is short of the edge: at a speed well above one width per second the clamp at 540
    // would cut it off and the check would fail.
    EXPECT_NEAR(Input::mousePosition().x, 270.0f + 0.5f * perSecond, 0.5f);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 480.0f);

    input->KeyDown(Key::Left);  // both: no movement
    float before = Input::mousePosition().x;
    engine.Run(10, kFrame);
    EXPECT_FLOAT_EQ(Input::mousePosition().x, before);

    input->KeyUp(Key::Left);
    engine.Run(120, kFrame);
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 540.0f) << "clamped at the right edge";

    input->KeyUp(Key::Right);
    input->KeyDown(Key::Left);
    // Three seconds to cross all 540 pixels, which takes a speed of at least a third of a width
    // per second.
    engine.Run(180, kFrame);
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 0.0f) << "clamped at the left edge";

    input->KeyUp(Key::Left);
    input->KeyUp(Key::Space);
    engine.Step(kFrame);
    EXPECT_EQ(FrameState(), "U");
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 0.0f) << "the Up frame is at the virtual finger";
}

TEST_F(InputTest, TheFirstFingerKeepsTheHoldUntilItLifts) {
    input->KeyDown(Key::Space);
    engine.Step(kFrame);
    // This pointer stays down for the rest of the test. It has no effect while Space holds, but is
    // remembered, and it gets the hold once the key's Up frame has passed.
    input->PointerDown({100, 100});
    engine.Step(kFrame);
    EXPECT_EQ(FrameState(), "H");
    EXPECT_EQ(Input::mousePosition(), Vec2(270, 480)) << "still the keyboard's finger";

    input->KeyUp(Key::Space);
    engine.Step(kFrame);
    EXPECT_EQ(FrameState(), "U");
    engine.Step(kFrame);
    EXPECT_EQ(FrameState(), "DH") << "the held pointer takes over with its own Down";
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 860));
}

TEST_F(InputTest, KeysAndUiFlag) {
    input->KeyDown(Key::Enter);
    engine.Step(kFrame);
    EXPECT_TRUE(Input::GetKeyDown(Key::Enter));
    EXPECT_TRUE(Input::GetKey(Key::Enter));
    input->KeyDown(Key::Enter);  // a key repeat is not a new press
    engine.Step(kFrame);
    EXPECT_FALSE(Input::GetKeyDown(Key::Enter));
    EXPECT_TRUE(Input::GetKey(Key::Enter));
    input->KeyUp(Key::Enter);
    engine.Step(kFrame);
    EXPECT_FALSE(Input::GetKey(Key::Enter));
    EXPECT_FALSE(Input::GetKey(static_cast<Key>(99)));

    EXPECT_FALSE(Input::IsPointerOverUI());
    // Read back with no step in between, unlike the pointer and key events above, which show after
    // a step.
    input->SetPointerOverUI(true);
    EXPECT_TRUE(Input::IsPointerOverUI());
    EXPECT_FALSE(Input::GetMouseButton(1)) << "only the primary button exists";
}

}  // namespace
