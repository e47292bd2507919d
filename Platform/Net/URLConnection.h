#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// URL loading: one connection per request, all of them advanced together by PumpURLConnections on
// the main thread. Every delegate callback is made from inside PumpURLConnections, so a connection
// started now begins on a later pump and nothing reaches the delegate from another thread.
// A connection started in a URLConnectionGroup belongs to that group instead: the one thread that
// owns the group starts, pumps, cancels and destroys its connections, and its delegates hear from
// the group's Pump on that thread. Groups share nothing but the library's one-time set-up, so
// several threads may each run a group beside the main thread's connections.

using URLHeaderList = std::vector<std::pair<std::string, std::string>>;

struct URLRequest
{
    std::string method = "GET";
    std::string url;
    URLHeaderList headers; // sent in this order
    std::vector<uint8_t> body;
    // A transfer that sends or receives nothing for this long ends with a failure.
    double timeoutSeconds = 60.0;
};

// The parts of a URL; user and password are percent-decoded.
struct URLParts
{
    std::string scheme, user, password, host, port, path, query, fragment;
    bool hasUser = false, hasPassword = false, hasPort = false, hasQuery = false, hasFragment = false;
};
// Why ParseURL refused a text: a port that is no number from 0 to 65535 is told apart from the rest.
enum class URLRefusal
{
    kNone,
    kNotAURL,
    kBadPort,
};
// False for a text that is no absolute URL (or carries control characters); refusal, when given, says
// why (kNone when the text is a URL).
bool ParseURL(const std::string& url, URLParts& parts, URLRefusal* refusal = nullptr);
// The port the URL means: the given one, else the scheme's default (80, 443, 21, 0 otherwise).
int EffectivePort(const URLParts& parts);

struct URLResponse
{
    bool isHTTP = false;         // the response of an http or https transfer
    int status = 0;              // HTTP status code; 0 when not HTTP
    int64_t expectedLength = -1; // body length the server announced; -1 when it did not
    URLHeaderList headers;       // the final response's fields, in arrival order; repeated names joined with ", "
    std::string url;             // the URL the response came from (after redirects)
};

// The reason phrase of an HTTP status code ("Not Found"); a generic text for unknown codes.
const char* ReasonPhraseForStatusCode(int status);

enum class URLAuthenticationMethod
{
    kServerTrust, // a TLS server's certificate is to be judged
    kHTTPBasic,
    kHTTPDigest,
    kOther,
};

struct URLProtectionSpace
{
    std::string scheme, host;
    int port = 0;
    URLAuthenticationMethod method = URLAuthenticationMethod::kOther;
    std::string realm;
};

class URLConnection;

// Connections pumped together by one thread, apart from the main thread's. The group must outlive
// its connections; it is used (Start, Pump, the connections' own calls) by one thread at a time, and
// may be created and destroyed on another when that thread is not using it.
class URLConnectionGroup
{
public:
    URLConnectionGroup();
    ~URLConnectionGroup();
    URLConnectionGroup(const URLConnectionGroup&) = delete;
    URLConnectionGroup& operator=(const URLConnectionGroup&) = delete;

    // Advances the group's transfers and delivers their callbacks; waits up to waitSeconds for
    // network activity first when a transfer is running (0: do not wait).
    void Pump(double waitSeconds = 0.0);
    // Connections of the group started and not yet ended.
    size_t GetActiveConnectionCount() const;

    struct Members;

private:
    friend class URLConnection;
    Members* m_Members;
};

struct URLAuthenticationChallenge
{
    URLProtectionSpace protectionSpace;
    int previousFailureCount = 0;
    URLConnection* sender = nullptr; // answers the challenge
};

class URLConnectionDelegate
{
public:
    virtual ~URLConnectionDelegate() = default;
    virtual void ConnectionDidReceiveResponse(URLConnection& connection, const URLResponse& response) {}
    virtual void ConnectionDidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length) {}
    virtual void ConnectionDidSendBodyData(URLConnection& connection, int64_t bytesWritten, int64_t totalWritten,
                                           int64_t totalExpected) {}
    virtual void ConnectionDidFinishLoading(URLConnection& connection) {}
    virtual void ConnectionDidFailWithError(URLConnection& connection, const std::string& description) {}
    // Must be answered, now or later, through the challenge's sender; an unanswered challenge keeps
    // the transfer waiting. The default cancels it.
    virtual void ConnectionWillSendRequestForAuthenticationChallenge(URLConnection& connection,
                                                                     const URLAuthenticationChallenge& challenge);
};

// One transfer. Created by Start; the creator owns it. Destroying it cancels a running transfer.
class URLConnection
{
public:
    // Queues the request; the transfer begins on a later PumpURLConnections. The delegate is not
    // owned and must outlive the connection or the end of its callbacks. A request that cannot be
    // sent safely (a URL with control characters, a header name or value with a line break) is not
    // sent: the delegate is told of the failure on the next pump.
    // With a group the connection belongs to it (see URLConnectionGroup); without, to the main thread.
    static std::unique_ptr<URLConnection> Start(const URLRequest& request, URLConnectionDelegate* delegate,
                                                URLConnectionGroup* group = nullptr);
    ~URLConnection();
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // Ends the transfer now; the delegate hears nothing more from it.
    void Cancel();
    bool IsRunning() const;
    const URLRequest& GetRequest() const;

    // Answers to an authentication challenge of this connection.
    void UseCredential(const std::string& user, const std::string& password, const URLAuthenticationChallenge& challenge);
    // The system's own handling: for a server-trust challenge, the certificate is verified against the
    // trusted roots (verification is never switched off); for a password challenge, the response is
    // delivered without credentials.
    void PerformDefaultHandling(const URLAuthenticationChallenge& challenge);
    // Ends the transfer with a failure.
    void CancelAuthenticationChallenge(const URLAuthenticationChallenge& challenge);

    struct State;

private:
    URLConnection() = default;
    std::unique_ptr<State> m_State;
};

// Advances every transfer and delivers their callbacks, on the calling (main) thread. Waits up to
// waitSeconds for network activity first when a transfer is running (0: do not wait).
void PumpURLConnections(double waitSeconds = 0.0);
// Connections started and not yet ended.
size_t GetActiveURLConnectionCount();
