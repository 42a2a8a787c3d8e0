/*
 * Checks which components get Update in a frame, and in what order, when the set changes before or
 * during that phase. Every table row gets a fresh engine with a, b and c; one step starts them,
 * setup then changes something or arms an action, and the next two steps are compared with the
 * expected logs. The shared log is cleared before each compared step, so a comparison sees one
 * frame only.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

using namespace eng;

namespace {

// Logs its label on Update and runs `action` (once) from its Update.
class Step : public Component {
    ENG_COMPONENT(Step)
  public:
    std::vector<std::string>* log = nullptr;
    std::string label;
    std::function<void()> action;
    void Update() override {
        log->push_back(label);
        if (action) {
            // The callback is moved out and the member cleared before the call, so it runs once. A
            // moved-from std::function is left in an unspecified state, hence the explicit null.
            auto a = std::move(action);
            action = nullptr;
            a();
        }
    }
};

TEST(UpdateOrder, PhasesFollowStartOrderAndChangesMadeDuringThePhase) {
    struct World {
        std::vector<std::string>* log;
        Step* a;
        Step* b;
        Step* c;
    };
    struct Case {
        const char* what;
        std::function<void(World&)> setup;  // after a, b, c have started
        std::vector<std::string> frame;     // Updates of the next frame
        std::vector<std::string> after;     // and of the frame after it
    };
    auto add = [](World& w, const std::string& label) {
        auto* s = GameObject::Create(label)->AddComponent<Step>();
        s->log = w.log;
        s->label = label;
        return s;
    };
    const Case cases[] = {
        {"start order", [](World&) {}, {"a", "b", "c"}, {"a", "b", "c"}},
        {"enabled again joins at the end",
         [](World& w) {
             // Switching off and on costs a its place: a, b, c becomes b, c, a and stays so in the
             // frame after.
             w.a->SetEnabled(false);
             w.a->SetEnabled(true);
         },
         {"b", "c", "a"},
         {"b", "c", "a"}},
        {"disabled by an earlier one misses the phase",
         [](World& w) { w.a->action = [&w] { w.c->SetEnabled(false); }; },
         {"a", "b"},
         {"a", "b"}},
        {"disabled after its turn is not run twice or skipped for others",
         [](World& w) { w.b->action = [&w] { w.a->gameObject().SetActive(false); }; },
         {"a", "b", "c"},
         {"b", "c"}},
        {"started one enabled during the phase updates at the end",
         [](World& w) {
             w.c->SetEnabled(false);
             w.a->action = [&w] { w.c->SetEnabled(true); };
         },
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"added during the phase waits for its Start",
         [add](World& w) { w.b->action = [&w, add] { add(w, "d"); }; },
         {"a", "b", "c"},
         {"a", "b", "c", "d"}},
        {"destroyed during the phase still finishes the frame",
         [](World& w) { w.a->action = [&w] { Destroy(&w.b->gameObject()); }; },
         {"a", "b", "c"},
         {"a", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        std::vector<std::string> log;
        // The armed actions capture this World by reference, so it has to outlive both steps that
        // follow setup.
        World w{&log, nullptr, nullptr, nullptr};
        w.a = add(w, "a");
        w.b = add(w, "b");
        w.c = add(w, "c");
        engine.Step(0.02f);
        c.setup(w);
        log.clear();
        engine.Step(0.02f);
        EXPECT_EQ(log, c.frame);
        log.clear();
        engine.Step(0.02f);
        EXPECT_EQ(log, c.after);
    }
}

}  // namespace
