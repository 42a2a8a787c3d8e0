#include "sdk/device/MainThreadDispatcher.h"

#include <mutex>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefab/ComponentRegistry.h"
#include "sdk/device/SdkUtil.h"

ENG_REGISTER_COMPONENT(tolvo::sdk::MainThreadDispatcher)

namespace tolvo::sdk {
namespace {
// Guards the instance and its queue against a worker posting while the
// dispatcher is being created or destroyed on the main thread.
std::mutex g_mutex;
MainThreadDispatcher* g_instance = nullptr;
eng::MainThreadQueue* g_queue = nullptr;
// Set once a dispatcher went away: late answers of worker threads at shutdown
// are expected then and are dropped quietly.
bool g_gone = false;
}  // namespace

MainThreadDispatcher* MainThreadDispatcher::Instance() {
    std::lock_guard lock(g_mutex);
    if (!g_instance) {
        SdkUtil::logE(
            "mysdk: MainThreadDispatcher is missing from the scene; add a MainThreadDispatcher "
            "component to a scene object that lives for the whole run");
    }
    return g_instance;
}

bool MainThreadDispatcher::Post(std::function<void()> action) {
    if (!action) {
        return false;
    }
    std::lock_guard lock(g_mutex);
    if (!g_queue) {
        if (g_gone) {
            SdkUtil::logd(
                "mysdk: MainThreadDispatcher is missing from the scene (removed at shutdown); an "
                "action was dropped");
        } else {
            SdkUtil::logE(
                "mysdk: MainThreadDispatcher is missing from the scene; an action was dropped");
        }
        return false;
    }
    g_queue->Enqueue([action = std::move(action)]() mutable {
        // The drain runs on the main thread, where the instance may be read safely.
        MainThreadDispatcher* self = g_instance;
        if (!self || !self->isActiveAndEnabled()) {
            SdkUtil::logW("mysdk: MainThreadDispatcher gone or disabled; an action was dropped");
            return;
        }
        self->StartRoutine(self->RunAction(std::move(action)));
    });
    return true;
}

void MainThreadDispatcher::Awake() {
    std::lock_guard lock(g_mutex);
    if (g_instance && g_instance != this) {
        SdkUtil::logW("mysdk: a second MainThreadDispatcher was removed");
        eng::Destroy(this);
        return;
    }
    g_instance = this;
    g_queue = &eng::Engine::Current().mainQueue();
    g_gone = false;
}

void MainThreadDispatcher::OnDestroy() {
    std::lock_guard lock(g_mutex);
    if (g_instance == this) {
        g_instance = nullptr;
        g_queue = nullptr;
        eng::Engine* engine = eng::Engine::TryCurrent();
        g_gone = !engine || !engine->sceneAlive();
    }
}

eng::Routine MainThreadDispatcher::RunAction(std::function<void()> action) {
    action();
    co_return;
}

}  // namespace tolvo::sdk
