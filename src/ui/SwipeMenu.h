#pragma once
// SwipeMenu: moves the outfit pages' container sideways, one screen width per
// page (the pages sit one screen width apart). On the container, next to the
// OutfitPanel.
//
//   - First frame: the step buttons are bound (right: NextPage, left:
//     PrePage); the container's resting place is where it is.
//   - Dragging: the container follows the finger sideways (screen pixels).
//   - Releasing: a drag shorter than `percentThreshold` of the screen width
//     leaves the container where the drag left it; a longer one to the left
//     goes to the next page (not past `totalPages`), to the right to the
//     previous page (not before 1), else back to the page. The container then
//     slides there over `easing` seconds (smoothstep; it lands exactly).
//   - NextPage / PrePage step one page (the buttons are hidden at the ends).
//   - Closing the panel mid-slide or mid-drag puts the container on its page.
//   - Every frame: the right button hides on the last page, the left one on
//     the first; the Right and Left arrow keys press a shown step button.
// `currentPage` is shared by every SwipeMenu and survives the panel closing.

#include <array>

#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"

class SwipeMenu : public eng::Component, public eng::IDragHandler, public eng::IEndDragHandler {
    ENG_COMPONENT(SwipeMenu)

  public:
    static inline int currentPage = 1;

    eng::Vec3 panelLocation{0.0f};
    eng::Vec3 newLocation{0.0f};
    float percentThreshold = 0.2f;
    float easing = 0.5f;
    int totalPages = 1;
    bool canDrag = false;
    eng::Ref<eng::GameObject> rightButton;
    eng::Ref<eng::GameObject> leftButton;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnEndDrag(eng::PointerEventData& e) override;
    void NextPage();
    void PrePage();
    eng::Routine SmoothMove(eng::Vec3 startpos, eng::Vec3 endpos, float seconds);

    // True while a slide runs.
    bool sliding() const { return slides_ > 0; }

  private:
    void SlideTo(const eng::Vec3& target);
    float ScreenWidth() const;
    eng::RoutineHandle slide_;
    int slides_ = 0;
};
