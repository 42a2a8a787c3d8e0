/*
 * Drives a ButtonController through simulated pointer input and direct Press calls, checking when
 * its action runs, which colour its image shows and how its scale moves. The fixture builds one
 * button on a pixel canvas and counts runs of its action in presses. Input is only queued by the
 * pointer calls, so each is followed by Frames before anything is checked, while Press acts at
 * once and needs no frame.
 */
#include <gtest/gtest.h>

#include "game/UiTestKit.h"
#include "platform/core/Log.h"

using eng::Color;
using eng::Vec2;

namespace {

const Color kRest{0.2f, 0.6f, 1.0f, 1.0f};
const Color kGrey{0.8f, 0.8f, 0.8f, 1.0f};

class ButtonControllerTest : public uitest::UiWorld {
  protected:
    // These initialisers run in declaration order: the button needs the canvas, and the image is
    // looked up on the button.
    eng::GameObject* canvas = PixelCanvas();
    ButtonController* button = MakeButton("Start", canvas, {100, 100}, {200, 100});
    eng::UiImage* image = button->GetComponent<eng::UiImage>();
    int presses = 0;

    ButtonControllerTest() {
        // Set before the first frame, so the button already has this colour when its Start runs.
        image->color = kRest;
        button->CallFunc = [this] { ++presses; };
        Frames();  // Start runs
    }
    eng::Vec2 At() { return CentreOf(button->gameObject()); }
};

TEST_F(ButtonControllerTest, FiresOnPointerDownAndIsGreyOnlyWhileHeld) {
    input->PointerDown(At());
    Frames();
    EXPECT_EQ(presses, 1) << "the action fires on the press, not on the release";
    EXPECT_EQ(image->color, kGrey);
    Frames(10);  // held
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(image->color, kGrey);
    input->PointerUp(At());
    Frames();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(image->color, kRest);

    // A press beside it does nothing.
    input->PointerDown({20, 20});
    Frames();
    input->PointerUp({20, 20});
    Frames();
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonControllerTest, HidingItWhileHeldGivesTheColourBack) {
    // The action hides its own button in the middle of the press, so the colour must be back
    // before any release arrives.
    button->CallFunc = [this] { button->gameObject().SetActive(false); };  // a panel closing
    input->PointerDown(At());
    Frames();
    EXPECT_FALSE(button->gameObject().activeSelf());
    EXPECT_EQ(image->color, kRest);
    input->PointerUp(At());
    Frames();
    button->gameObject().SetActive(true);
    EXPECT_EQ(image->color, kRest);
}

TEST_F(ButtonControllerTest, PressedInTheFrameItAppearsItStillRestsInItsOwnColour) {
    // Shown between two frames and pressed at once: the press arrives in the
    // event pass before the button's Start.
    ButtonController* late = MakeButton("Late", canvas, {300, 600});
    late->GetComponent<eng::UiImage>()->color = kRest;
    int fired = 0;
    late->CallFunc = [&] { ++fired; };
    const Vec2 at = CentreOf(late->gameObject());
    input->PointerDown(at);
    Frames();
    input->PointerUp(at);
    Frames();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(late->defaultColor, kRest);
    EXPECT_EQ(late->GetComponent<eng::UiImage>()->color, kRest);
}

TEST_F(ButtonControllerTest, AdButtonsPulseForeverAndNormalOnesStayStill) {
    struct Case {
        ButtonType type;
        float peak;  // scale after 1.2 s, 3.6 s, 13.2 s
    };
    // A full pulse takes 2.4 s, so odd multiples of 1.2 s fall on the peak: 13.2 s is 5.5 pulses.
    // A peak of 1.0 makes the same checks prove that a Normal button stays still.
    for (const Case c : {Case{ButtonType::ADs, 1.1f}, Case{ButtonType::Normal, 1.0f}}) {
        ButtonController* b = MakeButton("Offer", canvas, {50, 500});
        b->buttonType = c.type;
        Frames();  // Start
        const float t0 = static_cast<float>(eng::Time::time());
        auto scaleAt = [&](float t) {
            // The half-frame margin keeps rounding in the summed time from adding a frame. Time
            // only moves forward, so calls must use rising values of t.
            while (eng::Time::time() - t0 < t - 0.5f * uitest::kDt) {
                Frames();
            }
            return b->transform().localScale().x;
        };
        EXPECT_NEAR(scaleAt(1.2f), c.peak, 0.01f);
        EXPECT_NEAR(scaleAt(2.4f), 1.0f, 0.01f);
        EXPECT_NEAR(scaleAt(3.6f), c.peak, 0.01f);
        EXPECT_NEAR(scaleAt(13.2f), c.peak, 0.01f);
        EXPECT_NEAR(b->transform().localScale().y, c.peak, 0.01f);
        eng::Destroy(&b->gameObject());
        Frames();
    }
}

TEST_F(ButtonControllerTest, KeyPressRunsTheActionOnlyWhileShown) {
    button->Press();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(image->color, kRest) << "a key press does not flash";
    button->gameObject().SetActive(false);
    button->Press();
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonControllerTest, AnActionMayRebindTheButtonWhileItRuns) {
    int second = 0;
    button->CallFunc = [&] {
        button->CallFunc = [&] { ++second; };  // destroys the running callable's original
        // Runs after the rebinding and still reads the captured this, so the running callable must
        // outlive the assignment.
        ++presses;
    };
    input->PointerDown(At());
    Frames();
    input->PointerUp(At());
    Frames();
    button->Press();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(second, 1);
}

}  // namespace
