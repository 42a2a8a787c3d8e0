/*
 * Checks the scene graph through the public calls a game would use: objects are created, parented,
 * tagged, cloned and destroyed, then the engine is stepped and the outcome read back. The fixture
 * gives each test its own engine and log. Lifecycle tests attach a Recorder that writes its
 * callbacks into that log as "label:Callback", so the order of entries is the order of calls.
 * Others hold a Ref across a step and test whether it has turned false.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/core/Engine.h"

using namespace eng;
using test::Holder;
using test::Recorder;

namespace {

class SceneGraph : public ::testing::Test {
  protected:
    std::vector<std::string> log;  // outlives the engine: teardown still records
    Engine engine;

    // Switches the object off before adding the component, because Awake and OnEnable would
    // otherwise run before log and label are set. The object stays inactive: a test that wants
    // callbacks must call SetActive(true) itself.
    Recorder* AddRecorder(GameObject* go, const std::string& label) {
        go->SetActive(false);
        auto* r = go->AddComponent<Recorder>();
        r->log = &log;
        r->label = label;
        return r;
    }
};

TEST_F(SceneGraph, LifecycleRunsInOrderAcrossFrames) {
    GameObject* go = GameObject::Create("A");
    AddRecorder(go, "a");
    go->SetActive(true);
    engine.Step(0.02f);
    engine.Step(0.02f);
    Destroy(go);
    engine.Step(0.02f);
    // Three steps of 0.02 s give one FixedUpdate each. Start comes once, ahead of the first
    // FixedUpdate, and the object marked by Destroy still gets the whole third frame before
    // OnDisable and OnDestroy.
    std::vector<std::string> expected = {
        "a:Awake",      "a:OnEnable",    "a:Start",     "a:FixedUpdate", "a:Update",
        "a:LateUpdate", "a:FixedUpdate", "a:Update",    "a:LateUpdate",  "a:FixedUpdate",
        "a:Update",     "a:LateUpdate",  "a:OnDisable", "a:OnDestroy"};
    EXPECT_EQ(log, expected);
}

TEST_F(SceneGraph, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* go = GameObject::Create("A");
    Ref<GameObject> ref(go);
    Destroy(go);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    engine.Step(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.scene().Find("A"), nullptr);
}

TEST_F(SceneGraph, DelayedDestroyWaitsForScaledTime) {
    GameObject* go = GameObject::Create("A");
    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    // Slowing time after the call shows that the delay is counted in scaled time as frames pass:
    // the first run lasts 50 * 0.016 = 0.8 s unscaled, which would already be past the 0.5 s
    // limit.
    engine.SetTimeScale(0.5f);
    engine.Run(50, 0.016f);  // 0.4 s of game time
    EXPECT_TRUE(ref);
    engine.Run(20, 0.016f);  // past 0.5 s
    EXPECT_FALSE(ref);
}

TEST_F(SceneGraph, DestroyingAParentNullsRefsToTheWholeSubtree) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->transform());
    Recorder* r = AddRecorder(child, "c");
    child->SetActive(true);
    // Only the parent is destroyed below, so these three refs cover an object, a component and a
    // transform that go with it.
    Ref<GameObject> childRef(child);
    Ref<Recorder> compRef(r);
    Ref<Transform> tRef(&child->transform());
    Destroy(parent);
    engine.Step(0.016f);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(tRef);
    EXPECT_EQ(log.back(), "c:OnDestroy");
}

TEST_F(SceneGraph, DeactivatingDisablesTheSubtreeAndReactivatingStartsOnce) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->transform());
    AddRecorder(child, "c");
    child->SetActive(true);
    engine.Step(0.02f);
    // Drops Awake, Start and the first frame, so the list below holds just what the parent's
    // switch causes. The step taken while the parent is off must add nothing, and coming back on
    // must not repeat Awake or Start.
    log.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    engine.Step(0.02f);
    parent->SetActive(true);
    engine.Step(0.02f);
    std::vector<std::string> expected = {"c:OnDisable", "c:OnEnable", "c:FixedUpdate", "c:Update",
                                         "c:LateUpdate"};
    EXPECT_EQ(log, expected);
}

TEST_F(SceneGraph, ComponentAddedToInactiveObjectWakesOnActivation) {
    GameObject* go = GameObject::Create("A");
    AddRecorder(go, "a");
    engine.Step(0.016f);
    EXPECT_TRUE(log.empty());
    // Awake and OnEnable run inside this call, as the log is checked without another step; the
    // step before it left the inactive object asleep.
    go->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
}

TEST_F(SceneGraph, ParentChangeKeepsOrSetsTheWorldPose) {
    GameObject* a = GameObject::Create("A");
    a->transform().SetPosition({10, 0, 0});
    a->transform().SetRotation(Euler(0, 90, 0));
    GameObject* b = GameObject::Create("B");
    b->transform().SetPosition({10, 0, 5});

    // With true the world position is kept and the local one recomputed; with false, as for C
    // below, the local position is kept and the object moves in the world.
    b->transform().SetParent(&a->transform(), true);
    EXPECT_NEAR(glm::distance(b->transform().position(), Vec3(10, 0, 5)), 0.0f, 1e-4f);
    // +z of B's world offset lies along A's -x after A's 90 degree turn.
    EXPECT_NEAR(glm::distance(b->transform().localPosition(), Vec3(-5, 0, 0)), 0.0f, 1e-4f);

    GameObject* c = GameObject::Create("C");
    c->transform().SetLocalPosition({0, 0, 2});
    c->transform().SetParent(&a->transform(), false);
    // A's 90 degree turn about y carries +z to +x, so C's local (0, 0, 2) becomes (2, 0, 0), and
    // adding A's position gives (12, 0, 0).
    EXPECT_NEAR(glm::distance(c->transform().position(), Vec3(12, 0, 0)), 0.0f, 1e-4f);
}

TEST_F(SceneGraph, ChildrenByIndexAndNameAndPath) {
    GameObject* root = GameObject::Create("Root");
    GameObject* model = GameObject::Create("Model", &root->transform());
    GameObject::Create("Collider", &root->transform());
    GameObject* gun = GameObject::Create("Gun", &model->transform());
    EXPECT_EQ(root->transform().childCount(), 2u);
    EXPECT_EQ(root->transform().GetChild(0), &model->transform());
    // An index past the last child gives null, so callers can probe without checking childCount
    // first.
    EXPECT_EQ(root->transform().GetChild(5), nullptr);
    EXPECT_EQ(root->transform().Find("Model/Gun"), &gun->transform());
    EXPECT_EQ(root->transform().Find("Gun"), nullptr) << "Find looks at direct children only";
    model->transform().SetSiblingIndex(1);
    EXPECT_EQ(root->transform().GetChild(1), &model->transform());
}

TEST_F(SceneGraph, FindByNameTagAndTypeSeesOnlyActiveObjects) {
    GameObject* a = GameObject::Create("Enemy");
    a->SetTag("Bullet");
    a->AddComponent<Holder>();
    GameObject* b = GameObject::Create("Enemy2");
    b->SetTag("Bullet");
    b->SetActive(false);
    EXPECT_EQ(Find("Enemy"), a);
    EXPECT_EQ(Find("Enemy2"), nullptr);
    EXPECT_EQ(FindGameObjectsWithTag("Bullet").size(), 1u);
    EXPECT_EQ(FindObjectOfType<Holder>(), a->GetComponent<Holder>());
    a->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Holder>(), nullptr);
    // The true argument makes the search include inactive objects; A still owns its Holder while
    // it is off.
    EXPECT_NE(FindObjectOfType<Holder>(true), nullptr);
}

TEST_F(SceneGraph, GetComponentInChildrenAndInParent) {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid", &root->transform());
    GameObject* leaf = GameObject::Create("Leaf", &mid->transform());
    auto* h = leaf->AddComponent<Holder>();
    EXPECT_EQ(root->GetComponentInChildren<Holder>(), h);
    EXPECT_EQ(leaf->GetComponentInParent<Transform>(), &leaf->transform());
    root->AddComponent<Holder>()->value = 7;
    // The upward search begins at the object itself, so the leaf finds its own Holder before the
    // root's. Mid has none and goes on to the root's, whose value is 7.
    EXPECT_EQ(leaf->GetComponentInParent<Holder>(), h);
    EXPECT_EQ(mid->GetComponentInParent<Holder>()->value, 7);
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Holder>()->value, 7);
    // Passing true counts the leaf's Holder although its parent Mid is inactive, which with the
    // root's own makes two.
    EXPECT_EQ(root->GetComponentsInChildren<Holder>(true).size(), 2u);
}

TEST_F(SceneGraph, InstantiateRemapsInnerRefsAndKeepsOuterOnes) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* src = GameObject::Create("Soldier");
    GameObject* model = GameObject::Create("Model", &src->transform());
    auto* rec = model->AddComponent<Recorder>();
    auto* h = src->AddComponent<Holder>();
    h->target = model;
    h->targetTransform = &model->transform();
    h->recorder = rec;
    // Mixes a ref that leaves the cloned subtree with one that stays inside it. In the copy, entry
    // 0 must still point to Outside, while entry 1 must point to the copy's own Model.
    h->list = {Ref<GameObject>(outside), Ref<GameObject>(model)};
    h->value = 3;

    GameObject* copy = Instantiate(*src, Vec3(1, 2, 3), kIdentity);
    auto* hc = copy->GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    GameObject* copyModel = &copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(copy->name, "Soldier(Clone)");
    EXPECT_EQ(hc->value, 3);
    EXPECT_EQ(hc->target.get(), copyModel);
    EXPECT_EQ(hc->targetTransform.get(), &copyModel->transform());
    EXPECT_EQ(hc->recorder.get(), copyModel->GetComponent<Recorder>());
    EXPECT_EQ(hc->list[0].get(), outside);
    EXPECT_EQ(hc->list[1].get(), copyModel);
    EXPECT_EQ(h->target.get(), model) << "the original is untouched";
    EXPECT_NEAR(glm::distance(copy->transform().position(), Vec3(1, 2, 3)), 0.0f, 1e-5f);
}

TEST_F(SceneGraph, InstantiatedTemplateWakesButTemplateNeverDoes) {
    GameObject* tpl = engine.templates().CreateObject("Tpl");
    // The fields can be set after AddComponent without switching the object off, because objects
    // in the template scene do not wake. Instantiate carries log and label over to the copy, which
    // is why the copy's entries start with "t:".
    auto* r = tpl->AddComponent<Recorder>();
    r->log = &log;
    r->label = "t";
    engine.Step(0.016f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(tpl->activeInHierarchy());
    GameObject* copy = Instantiate(*tpl);
    EXPECT_EQ(log, (std::vector<std::string>{"t:Awake", "t:OnEnable"}));
    EXPECT_TRUE(copy->activeInHierarchy());
}

TEST_F(SceneGraph, InstantiateComponentReturnsTheCopysComponent) {
    GameObject* tpl = engine.templates().CreateObject("Bullet");
    auto* h = tpl->AddComponent<Holder>();
    h->value = 9;
    // Passing a component clones the whole object that owns it and returns the matching component
    // on the clone, here one with value 9 that lives outside the template scene.
    Holder* copy = Instantiate(*h, Vec3(0), kIdentity);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, h);
    EXPECT_EQ(copy->value, 9);
    EXPECT_FALSE(copy->gameObject().isTemplate());
}

// Marks its own object for destruction from within the scene's update pass.
class SelfDestroyer : public Component {
    ENG_COMPONENT(SelfDestroyer)
  public:
    void Update() override { Destroy(&gameObject()); }
};

TEST_F(SceneGraph, DestroyFromInsideUpdateIsSafe) {
    // Ten of them put several removals into one pass. A count of zero after a single step shows
    // that no object was skipped while its neighbours were being marked.
    for (int i = 0; i < 10; ++i) {
        GameObject::Create("X")->AddComponent<SelfDestroyer>();
    }
    engine.Step(0.016f);
    EXPECT_EQ(engine.scene().objectCount(), 0u);
}

TEST_F(SceneGraph, FixedStepsFollowScaledTimeWithBoundedCatchUp) {
    GameObject* go = GameObject::Create("A");
    AddRecorder(go, "a");
    go->SetActive(true);
    auto fixedCount = [&] { return std::count(log.begin(), log.end(), "a:FixedUpdate"); };
    // 0.1 s holds 0.1 / 0.02 = 5 fixed steps. At time scale 0 the same frame adds no scaled time
    // and so runs none.
    engine.Step(0.1f);  // five steps of 0.02
    EXPECT_EQ(fixedCount(), 5);
    log.clear();
    engine.SetTimeScale(0.0f);
    engine.Step(0.1f);
    EXPECT_EQ(fixedCount(), 0);
    engine.SetTimeScale(1.0f);
    log.clear();
    // Without a cap, 10 s would need 10 / 0.02 = 500 fixed steps in this one frame.
    engine.Step(10.0f);  // a long stall is capped, never a burst of hundreds
    EXPECT_LE(fixedCount(), 8);
}

}  // namespace
