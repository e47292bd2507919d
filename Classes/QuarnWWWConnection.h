#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Net/URLConnection.h"

// The shell's HTTP transport: one connection delegate per engine web request. The delegate drives
// a URL connection and reports what it learns back into the engine request (udata) through the
// engine callbacks of iPhoneWWW.h. All of it runs on the main thread.

using QuarnHeaderDictionary = std::map<std::string, std::string>;

// Classes of the shell that a project may replace by name: the connection delegate and the request
// provider are looked up here when a request starts.
class QuarnShellObject
{
public:
    virtual ~QuarnShellObject() = default;
};

struct QuarnShellClass
{
    std::string name;
    std::string superclass;             // empty for a root class
    std::vector<std::string> protocols; // adopted by this class itself
    std::function<QuarnShellObject*()> create;
};

// Registers a class, replacing one of the same name.
void RegisterQuarnShellClass(const QuarnShellClass& shellClass);
const QuarnShellClass* FindQuarnShellClass(const std::string& name);
// The class or one of its superclasses is the ancestor.
bool IsQuarnShellSubclass(const std::string& name, const std::string& ancestor);
// The class or one of its superclasses adopts the protocol.
bool QuarnShellClassConformsTo(const std::string& name, const std::string& protocol);

// What happens when the shell finds itself misconfigured: the handler gets the description. The
// default reports it as an error; the operation that asserted then fails.
using QuarnAssertionHandler = void (*)(const char* description);
void SetQuarnAssertionHandler(QuarnAssertionHandler handler); // null restores the default
void RaiseQuarnAssertion(const char* description);

// Builds the URL request of a transfer.
class QuarnWWWRequestProvider
{
public:
    virtual ~QuarnWWWRequestProvider() = default;
    virtual URLRequest* AllocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                  const QuarnHeaderDictionary& headers) = 0;
};

class QuarnWWWRequestDefaultProvider : public QuarnShellObject, public QuarnWWWRequestProvider
{
public:
    URLRequest* AllocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                          const QuarnHeaderDictionary& headers) override;
};

class QuarnWWWConnectionDelegate : public QuarnShellObject, public URLConnectionDelegate
{
public:
    QuarnWWWConnectionDelegate() = default;
    ~QuarnWWWConnectionDelegate() override;

    // A new delegate of the class registered as "QuarnWWWConnectionDelegate"; null, after the
    // assertion handler ran, when that class is no subclass of this one.
    static QuarnWWWConnectionDelegate* NewDelegateWithURL(const std::string& url, void* udata);
    static QuarnWWWConnectionDelegate* NewDelegateWithCStringURL(const char* url, void* udata);
    // A new request from the class registered as "QuarnWWWRequestDefaultProvider"; null, after the
    // assertion handler ran, when that class does not implement the provider.
    static URLRequest* NewRequestForHTTPMethod(const std::string& method, const std::string& url,
                                               const QuarnHeaderDictionary& headers);

    void InitWithURL(const std::string& url, void* udata);
    // Takes user and password out of the URL; returns the URL without them.
    std::string ExtractUserPassFromUrl(const std::string& url);
    // Cancels the connection and drops the received bytes.
    void Cleanup();
    // A subclass's own answer to a challenge: true when it answered.
    virtual bool HandleAuthenticationChallenge(URLConnection& connection, const URLAuthenticationChallenge& challenge);

    void ConnectionDidReceiveResponse(URLConnection& connection, const URLResponse& response) override;
    void ConnectionDidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length) override;
    void ConnectionDidSendBodyData(URLConnection& connection, int64_t bytesWritten, int64_t totalWritten,
                                   int64_t totalExpected) override;
    void ConnectionDidFinishLoading(URLConnection& connection) override;
    void ConnectionDidFailWithError(URLConnection& connection, const std::string& description) override;
    void ConnectionWillSendRequestForAuthenticationChallenge(URLConnection& connection,
                                                             const URLAuthenticationChallenge& challenge) override;

    void* udata = nullptr;
    std::unique_ptr<URLConnection> connection;
    std::string url; // without user and password
    std::string user, password;
    bool shouldAbort = false;

    const std::vector<uint8_t>& GetData() const { return m_Data; }
    bool HasData() const { return m_HasData; }
    int GetStatus() const { return m_Status; }
    uint64_t GetEstimatedLength() const { return m_EstimatedLength; }
    int GetRetryCount() const { return m_RetryCount; }

private:
    std::string m_ResponseHeader;
    bool m_HasResponseHeader = false;
    int m_Status = 200;
    uint64_t m_EstimatedLength = 0;
    int m_RetryCount = 0;
    std::vector<uint8_t> m_Data;
    bool m_HasData = false;
};

// Hands a server-trust challenge to the standard certificate validation itself; verification stays on.
class QuarnWWWConnectionSelfSignedCertDelegate : public QuarnWWWConnectionDelegate
{
public:
    bool HandleAuthenticationChallenge(URLConnection& connection, const URLAuthenticationChallenge& challenge) override;
};

// The entry points of the engine request. The start functions return the delegate, owned by the
// caller (null when the shell's classes are misconfigured); the transfer begins on a later pump.
QuarnWWWConnectionDelegate* StartWWWConnectionGet(void* udata, const QuarnHeaderDictionary& headers, const char* url);
QuarnWWWConnectionDelegate* StartWWWConnectionPost(void* udata, const QuarnHeaderDictionary& headers, const char* url,
                                                   const void* body, int64_t length);
void DestroyWWWConnection(QuarnWWWConnectionDelegate* delegate);
const uint8_t* WWWConnectionDataBytes(QuarnWWWConnectionDelegate* delegate);
int64_t WWWConnectionDataLength(QuarnWWWConnectionDelegate* delegate);
std::string WWWConnectionURL(QuarnWWWConnectionDelegate* delegate);
// Stops the transfer at once: the engine request hears nothing more from it.
void CancelWWWConnection(QuarnWWWConnectionDelegate* delegate);

// Sends a request and, once it has ended, calls the handler with the response, the bytes and an
// error text (empty on success). The request runs while PumpURLConnections is called; the handler
// runs on the calling thread from inside a pump. Offered to plugins; the engine does not use it.
using QuarnAsyncRequestHandler =
    std::function<void(const URLResponse& response, const std::vector<uint8_t>& data, const std::string& error)>;
void CustomSendAsynchronousRequest(const URLRequest& request, QuarnAsyncRequestHandler handler);
