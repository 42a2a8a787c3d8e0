/*
 * Moves a strip of pages by whole screen widths. panelLocation is the place of the current page,
 * whatever the transform is doing meanwhile: drags offset the transform from it, and a release or
 * a page step computes a new place, slides there and then stores it. SlideTo stops the running
 * slide before it starts another, so two slides never pull on the container at once.
 */
#include "ui/SwipeMenu.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/ui/UiSystem.h"
#include "ui/PanelKit.h"

ENG_REGISTER_COMPONENT(SwipeMenu, panelLocation, newLocation, percentThreshold, easing, totalPages,
                       canDrag, rightButton, leftButton)

using panelkit::SetShown;

float SwipeMenu::ScreenWidth() const {
    return static_cast<float>(eng::Engine::Current().screenWidth());
}

void SwipeMenu::Start() {
    panelkit::Bind(rightButton, [self = eng::Ref<SwipeMenu>(this)] {
        if (SwipeMenu* menu = self.get()) {
            menu->NextPage();
        }
    });
    panelkit::Bind(leftButton, [self = eng::Ref<SwipeMenu>(this)] {
        if (SwipeMenu* menu = self.get()) {
            menu->PrePage();
        }
    });
    // Shown this frame: lay it out first so its resting place is on screen.
    if (eng::UiSystem* ui = eng::UiSystem::Current()) {
        ui->LayoutNow();
    }
    panelLocation = newLocation = transform().position();
}

void SwipeMenu::Update() {
    // Tested first because a single page is also the last page, and the next branch would show the
    // left button for it.
    if (totalPages <= 1) {
        SetShown(rightButton, false);
        SetShown(leftButton, false);
    } else if (currentPage >= totalPages) {
        SetShown(rightButton, false);
        SetShown(leftButton, true);
    } else if (currentPage <= 1) {
        SetShown(leftButton, false);
        SetShown(rightButton, true);
    } else {
        SetShown(leftButton, true);
        SetShown(rightButton, true);
    }
    // Here canDrag means a drag is in progress. Arrow keys are ignored meanwhile, so no slide
    // starts against the finger.
    if (canDrag) {
        return;
    }
    if (eng::Input::GetKeyDown(eng::Key::Right) && panelkit::IsShown(rightButton)) {
        NextPage();
    } else if (eng::Input::GetKeyDown(eng::Key::Left) && panelkit::IsShown(leftButton)) {
        PrePage();
    }
}

void SwipeMenu::OnDisable() {
    if (slides_ > 0 || canDrag) {
        transform().SetPosition(panelLocation);
    }
    // A slide that is cut short never reaches the line that clears this count, so it is cleared
    // here.
    slides_ = 0;
    canDrag = false;
}

void SwipeMenu::OnDrag(eng::PointerEventData& e) {
    // True only for the first event of a drag, since canDrag is set just below.
    if (!canDrag) {
        StopRoutine(slide_);  // the finger takes over from a slide
        slides_ = 0;
    }
    canDrag = true;
    // Measured from the press point and not from the last event, so errors do not add up. Pressed
    // at x 600 and now at 450, the container sits 150 left of panelLocation.
    transform().SetPosition(panelLocation -
                            eng::Vec3(e.pressPosition.x - e.position.x, 0.0f, 0.0f));
}

void SwipeMenu::OnEndDrag(eng::PointerEventData& e) {
    canDrag = false;
    const float width = ScreenWidth();
    // On a 1000 wide screen, a press at 700 released at 450 gives p = 0.25. With the threshold at
    // 0.2 that steps to the next page, and the target moves 1000 left.
    const float p = width > 0.0f ? (e.pressPosition.x - e.position.x) / width : 0.0f;
    newLocation = panelLocation;
    if (std::fabs(p) >= percentThreshold) {
        if (p > 0.0f && currentPage < totalPages) {
            currentPage += 1;
            newLocation.x -= width;
        } else if (p < 0.0f && currentPage >= 2) {
            currentPage -= 1;
            newLocation.x += width;
        }
    }
    // A short drag slides back onto its page rather than leaving it askew.
    SlideTo(newLocation);
    panelLocation = newLocation;
}

// Does not check the page limit itself. It relies on its callers, the button and the arrow key,
// being blocked when Update hides the button on the last page.
void SwipeMenu::NextPage() {
    currentPage += 1;
    newLocation = panelLocation;
    newLocation.x -= ScreenWidth();
    SlideTo(newLocation);
    panelLocation = newLocation;
}

// Like NextPage, relies on the hidden button to keep currentPage from going below 1.
void SwipeMenu::PrePage() {
    currentPage -= 1;
    newLocation = panelLocation;
    newLocation.x += ScreenWidth();
    SlideTo(newLocation);
    panelLocation = newLocation;
}

void SwipeMenu::SlideTo(const eng::Vec3& target) {
    StopRoutine(slide_);
    slides_ = 0;
    // Without an active object to run the routine, the container jumps straight to the target.
    if (!isActiveAndEnabled()) {
        transform().SetPosition(target);
        return;
    }
    slide_ = StartRoutine(SmoothMove(transform().position(), target, easing));
}

eng::Routine SwipeMenu::SmoothMove(eng::Vec3 startpos, eng::Vec3 endpos, float seconds) {
    ++slides_;
    float t = 0.0f;
    while (true) {
        // A duration of zero or less adds 2 at once, so the slide finishes in its first pass and
        // nothing is divided by zero.
        t += seconds > 0.0f ? eng::Time::deltaTime() / seconds : 2.0f;
        const float s = eng::Mathf::Clamp01(t);
        // Smoothstep: at s = 0.25 the container has covered 0.0625 * 2.5, about 16% of the way.
        // The exit test uses the unclamped t after this line, so the last write has s = 1 and
        // lands on endpos.
        transform().SetPosition(startpos + (endpos - startpos) * (s * s * (3.0f - 2.0f * s)));
        if (t > 1.0f) {
            break;
        }
        co_await eng::NextFrame();
    }
    slides_ = 0;
}
