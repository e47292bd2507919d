/*
 * A thread started by the constructor accepts connections one at a time, reads a request from
 * each, records it and sends what the handler returns. The test's thread shares the request list,
 * the gate count and the stop flag with it under m_Mutex. Stopping uses two signals, because the
 * server thread may be blocked either in poll or on the condition variable. The destructor sends
 * both and joins the thread before it closes the descriptors.
 */
#include "Tests/Support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace
{
bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void SendAll(int socket, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        // MSG_NOSIGNAL turns a write to a client that has gone into an error return instead of a
        // SIGPIPE that would end the test program. send may also take only part of the bytes,
        // hence the loop.
        ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}
} // namespace

std::string LoopbackHttpServer::Request::Header(const std::string& name) const
{
    // With repeated fields the first one wins. An absent field and an empty one both give "", and
    // HasHeader tells them apart.
    for (const auto& field : headers)
        if (SameTextIgnoringCase(field.first, name))
            return field.second;
    return std::string();
}

bool LoopbackHttpServer::Request::HasHeader(const std::string& name) const
{
    for (const auto& field : headers)
        if (SameTextIgnoringCase(field.first, name))
            return true;
    return false;
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : m_Handler(std::move(handler))
{
    m_Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname then writes the chosen one back into
    // address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_Listener < 0 || ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_Listener, 16) != 0 || ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(m_WakePipe, O_CLOEXEC) != 0)
        throw std::runtime_error("the loopback server could not start");
    m_Port = ntohs(address.sin_port);
    // Started last, because Serve uses the listener and the pipe at once.
    m_Thread = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    // This byte is never read, so the pipe stays readable and every later poll sees the stop as
    // well. The notification above wakes a thread waiting at the gate or in a hanging reply.
    char wake = 1;
    (void)!::write(m_WakePipe[1], &wake, 1);
    m_Thread.join();
    ::close(m_Listener);
    ::close(m_WakePipe[0]);
    ::close(m_WakePipe[1]);
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

void LoopbackHttpServer::OpenGate()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Openings are counted, so one made before the server reaches the gate is not lost.
        ++m_GateOpenings;
    }
    m_Changed.notify_all();
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

std::string LoopbackHttpServer::Response(int status, const std::string& reason, const std::string& body,
                                         const std::vector<std::string>& fields, bool withLength)
{
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    for (const std::string& field : fields)
        text += field + "\r\n";
    if (withLength)
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    // Without a Content-Length the closing of the connection is what marks the end of the body.
    text += "Connection: close\r\n\r\n" + body;
    return text;
}

bool LoopbackHttpServer::WaitForGate()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Stopping || m_GateOpenings > 0; });
    if (m_Stopping)
        return false;
    --m_GateOpenings;
    return true;
}

void LoopbackHttpServer::Serve()
{
    for (;;)
    {
        pollfd fds[2] = {{m_Listener, POLLIN, 0}, {m_WakePipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        // The pipe is looked at before the listener, so a stop wins over a waiting connection.
        if (fds[1].revents != 0)
            return;
        int socket = ::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        // The next client stays in the listen queue until this returns, which for a gated or
        // hanging reply can be long.
        Answer(socket);
        ::close(socket);
    }
}

void LoopbackHttpServer::Answer(int socket)
{
    std::string received;
    size_t headerEnd = std::string::npos;
    size_t bodyLength = 0;
    // Counted among the requests once it is all in, its body too: a test that waits for a request's
    // arrival reads it whole.
    Request request;
    char buffer[65536];
    for (;;)
    {
        // The 4 is the blank-line separator. For "GET /a HTTP/1.1", "Host: x" and a blank line,
        // headerEnd is 24, so 28 bytes complete a request without a body.
        if (headerEnd != std::string::npos && received.size() >= headerEnd + 4 + bodyLength)
            break;
        pollfd fds[2] = {{socket, POLLIN, 0}, {m_WakePipe[0], POLLIN, 0}};
        ::poll(fds, 2, -1);
        if (fds[1].revents != 0)
            return;
        ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        received.append(buffer, static_cast<size_t>(n));
        // Not a plain-text request (a TLS handshake, say): no answer but the closed connection.
        if (received[0] < 'A' || received[0] > 'Z')
            return;
        // The search covers everything received so far, so a separator split over two reads is
        // still found.
        if (headerEnd == std::string::npos && (headerEnd = received.find("\r\n\r\n")) != std::string::npos)
        {
            size_t at = received.find("\r\n");
            std::string line = received.substr(0, at);
            size_t space = line.find(' ');
            request.method = line.substr(0, space);
            // The target lies between the first and the last space: in "GET /a HTTP/1.1" these are
            // at 3 and 6, which gives "/a".
            request.target = line.substr(space + 1, line.rfind(' ') - space - 1);
            while (at < headerEnd)
            {
                // at stands on the line break before the field and next on the one after it. With
                // at 15 and next 24, the field is the 7 characters from 17, "Host: x".
                size_t next = received.find("\r\n", at + 2);
                std::string field = received.substr(at + 2, next - at - 2);
                size_t colon = field.find(':');
                if (colon != std::string::npos)
                    request.headers.emplace_back(field.substr(0, colon), field.substr(field.find_first_not_of(' ', colon + 1) == std::string::npos ? field.size() : field.find_first_not_of(' ', colon + 1)));
                at = next;
            }
            // A missing Content-Length reads as empty text, which strtoull turns into 0.
            bodyLength = static_cast<size_t>(std::strtoull(request.Header("Content-Length").c_str(), nullptr, 10));
        }
    }
    request.body = received.substr(headerEnd + 4, bodyLength);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Requests.push_back(request);
    }
    // The handler runs on the server thread without the lock, so it may itself call Requests or
    // OpenGate. The request is already listed by then.
    Reply reply = m_Handler(request);
    if (reply.hang)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Stopping; });
        return;
    }
    for (size_t i = 0; i < reply.parts.size(); ++i)
    {
        // The first part needs no opening, so a reply of three parts uses two.
        if (i > 0 && !WaitForGate())
            return;
        SendAll(socket, reply.parts[i]);
    }
}
