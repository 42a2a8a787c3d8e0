/*
 * Looks components up by exact class, by base class and by abstract base, first on a single object
 * and then through children, parents and the whole scene. A small family of shapes supplies a
 * final class, an open class and a subclass, so each kind of match has a case. Results follow the
 * order in which components were added, and the tests rely on that order to know which one comes
 * first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"

using namespace eng;

namespace {

// An abstract base (no ENG_COMPONENT), a final class, a non-final class and its subclass.
class Shape : public Component {
  public:
    virtual float Area() const = 0;
};
class Box final : public Shape {
    ENG_COMPONENT(Box)
  public:
    float Area() const override { return 1.0f; }
};
class Ball : public Shape {
    ENG_COMPONENT(Ball)
  public:
    float Area() const override { return 3.0f; }
};
class BigBall : public Ball {
    ENG_COMPONENT(BigBall)
  public:
    float Area() const override { return 12.0f; }
};
class Other : public Component {
    ENG_COMPONENT(Other)
};

// Holds the match as a plain Component pointer, so lookups for different types fit in one table.
struct Found {
    Component* first;
    size_t count;
};

template <class T>
Found On(const GameObject& go) {
    return {go.GetComponent<T>(), go.GetComponents<T>().size()};
}

TEST(ComponentLookup, MatchesExactAndBaseClassesInAddOrder) {
    Engine engine;
    GameObject* go = GameObject::Create("Thing");
    auto* other = go->AddComponent<Other>();
    auto* big = go->AddComponent<BigBall>();
    auto* box = go->AddComponent<Box>();
    auto* ball = go->AddComponent<Ball>();
    GameObject* plain = GameObject::Create("Plain");
    auto* plainBox = plain->AddComponent<Box>();

    struct Case {
        const char* type;
        std::function<Found(const GameObject&)> lookup;
        Component* first;
        size_t count;
        Component* firstOnPlain;
    };
    // The object holds its Transform, then Other, BigBall, Box and Ball in that order, which makes
    // 5 for Component. Shape finds BigBall, Box and Ball, so 3 with BigBall first; Ball finds
    // BigBall and Ball, so 2.
    const Case cases[] = {
        {"Component", On<Component>, &go->transform(), 5, &plain->transform()},
        {"Transform", On<Transform>, &go->transform(), 1, &plain->transform()},
        {"abstract Shape", On<Shape>, big, 3, plainBox},
        {"Ball (and its subclass)", On<Ball>, big, 2, nullptr},
        {"BigBall", On<BigBall>, big, 1, nullptr},
        {"final Box", On<Box>, box, 1, plainBox},
        {"Other", On<Other>, other, 1, nullptr},
    };
    for (int pass = 0; pass < 2; ++pass) {  // the second pass reads the learnt answers
        for (const auto& c : cases) {
            SCOPED_TRACE(c.type);
            Found f = c.lookup(*go);
            EXPECT_EQ(f.first, c.first);
            EXPECT_EQ(f.count, c.count);
            EXPECT_EQ(c.lookup(*plain).first, c.firstOnPlain);
        }
    }
    EXPECT_EQ(ball->Area(), 3.0f);

    // BigBall was the first match for both Ball and Shape. Once Step has freed it, the next in add
    // order takes over: ball for Ball, but box for Shape, because Box was added before Ball.
    Destroy(big);
    engine.Step(0.02f);
    EXPECT_EQ(go->GetComponent<Ball>(), ball) << "a destroyed component is never returned";
    EXPECT_EQ(go->GetComponent<Shape>(), box);
}

TEST(ComponentLookup, HierarchyAndSceneSearchesUseBaseClassesToo) {
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid", &root->transform());
    GameObject* leaf = GameObject::Create("Leaf", &mid->transform());
    auto* ball = mid->AddComponent<BigBall>();
    auto* box = leaf->AddComponent<Box>();

    EXPECT_EQ(root->GetComponentInChildren<Shape>(), ball);
    EXPECT_EQ(root->GetComponentsInChildren<Shape>().size(), 2u);
    EXPECT_EQ(leaf->GetComponentInParent<Ball>(), ball);
    // The search upwards starts at the object itself, so the leaf's own Box wins over the BigBall
    // on its parent.
    EXPECT_EQ(leaf->GetComponentInParent<Shape>(), box);
    EXPECT_EQ(FindObjectOfType<Ball>(), ball);
    EXPECT_EQ(FindObjectsOfType<Shape>().size(), 2u);

    // Switching off Mid hides the Box on Leaf as well, so the default searches find no shape at
    // all. Passing true includes inactive objects.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Shape>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Shape>(true), ball);
    EXPECT_EQ(FindObjectOfType<Shape>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Shape>(true), ball);

    // The copy is taken while Mid is off, so its own Mid stays off when the original is switched
    // on again. Counting both therefore needs the true argument.
    GameObject* copy = Instantiate(*root);
    mid->SetActive(true);
    EXPECT_EQ(FindObjectsOfType<BigBall>(true).size(), 2u) << "copies keep their class";
    EXPECT_NE(copy->GetComponentInChildren<Ball>(true), nullptr);
}

// A subclass that forgot ENG_COMPONENT would be copied and matched as its parent.
class Sloppy : public Ball {};

TEST(ComponentLookupDeathTest, SubclassWithoutItsOwnMacroIsCaught) {
    Engine engine;
    GameObject* go = GameObject::Create("S");
    // Death is expected only in builds without NDEBUG; with NDEBUG the macro just runs the
    // statement.
    EXPECT_DEBUG_DEATH(go->AddComponent<Sloppy>(), "ENG_COMPONENT");
}

}  // namespace
