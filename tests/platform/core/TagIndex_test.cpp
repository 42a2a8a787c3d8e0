/*
 * Compares tag lookups with a list worked out by hand after each kind of scene change. A case
 * receives a fresh world, alters it and returns the objects it expects; the loop at the end then
 * checks the full list, the first match and a tag that nobody has. Comparing vectors makes order
 * count as well as membership.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"

using namespace eng;

namespace {

// Three "Enemy" objects made in the order a, b, c; each case changes the scene
// and names what FindGameObjectsWithTag("Enemy") must list, in creation order.
struct World {
    // Lets a case step the frame or reach the template scene.
    Engine& engine;
    GameObject* a;
    GameObject* b;
    GameObject* c;
};

TEST(TagIndex, FindsExactlyTheActiveTaggedObjectsInCreationOrder) {
    struct Case {
        const char* what;
        std::function<std::vector<GameObject*>(World&)> change;
    };
    const Case cases[] = {
        {"nothing changed",
         [](World& w) {
             return std::vector{w.a, w.b, w.c};
         }},
        {"tag changed away",
         [](World& w) {
             w.b->SetTag("Other");
             EXPECT_EQ(FindWithTag("Other"), w.b);
             return std::vector{w.a, w.c};
         }},
        {"tag changed to it by an older object",
         [](World& w) {
             w.b->SetTag("Other");
             GameObject* d = GameObject::Create("D");
             d->SetTag("Enemy");
             // The object gets its tag back after D received it, yet is expected before D: the
             // order follows creation, not the moment of tagging.
             w.b->SetTag("Enemy");
             return std::vector{w.a, w.b, w.c, d};
         }},
        {"deactivated",
         [](World& w) {
             w.b->SetActive(false);
             return std::vector{w.a, w.c};
         }},
        {"reactivated keeps its place",
         [](World& w) {
             w.a->SetActive(false);
             // Switching back on must restore the first place, not append the object at the end.
             w.a->SetActive(true);
             return std::vector{w.a, w.b, w.c};
         }},
        {"parent deactivated",
         [](World& w) {
             GameObject* p = GameObject::Create("P");
             w.c->transform().SetParent(&p->transform());
             // The object's own active flag stays on; it drops out because an ancestor is off.
             p->SetActive(false);
             return std::vector{w.a, w.b};
         }},
        {"moved under an inactive parent and back out",
         [](World& w) {
             GameObject* p = GameObject::Create("P");
             p->SetActive(false);
             w.a->transform().SetParent(&p->transform());
             EXPECT_EQ(FindWithTag("Enemy"), w.b);
             // A null parent moves the object back to the root, where nothing inactive is above it
             // any more.
             w.a->transform().SetParent(nullptr);
             return std::vector{w.a, w.b, w.c};
         }},
        {"marked for destruction (before the frame ends)",
         [](World& w) {
             // The tag lookup drops the object at once, although the object itself exists until
             // the frame ends.
             Destroy(w.b);
             return std::vector{w.a, w.c};
         }},
        {"destroyed, frame over",
         [](World& w) {
             Destroy(w.a);
             w.engine.Step(0.02f);
             return std::vector{w.b, w.c};
         }},
        {"instantiated with a tagged child",
         [](World& w) {
             GameObject* child = GameObject::Create("Child", &w.a->transform());
             child->SetTag("Enemy");
             // Copies the tags along with the hierarchy, so the clone and its child both join the
             // list. They follow the originals, parent before child.
             GameObject* copy = Instantiate(*w.a);
             GameObject* copyChild = &copy->transform().GetChild(0)->gameObject();
             return std::vector{w.a, w.b, w.c, child, copy, copyChild};
         }},
        {"instantiated from an inactive template",
         [](World& w) {
             GameObject* tpl = w.engine.templates().CreateObject("Tpl");
             tpl->SetTag("Enemy");
             // Templates have their own lookup, which does return inactive objects; the scene-wide
             // search must list the copy but not the template.
             EXPECT_EQ(w.engine.templates().FindWithTag("Enemy"), tpl) << "templates find all";
             GameObject* copy = Instantiate(*tpl);
             return std::vector{w.a, w.b, w.c, copy};
         }},
        {"many destroyed in one frame",
         [](World& w) {
             std::vector<GameObject*> keep{w.a, w.b, w.c};
             for (int i = 0; i < 100; ++i) {
                 GameObject* go = GameObject::Create("X");
                 go->SetTag("Enemy");
                 // Keeps i = 0, 3, ..., 99, which is 34 objects, and destroys the other 66, so
                 // with the first three the list must hold 37 in unchanged order.
                 if (i % 3 == 0) {
                     keep.push_back(go);
                 } else {
                     Destroy(go);
                 }
             }
             w.engine.Step(0.02f);
             return keep;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        // Braced initializers are evaluated from left to right, which guarantees that A, B and C
        // are created in that order.
        World w{engine, GameObject::Create("A"), GameObject::Create("B"), GameObject::Create("C")};
        for (GameObject* go : {w.a, w.b, w.c}) {
            go->SetTag("Enemy");
        }
        std::vector<GameObject*> expected = c.change(w);
        EXPECT_EQ(FindGameObjectsWithTag("Enemy"), expected);
        EXPECT_EQ(FindWithTag("Enemy"), expected.empty() ? nullptr : expected.front());
        EXPECT_EQ(FindWithTag("NoSuchTag"), nullptr);
    }
}

}  // namespace
