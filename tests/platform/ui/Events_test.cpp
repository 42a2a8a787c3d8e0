/*
 * Sends pointer presses, moves and releases into small UI trees and compares what the handlers
 * report. Handlers attached by the fixtures append strings such as "B:Down" to one shared log, so
 * a comparison covers both who got an event and in which order. The button tests count onClick
 * calls and look at tint, scale and pressed state instead. Points are written in bottom-left
 * pixels and pass through TopLeft before they reach the input. A test that taps more than once
 * clears the log in between, since it keeps growing.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"

using namespace eng;
using eng::test::ClickLog;
using eng::test::UiFixture;

namespace {

using Strings = std::vector<std::string>;

// Two overlapping boxes: A from (100,100) to (300,300), B (a later sibling,
// drawn on top) from (200,200) to (400,400), bottom-left pixels.
class PointerEvents : public UiFixture {
  protected:
    GameObject* canvas = PixelCanvas();
    GameObject* a = Box("A", canvas, {100, 100}, {200, 200});
    // Has to stay declared after a: members are initialised in order, and the later sibling is the
    // one on top in the overlap from (200, 200) to (300, 300).
    GameObject* b = Box("B", canvas, {200, 200}, {200, 200});
    PointerEvents() {
        Log(a, "A");
        Log(b, "B");
    }
    void Tap(Vec2 bottomLeft) {
        Down(TopLeft(bottomLeft));
        Up(TopLeft(bottomLeft));
    }
};

TEST_F(PointerEvents, TopmostElementTakesPressReleaseAndClick) {
    struct Case {
        Vec2 at;
        Strings expected;
        bool overUi;
    };
    const Case cases[] = {
        {{250, 250}, {"B:Down", "B:Up", "B:Click"}, true},  // overlap: B is drawn last
        {{150, 150}, {"A:Down", "A:Up", "A:Click"}, true},
        {{350, 350}, {"B:Down", "B:Up", "B:Click"}, true},
        {{50, 50}, {}, false},
    };
    for (const Case& c : cases) {
        log.clear();
        input->PointerMove(TopLeft(c.at));
        // The move has to be processed by a frame before overUI is read; no button is down yet, so
        // this checks plain hovering.
        engine.Step(kDt);
        EXPECT_EQ(input->overUI(), c.overUi) << c.at.x;
        Tap(c.at);
        EXPECT_EQ(log, c.expected) << c.at.x;
    }
}

TEST_F(PointerEvents, DrawOrderFollowsSiblingOrderAndCanvasSortOrder) {
    b->transform().SetAsFirstSibling();  // now A is on top in the overlap
    Tap({250, 250});
    EXPECT_EQ(log, (Strings{"A:Down", "A:Up", "A:Click"}));

    // Between canvases the sort order decides, not the creation order.
    GameObject* top = PixelCanvas(5);
    // Covers the whole 540 x 960 screen, so whichever canvas has the higher sort order gets the
    // tap: 10 against 5 gives A, and 0 against 5 gives the overlay.
    Log(Box("Overlay", top, {0, 0}, {540, 960}), "O");
    canvas->GetComponent<Canvas>()->sortingOrder = 10;  // the first canvas now wins again
    log.clear();
    Tap({250, 250});
    EXPECT_EQ(log, (Strings{"A:Down", "A:Up", "A:Click"}));
    canvas->GetComponent<Canvas>()->sortingOrder = 0;
    log.clear();
    Tap({250, 250});
    EXPECT_EQ(log, (Strings{"O:Down", "O:Up", "O:Click"}));
}

TEST_F(PointerEvents, ReleaseElsewhereCancelsTheClick) {
    Down(TopLeft({350, 350}));
    Move(TopLeft({353, 348}));  // under the drag threshold
    Up(TopLeft({150, 150}));    // released over A
    // The release is reported to B, which took the press, and not to A under the pointer. A click
    // needs the release to be over the pressed element as well.
    EXPECT_EQ(log, (Strings{"B:Down", "B:Up"}));

    log.clear();
    Down(TopLeft({350, 350}));
    Up(TopLeft({500, 900}));  // released over nothing
    EXPECT_EQ(log, (Strings{"B:Down", "B:Up"}));
}

TEST_F(PointerEvents, HiddenAndNonTargetElementsLetThePointerThrough) {
    b->GetComponent<UiImage>()->raycastTarget = false;
    Tap({250, 250});
    EXPECT_EQ(log, (Strings{"A:Down", "A:Up", "A:Click"}));

    log.clear();
    // Switched back on so that the next tap tests the inactive object alone.
    b->GetComponent<UiImage>()->raycastTarget = true;
    b->SetActive(false);
    Tap({250, 250});
    EXPECT_EQ(log, (Strings{"A:Down", "A:Up", "A:Click"}));
}

TEST_F(PointerEvents, EventsBubbleToTheNearestHandlerAbove) {
    GameObject* label = Box("Label", b, {0, 0}, {50, 50});  // child of B, no handler
    (void)label;
    // The point is inside Label, B and A. The event climbs from Label to its parent B; it does not
    // drop through to A, which is drawn underneath.
    Tap({210, 210});
    EXPECT_EQ(log, (Strings{"B:Down", "B:Up", "B:Click"}));
}

TEST_F(PointerEvents, CanvasGroupWithoutRaycastBlockingPassesPresses) {
    auto* group = b->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Tap({250, 250});
    EXPECT_EQ(log, (Strings{"A:Down", "A:Up", "A:Click"}));
    // A group on a parent covers the whole subtree.
    group->blocksRaycasts = true;
    // B's own group blocks raycasts again, yet the tap is lost: a true further down does not
    // override a false above it.
    canvas->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    log.clear();
    Tap({250, 250});
    EXPECT_EQ(log, Strings{});
    EXPECT_FALSE(ui->IsPointerOverUI());
}

TEST_F(PointerEvents, MaskClipsHitTesting) {
    GameObject* viewport = Box("Viewport", canvas, {0, 500}, {100, 100}, false);
    viewport->AddComponent<RectMask2D>();
    Log(Box("Inside", viewport, {0, 0}, {300, 50}), "I");  // sticks out to the right
    Tap({50, 520});
    EXPECT_EQ(log, (Strings{"I:Down", "I:Up", "I:Click"}));
    log.clear();
    // Inside reaches to x = 300 but the viewport ends at 100. No other box covers this point, so
    // the log stays empty.
    Tap({250, 520});  // drawn part is clipped away here
    EXPECT_EQ(log, Strings{});
}

struct Destroyer : Component, IPointerDownHandler {
    ENG_COMPONENT(Destroyer)
    void OnPointerDown(PointerEventData&) override { Destroy(&gameObject()); }
};

TEST_F(PointerEvents, HandlerMayDestroyTheElementMidPress) {
    b->AddComponent<Destroyer>();
    Down(TopLeft({250, 250}));
    Up(TopLeft({250, 250}));
    // B's log handler still hears the press that destroys the element, but the release and the
    // click no longer arrive.
    EXPECT_EQ(log, (Strings{"B:Down"}));
    log.clear();
    Tap({250, 250});
    EXPECT_EQ(log, (Strings{"A:Down", "A:Up", "A:Click"}));
}

// Calls DestroyImmediate on its own object from each event it gets.
struct ImmediateDestroyer : Component,
                            IPointerDownHandler,
                            IPointerUpHandler,
                            IPointerClickHandler {
    ENG_COMPONENT(ImmediateDestroyer)
    std::vector<bool> results;
    // Keeps the return value, where false means the call was refused. One entry per event also
    // shows that each handler ran.
    void Try() { results.push_back(gameObject().scene().DestroyImmediate(&gameObject())); }
    void OnPointerDown(PointerEventData&) override { Try(); }
    void OnPointerUp(PointerEventData&) override { Try(); }
    void OnPointerClick(PointerEventData&) override { Try(); }
};

// Handlers run like hooks: DestroyImmediate from one is refused with a pointer
// to Destroy, and the press goes on to its click.
TEST_F(PointerEvents, DestroyImmediateFromAHandlerIsRefused) {
    auto* destroyer = b->AddComponent<ImmediateDestroyer>();
    // Reads as false once the object is gone. It is asserted before destroyer is used, because
    // that plain pointer would dangle if B had been destroyed.
    Ref<GameObject> element(b);
    // Written with its namespace because plain Log inside the fixture is the helper that attaches
    // event logs.
    eng::Log::BeginCapture();
    Tap({250, 250});
    const std::string captured = eng::Log::EndCapture();
    ASSERT_TRUE(element) << "refused, so the element stays";
    EXPECT_EQ(destroyer->results, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(log, (Strings{"B:Down", "B:Up", "B:Click"}));
    EXPECT_NE(captured.find("use Destroy"), std::string::npos) << captured;
}

// A page container that drags, holding a tile that clicks.
class DragEvents : public UiFixture {
  protected:
    GameObject* canvas = PixelCanvas();
    GameObject* pages = Box("Pages", canvas, {0, 0}, {540, 500}, true);
    // Gets a click log but no drag handler, so a press on the tile belongs to the tile while a
    // drag that starts there goes up to Pages.
    GameObject* tile = Box("Tile", pages, {100, 100}, {100, 100});
    test::EventLog* pagesLog = Log(pages, "P");
    DragEvents() {
        auto* c = tile->AddComponent<ClickLog>();
        c->log = &log;
        c->label = "T";
        ui->dragThreshold = 10.0f;
    }
};

TEST_F(DragEvents, DragBeginsPastTheThresholdAndCancelsTheTileClick) {
    Down(TopLeft({150, 150}));
    Move(TopLeft({155, 150}));  // under the threshold: nothing yet
    EXPECT_EQ(log, (Strings{"T:Down"}));
    Move(TopLeft({180, 150}));
    Move(TopLeft({200, 140}));
    Up(TopLeft({200, 140}));
    // Starting the drag takes the press away from the tile: it gets its Up at once, during the
    // move, and no click follows when the finger is lifted.
    EXPECT_EQ(log, (Strings{"T:Down", "P:BeginDrag", "T:Up", "P:Drag", "P:Drag", "P:EndDrag"}));
    // Deltas are frame to frame, in bottom-left pixels; together they cover the move.
    ASSERT_EQ(pagesLog->dragDeltas.size(), 2u);
    // Measured from the last position, not from the press: 180 - 155 = 25, where the distance from
    // the press would be 30.
    EXPECT_EQ(pagesLog->dragDeltas[0], Vec2(25, 0));
    EXPECT_EQ(pagesLog->dragDeltas[1], Vec2(20, -10));  // down the screen is -y
}

TEST_F(DragEvents, ShortMoveStillClicks) {
    Down(TopLeft({150, 150}));
    // Six across and two up is about 6.3 pixels, under the threshold of 10.
    Move(TopLeft({156, 152}));
    Up(TopLeft({156, 152}));
    EXPECT_EQ(log, (Strings{"T:Down", "T:Up", "T:Click"}));
}

TEST_F(DragEvents, DragStartedOnTheContainerClicksItWhenReleasedOverIt) {
    Down(TopLeft({400, 400}));
    Move(TopLeft({430, 400}));
    Up(TopLeft({430, 400}));
    // Here one object takes both the press and the drag, so the press is not cancelled. Its click
    // comes after Up and before EndDrag.
    EXPECT_EQ(log, (Strings{"P:Down", "P:BeginDrag", "P:Drag", "P:Up", "P:Click", "P:EndDrag"}));
}

class Buttons : public UiFixture {
  protected:
    GameObject* canvas = PixelCanvas();
    GameObject* go = Box("Play", canvas, {100, 100}, {200, 100});
    Button* button = go->AddComponent<Button>();
    int clicks = 0;
    Buttons() {
        button->onClick.AddListener([this] { ++clicks; });
    }
};

TEST_F(Buttons, ClickCallsListenersAndPressTints) {
    auto* image = go->GetComponent<UiImage>();
    Down(TopLeft({150, 150}));
    EXPECT_TRUE(button->isPressed());
    // The feedback goes into a tint kept apart from the image's colour, so a colour set by game
    // code survives the press.
    EXPECT_EQ(image->tint(), button->pressedColor);
    EXPECT_EQ(image->color, Colors::White);  // the colour itself is left alone
    Up(TopLeft({150, 150}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->tint(), button->normalColor);
}

TEST_F(Buttons, NotInteractableIgnoresPresses) {
    struct Case {
        const char* name;
        bool buttonFlag;
        bool groupFlag;
        int clicks;
    };
    const Case cases[] = {
        {"both allow", true, true, 1},
        {"button off", false, true, 0},
        {"group above off", true, false, 0},
    };
    auto* group = canvas->AddComponent<CanvasGroup>();
    // Both flags are set in each case, so the order of the table does not matter. The tint is
    // checked too, since a button blocked by a group above has to look disabled as well.
    for (const Case& c : cases) {
        clicks = 0;
        button->interactable = c.buttonFlag;
        group->interactable = c.groupFlag;
        Down(TopLeft({150, 150}));
        Up(TopLeft({150, 150}));
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(go->GetComponent<UiImage>()->tint(),
                  c.clicks ? button->normalColor : button->disabledColor)
            << c.name;
    }
}

TEST_F(Buttons, GroupsAboveCountAfterTheButtonMovesOrTheyChange) {
    GameObject* locked = Box("Locked", canvas, {0, 0}, {540, 960}, false);
    auto* group = locked->AddComponent<CanvasGroup>();
    group->interactable = false;
    // Resets the counter first, so the result is the clicks of this one tap.
    auto tap = [&] {
        clicks = 0;
        Down(TopLeft({150, 150}));
        Up(TopLeft({150, 150}));
        return clicks;
    };
    EXPECT_EQ(tap(), 1);
    // Locked has the same origin and size as the screen, so the button stays under the tap point
    // and a lost click can only come from the group.
    go->transform().SetParent(&locked->transform());
    EXPECT_EQ(tap(), 0) << "moved under a group that is not interactable";
    group->interactable = true;
    EXPECT_EQ(tap(), 1);
    auto* inner = go->AddComponent<CanvasGroup>();
    inner->interactable = false;
    EXPECT_EQ(tap(), 0) << "a group added on the button itself";
    // A disabled group no longer counts, even though its interactable flag is still false.
    inner->SetEnabled(false);
    EXPECT_EQ(tap(), 1);
}

TEST_F(Buttons, AScriptedTapClicksLikeAFinger) {
    // The button spans (100, 100)..(300, 200) bottom-left: (100, 760)..(300, 860) top-left.
    input->Play(InputScript::Parse(R"({"frame": 2, "down": [150, 820]}
{"frame": 4, "move": {"at": [0.3, 0.86]}}
{"frame": 6, "up": {"at": [0.3, 0.86]}}
{"frame": 8, "down": [500, 100]}
{"frame": 9, "up": [500, 100]})"));
    std::string pressed;
    for (int i = 0; i < 10; ++i) {
        engine.Step(kDt);
        // Records the state after each step. The first step is script frame 1, so the press in
        // frame 2 shows at index 1 and the release in frame 6 at index 5, with four P between.
        pressed += button->isPressed() ? 'P' : '-';
        if (i == 2) {
            EXPECT_TRUE(Input::IsPointerOverUI());
        }
    }
    // The script mixes pixels and fractions: [0.3, 0.86] of 540 x 960 is about (162, 826), still
    // on the button.
    EXPECT_EQ(pressed, "-PPPP-----");
    EXPECT_EQ(clicks, 1) << "released over the button, then a tap elsewhere";
}

TEST_F(Buttons, PressedScaleIsUndoneOnRelease) {
    button->pressedScale = 0.9f;
    go->transform().SetLocalScale(Vec3(2.0f));
    Down(TopLeft({150, 150}));
    // The pressed scale multiplies the object's own scale, 2 * 0.9 = 1.8, and the release has to
    // bring back 2, not 1.
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.8f);
    Up(TopLeft({500, 900}));  // released elsewhere: no click, scale back
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 2.0f);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
