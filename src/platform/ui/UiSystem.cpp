/*
 * Runs the UI through one shared routine, Pass, which BeginFrame, LayoutNow and Render call with
 * different options. Pass sorts the canvases, brings each root canvas's tree up to date and walks
 * it once, parents before children, to lay out rectangles, collect raycast targets and emit
 * meshes. The targets outlive the pass that made them: Raycast and the pointer code read them
 * later, so a layout has to come first. Drawing fills a private list, which Render then appends to
 * the render queue. Pointer state is kept between frames, so a press, its drag and its release can
 * be matched up.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SystemRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/UiTree.h"

namespace eng {

namespace {

// Rectangles that do not meet give a zero size, not a negative one: spans 0..10 and 20..30 give x0
// = 20, x1 = 10 and width 0.
UiRect Intersect(const UiRect& a, const UiRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width),
          y1 = std::min(a.y + a.height, b.y + b.height);
    return UiRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The object (go or its nearest ancestor) with an enabled component
// implementing I; null when none.
template <class I>
GameObject* FindHandler(GameObject* go) {
    // An inactive object or a disabled component does not end the climb; the search goes on with
    // the parent.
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
    // The handlers are collected before any is called, because a callback may add or remove
    // components and upset a loop over the live list. Each one is checked again just before its
    // own call, since an earlier callback may have disabled or destroyed it.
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

// Shared by the whole process, since the static NoteStructureChanged raises it without a UiSystem
// instance.
uint64_t g_structureSerial = 1;

// "Canvas/Panel/Button".
std::string PathOf(const GameObject& go) {
    std::string path = go.name;
    for (const Transform* t = go.transform().parent(); t; t = t->parent()) {
        path = t->gameObject().name + "/" + path;
    }
    return path;
}

// The event goes to the nearest object with a handler and no further up. The caller gets that
// object back, so it can remember who took the event.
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

// Removing the canvas first keeps a single entry when it is registered twice. The serial still
// grows, so a canvas enabled again gets a higher one than before.
uint64_t UiSystem::RegisterCanvas(Canvas* canvas) {
    UnregisterCanvas(canvas);
    canvases_.push_back(canvas);
    return ++serial_;
}

void UiSystem::UnregisterCanvas(Canvas* canvas) {
    // Order is restored by SortCanvases; the most recent are the likeliest to go.
    for (size_t i = canvases_.size(); i-- > 0;) {
        if (canvases_[i] == canvas) {
            canvases_[i] = canvases_.back();
            canvases_.pop_back();
            return;
        }
    }
}

uint64_t UiSystem::structureSerial() {
    return g_structureSerial;
}

// The climb goes on past the first canvas and keeps the last one found, because nested canvases
// are part of the topmost canvas's tree. The dirty flag makes TreeOf rebuild without comparing
// first. The serial rises even when there is no canvas above.
void UiSystem::NoteStructureChanged(Component& component) {
    ++g_structureSerial;
    Canvas* top = nullptr;
    for (Transform* t = &component.transform(); t; t = t->parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) {
            top = c;
        }
    }
    if (top) {
        top->tree_.dirty = true;
    }
}

// Marks every canvas on the way up, so the root among them is reached without having to work out
// which one it is.
void UiSystem::MarkLayoutForRebuild(RectTransform& rect) {
    for (Transform* t = &rect.transform(); t; t = t->parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) {
            c->tree_.layoutDirty = true;
        }
    }
}

void UiSystem::SortCanvases() {
    for (Canvas* c : canvases_) {
        detail::CanvasTreeSlot& slot = c->tree_;
        const Transform* parent = c->transform().parent();
        // A canvas only becomes nested by moving (its parent changes) or by a
        // tree above claiming it; a nested one is checked again after rebuilds.
        if (!slot.rootChecked || parent != slot.rootParent || (treesRebuilt_ && !slot.root)) {
            slot.root = c->isRootCanvas();
            slot.rootParent = parent;
            slot.rootChecked = true;
        }
    }
    treesRebuilt_ = false;
    // World-space canvases come first, then lower sortingOrder, then the earlier enable serial.
    // The serial settles ties, which std::sort alone would leave in no fixed order.
    auto before = [](const Canvas* a, const Canvas* b) {
        if (a->isWorldSpace() != b->isWorldSpace()) {
            return a->isWorldSpace();  // the world lies under the overlay
        }
        if (a->sortingOrder != b->sortingOrder) {
            return a->sortingOrder < b->sortingOrder;
        }
        return a->enableSerial() < b->enableSerial();
    };
    // The order rarely changes between passes, so a linear check usually saves the sort.
    if (!std::is_sorted(canvases_.begin(), canvases_.end(), before)) {
        std::sort(canvases_.begin(), canvases_.end(), before);
    }
}

UiTree& UiSystem::TreeOf(Canvas& canvas) {
    detail::CanvasTreeSlot& slot = canvas.tree_;
    if (!slot.tree) {
        slot.tree = std::make_unique<UiTree>();
        slot.dirty = true;
    }
    // The walk that compares the tree with the scene runs only when something
    // below the canvas was added, removed, moved among siblings or (de)activated.
    const uint32_t version = canvas.transform().hierarchyVersion();
    // The version test comes first, so Matches runs only after a hierarchy change, and a dirty
    // slot skips both tests.
    if (slot.dirty || (version != slot.hierarchyVersion && !slot.tree->Matches(canvas))) {
        slot.tree->Build(canvas);
        slot.dirty = false;
        // Makes the next SortCanvases check nested canvases again, as the new tree may have
        // changed which ones stand alone.
        treesRebuilt_ = true;
        ++g_structureSerial;
    }
    // Stored even when Matches found no difference, so the same version is not walked again on the
    // next pass.
    slot.hierarchyVersion = version;
    return *slot.tree;
}

// Covers world-space canvases and gathers fresh targets, so a Raycast straight afterwards sees the
// edited layout. The draw list is left as it was.
void UiSystem::LayoutNow() {
    Pass(PassOptions{true, true, false});
}

void UiSystem::Pass(const PassOptions& options) {
    Engine& engine = Engine::Current();
    screen_ =
        Vec2(static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight()));
    SortCanvases();
    // Cleared only by a pass that gathers them again. Render's pass does not, so Raycast still has
    // targets to work with after drawing.
    if (options.targets) {
        targets_.clear();
    }
    if (options.draw) {
        drawList_.Clear();
    }
    worldClip_.reset();
    bool worldAsked = false;
    // Index loop: nothing here adds canvases, but a tree build may claim one.
    for (size_t i = 0; i < canvases_.size(); ++i) {
        Canvas* canvas = canvases_[i];
        // Nested canvases are skipped here because their content is walked as part of their root's
        // tree.
        if (!canvas->tree_.root || canvas->gameObject().pendingDestroy) {
            continue;
        }
        if (canvas->isWorldSpace()) {
            if (!options.worldSpace) {
                continue;
            }
            if (options.draw && !worldAsked) {
                worldAsked = true;
                if (worldToClip) {
                    worldClip_ = worldToClip();
                } else if (Camera* cam = Camera::main()) {
                    worldClip_ = cam->viewProjectionMatrix();
                }
            }
            if (options.draw && !worldClip_) {
                continue;  // no camera: nothing to project with
            }
        }
        UiTree& tree = TreeOf(*canvas);
        LayOut(*canvas, tree, options);
        // A canvas skipped above keeps its flag until some pass does lay it out.
        canvas->tree_.layoutDirty = false;
    }
}

// Walks the flat node array once, front to back. A node copies alpha, raycast blocking and clip
// from its parent's state, so the parent must come earlier in the array and be finished by then.
// Node 0 is the canvas itself and gets its state here instead of inheriting it.
void UiSystem::LayOut(Canvas& canvas, UiTree& tree, const PassOptions& options) {
    const bool world = canvas.isWorldSpace();
    UiNodeState& root = tree.state[0];
    root = UiNodeState{};
    RectTransform* rootRect = tree.nodes[0].rect;
    if (world) {
        root.blocksRaycasts = false;
        if (rootRect) {
            rootRect->SetWorldRootRect();
            root.rect = rootRect->rect();
        }
    } else {
        float scale = canvas.scaleFactor();
        Vec2 size = canvas.size();
        Transform& t = canvas.transform();
        // World positions below the canvas are screen pixels. Written only
        // on change, so the UI's cached matrices survive quiet frames.
        Vec3 centre(screen_.x * 0.5f, screen_.y * 0.5f, 0.0f);
        if (t.position() != centre) {
            t.SetPosition(centre);
        }
        if (t.rotation() != Quat(1, 0, 0, 0)) {
            t.SetRotation(Quat(1, 0, 0, 0));
        }
        // Dividing by the parent's scale cancels it out: a scale factor of 2 under a parent scaled
        // 0.5 gives a local scale of 4, and 4 * 0.5 is 2 again.
        Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3(1.0f);
        Vec3 localScale(scale / parentScale.x, scale / parentScale.y, 1.0f);
        if (t.localScale() != localScale) {
            t.SetLocalScale(localScale);
        }
        // The rectangle is centred on the canvas's origin: a size of 800 x 600 starts at (-400,
        // -300).
        root.rect = UiRect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
        if (rootRect) {
            rootRect->SetRootRect(size);
        }
    }
    const bool layoutDirty = canvas.tree_.layoutDirty;
    const bool targets = options.targets && !world;
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        UiNode& node = tree.nodes[i];
        UiNodeState& st = tree.state[i];
        if (i > 0) {
            const UiNodeState& parent = tree.state[static_cast<size_t>(node.parent)];
            st.alpha = parent.alpha;
            st.blocksRaycasts = parent.blocksRaycasts;
            st.clipped = parent.clipped;
            st.clip = parent.clip;
            tree.LayOutRect(i);
        }
        // Groups multiply: a parent alpha of 0.5 and a group of 0.5 give 0.25. With
        // ignoreParentGroups the value restarts at 1, giving 0.5, which also drops the effect of
        // earlier groups on the same object.
        for (uint32_t k = 0; k < node.groupCount; ++k) {
            const CanvasGroup* g = tree.groups[node.firstGroup + k];
            if (g->ignoreParentGroups) {
                st.alpha = 1.0f;
                st.blocksRaycasts = true;
            }
            st.alpha *= Mathf::Clamp01(g->alpha);
            st.blocksRaycasts = st.blocksRaycasts && g->blocksRaycasts;
        }
        // Runs before the loop reaches the node's children, so they are laid out after their
        // layout group has had its turn.
        if (node.layoutRoot) {
            uint64_t inputs = LayoutRebuilder::Inputs(tree, i);
            if (!node.layoutDone || layoutDirty || inputs != node.layoutInputs) {
                LayoutRebuilder::Run(tree, i);
                node.layoutDone = true;
                // Taken again after the run, because the layout may change values that the inputs
                // are computed from. The figure from before could then differ on the next pass and
                // cause a needless run.
                node.layoutInputs = LayoutRebuilder::Inputs(tree, i);
            }
        }
        if (!node.rect) {
            continue;  // a plain object: nothing of its own to hit or draw
        }
        bool target = false;
        for (uint32_t k = 0; k < node.graphicCount; ++k) {
            Graphic* g = tree.graphics[node.firstGraphic + k];
            if (options.draw) {
                Emit(*g, node, st, world);
            }
            // One graphic that accepts raycasts is enough, and the object is added once however
            // many graphics it has.
            target = target || (g->raycastTarget && st.blocksRaycasts);
        }
        if (targets && target) {
            std::optional<UiRect> clip;
            if (st.clipped) {
                clip = st.clip;
            }
            targets_.push_back(Target{Ref<GameObject>(&node.transform->gameObject()),
                                      Ref<RectTransform>(node.rect), clip});
        }
        // Applied after the node's own graphics and target are handled, so a mask clips its
        // descendants but not itself. Nested masks narrow the clip to their common area.
        // World-space canvases ignore masks.
        if (node.mask && !world) {
            UiRect r = node.rect->GetScreenRect();
            st.clip = st.clipped ? Intersect(st.clip, r) : r;
            st.clipped = true;
        }
    }
}

// Works in three steps, the first two cached: the mesh in local space, its vertices placed on
// screen, and the copy into the draw list. A quiet graphic only pays for the copy.
void UiSystem::Emit(Graphic& g, const UiNode& node, const UiNodeState& state, bool world) {
    detail::GraphicMesh& m = g.meshInternal();
    const UiRect& rect = node.rect->rect();
    // Called on its own line so that it runs even when the mesh has to be built anyway. Inside the
    // condition it could be skipped, and an implementation that records what it saw would then
    // report a change again next frame.
    bool changed = g.MeshInputsChanged();
    if (!m.built || changed || !(m.rect == rect)) {
        m.local.Clear();
        m.local.SetTexture(g.mainTexture());
        g.OnPopulateMesh(m.local);
        if (m.local.DropBrokenIndices()) {
            Log::Warn(
                "UI mesh of '{}' has an index past its {} vertices; rest of that part skipped",
                g.name(), m.local.vertices().size());
        }
        m.rect = rect;
        m.built = true;
        m.placedValid = false;
    }
    if (m.local.indices().empty()) {
        return;
    }
    const Mat4& local = g.transform().localToWorldMatrix();
    Mat4 matrix = world ? *worldClip_ * local : local;
    Color mul = g.tint();
    mul.a *= state.alpha;
    // The screen size counts as an input too, since both the projection and the y flip below use
    // it.
    if (!m.placedValid || matrix != m.matrix || mul != m.multiply || screen_ != m.screen) {
        const std::vector<UiVertex>& from = m.local.vertices();
        m.placed.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) {
            const UiVertex& v = from[i];
            // Multiplies the matrix by (x, y, 0, 1): UI vertices have no depth, so the third
            // column drops out.
            Vec4 p = matrix[0] * v.position.x + matrix[1] * v.position.y + matrix[3];
            Vec2 s(p.x, p.y);
            if (world) {
                // Written as a negated test so that a NaN w is rejected too. The emptied result
                // stays cached as valid, and the graphic is skipped until the matrix or another
                // input changes.
                if (!(p.w > 1e-6f)) {
                    m.placed.clear();  // partly behind the camera: skip it whole
                    break;
                }
                // Maps -1..1 onto the screen: an x of 0.5 after the divide, on a screen 800 wide,
                // gives (0.25 + 0.5) * 800 = 600.
                s = (Vec2(p.x, p.y) / p.w * 0.5f + 0.5f) * screen_;
            }
            // The draw list counts y from the top, the layout from the bottom: on a screen 600
            // high, y = 100 becomes 500.
            m.placed[i] = UiVertex{Vec2(s.x, screen_.y - s.y), v.color * mul, v.uv};
        }
        m.matrix = matrix;
        m.multiply = mul;
        m.screen = screen_;
        m.placedValid = true;
    }
    if (m.placed.empty()) {
        return;
    }
    std::optional<Vec4> clip;
    if (state.clipped) {
        const UiRect& c = state.clip;
        // The flip starts from the rectangle's upper edge: with y = 100 and height 50 on a 600
        // screen, the clip begins at 600 - 150 = 450.
        clip = Vec4(c.x, screen_.y - (c.y + c.height), c.width, c.height);
    }
    auto base = static_cast<uint32_t>(drawList_.vertices.size());
    drawList_.vertices.insert(drawList_.vertices.end(), m.placed.begin(), m.placed.end());
    const std::vector<uint32_t>& indices = m.local.indices();
    for (const VertexHelper::Part& part : m.local.parts()) {
        if (part.indexCount == 0) {
            continue;
        }
        auto& batches = drawList_.batches;
        // A part joins only the latest batch, and only if texture and clip are the same. Joining
        // an older one would draw it beneath graphics emitted in between.
        if (batches.empty() || batches.back().texture != part.texture ||
            batches.back().clip != clip) {
            UiBatch b;
            b.texture = part.texture;
            b.firstIndex = static_cast<uint32_t>(drawList_.indices.size());
            b.clip = clip;
            batches.push_back(b);
        }
        for (uint32_t i = 0; i < part.indexCount; ++i) {
            drawList_.indices.push_back(base + indices[part.firstIndex + i]);
        }
        batches.back().indexCount += part.indexCount;
    }
}

// Targets are gathered in drawing order, so the search runs backwards to find the topmost first.
// Objects destroyed or deactivated since the layout are passed over. The clip is the one stored at
// layout time, while the rectangle is asked for its current answer.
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

// The layout has to run before ProcessPointer, which raycasts against the targets gathered here.
void UiSystem::BeginFrame() {
    Pass(PassOptions{false, true, false});
    // Handlers run like hooks: the scene counts as iterating, so a
    // DestroyImmediate from one is refused (Destroy works as ever).
    std::optional<Scene::IterationScope> scope;
    if (Engine* engine = Engine::TryCurrent()) {
        scope.emplace(engine->scene());
    }
    ProcessPointer();
}

// Follows one pointer through press, drag and release. The event data is the pointer_ member, not
// a local, so the press position and the chosen objects last from one frame to the next.
void UiSystem::ProcessPointer() {
    InputSystem* in = InputSystem::Current();
    if (!in) {
        pointerOverUI_ = false;
        return;
    }
    struct {
        bool down, up, held;
        Vec2 position;
    } input{in->down(), in->up(), in->held(), in->position()};
    PointerEventData& e = pointer_;
    Vec2 pos = input.position;
    GameObject* hit = Raycast(pos);
    pointerOverUI_ = hit != nullptr;
    in->SetPointerOverUI(pointerOverUI_);
    e.position = pos;
    e.delta = pos - lastPosition_;
    e.pointerCurrentRaycast = hit;

    if (input.down) {
        if (pressActive_) {
            // A press without its release (focus lost): finish the old one quietly.
            pressActive_ = false;
        }
        // The pointer may have jumped here from wherever it was last seen, so that distance is not
        // counted as movement.
        e.delta = Vec2(0.0f);
        e.pressPosition = pos;
        e.dragging = false;
        e.eligibleForClick = true;
        e.rawPointerPress = hit;
        GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
            hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
        // An object that handles only clicks must still be remembered as pressed, or the release
        // could not match it.
        if (!pressed) {
            pressed = FindHandler<IPointerClickHandler>(hit);
        }
        e.pointerPress = pressed;
        if (pressed && Log::GetLevel() <= Log::Level::Debug) {
            // Buttons that act on pointer-down never click; scripted runs read this instead.
            Log::Debug("ui: press on '{}'", PathOf(*pressed));
        }
        // Looked up separately from the pressed object, so a button inside a draggable parent can
        // be pressed while the parent stands ready to take the drag.
        e.pointerDrag = FindHandler<IDragHandler>(hit);
        pressActive_ = true;
    } else if (pressActive_ && input.held) {
        GameObject* drag = e.pointerDrag.get();
        // Distance is measured from the press, not from the last frame: a total move of (6, 8) has
        // length 10 and starts a drag at the default threshold. Once started, moving back does not
        // end it.
        if (drag && !e.dragging && glm::length(pos - e.pressPosition) >= dragThreshold) {
            ExecuteOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            e.dragging = true;
            // When another object takes over the drag, the pressed one gets its pointer-up now and
            // loses the click. Clearing pointerPress stops a second pointer-up at release. An
            // object that is both pressed and dragged can still be clicked.
            if (e.pointerPress.get() != drag) {
                ExecuteOn<IPointerUpHandler>(e.pointerPress.get(),
                                             [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
                e.eligibleForClick = false;
                e.pointerPress = nullptr;
            }
        }
        // pointerDrag is read again because the begin-drag handler may have destroyed the object.
        // A pointer at rest sends no drag events.
        if (e.dragging && e.pointerDrag && e.delta != Vec2(0.0f)) {
            ExecuteOn<IDragHandler>(e.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
        }
    }

    // A separate test, not an else, so a press and release within one frame still produce both
    // events.
    if (input.up && pressActive_) {
        GameObject* pressed = e.pointerPress.get();
        ExecuteOn<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // Raycast again, because the pointer-up handler may have changed the UI. A click needs the
        // release to lead to the same object as the press.
        GameObject* clickTarget = FindHandler<IPointerClickHandler>(Raycast(pos));
        if (pressed && pressed == clickTarget && e.eligibleForClick) {
            if (Log::GetLevel() <= Log::Level::Debug) {
                Log::Debug("ui: click on '{}'",
                           PathOf(*pressed));  // bots and scripted runs read it
            }
            ExecuteOn<IPointerClickHandler>(pressed,
                                            [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
        }
        // Comes last, so at release a dragged object sees pointer-up, then any click, then
        // end-drag.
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
    // Updated only after the handlers have run, as the next frame's delta is measured from here.
    lastPosition_ = pos;
}

void UiSystem::Render() {
    if (!drawing_) {
        return;
    }
    // Laying out again without gathering targets leaves those from BeginFrame in place.
    Pass(PassOptions{true, false, true});
    RenderWorld* world = RenderWorld::Current();
    if (!world) {
        return;  // nothing draws (bare engine tests); drawList() still has the frame
    }
    // The queue may already hold UI from elsewhere, so everything is shifted: with 8 vertices and
    // 12 indices present, index 3 becomes 11 and a batch starting at 0 starts at 12. Batches are
    // copied by value, which leaves drawList_ with its own offsets.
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

// Headless engines get the system with drawing off: Render returns at once, while BeginFrame still
// lays out and handles the pointer.
ENG_REGISTER_SYSTEM("ui", [](eng::Engine&, const eng::SystemFlags& flags) {
    return std::make_unique<eng::UiSystem>(!flags.headless);
})
