#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SystemRegistry.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/InputBridge.h"
#include "platform/ui/RectMask2D.h"

namespace eng {

namespace {

std::optional<UiRect> Intersect(const std::optional<UiRect>& a, const UiRect& b) {
    if (!a) {
        return b;
    }
    float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    float x1 = std::min(a->x + a->width, b.x + b.width),
          y1 = std::min(a->y + a->height, b.y + b.height);
    return UiRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The object (go or its nearest ancestor) with an enabled component
// implementing I; null when none.
template <class I>
GameObject* FindHandler(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        GameObject& obj = t->gameObject();
        if (!obj.activeInHierarchy()) {
            continue;
        }
        for (const auto& c : obj.components()) {
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled() &&
                !c->engineState().destroyed) {
                return &obj;
            }
        }
    }
    return nullptr;
}

// Calls `f` on every enabled I of `go`; false when there was none.
template <class I, class F>
bool ExecuteOn(GameObject* go, F&& f) {
    if (!go || !go->activeInHierarchy()) {
        return false;
    }
    std::vector<Ref<Component>> handlers;
    for (const auto& c : go->components()) {
        if (dynamic_cast<I*>(c.get())) {
            handlers.emplace_back(c.get());
        }
    }
    bool any = false;
    for (auto& ref : handlers) {
        Component* c = ref.get();
        if (c && c->isActiveAndEnabled() && !c->engineState().destroyed) {
            f(*dynamic_cast<I*>(c));
            any = true;
        }
    }
    return any;
}

template <class I, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
    GameObject* target = FindHandler<I>(go);
    if (target) {
        ExecuteOn<I>(target, f);
    }
    return target;
}

}  // namespace

UiSystem* UiSystem::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetSystem<UiSystem>() : nullptr;
}

uint64_t UiSystem::RegisterCanvas(Canvas* canvas) {
    UnregisterCanvas(canvas);
    canvases_.emplace_back(canvas);
    return ++serial_;
}

void UiSystem::UnregisterCanvas(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

std::vector<Canvas*> UiSystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (const auto& ref : canvases_) {
        Canvas* c = ref.get();
        if (c && c->isActiveAndEnabled() && c->isRootCanvas()) {
            out.push_back(c);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->isWorldSpace() != b->isWorldSpace()) {
            return a->isWorldSpace();  // the world lies under the overlay
        }
        if (a->sortingOrder != b->sortingOrder) {
            return a->sortingOrder < b->sortingOrder;
        }
        return a->enableSerial() < b->enableSerial();
    });
    return out;
}

void UiSystem::LayoutNow() {
    Walk(false);
}

void UiSystem::Walk(bool draw) {
    Engine& engine = Engine::Current();
    screenHeight_ = static_cast<float>(engine.screenHeight());
    targets_.clear();
    if (draw) {
        drawList_.Clear();
    }
    for (Canvas* canvas : SortedCanvases()) {
        GameObject& go = canvas->gameObject();
        if (canvas->isWorldSpace()) {
            UiRect rect;
            if (auto* rt = go.GetComponent<RectTransform>()) {
                rt->SetWorldRootRect();
                rect = rt->rect();
            }
            WalkState state;
            state.canvas = canvas;
            state.blocksRaycasts = false;
            if (!draw || worldToScreen) {
                WalkObject(go, rect, state, draw);
            }
            continue;
        }
        float scale = canvas->scaleFactor();
        Vec2 size = canvas->size();
        Transform& t = go.transform();
        // World positions below the canvas are screen pixels. Written only
        // on change, so the UI's cached matrices survive quiet frames.
        Vec3 centre(engine.screenWidth() * 0.5f, engine.screenHeight() * 0.5f, 0.0f);
        if (t.position() != centre) {
            t.SetPosition(centre);
        }
        if (t.rotation() != Quat(1, 0, 0, 0)) {
            t.SetRotation(Quat(1, 0, 0, 0));
        }
        Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3(1.0f);
        Vec3 localScale(scale / parentScale.x, scale / parentScale.y, 1.0f);
        if (t.localScale() != localScale) {
            t.SetLocalScale(localScale);
        }
        UiRect rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
        if (auto* rt = go.GetComponent<RectTransform>()) {
            rt->SetRootRect(size);
        }
        WalkState state;
        state.canvas = canvas;
        // The canvas object itself is walked like any element, minus layout.
        WalkObject(go, rect, state, draw);
    }
}

void UiSystem::WalkObject(GameObject& go, const UiRect& parentRect, WalkState state, bool draw) {
    if (!go.activeSelf() || go.pendingDestroy) {
        return;
    }
    auto* rt = go.GetComponent<RectTransform>();
    bool isRoot = state.canvas && &state.canvas->gameObject() == &go;
    UiRect rect;
    if (rt) {
        if (!isRoot) {
            rt->Layout(parentRect);
        }
        rect = rt->rect();
    } else if (isRoot) {
        rect = parentRect;
    } else {
        // A plain object passes its parent's rectangle through.
        Vec3 lp = go.transform().localPosition();
        rect =
            UiRect{parentRect.x - lp.x, parentRect.y - lp.y, parentRect.width, parentRect.height};
    }
    for (CanvasGroup* g : go.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) {
            continue;
        }
        if (g->ignoreParentGroups) {
            state.alpha = 1.0f;
            state.blocksRaycasts = true;
        }
        state.alpha *= Mathf::Clamp01(g->alpha);
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
    }
    if (auto* grid = go.GetComponent<GridLayoutGroup>(); grid && grid->enabled()) {
        grid->Arrange(rect);
    }
    if (rt) {
        bool target = false;
        for (Graphic* g : go.GetComponents<Graphic>()) {
            if (!g->enabled()) {
                continue;
            }
            g->SetCanvasInternal(state.canvas);
            if (draw) {
                Emit(*g, state);
            }
            target = target || (g->raycastTarget && state.blocksRaycasts);
        }
        if (target) {
            targets_.push_back(Target{Ref<GameObject>(&go), Ref<RectTransform>(rt), state.clip});
        }
        bool world = state.canvas && state.canvas->isWorldSpace();
        if (auto* mask = go.GetComponent<RectMask2D>(); mask && mask->enabled() && !world) {
            state.clip = Intersect(state.clip, rt->GetScreenRect());
        }
    }
    // Copy: handlers of other systems never run here, but a layout group or
    // a Graphic's mesh callback must not invalidate the iteration.
    std::vector<Transform*> children = go.transform().children();
    for (Transform* child : children) {
        WalkObject(child->gameObject(), rect, state, draw);
    }
}

void UiSystem::Emit(Graphic& g, const WalkState& state) {
    VertexHelper vh;
    vh.SetTexture(g.mainTexture());
    g.OnPopulateMesh(vh);
    if (vh.indices().empty()) {
        return;
    }
    const Mat4& m = g.transform().localToWorldMatrix();
    Color mul = g.tint();
    mul.a *= state.alpha;
    bool world = state.canvas && state.canvas->isWorldSpace();
    auto base = static_cast<uint32_t>(drawList_.vertices.size());
    for (const UiVertex& v : vh.vertices()) {
        Vec4 w = m * Vec4(v.position, 0.0f, 1.0f);
        Vec2 screen(w.x, w.y);
        if (world) {
            std::optional<Vec2> projected = worldToScreen ? worldToScreen(Vec3(w)) : std::nullopt;
            if (!projected) {
                drawList_.vertices.resize(base);  // partly behind the camera: skip it whole
                return;
            }
            screen = *projected;
        }
        drawList_.vertices.push_back(
            {Vec2(screen.x, screenHeight_ - screen.y), v.color * mul, v.uv});
    }
    std::optional<Vec4> clip;
    if (state.clip) {
        const UiRect& c = *state.clip;
        clip = Vec4(c.x, screenHeight_ - (c.y + c.height), c.width, c.height);
    }
    for (const VertexHelper::Part& part : vh.parts()) {
        if (part.indexCount == 0) {
            continue;
        }
        auto& batches = drawList_.batches;
        if (batches.empty() || batches.back().texture != part.texture ||
            batches.back().clip != clip) {
            UiBatch b;
            b.texture = part.texture;
            b.firstIndex = static_cast<uint32_t>(drawList_.indices.size());
            b.clip = clip;
            batches.push_back(b);
        }
        for (uint32_t i = 0; i < part.indexCount; ++i) {
            uint32_t index = vh.indices()[part.firstIndex + i];
            if (index >= vh.vertices().size()) {
                Log::Warn(
                    "UI mesh of '{}' has index {} past its {} vertices; rest of the mesh skipped",
                    g.name(), index, vh.vertices().size());
                break;
            }
            drawList_.indices.push_back(base + index);
            ++batches.back().indexCount;
        }
    }
}

GameObject* UiSystem::Raycast(Vec2 screen) const {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        GameObject* go = it->object.get();
        RectTransform* rt = it->rect.get();
        if (!go || !rt || !go->activeInHierarchy()) {
            continue;
        }
        if (it->clip && !it->clip->Contains(screen)) {
            continue;
        }
        if (rt->ContainsScreenPoint(screen)) {
            return go;
        }
    }
    return nullptr;
}

void UiSystem::BeginFrame() {
    Walk(false);
    ProcessPointer();
}

void UiSystem::ProcessPointer() {
    detail::PointerSample input = detail::ReadPointer();
    if (!input.present) {
        pointerOverUI_ = false;
        return;
    }
    PointerEventData& e = pointer_;
    Vec2 pos = input.position;
    GameObject* hit = Raycast(pos);
    pointerOverUI_ = hit != nullptr;
    detail::WritePointerOverUI(pointerOverUI_);
    e.position = pos;
    e.delta = pos - lastPosition_;
    e.pointerCurrentRaycast = hit;

    if (input.down) {
        if (pressActive_) {
            // A press without its release (focus lost): finish the old one quietly.
            pressActive_ = false;
        }
        e.delta = Vec2(0.0f);
        e.pressPosition = pos;
        e.dragging = false;
        e.eligibleForClick = true;
        e.rawPointerPress = hit;
        GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
            hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
        if (!pressed) {
            pressed = FindHandler<IPointerClickHandler>(hit);
        }
        e.pointerPress = pressed;
        e.pointerDrag = FindHandler<IDragHandler>(hit);
        pressActive_ = true;
    } else if (pressActive_ && input.held) {
        GameObject* drag = e.pointerDrag.get();
        if (drag && !e.dragging && glm::length(pos - e.pressPosition) >= dragThreshold) {
            ExecuteOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            e.dragging = true;
            if (e.pointerPress.get() != drag) {
                ExecuteOn<IPointerUpHandler>(e.pointerPress.get(),
                                             [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
                e.eligibleForClick = false;
                e.pointerPress = nullptr;
            }
        }
        if (e.dragging && e.pointerDrag && e.delta != Vec2(0.0f)) {
            ExecuteOn<IDragHandler>(e.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
        }
    }

    if (input.up && pressActive_) {
        GameObject* pressed = e.pointerPress.get();
        ExecuteOn<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        GameObject* clickTarget = FindHandler<IPointerClickHandler>(Raycast(pos));
        if (pressed && pressed == clickTarget && e.eligibleForClick) {
            ExecuteOn<IPointerClickHandler>(pressed,
                                            [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
        }
        if (e.dragging && e.pointerDrag) {
            ExecuteOn<IEndDragHandler>(e.pointerDrag.get(),
                                       [&](IEndDragHandler& h) { h.OnEndDrag(e); });
        }
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
        e.pointerDrag = nullptr;
        e.dragging = false;
        e.eligibleForClick = false;
        pressActive_ = false;
    } else if (!input.held && !input.down) {
        pressActive_ = false;
    }
    lastPosition_ = pos;
}

void UiSystem::Render() {
    Walk(true);
    RenderWorld* world = RenderWorld::Current();
    if (!world) {
        return;  // nothing draws (bare engine tests); drawList() still has the frame
    }
    UiDrawList& out = world->queue().ui;
    auto base = static_cast<uint32_t>(out.vertices.size());
    auto firstIndex = static_cast<uint32_t>(out.indices.size());
    out.vertices.insert(out.vertices.end(), drawList_.vertices.begin(), drawList_.vertices.end());
    for (uint32_t i : drawList_.indices) {
        out.indices.push_back(base + i);
    }
    for (UiBatch b : drawList_.batches) {
        b.firstIndex += firstIndex;
        out.batches.push_back(b);
    }
}

}  // namespace eng

ENG_REGISTER_SYSTEM("ui", [](eng::Engine&, const eng::SystemFlags&) {
    return std::make_unique<eng::UiSystem>();
})
