#pragma once
// Remote configuration on the desktop: a JSON object fetched over HTTP(S) from
// the setting `remote_config_url`, fresh on every Fetch (nothing is cached, so
// a start without an answer runs on the game's stored values).
//
// Every member becomes a string value: strings as they are, numbers and
// booleans as their text ("3", "0.5", "true"), null as "", objects and arrays
// as their JSON text. Fetched values wait until Activate makes them the active
// ones. No URL, a transport or HTTP error, or an answer that is not a JSON
// object reports FetchStatus::Failure (logged) and leaves the active values as
// they were. Completions run on the main thread. Main thread only.

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/net/HttpClient.h"
#include "platform/services/RemoteConfig.h"

namespace eng {

class MainThreadQueue;

class HttpRemoteConfig : public RemoteConfig {
  public:
    // `http` must outlive this object; failures are reported through `queue`.
    HttpRemoteConfig(HttpClient& http, MainThreadQueue& queue);
    // On the current engine's main-thread queue.
    explicit HttpRemoteConfig(HttpClient& http);

    void CheckDependencies(std::function<void(int status)> done) override;
    void Fetch(std::function<void(FetchStatus)> done) override;
    void Activate() override;
    std::optional<std::string> GetString(const std::string& key) const override;
    std::vector<std::string> Keys() const override;

    // The text form of a member value, as described above.
    static std::string ValueText(const nlohmann::json& value);

  private:
    struct State {
        std::optional<std::map<std::string, std::string>> fetched;
        std::map<std::string, std::string> active;
    };

    HttpClient& http_;
    MainThreadQueue& queue_;
    // Shared with fetches in flight, which may outlive this object.
    std::shared_ptr<State> state_;
};

}  // namespace eng
