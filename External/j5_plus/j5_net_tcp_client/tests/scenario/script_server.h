#pragma once

// A server for the client's tests, written from the wire form alone (`support/tcp_wire.h`): it
// answers as each test scripts it, one thread per connection.

#include "common/scaled_clock.h"
#include "support/tcp_wire.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace script {

using namespace wire;
using namespace std::chrono_literals;
using j5_plus::common::ScaledClock;

using Request = Message;

// One accepted connection, as a script sees it.
class Connection {
public:
    explicit Connection(int fd, int iIndex) : m_fd(fd), m_iIndex(iIndex) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }

    // Which connection of the server this is (0 for the first accepted).
    int Index() const { return m_iIndex; }

    std::optional<Request> ReadRequest(std::chrono::nanoseconds timeout = 20s)
    {
        return ReadMessage(m_fd, timeout, 16u << 20);
    }
    bool Write(const Bytes& bytes) { return SendAll(m_fd, bytes); }
    // The normal answer to `req`: its sequence and code, mark 2, the result and the payload.
    bool Answer(const Request& req, bool bResult, const Bytes& payload = {}, uint16_t ui16Error = 0)
    {
        Header h;
        h.mark = 2;
        h.seq = req.header.seq;
        h.code = req.header.code;
        h.result = bResult ? 1 : 0;
        h.error = ui16Error;
        h.length = payload.size();
        return Write(Cat({h.Pack(), payload}));
    }
    // True once the client closed the connection.
    bool WaitClosed(std::chrono::nanoseconds timeout = 20s) { return wire::WaitClosed(m_fd, timeout); }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
    int m_iIndex;
};

using Script = std::function<void(Connection&)>;

// Listens on a free loopback port and runs `script` on every accepted connection, each on its
// own thread, until destroyed.
class Server {
public:
    explicit Server(Script script) : m_script(std::move(script))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        EXPECT_EQ(::listen(m_listen, 8), 0);
        socklen_t len = sizeof(addr);
        EXPECT_EQ(::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len), 0);
        m_ui16Port = ntohs(addr.sin_port);
        m_accept = std::thread([this] { AcceptLoop(); });
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server()
    {
        m_bStop = true;
        m_accept.join();
        ::close(m_listen);
        std::lock_guard lock(m_mtx);
        for (std::thread& t : m_threads)
            t.join();
    }

    uint16_t Port() const { return m_ui16Port; }
    int Accepted() const { return m_iAccepted.load(); }

private:
    void AcceptLoop()
    {
        while (!m_bStop) {
            pollfd pfd{m_listen, POLLIN, 0};
            if (::poll(&pfd, 1, 10) <= 0)
                continue;
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            const int iIndex = m_iAccepted.fetch_add(1);
            std::lock_guard lock(m_mtx);
            m_threads.emplace_back([this, fd, iIndex] {
                Connection conn(fd, iIndex);
                m_script(conn);
            });
        }
    }

    Script m_script;
    int m_listen = -1;
    uint16_t m_ui16Port = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_iAccepted{0};
    std::thread m_accept;
    std::mutex m_mtx;
    std::vector<std::thread> m_threads;
};

// A scripted server that records every request and answers with `fnAnswer`.
class Recorder {
public:
    using AnswerFn = std::function<void(Connection&, const Request&)>;
    explicit Recorder(AnswerFn fnAnswer)
        : m_fnAnswer(std::move(fnAnswer)), m_server([this](Connection& conn) { Serve(conn); })
    {
    }
    uint16_t Port() const { return m_server.Port(); }
    int Accepted() const { return m_server.Accepted(); }
    int Open() const { return m_iOpen.load(); }
    std::vector<Request> Requests()
    {
        std::lock_guard lock(m_mtx);
        return m_requests;
    }

private:
    void Serve(Connection& conn)
    {
        ++m_iOpen;
        while (auto req = conn.ReadRequest()) {
            {
                std::lock_guard lock(m_mtx);
                m_requests.push_back(*req);
            }
            m_fnAnswer(conn, *req);
        }
        --m_iOpen;
    }

    AnswerFn m_fnAnswer;
    std::mutex m_mtx;
    std::vector<Request> m_requests;
    std::atomic<int> m_iOpen{0};
    Server m_server;
};

}  // namespace script
