#pragma once
// HTTP client. Requests run on a worker thread; completions are delivered on
// the main thread through the engine's main-thread queue (the next frame after
// the answer arrived). TLS certificates are verified. Every request has a
// timeout. A failed transport gives status 0 and an error text.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct HttpResponse {
    int status = 0;  // 0: no answer (transport error, timeout)
    std::string body;
    std::string error;  // transport error text, empty when an answer came
    bool ok() const { return status >= 200 && status < 300; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;

// `url` without its query, for log lines (queries may carry identifiers or keys).
inline std::string UrlForLog(const std::string& url) {
    return url.substr(0, url.find('?'));
}

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual void Get(const std::string& url, HttpCallback done) = 0;
    // application/x-www-form-urlencoded body from ordered fields (escaped here).
    virtual void PostForm(const std::string& url,
                          const std::vector<std::pair<std::string, std::string>>& fields,
                          HttpCallback done) = 0;
    virtual void PostRaw(const std::string& url, const std::string& body,
                         const std::string& contentType, HttpCallback done) = 0;
    // Percent-escaping for URL parts (space -> %20, & -> %26, ...).
    virtual std::string Escape(const std::string& text) const = 0;
    // Seconds before a request gives up (default 15).
    virtual void SetTimeout(int seconds) = 0;
};

}  // namespace eng
