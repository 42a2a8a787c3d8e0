/*
 * Checks when an object may be removed at once and when the request is refused. Killer asks for
 * the removal from a chosen callback, Counter shows whether other components still got their
 * updates, and Loader loads a scene from inside a frame. In the running scene the call fails
 * during callbacks or while an iteration scope is held, leaves the victim alive and logs advice to
 * use Destroy. Outside the frame it succeeds and runs the closing callbacks before it returns. The
 * template store accepts it even in the middle of a frame.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "TempDir.h"
#include "TestComponents.h"
#include "platform/core/Engine.h"
#include "platform/prefab/PrefabLoader.h"

using namespace eng;

namespace {

class Counter : public Component {
    ENG_COMPONENT(Counter)
  public:
    int updates = 0;
    void Update() override { ++updates; }
};

enum class Hook { Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, OnDisable, OnDestroy };

// Calls DestroyImmediate(victim) once, from the chosen hook.
class Killer : public Component {
    ENG_COMPONENT(Killer)
  public:
    Hook when = Hook::Update;
    // A Ref turns false once its object is freed, so Try never follows a pointer to a victim that
    // has gone.
    Ref<GameObject> victim;
    Scene* scene = nullptr;  // default: the victim's
    int calls = 0;
    // Starts as true so that a refusal, which returns false, shows up as a change.
    bool result = true;

    // Every callback comes through here and only the chosen one acts. The count goes up before the
    // call, so a callback that fires again, during the removal or in a later frame, does not ask
    // twice.
    void Try(Hook h) {
        if (h == when && calls == 0 && victim) {
            ++calls;
            Scene& s = scene ? *scene : victim->scene();
            result = s.DestroyImmediate(victim.get());
        }
    }
    void Awake() override { Try(Hook::Awake); }
    void OnEnable() override { Try(Hook::OnEnable); }
    void Start() override { Try(Hook::Start); }
    void FixedUpdate() override { Try(Hook::FixedUpdate); }
    void Update() override { Try(Hook::Update); }
    void LateUpdate() override { Try(Hook::LateUpdate); }
    void OnDisable() override { Try(Hook::OnDisable); }
    void OnDestroy() override { Try(Hook::OnDestroy); }
};

class Loader : public Component {
    ENG_COMPONENT(Loader)
  public:
    std::string path;
    bool loaded = false;
    void Update() override { loaded = LoadSceneFile(path, gameObject().scene()); }
};

class DestroyImmediateTest : public ::testing::Test {
  protected:
    Engine engine;

    // Awake and OnEnable run as soon as a component is added to an active object, which would be
    // before its fields are set. Adding it while the object is off delays them to the last
    // SetActive, so for those two hooks the attempt happens inside this function.
    Killer* AddKiller(Hook when, GameObject* victim) {
        GameObject* go = GameObject::Create("Killer");
        go->SetActive(false);  // set up before it wakes
        auto* k = go->AddComponent<Killer>();
        k->when = when;
        k->victim = victim;
        go->SetActive(true);
        return k;
    }
};

// The fault: the victim updated before the killer, the removal compacted the
// update list under the running loop, and the component after it was skipped.
TEST_F(DestroyImmediateTest, FromUpdateNoComponentMissesItsUpdate) {
    // Creation order matters: victim, killer, then bystander, so that a removal made by the killer
    // would shift the entry still waiting to run.
    GameObject* victim = GameObject::Create("Victim");
    victim->AddComponent<Counter>();
    AddKiller(Hook::Update, victim);
    auto* bystander = GameObject::Create("Bystander")->AddComponent<Counter>();
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(bystander->updates, 1);
}

TEST_F(DestroyImmediateTest, RefusedFromEveryCallbackWithAPointerToDestroy) {
    const Hook hooks[] = {Hook::Awake,  Hook::OnEnable,   Hook::Start,     Hook::FixedUpdate,
                          Hook::Update, Hook::LateUpdate, Hook::OnDisable, Hook::OnDestroy};
    for (Hook hook : hooks) {
        SCOPED_TRACE(static_cast<int>(hook));
        GameObject* victim = GameObject::Create("Victim");
        auto* counter = victim->AddComponent<Counter>();
        Ref<GameObject> victimRef(victim);
        // Capture starts before AddKiller because the Awake and OnEnable attempts log their
        // refusal in there, ahead of any Step.
        Log::BeginCapture();
        Killer* killer = AddKiller(hook, victim);
        Ref<Killer> killerRef(killer);
        engine.Step(0.02f);  // one fixed step, one update
        // These two callbacks need the killer itself to go away, so it is destroyed and a second
        // frame frees it.
        if (hook == Hook::OnDisable || hook == Hook::OnDestroy) {
            Destroy(&killer->gameObject());
            engine.Step(0.02f);
        }
        std::string log = Log::EndCapture();
        // An assert and not an expect, because the next line reads the counter that lives on the
        // victim.
        ASSERT_TRUE(victimRef) << "refused, so the victim stays";
        EXPECT_GE(counter->updates, 1);
        EXPECT_NE(log.find("use Destroy"), std::string::npos) << log;
        // After the OnDisable and OnDestroy cases the killer is freed and its fields cannot be
        // read; there the log text and the surviving victim are the evidence.
        if (killerRef) {
            EXPECT_EQ(killerRef->calls, 1);
            EXPECT_FALSE(killerRef->result);
            Destroy(&killerRef->gameObject());
        }
        Destroy(victim);
        engine.Step(0.02f);
    }
}

TEST_F(DestroyImmediateTest, RefusedWhileASystemHoldsAnIterationScope) {
    GameObject* victim = GameObject::Create("Victim");
    Ref<GameObject> ref(victim);
    {
        // The scope ends with the inner block. The same call on the same object then succeeds, so
        // the refusal came from the scope alone.
        Scene::IterationScope dispatching(engine.scene());
        EXPECT_FALSE(engine.scene().DestroyImmediate(victim));
    }
    EXPECT_TRUE(ref);
    EXPECT_TRUE(engine.scene().DestroyImmediate(victim));
    EXPECT_FALSE(ref);
}

TEST_F(DestroyImmediateTest, OutsideTheFrameItRemovesAtOnceWithCallbacks) {
    std::vector<std::string> log;
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->transform());
    child->SetActive(false);
    auto* r = child->AddComponent<test::Recorder>();
    r->log = &log;
    r->label = "c";
    child->SetActive(true);
    GameObject* sibling = GameObject::Create("S");
    Ref<GameObject> childRef(child);

    // Only the parent is named, yet the child's OnDisable and OnDestroy are in the log with no
    // Step in between. The sibling is then the only object left.
    EXPECT_TRUE(engine.scene().DestroyImmediate(parent));
    EXPECT_FALSE(childRef);
    EXPECT_EQ(log,
              (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnDestroy"}));
    EXPECT_EQ(engine.scene().roots(), (std::vector<Transform*>{&sibling->transform()}));
    EXPECT_EQ(engine.scene().objectCount(), 1u);
    // One more frame runs to show that the update lists hold nothing of the freed component.
    engine.Step(0.02f);
}

// Loaders tidy the template store (and a loaded scene's holder) from inside a frame.
TEST_F(DestroyImmediateTest, TemplateStoreAndSceneLoadsStillWorkFromInsideAFrame) {
    GameObject* tpl = engine.templates().CreateObject("Tpl");
    Ref<GameObject> tplRef(tpl);
    Killer* killer = AddKiller(Hook::Update, tpl);
    // Setting this after AddKiller is early enough, since the Update hook first fires in Step.
    killer->scene = &engine.templates();

    test::TempDir dir;
    std::string path = dir.file("scene.json");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(path) << R"({ "objects": [ { "name": "Loaded" } ] })";
    auto* loader = GameObject::Create("Loader")->AddComponent<Loader>();
    loader->path = path;

    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(killer->result);
    EXPECT_FALSE(tplRef);
    EXPECT_TRUE(loader->loaded);
    ASSERT_NE(Find("Loaded"), nullptr);
    EXPECT_EQ(Find("Loaded")->transform().parent(), nullptr);
    // The loaded object is a root itself, and a holder left behind by the load would make this
    // four.
    EXPECT_EQ(engine.scene().roots().size(), 3u) << "killer, loader and the loaded object";
}

}  // namespace
