// A remote-configuration answer, end to end: the HTTP body through
// HttpRemoteConfig's parsing, then CloudHelper's reading of the values (the
// integers, and the ads region table handed to the ads layer).

#include "fuzz/FuzzSupport.h"
#include "platform/core/GameObject.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/Services.h"
#include "sdk/SdkWiring.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/remote/CloudHelper.h"

namespace {

// Answers every request at once with the current input.
class ReplayHttp : public eng::HttpClient {
  public:
    std::string body;
    void Get(const std::string&, eng::HttpCallback done) override {
        eng::HttpResponse r;
        r.status = 200;
        r.body = body;
        done(r);
    }
    void PostForm(const std::string&, const std::vector<std::pair<std::string, std::string>>&,
                  eng::HttpCallback done) override {
        done(eng::HttpResponse{});
    }
    void PostRaw(const std::string&, const std::string&, const std::string&,
                 eng::HttpCallback done) override {
        done(eng::HttpResponse{});
    }
    std::string Escape(const std::string& text) const override { return text; }
    void SetTimeout(int) override {}
};

struct Setup {
    ReplayHttp http;
    eng::HttpRemoteConfig* remote = nullptr;
    tolvo::sdk::CloudHelper* cloud = nullptr;
    Setup() {
        eng::Engine& engine = fuzz::QuietEngine();
        engine.settings().Set("remote_config_url", "http://remote.invalid/config");
        auto config = std::make_unique<eng::HttpRemoteConfig>(http, engine.mainQueue());
        remote = config.get();
        eng::Services::Current().remoteConfig = std::move(config);
        tolvo::sdk::WireServiceLayer();
        eng::GameObject::Create("Ads")->AddComponent<tolvo::sdk::AdsHelper>();
        // Not in the scene: only its parsing is wanted, not its service check.
        cloud = new tolvo::sdk::CloudHelper();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup* setup = new Setup();
    setup->http.body = fuzz::Text(data, size);
    setup->remote->Fetch(nullptr);
    setup->remote->Activate();
    for (const std::string& key : setup->remote->Keys()) {
        setup->remote->GetString(key);
    }
    setup->cloud->parserConfig();
    return 0;
}
