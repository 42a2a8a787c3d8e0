// The change counters on Transform that systems use to skip unchanged trees
// (the UI's structure check, physics's pose reads): a counter that stays put
// while its tree changed would leave those systems working from stale data.

#include <gtest/gtest.h>

#include <functional>

#include "TestComponents.h"
#include "platform/core/Engine.h"

using namespace eng;

namespace {

// R ─┬─ A ── A1
//    └─ B
// S (another root)
struct Trees {
    // Members initialise in declaration order, so each parent must be declared above the children
    // that take its transform: r before a and b, a before a1.
    GameObject* r = GameObject::Create("R");
    GameObject* a = GameObject::Create("A", &r->transform());
    GameObject* a1 = GameObject::Create("A1", &a->transform());
    GameObject* b = GameObject::Create("B", &r->transform());
    GameObject* s = GameObject::Create("S");
};

// Each case gets fresh Trees, notes four counters, runs one act and compares for difference only,
// so a counter may move by more than one step. The flags name the nodes whose counter must differ
// afterwards; B has no flag because it must stay put in every case.
TEST(ChangeCounters, HierarchyVersionMovesForEveryStructureChangeBelowOnly) {
    Engine engine;
    // The prefab gets a child of its own, so the "instantiated below" case adds a two-object tree.
    // It is made once, in the template store, and shared by all the cases.
    GameObject* prefab = engine.templates().CreateObject("Prefab");
    engine.templates().CreateObject("Part", &prefab->transform());
    struct Case {
        const char* name;
        // A plain function pointer would not do here: the instantiating case captures the prefab
        // by reference.
        std::function<void(Trees&)> act;
        bool movesR, movesA, movesS;
    };
    // A counter covers the node itself as well as what lies below it: when S moves under A, S
    // expects a change too, although nothing below S changed. Order among siblings belongs to the
    // parent, so putting B before A moves R's counter and leaves A's alone.
    const Case cases[] = {
        {"child created deep below", [](Trees& t) { GameObject::Create("N", &t.a1->transform()); },
         true, true, false},
        {"instantiated below", [&](Trees& t) { Instantiate(*prefab, &t.a1->transform()); }, true,
         true, false},
        {"moved in from another tree",
         [](Trees& t) { t.s->transform().SetParent(&t.a->transform()); }, true, true, true},
        {"moved out to the root", [](Trees& t) { t.a1->transform().SetParent(nullptr); }, true,
         true, false},
        {"siblings reordered", [](Trees& t) { t.b->transform().SetAsFirstSibling(); }, true, false,
         false},
        {"deactivated below", [](Trees& t) { t.a1->SetActive(false); }, true, true, false},
        {"marked for destruction", [](Trees& t) { Destroy(t.a1); }, true, true, false},
        {"detached children", [](Trees& t) { t.a->transform().DetachChildren(); }, true, true,
         false},
        // Not structure: poses, components and tags.
        {"moved and scaled",
         [](Trees& t) {
             // Both A1 and its parent A change pose here, and still no hierarchy counter may move,
             // or the structure check would rerun for every animated object.
             t.a1->transform().SetLocalPosition(Vec3(1, 2, 3));
             t.a->transform().SetLocalScale(Vec3(2.0f));
         },
         false, false, false},
        {"component added", [](Trees& t) { t.a1->AddComponent<test::Holder>(); }, false, false,
         false},
        {"tag set", [](Trees& t) { t.a1->SetTag("Player"); }, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trees t;
        // The counters are read only after Trees is complete, because creating the children
        // already moves them. They are kept as numbers, so the act cannot alter them.
        const uint32_t r = t.r->transform().hierarchyVersion();
        const uint32_t a = t.a->transform().hierarchyVersion();
        const uint32_t b = t.b->transform().hierarchyVersion();
        const uint32_t s = t.s->transform().hierarchyVersion();
        c.act(t);
        EXPECT_EQ(t.r->transform().hierarchyVersion() != r, c.movesR);
        EXPECT_EQ(t.a->transform().hierarchyVersion() != a, c.movesA);
        // This also holds for the reorder case, where B is the object that changes place: the new
        // order is counted at R.
        EXPECT_EQ(t.b->transform().hierarchyVersion(), b) << "nothing changed at or below B";
        EXPECT_EQ(t.s->transform().hierarchyVersion() != s, c.movesS);
        // A1 is destroyed by name because some cases take it out of R's tree, and S because it is
        // normally a root of its own. In other cases an object is marked twice, or along with its
        // ancestor. The pointers stay usable until Step, which does the freeing.
        Destroy(t.r);
        Destroy(t.s);
        Destroy(t.a1);
        engine.Step(0.02f);
    }
}

// Freeing objects at the end of the frame (or at once) changes what is below
// the parent they leave.
TEST(ChangeCounters, HierarchyVersionMovesWhenADestroyedChildIsFreed) {
    Engine engine;
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate);
        Trees t;
        const uint32_t before = t.r->transform().hierarchyVersion();
        if (immediate) {
            engine.scene().DestroyImmediate(t.a);
        } else {
            Destroy(t.a);
            engine.Step(0.02f);
        }
        EXPECT_NE(t.r->transform().hierarchyVersion(), before);
        // R began with A and B. Removing A takes A1 along, so B is the one child left on either
        // path.
        EXPECT_EQ(t.r->transform().children().size(), 1u);
        Destroy(t.r);
        Destroy(t.s);
        engine.Step(0.02f);
    }
}

// Only A1 is watched, two levels below the root, so a change to R has to reach it through A. Moves
// of B or S must not, since neither is an ancestor of A1.
TEST(ChangeCounters, WorldPoseVersionMovesWhenAnAncestorOrTheNodeMoves) {
    Engine engine;
    struct Case {
        const char* name;
        std::function<void(Trees&)> act;
        bool movesA1;
    };
    const Case cases[] = {
        {"own position", [](Trees& t) { t.a1->transform().SetLocalPosition(Vec3(1, 0, 0)); }, true},
        {"parent rotated", [](Trees& t) { t.a->transform().SetLocalEulerAngles(Vec3(0, 90, 0)); },
         true},
        {"root scaled", [](Trees& t) { t.r->transform().SetLocalScale(Vec3(2.0f)); }, true},
        {"re-parented", [](Trees& t) { t.a1->transform().SetParent(&t.b->transform(), false); },
         true},
        // A root's position is read without the matrix; its moves still count.
        {"root moved twice",
         [](Trees& t) {
             // The read between the two moves is made on R alone. A1's counter is asked only after
             // both, and must differ from the value noted before the first.
             t.r->transform().SetPosition(Vec3(0, 1, 0));
             (void)t.r->transform().position();
             t.r->transform().SetPosition(Vec3(0, 2, 0));
         },
         true},
        // Another reader brings the matrix up to date before we look again.
        {"moved, then read by someone else",
         [](Trees& t) {
             t.r->transform().SetPosition(Vec3(5, 0, 0));
             (void)t.a1->transform().position();
         },
         true},
        {"sibling moved", [](Trees& t) { t.b->transform().SetLocalPosition(Vec3(3, 0, 0)); },
         false},
        {"other tree moved", [](Trees& t) { t.s->transform().SetLocalPosition(Vec3(3, 0, 0)); },
         false},
        {"read only", [](Trees& t) { (void)t.a1->transform().localToWorldMatrix(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trees t;
        const uint32_t before = t.a1->transform().worldPoseVersion();
        // Asking for the version must not move it. If it did, a system comparing it with its
        // stored value would see a change every time and never skip anything.
        EXPECT_EQ(t.a1->transform().worldPoseVersion(), before) << "no change, same value";
        c.act(t);
        EXPECT_EQ(t.a1->transform().worldPoseVersion() != before, c.movesA1);
        Destroy(t.r);
        Destroy(t.s);
        Destroy(t.a1);
        engine.Step(0.02f);
    }
}

}  // namespace
