/*
 * Sends HTTP requests from a pool of worker threads and hands the answers back through a
 * main-thread queue. The public calls build a Request and put it on queue_ under mutex_; a worker
 * takes it, runs a blocking curl transfer in Perform and posts the callback with the response.
 * Shutdown is steered by three shared values: stopping_ closes the queue, abortAtMs_ sets a
 * deadline for transfers, and alive_ silences callbacks that are still waiting.
 */
#include "platform/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/NumberSettings.h"
#include "platform/core/Settings.h"

namespace eng {
namespace {

// A steady clock, so changes to the system time cannot move the shutdown deadline.
int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one transfer, living on the stack of Perform and handed to both curl callbacks as their
// user pointer.
struct Transfer {
    std::string body;
    bool tooLarge = false;
    // Points at the client's own deadline, so a transfer already running sees it when the
    // destructor sets it.
    const std::atomic<int64_t>* abortAtMs = nullptr;
};

// Curl calls this for each piece of the body. The size is tested before appending, so the stored
// body never exceeds the limit; exactly 8388608 bytes still pass. The flag lets Perform tell this
// stop from other write errors.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > CurlHttpClient::kMaxBodyBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

// A nonzero result makes curl abort the transfer. A deadline of 0 means none is set.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    int64_t abortAt = t->abortAtMs->load();
    return (abortAt != 0 && SteadyMs() >= abortAt) ? 1 : 0;
}

}  // namespace

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Engine::Current().mainQueue()) {}

CurlHttpClient::CurlHttpClient(MainThreadQueue& completions, int workers)
    : completions_(completions),
      timeoutMs_(Settings::Current().GetInt(kHttpTimeoutSeconds) * 1000),
      alive_(std::make_shared<std::atomic<bool>>(true)) {
    // Global curl setup has to be finished before any worker creates a handle.
    GlobalInitOnce();
    // A count of zero or less still starts one thread, since otherwise queued requests would never
    // run.
    for (int i = 0; i < std::max(1, workers); ++i) {
        workers_.emplace_back([this] { WorkerLoop(); });
    }
}

// The order matters. Clearing alive_ first turns callbacks already posted into no-ops, and the
// deadline is set before workers are told to stop. With a grace of 2000, transfers may go on for
// about two seconds, and requests still queued after that are started but aborted by OnProgress.
// The joins must end before the members the workers use are destroyed.
CurlHttpClient::~CurlHttpClient() {
    alive_->store(false);
    int grace = Settings::Current().GetInt(kHttpShutdownGraceMs);
    abortAtMs_ = SteadyMs() + grace;
    {
        // Changing the flag under the lock keeps a worker from missing the wake-up between testing
        // its condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& w : workers_) {
        w.join();
    }
}

void CurlHttpClient::Get(const std::string& url, HttpCallback done) {
    Enqueue({"GET", url, {}, {}, std::move(done)});
}

void CurlHttpClient::PostForm(const std::string& url,
                              const std::vector<std::pair<std::string, std::string>>& fields,
                              HttpCallback done) {
    std::string body;
    // Keys and values are escaped one by one, so the separators stay literal: {a, "1 2"} and {b,
    // "x&y"} become a=1%202&b=x%26y.
    for (const auto& [key, value] : fields) {
        if (!body.empty()) {
            body += '&';
        }
        body += Escape(key) + '=' + Escape(value);
    }
    Enqueue({"POST", url, std::move(body), "application/x-www-form-urlencoded", std::move(done)});
}

void CurlHttpClient::PostRaw(const std::string& url, const std::string& body,
                             const std::string& contentType, HttpCallback done) {
    Enqueue({"POST", url, body, contentType, std::move(done)});
}

std::string CurlHttpClient::Escape(const std::string& text) const {
    CURL* curl = curl_easy_init();
    if (!curl) {
        Log::Error("http: curl could not start; '{}' left unescaped", text);
        return text;
    }
    std::string out;
    if (char* escaped = curl_easy_escape(curl, text.data(), static_cast<int>(text.size()))) {
        out = escaped;
        // The escaped text belongs to libcurl and must be released with its own function, after
        // the copy is made.
        curl_free(escaped);
    }
    curl_easy_cleanup(curl);
    return out;
}

void CurlHttpClient::SetTimeout(int seconds) {
    SetTimeoutMs(seconds * 1000);
}

void CurlHttpClient::SetTimeoutMs(int milliseconds) {
    // Zero is refused as well, because libcurl takes it as no time limit. An accepted value
    // applies to transfers that start later; running ones keep theirs.
    if (milliseconds <= 0) {
        Log::Warn("http: timeout {} ms is not positive; keeping {} ms", milliseconds,
                  timeoutMs_.load());
        return;
    }
    timeoutMs_ = milliseconds;
}

void CurlHttpClient::Enqueue(Request request) {
    {
        std::lock_guard lock(mutex_);
        // Tested under the same lock that sets it, so nothing joins the queue after shutdown
        // began. The callback of a refused request is never called.
        if (stopping_) {
            Log::Warn("http: {} {} refused, the client is shutting down", request.method,
                      UrlForLog(request.url));
            return;
        }
        queue_.push_back(std::move(request));
    }
    wake_.notify_one();
}

void CurlHttpClient::WorkerLoop() {
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The wait ends with an empty queue only when stopping, so workers drain what is
            // queued before they exit.
            if (queue_.empty()) {
                return;  // stopping and nothing left
            }
            // Moved out under the lock, which is released before the slow transfer so that other
            // workers and callers can go on.
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        HttpResponse response = Perform(request);
        // Covers transport failures only; a 404 is an answer and leaves the error empty.
        if (!response.error.empty()) {
            Log::Warn("http: {} {} failed: {}", request.method, UrlForLog(request.url),
                      response.error);
        }
        if (!request.done) {
            continue;
        }
        // The posted callback holds its own share of the flag and not the client, so it can run
        // after the client is gone. The flag is read here to avoid useless posts and again on the
        // main thread, because shutdown may begin in between.
        std::shared_ptr<std::atomic<bool>> alive = alive_;
        if (!alive->load()) {
            continue;
        }
        completions_.Enqueue([alive, done = std::move(request.done), r = std::move(response)] {
            if (alive->load()) {
                done(r);
            }
        });
    }
}

HttpResponse CurlHttpClient::Perform(const Request& request) {
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "curl could not start";
        return response;
    }
    Transfer transfer;
    transfer.abortAtMs = &abortAtMs_;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Keeps curl from using signals for timeouts, which do not work reliably with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    long timeout = timeoutMs_.load();
    // Limits the whole transfer, including connecting and redirects.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Curl calls OnProgress only with this set to 0; without it the shutdown deadline would go
    // unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "siegerun/" SIEGERUN_VERSION);
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // Curl keeps this pointer without copying, so the request must outlive the transfer. The
        // explicit size lets bodies contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        std::string type = "Content-Type: " + (request.contentType.empty()
                                                   ? std::string("application/octet-stream")
                                                   : request.contentType);
        headers = curl_slist_append(headers, type.c_str());
        // No "100-continue" round trip for small bodies.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }

    CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        response.body = std::move(transfer.body);
    } else if (transfer.tooLarge) {
        response.error = "answer larger than " + std::to_string(kMaxBodyBytes) + " bytes";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        response.error = "aborted at shutdown";
    } else {
        response.error = curl_easy_strerror(code);
        if (errorText[0] != '\0') {
            response.error += std::string(": ") + errorText;
        }
    }
    // Curl uses the header list during the transfer, so it is freed only now. For a GET it is
    // null, which this call accepts.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace eng
