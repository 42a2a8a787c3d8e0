#pragma once
// BaseApi: one kind of web request. It hands its request to ApiManager and
// receives the answer text (onLoadOk) or the error (onLoadErr) on the main
// thread. Request kinds are long-lived singletons (SingleTonApi), so the
// completion may refer to them.

#include <string>

namespace Myapi {

class BaseApi {
  public:
    virtual ~BaseApi() = default;

    bool isLogContent = false;

    virtual void onLoadOk(const std::string& data) = 0;
    virtual void onLoadErr(const std::string& err) = 0;

    void GetRequest(const std::string& url);
    void PostRequest(const std::string& url);
    void PostRequest(const std::string& url, const std::string& bytes);

    // Percent-encoding of a URL part (RFC 3986: only unreserved characters stay).
    static std::string EscapeURL(const std::string& text);

  private:
    void Done(bool success, const std::string& text);
};

}  // namespace Myapi
