#pragma once
// A headless engine with the UI and input systems, a 540 x 960 screen and
// helpers to build elements and drive the pointer in top-left pixels (the way
// a window reports them).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace eng::test {

// Records every pointer event it receives as "<label>:<Event>".
class EventLog : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
    ENG_COMPONENT(EventLog)

  public:
    std::vector<std::string>* log = nullptr;
    std::string label;
    std::vector<Vec2> dragDeltas;

    void OnPointerDown(PointerEventData&) override { Add("Down"); }
    void OnPointerUp(PointerEventData&) override { Add("Up"); }
    void OnPointerClick(PointerEventData&) override { Add("Click"); }
    void OnBeginDrag(PointerEventData&) override { Add("BeginDrag"); }
    void OnDrag(PointerEventData& e) override {
        Add("Drag");
        dragDeltas.push_back(e.delta);
    }
    void OnEndDrag(PointerEventData&) override { Add("EndDrag"); }

  private:
    void Add(const char* what) {
        if (log) {
            log->push_back(label + ":" + what);
        }
    }
};

// Only clicks; for elements inside a drag container.
class ClickLog : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
    ENG_COMPONENT(ClickLog)

  public:
    std::vector<std::string>* log = nullptr;
    std::string label;
    void OnPointerDown(PointerEventData&) override { log->push_back(label + ":Down"); }
    void OnPointerUp(PointerEventData&) override { log->push_back(label + ":Up"); }
    void OnPointerClick(PointerEventData&) override { log->push_back(label + ":Click"); }
};

class UiFixture : public ::testing::Test {
  protected:
    static constexpr float kW = 540.0f, kH = 960.0f;
    static constexpr float kDt = 1.0f / 60.0f;

    Engine engine;
    UiSystem* ui = engine.AddSystem(std::make_unique<UiSystem>());
    InputSystem* input = engine.AddSystem(std::make_unique<InputSystem>());
    std::vector<std::string> log;

    // A canvas whose units are screen pixels.
    GameObject* PixelCanvas(int sortingOrder = 0) {
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        auto* c = go->AddComponent<Canvas>();
        c->scaleMode = CanvasScaleMode::ConstantPixelSize;
        c->sortingOrder = sortingOrder;
        return go;
    }

    // An element anchored at its parent's bottom-left corner, so `pos` is
    // its bottom-left corner in parent units.
    static GameObject* Box(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
                           bool image = true) {
        GameObject* go = CreateUiObject(name, &parent->transform());
        auto* rt = go->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vec2(0.0f);
        rt->pivot = Vec2(0.0f);
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        if (image) {
            go->AddComponent<UiImage>();
        }
        return go;
    }

    EventLog* Log(GameObject* go, const std::string& label) {
        auto* l = go->AddComponent<EventLog>();
        l->log = &log;
        l->label = label;
        return l;
    }

    // Pointer actions in top-left pixels, each followed by one frame.
    void Down(Vec2 p) {
        input->PointerDown(p);
        engine.Step(kDt);
    }
    void Move(Vec2 p) {
        input->PointerMove(p);
        engine.Step(kDt);
    }
    void Up(Vec2 p) {
        input->PointerUp(p);
        engine.Step(kDt);
    }
    static Vec2 TopLeft(Vec2 bottomLeft) { return Vec2(bottomLeft.x, kH - bottomLeft.y); }
};

}  // namespace eng::test
