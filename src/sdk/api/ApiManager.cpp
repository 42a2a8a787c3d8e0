/*
 * Runs web requests as coroutines that share one completion slot, `result`. The public request
 * calls pack their data into a Pending record and pass it to Begin, which stores the completion,
 * gives the record the newest id and starts Send. Send hands the record to the HTTP client, waits
 * for its `done` flag and then compares ids, so an answer is reported only for the newest request.
 */
#include "sdk/api/ApiManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/services/Services.h"
#include "sdk/device/SdkUtil.h"

ENG_REGISTER_COMPONENT(Myapi::ApiManager)

namespace Myapi {

using tolvo::sdk::SdkUtil;

// One request and its answer, held by both the routine and the client's callback. The callback
// fills `response` before it sets `done`, because `done` is what the waiting routine tests.
struct ApiManager::Pending {
    enum class Kind { Get, PostForm, PostRaw };
    Kind kind = Kind::Get;
    std::string url;
    std::string body;
    bool done = false;
    eng::HttpResponse response;
    uint64_t id = 0;
};

namespace {
std::shared_ptr<ApiManager::Pending> MakePending(ApiManager::Pending::Kind kind, std::string url,
                                                 std::string body) {
    auto p = std::make_shared<ApiManager::Pending>();
    p->kind = kind;
    p->url = std::move(url);
    p->body = std::move(body);
    return p;
}
}  // namespace

void ApiManager::Awake() {
    // A second manager removes its whole game object and never takes over the pointer, so the
    // first one stays registered.
    if (Instance && Instance != this) {
        eng::Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void ApiManager::OnDestroy() {
    // The test keeps a destroyed duplicate from clearing the pointer to the manager still in use.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void ApiManager::getRequest(const std::string& urlget, Result done) {
    Begin(MakePending(Pending::Kind::Get, urlget, {}), std::move(done));
}

void ApiManager::postRequest(const std::string& urlpost, Result done) {
    Begin(MakePending(Pending::Kind::PostForm, urlpost, {}), std::move(done));
}

void ApiManager::postRequest(const std::string& urlpost, const std::string& bytes, Result done) {
    Begin(MakePending(Pending::Kind::PostRaw, urlpost, bytes), std::move(done));
}

void ApiManager::Begin(std::shared_ptr<Pending> pending, Result done) {
    if (isLoading) {
        SdkUtil::logW(
            "mysdk: a request started while another was pending; the earlier answer is dropped");
    }
    // Completion and id are set before the routine starts, because Send reads both. If request 2
    // replaces request 1, lastId_ is 2, so the routine of request 1 later finds 1 != 2 and ends
    // without calling a completion.
    result = std::move(done);
    isLoading = true;
    pending->id = ++lastId_;
    StartRoutine(Send(std::move(pending)));
}

eng::Routine ApiManager::Send(std::shared_ptr<Pending> pending) {
    if (pending->kind == Pending::Kind::Get) {
        SdkUtil::logd("mysdk: get request=" + pending->url);
    } else {
        SdkUtil::logd("mysdk: postRequest=" + pending->url);
    }
    eng::HttpClient* http = eng::Services::Current().http.get();
    if (!http) {
        pending->done = true;
        pending->response.error = "no HTTP client on this platform";
    } else {
        // The client answers on the main thread; the shared record outlives this routine.
        auto finish = [pending](const eng::HttpResponse& res) {
            pending->response = res;
            pending->done = true;
        };
        switch (pending->kind) {
            case Pending::Kind::Get:
                http->Get(pending->url, finish);
                break;
            case Pending::Kind::PostForm:
                http->PostForm(pending->url, {}, finish);
                break;
            case Pending::Kind::PostRaw:
                http->PostRaw(pending->url, pending->body, "application/json", finish);
                break;
        }
    }
    if (!pending->done) {
        // A raw pointer: the frame keeps `pending` alive, and a shared_ptr copied
        // into the awaited temporary is not destroyed reliably by this compiler.
        Pending* p = pending.get();
        eng::WaitUntil wait([p] { return p->done; });
        co_await wait;
    }
    if (pending->id != lastId_) {
        // A later request replaced the completion; this answer belongs to nobody.
        SdkUtil::logW("mysdk: answer of a replaced request dropped url=" + pending->url);
        co_return;
    }
    // The slot is emptied before the completion runs, since a completion may start another
    // request, as LogInstallApi does after a refusal. Clearing it afterwards would erase the new
    // request's completion and loading flag.
    isLoading = false;
    Result done = std::move(result);
    result = nullptr;
    const eng::HttpResponse& res = pending->response;
    if (!res.ok()) {
        // With status 0 the client's own text is used, or "no answer" if that is empty; a failed
        // answer with status 404 gives "HTTP 404".
        std::string error = res.status == 0 ? (res.error.empty() ? "no answer" : res.error)
                                            : "HTTP " + std::to_string(res.status);
        SdkUtil::logW("mysdk: request failed url=" + pending->url + " err=" + error);
        if (done) {
            done(false, error);
        }
        co_return;
    }
    SdkUtil::logd("Form upload complete!");
    if (done) {
        done(true, res.body);
    }
}

}  // namespace Myapi
