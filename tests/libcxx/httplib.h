/*
 * Serves canned answers to HTTP clients in the same process. The calls have an order: register
 * handlers with Get and Post, bind, then run listen_after_bind on a thread and end it with stop().
 * An accepted socket goes to Serve, which reads the request, looks up the handler, writes the
 * answer and closes the socket. Connection threads read the handler map without a lock, so it must
 * not change once listening has begun, and handlers may run at the same time and must guard what
 * they share.
 */
#pragma once
// The part of cpp-httplib's server that the tests use, for the libc++ build:
// Debian's cpp-httplib is a compiled library built against libstdc++, so a
// libc++ program cannot link it. Only the test include path of that build
// sees this header (tests/CMakeLists.txt).
//
// A loopback HTTP/1.1 server: one thread per connection, one request per
// connection (answers carry "Connection: close"), handlers chosen by method
// and exact path (the query string is ignored). stop() returns once the
// listening thread and every connection thread have ended.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {

namespace detail {
// The size check comes first because this form of std::equal reads as many characters from b as a
// has. The casts matter too: tolower on a negative char is undefined.
inline bool SameKey(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace detail

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;
    std::string path;
    std::string body;
    Headers headers;

    // The first header of that name (any case), or "".
    std::string get_header_value(const std::string& key) const {
        for (const auto& [k, v] : headers) {
            if (detail::SameKey(k, key)) {
                return v;
            }
        }
        return {};
    }
};

struct Response {
    int status = 200;
    std::string body;
    Headers headers;

    void set_content(const std::string& content, const std::string& contentType) {
        body = content;
        set_header("Content-Type", contentType);
    }
    // Appends without looking for an existing entry, so a key set twice is sent twice.
    void set_header(const std::string& key, const std::string& value) {
        headers.emplace_back(key, value);
    }
};

using Handler = std::function<void(const Request&, Response&)>;

class Server {
  public:
    Server() = default;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    // The order matters: stop() waits for the listening loop, which still polls and accepts on
    // fd_, and only then may the descriptor be closed.
    ~Server() {
        stop();
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    Server& Get(const std::string& path, Handler handler) {
        handlers_[{"GET", path}] = std::move(handler);
        return *this;
    }
    Server& Post(const std::string& path, Handler handler) {
        handlers_[{"POST", path}] = std::move(handler);
        return *this;
    }

    // Binds to a free port of `host` (an IPv4 address); the port, or -1.
    int bind_to_any_port(const std::string& host, int = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) {
            return -1;
        }
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // Port 0 lets the system choose a free port; getsockname below finds out which one it
        // took.
        addr.sin_port = 0;
        if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1 ||
            ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd_, 64) != 0) {
            return -1;
        }
        // From the listen call on, the system queues incoming connections, so a client may connect
        // before listen_after_bind has started.
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        return ntohs(addr.sin_port);
    }

    // Serves until stop(); call on a thread of its own.
    bool listen_after_bind() {
        if (fd_ < 0) {
            return false;
        }
        running_ = true;
        std::vector<std::thread> connections;
        while (!stopping_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit lets the loop look at stopping_ even when no client comes; a plain
            // accept would block and stop() would never return. A timeout and an error both just
            // go round again.
            if (::poll(&p, 1, 20) <= 0) {
                continue;
            }
            int client = ::accept(fd_, nullptr, nullptr);
            if (client >= 0) {
                connections.emplace_back([this, client] { Serve(client); });
            }
        }
        // Joined before running_ falls, so that stop() also waits for handlers still at work.
        for (auto& t : connections) {
            t.join();
        }
        running_ = false;
        return true;
    }

    bool is_running() const { return running_; }

    // Returns at once if nothing is listening. stopping_ is not set back, so a stopped server
    // cannot serve again.
    void stop() {
        stopping_ = true;
        while (running_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

  private:
    void Serve(int client) {
        Request req;
        Response res;
        // A request that breaks off or has no proper first line gets no answer; the socket is just
        // closed.
        if (Read(client, req)) {
            auto it = handlers_.find({req.method, req.path});
            if (it == handlers_.end()) {
                res.status = 404;
            } else {
                it->second(req, res);
            }
            Write(client, res);
        }
        ::close(client);
    }

    static bool Read(int client, Request& req) {
        std::string data;
        size_t headerEnd = std::string::npos;
        char buf[4096];
        // Searches all the data collected so far, because the blank line may arrive split over two
        // recv calls.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) {
                return false;
            }
            data.append(buf, static_cast<size_t>(n));
        }
        size_t lineEnd = data.find("\r\n");
        std::string line = data.substr(0, lineEnd);
        size_t sp1 = line.find(' ');
        // If there was no first space, sp1 + 1 wraps to 0 and the search again finds none; the
        // check below covers both.
        size_t sp2 = line.find(' ', sp1 + 1);
        if (sp1 == std::string::npos || sp2 == std::string::npos) {
            return false;
        }
        req.method = line.substr(0, sp1);
        // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, which gives "/a?x=1" and, after
        // the cut at '?', "/a".
        req.path = line.substr(sp1 + 1, sp2 - sp1 - 1);
        req.path = req.path.substr(0, req.path.find('?'));
        // The last header ends at headerEnd itself, so its line end is found there and pos then
        // steps past the limit.
        for (size_t pos = lineEnd + 2; pos < headerEnd;) {
            size_t end = data.find("\r\n", pos);
            std::string h = data.substr(pos, end - pos);
            size_t colon = h.find(':');
            if (colon != std::string::npos) {
                size_t v = h.find_first_not_of(' ', colon + 1);
                req.headers.emplace_back(h.substr(0, colon),
                                         v == std::string::npos ? "" : h.substr(v));
            }
            pos = end + 2;
        }
        // Such a client holds its body back until it gets this line, so it must go out before the
        // body is awaited.
        if (detail::SameKey(req.get_header_value("Expect"), "100-continue")) {
            Send(client, "HTTP/1.1 100 Continue\r\n\r\n");
        }
        // Without a Content-Length this is 0 and the body is taken as empty.
        size_t length = std::strtoul(req.get_header_value("Content-Length").c_str(), nullptr, 10);
        // The first recv calls may already have brought part of the body; the loop fetches only
        // the rest, and the resize drops anything beyond the stated length.
        req.body = data.substr(headerEnd + 4);
        while (req.body.size() < length) {
            ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) {
                return false;
            }
            req.body.append(buf, static_cast<size_t>(n));
        }
        req.body.resize(length);
        return true;
    }

    static void Write(int client, const Response& res) {
        std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " +
                          (res.status < 400 ? "OK" : "Error") + "\r\n";
        for (const auto& [k, v] : res.headers) {
            out += k + ": " + v + "\r\n";
        }
        // Answers with status 204 or 304 carry no body, so one set by a handler is left out and
        // the length is given as 0.
        const bool hasBody = res.status != 204 && res.status != 304;
        out += "Content-Length: " + std::to_string(hasBody ? res.body.size() : 0) + "\r\n";
        out += "Connection: close\r\n\r\n";
        if (hasBody) {
            out += res.body;
        }
        Send(client, out);
    }

    static void Send(int client, const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
            // connection into an error; otherwise SIGPIPE would end the whole test program.
            ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            sent += static_cast<size_t>(n);
        }
    }

    int fd_ = -1;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
};

}  // namespace httplib
