/*
 * Gives the core tests one component that writes its lifecycle hooks as text into a vector the
 * test owns, and one that carries object references and a plain value. Hook order can then be
 * checked by comparing strings.
 */
#pragma once
// Small components shared by the core tests.

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace test {

// Appends "<name>:<hook>" to a shared log for every lifecycle call.
class Recorder : public eng::Component {
    ENG_COMPONENT(Recorder)
  public:
    // Not owned. While it is null, Note drops the entry, so hooks that run before the test assigns
    // a log leave no trace.
    std::vector<std::string>* log = nullptr;
    std::string label;

    void Note(const char* hook) {
        if (log) {
            log->push_back(label + ":" + hook);
        }
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class Holder : public eng::Component {
    ENG_COMPONENT(Holder)
  public:
    eng::Ref<eng::GameObject> target;
    eng::Ref<eng::Transform> targetTransform;
    eng::Ref<Recorder> recorder;
    std::vector<eng::Ref<eng::GameObject>> list;
    int value = 0;
};

}  // namespace test
