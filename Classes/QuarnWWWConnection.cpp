/*
 * Carries the engine's web requests over URL connections and reports their progress back through
 * the WWWDelegate callbacks. A start function builds a delegate and a request through the class
 * registry, strips credentials from the URL and hands both to URLConnection::Start. The connection
 * then calls the delegate, which collects the bytes, passes status, progress and end on to the
 * engine with udata, and answers authentication challenges. The caller owns the returned delegate
 * and ends it with DestroyWWWConnection. A smaller delegate at the end serves one-off requests
 * with a handler and deletes itself.
 */
#include "Classes/QuarnWWWConnection.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "Classes/iPhoneWWW.h"
#include "Runtime/Core/Log.h"

namespace
{
// The registry lives inside a function so that it is built on first use; a registration made
// during static initialisation therefore finds the three built-in classes already in place.
std::map<std::string, QuarnShellClass>& ShellClasses()
{
    static std::map<std::string, QuarnShellClass> classes = [] {
        std::map<std::string, QuarnShellClass> built;
        built["QuarnWWWConnectionDelegate"] = {"QuarnWWWConnectionDelegate", "", {}, [] {
                                                   return static_cast<QuarnShellObject*>(new QuarnWWWConnectionDelegate());
                                               }};
        // Transfers look up only the name QuarnWWWConnectionDelegate, so this entry is not used
        // for them unless that name is registered again with a create function that makes this
        // class.
        built["QuarnWWWConnectionSelfSignedCertDelegate"] = {
            "QuarnWWWConnectionSelfSignedCertDelegate", "QuarnWWWConnectionDelegate", {}, [] {
                return static_cast<QuarnShellObject*>(new QuarnWWWConnectionSelfSignedCertDelegate());
            }};
        built["QuarnWWWRequestDefaultProvider"] = {"QuarnWWWRequestDefaultProvider", "", {"QuarnWWWRequestProvider"}, [] {
                                                       return static_cast<QuarnShellObject*>(new QuarnWWWRequestDefaultProvider());
                                                   }};
        return built;
    }();
    return classes;
}

void DefaultQuarnAssertionHandler(const char* description) { ErrorString(description); }
// Never null, since SetQuarnAssertionHandler turns null into the default; the call sites rely on
// that and call it without a check.
QuarnAssertionHandler g_QuarnAssertionHandler = &DefaultQuarnAssertionHandler;

// The challenge comes from the server the URL names: same scheme, host and port.
bool IsSameOrigin(const URLProtectionSpace& space, const std::string& url)
{
    URLParts parts;
    if (!ParseURL(url, parts))
        return false;
    // Scheme and host compare without regard to case, so a challenge from "HOST" matches a URL
    // naming "host". The port must be equal.
    auto lower = [](std::string text) {
        // The parameter is unsigned char because std::tolower is undefined for negative values,
        // which a plain char can hold for bytes above 127.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    return lower(space.scheme) == lower(parts.scheme) && lower(space.host) == lower(parts.host) &&
           space.port == EffectivePort(parts);
}
} // namespace

// The class's own name is the key. To replace the connection delegate, a project registers an
// entry under the name QuarnWWWConnectionDelegate with its own create function. The map entry is
// overwritten in place, so a pointer obtained earlier from FindQuarnShellClass stays valid but
// shows the new contents.
void RegisterQuarnShellClass(const QuarnShellClass& shellClass) { ShellClasses()[shellClass.name] = shellClass; }

const QuarnShellClass* FindQuarnShellClass(const std::string& name)
{
    auto it = ShellClasses().find(name);
    return it != ShellClasses().end() ? &it->second : nullptr;
}

bool IsQuarnShellSubclass(const std::string& name, const std::string& ancestor)
{
    // The chain is bounded by the number of classes, so a cycle in the registrations ends too.
    std::string current = name;
    // With three registered classes the loop tests at most four names: the three of the longest
    // chain and one superclass name that is itself not registered.
    for (size_t step = 0; step <= ShellClasses().size() && !current.empty(); ++step)
    {
        // The comparison comes before the lookup, so a name counts as its own subclass even when
        // it is not registered.
        if (current == ancestor)
            return true;
        const QuarnShellClass* shellClass = FindQuarnShellClass(current);
        if (shellClass == nullptr)
            return false;
        current = shellClass->superclass;
    }
    return false;
}

bool QuarnShellClassConformsTo(const std::string& name, const std::string& protocol)
{
    std::string current = name;
    // Same bound as in IsQuarnShellSubclass. Here the lookup comes first, because protocols are
    // known only for registered classes; an unknown name ends the walk with false.
    for (size_t step = 0; step <= ShellClasses().size() && !current.empty(); ++step)
    {
        const QuarnShellClass* shellClass = FindQuarnShellClass(current);
        if (shellClass == nullptr)
            return false;
        if (std::find(shellClass->protocols.begin(), shellClass->protocols.end(), protocol) != shellClass->protocols.end())
            return true;
        current = shellClass->superclass;
    }
    return false;
}

void SetQuarnAssertionHandler(QuarnAssertionHandler handler)
{
    g_QuarnAssertionHandler = handler != nullptr ? handler : &DefaultQuarnAssertionHandler;
}

void RaiseQuarnAssertion(const char* description) { g_QuarnAssertionHandler(description); }

// The caller owns the returned request. The headers come out of a map, so they arrive sorted by
// name and without duplicate keys.
URLRequest* QuarnWWWRequestDefaultProvider::AllocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                                     const QuarnHeaderDictionary& headers)
{
    auto* request = new URLRequest();
    request->url = url;
    request->method = method;
    request->headers.assign(headers.begin(), headers.end());
    return request;
}

QuarnWWWConnectionDelegate::~QuarnWWWConnectionDelegate() = default;

// Checks the class twice: by its registered names, then by the real type of the object the create
// function made, since the registry cannot vouch for what that function returns. The caller owns
// the result.
QuarnWWWConnectionDelegate* QuarnWWWConnectionDelegate::NewDelegateWithURL(const std::string& url, void* udata)
{
    const QuarnShellClass* shellClass = FindQuarnShellClass("QuarnWWWConnectionDelegate");
    QuarnWWWConnectionDelegate* delegate = nullptr;
    if (shellClass != nullptr && shellClass->create && IsQuarnShellSubclass(shellClass->name, "QuarnWWWConnectionDelegate"))
    {
        QuarnShellObject* object = shellClass->create();
        delegate = dynamic_cast<QuarnWWWConnectionDelegate*>(object);
        // An object of the wrong type is deleted here, as nobody else holds it. Deleting null,
        // when create returned nothing, has no effect.
        if (delegate == nullptr)
            delete object;
    }
    if (delegate == nullptr)
    {
        g_QuarnAssertionHandler("You MUST subclass QuarnWWWConnectionDelegate");
        return nullptr;
    }
    delegate->InitWithURL(url, udata);
    return delegate;
}

QuarnWWWConnectionDelegate* QuarnWWWConnectionDelegate::NewDelegateWithCStringURL(const char* url, void* udata)
{
    // Building a std::string from a null pointer is undefined, so null becomes the empty URL.
    return NewDelegateWithURL(url != nullptr ? url : "", udata);
}

URLRequest* QuarnWWWConnectionDelegate::NewRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                                const QuarnHeaderDictionary& headers)
{
    const QuarnShellClass* shellClass = FindQuarnShellClass("QuarnWWWRequestDefaultProvider");
    QuarnShellObject* object = nullptr;
    QuarnWWWRequestProvider* provider = nullptr;
    if (shellClass != nullptr && shellClass->create && QuarnShellClassConformsTo(shellClass->name, "QuarnWWWRequestProvider"))
    {
        object = shellClass->create();
        // This casts sideways, from the shell object to the provider interface, which do not
        // derive from each other; it succeeds only if the created class inherits both. Both
        // pointers then denote one object, which is deleted once, through object.
        provider = dynamic_cast<QuarnWWWRequestProvider*>(object);
    }
    if (provider == nullptr)
    {
        delete object;
        g_QuarnAssertionHandler("You MUST implement QuarnWWWRequestProvider protocol");
        return nullptr;
    }
    URLRequest* request = provider->AllocRequestForHTTPMethod(method, url, headers);
    // The provider is gone before the request is used, so a replacement provider must return a
    // request that does not depend on it.
    delete object;
    return request;
}

// The url member ends up without credentials, which go to user and password. A URL that does not
// parse, or that names no user, is kept exactly as given. The retry count starts at zero so that
// the credentials can be offered once.
void QuarnWWWConnectionDelegate::InitWithURL(const std::string& requestUrl, void* requestUdata)
{
    m_RetryCount = 0;
    URLParts parts;
    url = ParseURL(requestUrl, parts) && parts.hasUser ? ExtractUserPassFromUrl(requestUrl) : requestUrl;
    udata = requestUdata;
}

std::string QuarnWWWConnectionDelegate::ExtractUserPassFromUrl(const std::string& requestUrl)
{
    URLParts parts;
    if (!ParseURL(requestUrl, parts))
        return requestUrl;
    // Besides returning the rebuilt URL, the method overwrites these members, which the challenge
    // callback reads later. When the URL does not parse they keep their values.
    user = parts.user;
    password = parts.password;
    // Everything but the credentials goes to the server, the query and any parameters included:
    // without them the request would ask for another resource than the one the script named.
    std::string rebuilt = parts.scheme + "://" + parts.host;
    // The port is written only if the URL had one: port 8080, path /a and query x=1 append
    // ":8080/a?x=1", and without a port just "/a?x=1".
    if (parts.hasPort)
        rebuilt += ":" + parts.port;
    rebuilt += parts.path;
    if (parts.hasQuery)
        rebuilt += "?" + parts.query;
    if (parts.hasFragment)
        rebuilt += "#" + parts.fragment;
    return rebuilt;
}

void QuarnWWWConnectionDelegate::Cleanup()
{
    // Cancelling comes before the release, while the connection still exists. It may already be
    // null, because a finished transfer resets it.
    if (connection != nullptr)
        connection->Cancel();
    connection.reset();
    m_Data.clear();
    m_Data.shrink_to_fit();
    // Clearing the flag makes the data accessors report null and zero again, and makes a later
    // arrival reserve its buffer anew.
    m_HasData = false;
}

// The base class answers nothing; false sends the caller on to the URL's credentials.
bool QuarnWWWConnectionDelegate::HandleAuthenticationChallenge(URLConnection&, const URLAuthenticationChallenge&)
{
    return false;
}

// Builds one text of a status line followed by a "name: value" line per header field, then reports
// to the engine. For a status outside 200 to 299 the HTTP error is reported before the response,
// and members are still read after that call, so the delegate must outlive it.
void QuarnWWWConnectionDelegate::ConnectionDidReceiveResponse(URLConnection&, const URLResponse& response)
{
    // A response that is not HTTP has no status of its own and counts as 200.
    m_Status = 200;
    if (response.isHTTP)
    {
        m_Status = response.status;
        const char* reason = ReasonPhraseForStatusCode(m_Status);
        // The fixed text takes 18 characters and an int at most 11, so with the terminator 30 of
        // the 64 bytes are enough.
        char statusLine[64];
        std::snprintf(statusLine, sizeof statusLine, "Status: HTTP/1.1 %d ", m_Status);
        std::string text;
        text.reserve(1024);
        text += statusLine;
        text += reason;
        text += "\n";
        for (const auto& field : response.headers)
            text += field.first + ": " + field.second + "\n";
        m_ResponseHeader = std::move(text);
        m_HasResponseHeader = true;
        // Zero stands for an unknown length. The test also keeps a negative value from turning
        // into a huge unsigned one.
        m_EstimatedLength = response.expectedLength > 0 ? static_cast<uint64_t>(response.expectedLength) : 0;
        if (m_Status < 200 || m_Status >= 300)
            WWWDelegateHTTPError(udata, m_Status, reason);
    }
    WWWDelegateResponse(udata, m_Status, m_EstimatedLength, m_HasResponseHeader ? m_ResponseHeader.c_str() : nullptr);
}

void QuarnWWWConnectionDelegate::ConnectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length)
{
    if (!m_HasData)
    {
        // The announced length is only the server's word: never reserve more than a modest amount on it.
        constexpr uint64_t kMaxReservation = 16u << 20;
        // An announced 5000 bytes reserves 5000, 100 MiB reserves only 16 MiB, and an unknown
        // length reserves 1024. The vector still grows past this as bytes arrive.
        m_Data.reserve(m_EstimatedLength != 0 ? static_cast<size_t>(std::min(m_EstimatedLength, kMaxReservation)) : 1024);
        m_HasData = true;
    }
    m_Data.insert(m_Data.end(), bytes, bytes + length);
    // An abort takes effect with this arrival: the bytes are still kept and reported, nothing follows.
    if (shouldAbort && connection != nullptr)
        connection->Cancel();
    // The engine gets the running total, not the size of this piece: arrivals of 1000 and 500
    // bytes report 1000 and then 1500.
    WWWDelegateReceivedData(udata, static_cast<int64_t>(m_Data.size()), m_EstimatedLength);
}

void QuarnWWWConnectionDelegate::ConnectionDidSendBodyData(URLConnection&, int64_t, int64_t totalWritten, int64_t totalExpected)
{
    WWWDelegateSentData(udata, totalWritten, totalExpected);
}

void QuarnWWWConnectionDelegate::ConnectionDidFinishLoading(URLConnection&)
{
    // The connection is released before the engine hears of the end, while the received bytes stay
    // readable until Cleanup. No member is touched after the callback.
    connection.reset();
    WWWDelegateFinished(udata);
}

void QuarnWWWConnectionDelegate::ConnectionDidFailWithError(URLConnection&, const std::string& description)
{
    WWWDelegateFailed(udata, description.c_str());
}

// Answers in a fixed order: server trust goes to the default handling, then
// HandleAuthenticationChallenge may answer, then the URL's credentials are tried, and otherwise
// the challenge is cancelled. Server trust returns before the counter, so it does not use up the
// one attempt.
void QuarnWWWConnectionDelegate::ConnectionWillSendRequestForAuthenticationChallenge(URLConnection& sender,
                                                                                     const URLAuthenticationChallenge& challenge)
{
    if (challenge.protectionSpace.method == URLAuthenticationMethod::kServerTrust)
    {
        sender.PerformDefaultHandling(challenge);
        return;
    }
    if (HandleAuthenticationChallenge(sender, challenge))
        return;
    // The first challenge sees 0 and may use the credentials; a second one, which follows when
    // they were rejected, sees 1 and is cancelled. The count also rises when the first challenge
    // came from another origin.
    const int previous = m_RetryCount++;
    // The URL's credentials answer its own server once; never a server reached through a redirect.
    if (previous == 0 && !user.empty() && !password.empty() && IsSameOrigin(challenge.protectionSpace, url))
        sender.UseCredential(user, password, challenge);
    else
        sender.CancelAuthenticationChallenge(challenge);
}

// Returning true for server trust tells the caller that the challenge has been answered, so no
// second answer may follow. Other methods take the base class's path.
bool QuarnWWWConnectionSelfSignedCertDelegate::HandleAuthenticationChallenge(URLConnection& sender,
                                                                            const URLAuthenticationChallenge& challenge)
{
    if (challenge.protectionSpace.method == URLAuthenticationMethod::kServerTrust)
    {
        sender.PerformDefaultHandling(challenge);
        return true;
    }
    return QuarnWWWConnectionDelegate::HandleAuthenticationChallenge(sender, challenge);
}

namespace
{
// Shared by GET and POST. Returns null when either the delegate or the request cannot be made, and
// leaves nothing allocated in that case.
QuarnWWWConnectionDelegate* StartQuarnWWWConnection(void* udata, const QuarnHeaderDictionary& headers, const char* url,
                                                    const char* method, const void* body, int64_t length)
{
    QuarnWWWConnectionDelegate* delegate = QuarnWWWConnectionDelegate::NewDelegateWithCStringURL(url, udata);
    if (delegate == nullptr)
        return nullptr;
    // The request is built from the delegate's URL rather than the argument, so that user and
    // password do not travel in it. It is destroyed when this function returns.
    std::unique_ptr<URLRequest> request(QuarnWWWConnectionDelegate::NewRequestForHTTPMethod(method, delegate->url, headers));
    if (request == nullptr)
    {
        delete delegate;
        return nullptr;
    }
    if (body != nullptr && length > 0)
    {
        const auto* bytes = static_cast<const uint8_t*>(body);
        request->body.assign(bytes, bytes + length);
        auto& fields = request->headers;
        // The real body length replaces whatever the caller put under this key, so the key does
        // not appear twice.
        fields.erase(std::remove_if(fields.begin(), fields.end(), [](const auto& field) { return field.first == "Content-Length"; }),
                     fields.end());
        fields.emplace_back("Content-Length", std::to_string(length));
    }
    delegate->connection = URLConnection::Start(*request, delegate);
    return delegate;
}
} // namespace

QuarnWWWConnectionDelegate* StartWWWConnectionGet(void* udata, const QuarnHeaderDictionary& headers, const char* url)
{
    return StartQuarnWWWConnection(udata, headers, url, "GET", nullptr, 0);
}

QuarnWWWConnectionDelegate* StartWWWConnectionPost(void* udata, const QuarnHeaderDictionary& headers, const char* url,
                                                   const void* body, int64_t length)
{
    return StartQuarnWWWConnection(udata, headers, url, "POST", body, length);
}

void DestroyWWWConnection(QuarnWWWConnectionDelegate* delegate)
{
    if (delegate == nullptr)
        return;
    // Cleanup cancels the connection while the delegate it reports to is still alive; deleting
    // first would skip that cancel.
    delegate->Cleanup();
    delete delegate;
}

// The pointer leads into the delegate's own buffer. The next arrival can move that buffer and
// Cleanup frees it, so it must not be kept across either.
const uint8_t* WWWConnectionDataBytes(QuarnWWWConnectionDelegate* delegate)
{
    return delegate != nullptr && delegate->HasData() ? delegate->GetData().data() : nullptr;
}

int64_t WWWConnectionDataLength(QuarnWWWConnectionDelegate* delegate)
{
    return delegate != nullptr && delegate->HasData() ? static_cast<int64_t>(delegate->GetData().size()) : 0;
}

std::string WWWConnectionURL(QuarnWWWConnectionDelegate* delegate) { return delegate != nullptr ? delegate->url : std::string(); }

void CancelWWWConnection(QuarnWWWConnectionDelegate* delegate)
{
    if (delegate == nullptr)
        return;
    // The data callback cancels the connection at the next arrival.
    delegate->shouldAbort = true;
}

namespace
{
// Owns itself until its request has ended.
class QuarnAsyncRequestDelegate : public URLConnectionDelegate
{
public:
    explicit QuarnAsyncRequestDelegate(QuarnAsyncRequestHandler handler) : m_Handler(std::move(handler)) {}
    std::unique_ptr<URLConnection> connection;

    // A later response replaces an earlier one, so the handler sees the last.
    void ConnectionDidReceiveResponse(URLConnection&, const URLResponse& response) override { m_Response = response; }
    void ConnectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override
    {
        m_Data.insert(m_Data.end(), bytes, bytes + length);
    }
    void ConnectionDidFinishLoading(URLConnection&) override { End(std::string()); }
    void ConnectionDidFailWithError(URLConnection&, const std::string& description) override { End(description); }

private:
    // Success and failure both end here, and the object must not be used afterwards. On failure
    // the handler still gets the bytes that had arrived.
    void End(const std::string& error)
    {
        // Handler, response and bytes move to locals first, because delete this destroys the
        // members and the connection with them. The handler then runs with nothing of this object
        // left, and may start another request.
        QuarnAsyncRequestHandler handler = std::move(m_Handler);
        URLResponse response = std::move(m_Response);
        std::vector<uint8_t> data = std::move(m_Data);
        delete this;
        // An empty std::function throws when called, so a request sent without a handler just
        // ends.
        if (handler)
            handler(response, data, error);
    }
    QuarnAsyncRequestHandler m_Handler;
    URLResponse m_Response;
    std::vector<uint8_t> m_Data;
};
} // namespace

void CustomSendAsynchronousRequest(const URLRequest& request, QuarnAsyncRequestHandler handler)
{
    // No pointer is handed back to the caller: the delegate frees itself in End, which runs when
    // the connection reports its finish or failure.
    auto* delegate = new QuarnAsyncRequestDelegate(std::move(handler));
    delegate->connection = URLConnection::Start(request, delegate);
}
