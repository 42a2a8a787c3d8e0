/*
 * Checks the end of a frame, when objects marked by Destroy are really removed. One test removes
 * many at once and compares the surviving child, root and object lists with the expected ones. The
 * other runs code from OnDestroy that changes the scene while the removal is under way, then looks
 * at what is left after that single step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestComponents.h"
#include "platform/core/Engine.h"

using namespace eng;

namespace {

std::vector<std::string> Names(const std::vector<Transform*>& list) {
    std::vector<std::string> out;
    for (const Transform* t : list) {
        out.push_back(t->gameObject().name);
    }
    return out;
}

// Many destroys in one frame leave every surviving list in order.
TEST(Teardown, ManyDestroysKeepSiblingOrderAndFreeEverything) {
    Engine engine;
    GameObject* pool = GameObject::Create("pool");
    std::vector<Ref<GameObject>> gone;
    for (int i = 0; i < 10; ++i) {
        GameObject* child = GameObject::Create("c" + std::to_string(i), &pool->transform());
        GameObject::Create("grandchild", &child->transform());
        GameObject* root = GameObject::Create("r" + std::to_string(i));
        // Odd rounds lose the child and even ones the root, so gaps alternate with survivors in
        // both lists.
        if (i % 2 == 1) {
            Destroy(child);
            // The pointer is still valid after Destroy, because removal waits for the step.
            gone.emplace_back(child);
        } else {
            Destroy(root);
            gone.emplace_back(root);
        }
    }
    // Taken while the marked objects still count: the pool plus 10 * 3 makes 31, and 16 remain
    // after the step.
    const size_t before = engine.scene().objectCount();
    engine.Step(0.02f);
    EXPECT_EQ(Names(pool->transform().children()),
              (std::vector<std::string>{"c0", "c2", "c4", "c6", "c8"}));
    EXPECT_EQ(Names(engine.scene().roots()),
              (std::vector<std::string>{"pool", "r1", "r3", "r5", "r7", "r9"}));
    for (const auto& ref : gone) {
        EXPECT_FALSE(ref);
    }
    EXPECT_EQ(engine.scene().objectCount(), before - 15)
        << "5 children with 5 grandchildren, 5 roots";
    size_t seen = 0;
    // Walks the objects one by one to confirm that the stored count agrees with what the scene
    // really holds.
    engine.scene().ForEachObject([&](GameObject&) { ++seen; });
    EXPECT_EQ(seen, engine.scene().objectCount());
}

// Runs `onDestroy` from its OnDestroy.
class Dying : public Component {
    ENG_COMPONENT(Dying)
  public:
    std::function<void(Dying&)> onDestroy;
    void OnDestroy() override {
        // Calling an empty std::function throws, so an unset hook is skipped.
        if (onDestroy) {
            onDestroy(*this);
        }
    }
};

TEST(Teardown, OnDestroyMayChangeTheSceneSafely) {
    struct Case {
        const char* what;
        std::function<void(Dying&, GameObject& keeper)> onDestroy;
        std::function<void(GameObject& keeper)> check;
    };
    const Case cases[] = {
        {"destroys another object",
         [](Dying&, GameObject& keeper) { Destroy(&keeper.transform().GetChild(0)->gameObject()); },
         [](GameObject& keeper) {
             // The child was marked during the removal itself, yet it and its own child are gone
             // after the same step.
             EXPECT_EQ(keeper.transform().childCount(), 0u);
             EXPECT_EQ(Find("kept-grandchild"), nullptr);
         }},
        {"moves its own child out under a live object",
         [](Dying& d, GameObject& keeper) {
             // The move must not rescue the child: it belongs to the dying subtree and is removed
             // with it, so the keeper still has one child.
             d.transform().GetChild(0)->SetParent(&keeper.transform());
         },
         [](GameObject& keeper) {
             EXPECT_EQ(keeper.transform().childCount(), 1u) << "the keeper's own child only";
         }},
        {"creates under itself",
         [](Dying& d, GameObject&) { GameObject::Create("orphan", &d.transform()); },
         [](GameObject&) {
             // An object created under a dying parent ends up at the root and survives the step.
             GameObject* orphan = Find("orphan");
             ASSERT_NE(orphan, nullptr) << "placed at the root instead";
             EXPECT_EQ(orphan->transform().parent(), nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        GameObject* keeper = GameObject::Create("keeper");
        GameObject* keeperChild = GameObject::Create("kept", &keeper->transform());
        GameObject::Create("kept-grandchild", &keeperChild->transform());
        GameObject* dying = GameObject::Create("dying");
        GameObject::Create("dying-child", &dying->transform());
        // The engine owning this hook is destroyed at the end of the loop pass, before the case it
        // captures by reference goes away.
        dying->AddComponent<Dying>()->onDestroy = [&, keeper](Dying& d) {
            c.onDestroy(d, *keeper);
        };
        Ref<GameObject> dyingRef(dying);
        Destroy(dying);
        engine.Step(0.02f);
        EXPECT_FALSE(dyingRef);
        EXPECT_EQ(Find("dying-child"), nullptr);
        c.check(*keeper);
    }
}

}  // namespace
