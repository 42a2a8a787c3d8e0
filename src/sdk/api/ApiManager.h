#pragma once
// ApiManager: performs the web requests of the request kinds (BaseApi), one
// at a time, as timed routines on its object. It holds a single pending
// completion: a new request replaces it, so callers start a request only when
// none is pending (isLoading). Completions run on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/net/HttpClient.h"

namespace Myapi {

class BaseApi;

class ApiManager : public eng::Component {
    ENG_COMPONENT(ApiManager)

  public:
    using Result = std::function<void(bool success, const std::string& text)>;

    static inline ApiManager* Instance = nullptr;

    bool isLoading = false;
    Result result;
    std::vector<BaseApi*> listApi;  // spare

    void Awake() override;
    void OnDestroy() override;

    void getRequest(const std::string& urlget, Result done);
    // POST with an empty form body.
    void postRequest(const std::string& urlpost, Result done);
    // POST of `bytes` as "application/json".
    void postRequest(const std::string& urlpost, const std::string& bytes, Result done);

    struct Pending;

  private:
    eng::Routine Send(std::shared_ptr<Pending> pending);
    void Begin(std::shared_ptr<Pending> pending, Result done);

    uint64_t lastId_ = 0;  // the request whose completion `result` is
};

}  // namespace Myapi
