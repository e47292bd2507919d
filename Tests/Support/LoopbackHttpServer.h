#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP server on 127.0.0.1 and an ephemeral port, run on its own thread for the length of a
// test. Each connection carries one request; the handler answers it with raw bytes, so a test can
// send exactly what a faulty server would.
class LoopbackHttpServer
{
public:
    struct Request
    {
        std::string method, target;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        std::string Header(const std::string& name) const; // "" when absent (name compared ignoring case)
        bool HasHeader(const std::string& name) const;
    };
    struct Reply
    {
        // Sent in order; between two parts the server waits until the test opens the gate once.
        std::vector<std::string> parts;
        // Send nothing and keep the connection open until the server stops.
        bool hang = false;
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();

    int Port() const { return m_Port; }
    std::string Url(const std::string& path) const;
    // Lets the server send the next part of a reply.
    void OpenGate();
    std::vector<Request> Requests() const;

    // A whole response: status line, the fields, Connection: close, then the body.
    static std::string Response(int status, const std::string& reason, const std::string& body,
                                const std::vector<std::string>& fields = {}, bool withLength = true);

private:
    void Serve();
    void Answer(int socket);
    bool WaitForGate();

    Handler m_Handler;
    int m_Listener = -1;
    int m_WakePipe[2] = {-1, -1};
    int m_Port = 0;
    std::thread m_Thread;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    int m_GateOpenings = 0;
    bool m_Stopping = false;
    std::vector<Request> m_Requests;
};
