#pragma once
// The desktop HttpClient: libcurl on a small pool of worker threads fed by one
// request queue. Completions go through the main-thread queue, so callbacks
// always run on the main thread, at the start of a later frame.
//
// Only http and https are spoken (also across redirects); certificates and
// host names are verified. Answers larger than kMaxBodyBytes are cut off as
// a transport error.
//
// Shutdown (destructor): no new requests are accepted; requests already queued
// or running get a short grace (setting `http_shutdown_grace_ms`, default 2000)
// so a last analytics batch can still leave, then are aborted. No completion
// is delivered once the destructor has started, even if it was already queued
// on the main thread.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/net/HttpClient.h"

namespace eng {

class MainThreadQueue;

class CurlHttpClient : public HttpClient {
  public:
    static constexpr size_t kMaxBodyBytes = 8u << 20;

    // Completions go to the current engine's main-thread queue.
    CurlHttpClient();
    // `workers`: threads sending requests in parallel (at least 1).
    explicit CurlHttpClient(MainThreadQueue& completions, int workers = 2);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Get(const std::string& url, HttpCallback done) override;
    void PostForm(const std::string& url,
                  const std::vector<std::pair<std::string, std::string>>& fields,
                  HttpCallback done) override;
    void PostRaw(const std::string& url, const std::string& body, const std::string& contentType,
                 HttpCallback done) override;
    std::string Escape(const std::string& text) const override;
    void SetTimeout(int seconds) override;
    // Finer timeout, for tests on a loopback server.
    void SetTimeoutMs(int milliseconds);
    int timeoutMs() const { return timeoutMs_.load(); }

  private:
    struct Request {
        std::string method;  // "GET" or "POST"
        std::string url;
        std::string body;
        std::string contentType;
        HttpCallback done;
    };

    void Enqueue(Request request);
    void WorkerLoop();
    HttpResponse Perform(const Request& request);

    MainThreadQueue& completions_;
    std::atomic<int> timeoutMs_;
    // Steady-clock ms after which running transfers abort; 0 while running normally.
    std::atomic<int64_t> abortAtMs_{0};
    // Read by completions waiting on the main thread; false once shutdown began.
    std::shared_ptr<std::atomic<bool>> alive_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace eng
