#pragma once
// SingleTonApi<T, TObj>: the base of every request kind. One instance per T,
// created on first use; the answer text is decoded as JSON into the record
// TObj (members by name, absent members keep their defaults) and handed to
// Process. Anything that is not a JSON object of the right member types
// reaches OnError with the decoder's text. TObj needs an nlohmann from_json.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Json.h"
#include "sdk/api/BaseApi.h"

namespace Myapi {

template <class T, class TObj>
class SingleTonApi : public BaseApi {
  public:
    static T& Instance() {
        if (!instance_) {
            instance_.reset(new T());
        }
        return *instance_;
    }
    // Drops the instance, so the next use starts fresh (a new run of the app, a test).
    static void DestroyInstance() { instance_.reset(); }

    std::function<void(const TObj&)> callBack;

    void onLoadOk(const std::string& data) override {
        TObj obj;
        try {
            std::string error;
            nlohmann::json doc = eng::ParseJson(data, &error);
            if (doc.is_discarded()) {
                throw std::runtime_error("answer is not JSON: " + error);
            }
            if (!doc.is_object()) {
                throw std::runtime_error("answer is not a JSON object: " + eng::JsonPreview(doc));
            }
            obj = doc.get<TObj>();
        } catch (const std::exception& e) {
            OnError(e.what());
            return;
        }
        Process(obj);
    }
    void onLoadErr(const std::string& err) override { OnError(err); }

    virtual void OnError(const std::string& /*error*/) {}
    virtual void Process(const TObj& /*data*/) {}

  protected:
    SingleTonApi() = default;

  private:
    static inline std::unique_ptr<T> instance_;
};

}  // namespace Myapi
