/*
 * Runs URL transfers over libcurl's multi interface and reports them to delegates as queued
 * events. Starting a connection only validates the request and links its state into a group; the
 * group's next pump opens the transfer, lets libcurl work, collects finished transfers and then
 * delivers the queued events. The libcurl callbacks never call a delegate: they add to the
 * connection's event queue, so delegates run outside curl_multi_perform and may cancel, destroy or
 * start connections. Authentication challenges halt a connection in a waiting phase until it is
 * answered or cancelled. A group has no lock, so it and its connections belong to one thread.
 */
#include "Platform/Net/URLConnection.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

// Named, so that the connection state (which has external linkage) may hold these types.
namespace url_connection_detail
{
// What a queued event reports. A connection's events are delivered in the order they were queued,
// and kFinished or kFailed is queued at the moment the connection ends.
enum class NetEventKind
{
    kResponse,
    kData,
    kSent,
    kFinished,
    kFailed,
    kChallenge,
};

// One struct serves every kind of event; only the fields that belong to its kind are filled, and
// DeliverNetEvent reads just those.
struct NetEvent
{
    explicit NetEvent(NetEventKind eventKind) : kind(eventKind) {}
    NetEventKind kind;
    std::vector<uint8_t> data;
    int64_t written = 0, totalWritten = 0, totalExpected = 0;
    std::string text;
    URLResponse response;
    URLAuthenticationChallenge challenge;
};

// Where a connection stands. An https connection goes from kPending to kAwaitingTrust and back to
// kPending before it runs; a password retry goes from kAwaitingAuth back to kPending. Answers to a
// challenge are ignored outside the two awaiting phases.
enum class NetPhase
{
    kPending,       // waits for the next pump to begin
    kAwaitingTrust, // a server-trust challenge is out
    kRunning,
    kAwaitingAuth, // a password challenge is out; the transfer is paused or complete
    kEnded,
};
} // namespace url_connection_detail
using namespace url_connection_detail;

namespace
{

bool HasControlCharacter(const std::string& text)
{
    // Reading the bytes as unsigned matters: where char is signed, a UTF-8 byte such as 0xC3 would
    // be negative and would count as below 0x20.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

bool IsHeaderNameCharacter(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return true;
    // Setting bit 0x20 folds upper case onto lower: 'A' (0x41) becomes 'a' (0x61). The neighbours
    // stay outside the range, as '[' (0x5b) becomes '{' (0x7b).
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
        return true;
    // strchr also matches the terminating zero of its string, so a zero byte has to be excluded
    // separately.
    return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != 0;
}

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    // std::tolower is undefined for negative values other than EOF, hence the casts to unsigned
    // char.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Drops blanks from both ends and line endings from the tail. Both loops stop when the ends meet,
// so text made only of blanks gives an empty string.
std::string TrimmedText(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        --end;
    return std::string(begin, end);
}

// Serials are unique over every group, so a serial names one connection wherever it lives.
std::atomic<uint64_t> g_NetNextSerial{1};

// Groups may be pumped on different threads, so the one-time libcurl setup goes through call_once;
// a second caller waits until the first has finished.
void EnsureCurlLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace

// The transfers one thread pumps: the main thread's default group, or a URLConnectionGroup's.
struct URLConnectionGroup::Members
{
    CURLM* multi = nullptr;
    std::vector<URLConnection::State*> states;

    // Creates the multi handle on first use, so constructing the global main group does not touch
    // libcurl.
    CURLM* Multi()
    {
        EnsureCurlLibrary();
        if (multi == nullptr)
            multi = curl_multi_init();
        return multi;
    }
};

namespace
{
using NetGroup = URLConnectionGroup::Members;
NetGroup g_NetMainGroup;
} // namespace

// Everything one connection owns. libcurl holds raw pointers to this object and to its error
// buffer, header list and request body, so it must stay at one address while a transfer is open.
struct URLConnection::State
{
    uint64_t serial = 0;
    NetGroup* group = nullptr;
    URLConnection* owner = nullptr;
    URLConnectionDelegate* delegate = nullptr;
    // A copy of the caller's request, kept for the connection's whole life because a retry after a
    // password challenge sends it again.
    URLRequest request;
    // Set by Start when the request must not be sent; the first pump turns it into a kFailed
    // event, so Start itself reports no error.
    std::string invalidReason;
    NetPhase phase = NetPhase::kPending;
    // Stays true once given, so a retry with a password does not ask about trust again.
    bool trustAnswered = false;
    // The 401 ended without body bytes, so there is no paused transfer to resume;
    // PerformDefaultHandling must then finish the connection itself.
    bool completeWhileAwaitingAuth = false;
    bool deliverUnauthorized = false; // a password challenge got default handling: show the 401 as it is

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The header block being received; a new status line starts a new one (redirects, 100 Continue).
    int blockStatus = 0;
    URLHeaderList blockHeaders;
    bool responseDelivered = false;
    // Upload bytes already reported, from which NetProgressCallback works out the next increment.
    int64_t uploadReported = 0;

    bool hasCredential = false;
    std::string credentialUser, credentialPassword;
    long credentialMethod = CURLAUTH_BASIC;
    // Counts the credentials supplied so far. The first challenge carries 0, and a challenge after
    // one refused password carries 1.
    int authFailures = 0;

    std::deque<NetEvent> events;

    void Queue(NetEvent event) { events.push_back(std::move(event)); }
    // Closes the transfer and may be called repeatedly, since the pointers are cleared. The easy
    // handle has to leave the multi handle before its cleanup, and the header list goes last
    // because libcurl uses it in place without copying it.
    void ReleaseTransfer()
    {
        if (easy != nullptr)
        {
            curl_multi_remove_handle(group->Multi(), easy);
            curl_easy_cleanup(easy);
            easy = nullptr;
        }
        if (headerList != nullptr)
        {
            curl_slist_free_all(headerList);
            headerList = nullptr;
        }
    }
    // Ends the connection with an error. Events queued earlier stay ahead of the failure, so the
    // delegate still gets data that arrived before it.
    void Fail(const std::string& text)
    {
        ReleaseTransfer();
        NetEvent event{NetEventKind::kFailed};
        event.text = text;
        Queue(std::move(event));
        phase = NetPhase::kEnded;
    }
    URLResponse BuildResponse() const;
    // Returns a pointer into blockHeaders, valid only until the next status line clears the list
    // or another field is added. Null means the field is absent.
    const std::string* FindBlockHeader(const char* name) const
    {
        for (const auto& field : blockHeaders)
            if (EqualsIgnoringCase(field.first, name))
                return &field.second;
        return nullptr;
    }
    // At the first body bytes, or at the end without any: the response, or a password challenge
    // when the server asks for one. True when the response went out.
    bool ReachResponse();
    bool BeginTransfer();
};

namespace
{
// Seconds as whole milliseconds for libcurl: NaN and negative times are none, and a day is the most.
long NetMilliseconds(double seconds)
{
    // Written as a negated comparison because every comparison with NaN is false. For example,
    // 0.25 gives 250, and 100000 is cut to 86400 seconds, or 86400000 ms, which fits a 32-bit
    // long.
    if (!(seconds > 0.0))
        return 0;
    return static_cast<long>(std::min(seconds, 86400.0) * 1000.0);
}

// Null means the connection has been destroyed or belongs to another group.
URLConnection::State* FindNetState(NetGroup& group, uint64_t serial)
{
    for (URLConnection::State* state : group.states)
        if (state->serial == serial)
            return state;
    return nullptr;
}

bool IsHTTPScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

// Called by libcurl for each header line. Returning anything other than the full length would
// abort the transfer, so lines that are skipped still return it.
size_t NetHeaderCallback(char* buffer, size_t size, size_t count, void* userData)
{
    auto* state = static_cast<URLConnection::State*>(userData);
    const size_t length = size * count;
    const char* begin = buffer;
    const char* end = buffer + length;
    if (length >= 5 && std::memcmp(begin, "HTTP/", 5) == 0)
    {
        // With a redirect, the headers of the 301 must not mix with those of the final answer.
        // "HTTP/1.1 301 Moved" sets blockStatus to 301, the number after the first space.
        state->blockHeaders.clear();
        const char* space = static_cast<const char*>(std::memchr(begin, ' ', length));
        state->blockStatus = space != nullptr ? std::atoi(space + 1) : 0;
        return length;
    }
    const char* colon = static_cast<const char*>(std::memchr(begin, ':', length));
    if (colon == nullptr)
        return length; // the blank line that ends a block, or a folded line we do not join
    std::string name = TrimmedText(begin, colon);
    std::string value = TrimmedText(colon + 1, end);
    for (auto& field : state->blockHeaders)
    {
        // Repeated fields become one, joined by a comma: two WWW-Authenticate lines, "Basic ..."
        // and "Digest ...", end as one value that MethodOfChallenge searches as a whole.
        if (field.first.size() == name.size() && EqualsIgnoringCase(field.first, name.c_str()))
        {
            field.second += ", " + value;
            return length;
        }
    }
    state->blockHeaders.emplace_back(std::move(name), std::move(value));
    return length;
}

size_t NetWriteCallback(char* buffer, size_t size, size_t count, void* userData)
{
    auto* state = static_cast<URLConnection::State*>(userData);
    const size_t length = size * count;
    // Pausing makes libcurl keep these bytes and pass them again once the transfer is resumed, so
    // the 401 body is not lost if the delegate chooses to see it.
    if (!state->responseDelivered && !state->ReachResponse())
        return CURL_WRITEFUNC_PAUSE;
    if (length == 0)
        return 0;
    // Data that follows data is merged into one event, so the delegate gets one call for many
    // small chunks. Another kind of event in between starts a new one, which keeps the order.
    if (!state->events.empty() && state->events.back().kind == NetEventKind::kData)
    {
        auto& data = state->events.back().data;
        data.insert(data.end(), buffer, buffer + length);
    }
    else
    {
        NetEvent event{NetEventKind::kData};
        event.data.assign(buffer, buffer + length);
        state->Queue(std::move(event));
    }
    return length;
}

int NetProgressCallback(void* userData, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploadNow)
{
    auto* state = static_cast<URLConnection::State*>(userData);
    // libcurl calls this often, even without progress, so only an increase is queued. Totals of
    // 16384 and then 40000 give increments of 16384 and 23616.
    if (uploadNow > state->uploadReported)
    {
        NetEvent event{NetEventKind::kSent};
        event.written = uploadNow - state->uploadReported;
        event.totalWritten = uploadNow;
        event.totalExpected = uploadTotal;
        state->uploadReported = uploadNow;
        state->Queue(std::move(event));
    }
    // Any nonzero value except CURL_PROGRESSFUNC_CONTINUE would make libcurl abort the transfer.
    return 0;
}

URLAuthenticationMethod MethodOfChallenge(const std::string& text)
{
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Digest is tested first, so it wins when the server offers both; unlike Basic, it does not
    // send the password itself.
    if (lower.find("digest") != std::string::npos)
        return URLAuthenticationMethod::kHTTPDigest;
    if (lower.find("basic") != std::string::npos)
        return URLAuthenticationMethod::kHTTPBasic;
    return URLAuthenticationMethod::kOther;
}

std::string RealmOfChallenge(const std::string& text)
{
    size_t at = text.find("realm=\"");
    if (at == std::string::npos)
        return std::string();
    // Skips the seven characters of realm=" to reach the text. In Basic realm="files" the match is
    // at 6, the text starts at 13, the closing quote is at 18, and 5 characters are returned.
    // Without a closing quote the rest of the value is taken.
    at += 7;
    size_t end = text.find('"', at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// An unparsable URL gives a default space; the callers fill in the method and, for passwords, the
// realm.
URLProtectionSpace ProtectionSpaceOf(const std::string& url)
{
    URLProtectionSpace space;
    URLParts parts;
    if (ParseURL(url, parts))
    {
        space.scheme = parts.scheme;
        space.host = parts.host;
        space.port = EffectivePort(parts);
    }
    return space;
}
} // namespace

// Asks the easy handle, so it must run before ReleaseTransfer. The URL is the one reached after
// redirects, not necessarily the one requested.
URLResponse URLConnection::State::BuildResponse() const
{
    URLResponse response;
    char* effective = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    response.url = effective != nullptr ? effective : request.url;
    URLParts parts;
    response.isHTTP = ParseURL(response.url, parts) && IsHTTPScheme(parts.scheme);
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // libcurl gives -1 when the length is unknown, as with a chunked answer, and that is passed
    // on.
    response.expectedLength = length >= 0 ? static_cast<int64_t>(length) : -1;
    if (response.isHTTP)
    {
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        response.status = code != 0 ? static_cast<int>(code) : blockStatus;
        response.headers = blockHeaders;
    }
    return response;
}

bool URLConnection::State::ReachResponse()
{
    URLResponse response = BuildResponse();
    // A 401 without this field offers nothing to answer, so it is delivered like any other
    // response.
    const std::string* authenticate = response.isHTTP && response.status == 401 ? FindBlockHeader("WWW-Authenticate") : nullptr;
    if (authenticate != nullptr && !deliverUnauthorized)
    {
        NetEvent event{NetEventKind::kChallenge};
        event.challenge.protectionSpace = ProtectionSpaceOf(response.url);
        event.challenge.protectionSpace.method = MethodOfChallenge(*authenticate);
        event.challenge.protectionSpace.realm = RealmOfChallenge(*authenticate);
        event.challenge.previousFailureCount = authFailures;
        // The phase opens the way for an answer: UseCredential, PerformDefaultHandling and
        // CancelAuthenticationChallenge do nothing for a password unless it is kAwaitingAuth.
        phase = NetPhase::kAwaitingAuth;
        Queue(std::move(event));
        return false;
    }
    NetEvent event{NetEventKind::kResponse};
    event.response = std::move(response);
    Queue(std::move(event));
    responseDelivered = true;
    return true;
}

// Opens a fresh easy handle for each attempt, so the per-transfer fields are reset first. On
// false, the caller is expected to call Fail, which also frees any header list built here.
bool URLConnection::State::BeginTransfer()
{
    easy = curl_easy_init();
    if (easy == nullptr)
        return false;
    blockStatus = 0;
    blockHeaders.clear();
    responseDelivered = false;
    uploadReported = 0;
    completeWhileAwaitingAuth = false;
    // libcurl may fail without writing a message, so text left from an earlier attempt has to go.
    errorBuffer[0] = 0;

    // CollectFinishedTransfers gets from a finished easy handle back to its connection through
    // this pointer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for timeouts, which would affect the whole process when
    // groups run on several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // ParseURL accepts schemes beyond these four, so a URL with another one passes Start and fails
    // here as a transfer.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,ftp,file");
    // A redirect never leads to a local file or another protocol.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // After a redirect to another host, libcurl does not send the user name and password there.
    curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, NetMilliseconds(request.timeoutSeconds));
    // A server that sends nothing for the idle time ends the transfer.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // The option counts whole seconds and 0 would turn the check off, so 0.5 seconds, which
    // divides to 0, becomes 1.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, NetMilliseconds(request.timeoutSeconds) / 1000));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &NetHeaderCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &NetWriteCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &NetProgressCallback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    bool hasExpect = false;
    for (const auto& field : request.headers)
    {
        hasExpect = hasExpect || EqualsIgnoringCase(field.first, "Expect");
        // "Name;" is how an empty value is sent; "Name:" would remove the field.
        std::string line = field.second.empty() ? field.first + ";" : field.first + ": " + field.second;
        headerList = curl_slist_append(headerList, line.c_str());
    }
    // libcurl can add "Expect: 100-continue" to larger uploads and then wait for the server; the
    // empty field suppresses that unless the caller set Expect.
    if (!hasExpect)
        headerList = curl_slist_append(headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);

    if (request.method == "GET")
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    else if (request.method == "HEAD")
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    else
    {
        if (request.method != "POST" || !request.body.empty())
        {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // The size is given explicitly because the body may contain zero bytes. libcurl does
            // not copy the body, which is why it has to stay in the state's own request. An empty
            // one is passed as "" because a null pointer would make libcurl ask a read callback
            // for data.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.empty() ? "" : reinterpret_cast<const char*>(request.body.data()));
        }
        // PUT, DELETE and the like use the POST machinery for their body, and only the verb is
        // replaced.
        if (request.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (hasCredential)
    {
        curl_easy_setopt(easy, CURLOPT_USERNAME, credentialUser.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, credentialPassword.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, credentialMethod);
    }
    if (curl_multi_add_handle(group->Multi(), easy) != CURLM_OK)
    {
        // The handle never joined the multi handle, so it is cleaned up directly and cleared,
        // which keeps ReleaseTransfer from trying to remove it.
        curl_easy_cleanup(easy);
        easy = nullptr;
        return false;
    }
    phase = NetPhase::kRunning;
    return true;
}

// Splits a URL with libcurl's own parser, so the checks see the same parts as the transfer. A
// scheme is required: "example.com/a" is refused. On failure the parts are left empty, and the
// refusal, if wanted, says why.
bool ParseURL(const std::string& url, URLParts& parts, URLRefusal* refusal)
{
    parts = URLParts();
    URLRefusal ignored;
    URLRefusal& why = refusal != nullptr ? *refusal : ignored;
    why = URLRefusal::kNotAURL;
    if (url.empty() || HasControlCharacter(url))
        return false;
    CURLU* handle = curl_url();
    if (handle == nullptr)
        return false;
    // The flag admits schemes libcurl cannot transfer, as callers may only want the parts.
    const CURLUcode parsed = curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
    bool ok = parsed == CURLUE_OK;
    if (parsed == CURLUE_BAD_PORT_NUMBER)
        why = URLRefusal::kBadPort;
    // Copies one component out and frees libcurl's string. An absent component makes curl_url_get
    // fail, which leaves the default and the presence flag as they were.
    auto part = [&](CURLUPart which, std::string& out, bool* present, unsigned flags) {
        char* text = nullptr;
        if (curl_url_get(handle, which, &text, flags) == CURLUE_OK && text != nullptr)
        {
            out = text;
            if (present != nullptr)
                *present = true;
        }
        curl_free(text);
    };
    if (ok)
    {
        part(CURLUPART_SCHEME, parts.scheme, nullptr, 0);
        // Only the user and password are decoded, so "a%40b" becomes "a@b"; path and query keep
        // their escapes and could be put together again unchanged.
        part(CURLUPART_USER, parts.user, &parts.hasUser, CURLU_URLDECODE);
        part(CURLUPART_PASSWORD, parts.password, &parts.hasPassword, CURLU_URLDECODE);
        part(CURLUPART_HOST, parts.host, nullptr, 0);
        part(CURLUPART_PORT, parts.port, &parts.hasPort, 0);
        part(CURLUPART_PATH, parts.path, nullptr, 0);
        part(CURLUPART_QUERY, parts.query, &parts.hasQuery, 0);
        part(CURLUPART_FRAGMENT, parts.fragment, &parts.hasFragment, 0);
    }
    curl_url_cleanup(handle);
    ok = ok && !parts.scheme.empty();
    if (ok)
        why = URLRefusal::kNone;
    return ok;
}

// An explicit port wins, so https with ":8443" gives 8443 and without it 443. A scheme with no
// known port, such as file, gives 0.
int EffectivePort(const URLParts& parts)
{
    if (parts.hasPort)
        return std::atoi(parts.port.c_str());
    if (parts.scheme == "http")
        return 80;
    if (parts.scheme == "https")
        return 443;
    if (parts.scheme == "ftp")
        return 21;
    return 0;
}

const char* ReasonPhraseForStatusCode(int status)
{
    switch (status)
    {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Content";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    default: break;
    }
    // Codes not listed above fall back to a phrase for their class: 418 gives "Client Error". The
    // last return takes whatever no range claimed.
    if (status >= 100 && status < 200)
        return "Informational";
    if (status >= 200 && status < 300)
        return "Success";
    if (status >= 300 && status < 400)
        return "Redirection";
    if (status >= 400 && status < 500)
        return "Client Error";
    return "Server Error";
}

// The answer for delegates that do not override this: trust goes on to normal certificate
// verification, while a password challenge fails the connection.
void URLConnectionDelegate::ConnectionWillSendRequestForAuthenticationChallenge(URLConnection& connection,
                                                                                const URLAuthenticationChallenge& challenge)
{
    if (challenge.protectionSpace.method == URLAuthenticationMethod::kServerTrust)
        connection.PerformDefaultHandling(challenge);
    else
        connection.CancelAuthenticationChallenge(challenge);
}

// Does no network work and calls no delegate; a bad request also returns a connection, whose
// failure arrives with a pump. The delegate and group are kept as plain pointers, so they must
// outlive their use by the connection.
std::unique_ptr<URLConnection> URLConnection::Start(const URLRequest& request, URLConnectionDelegate* delegate,
                                                    URLConnectionGroup* group)
{
    EnsureCurlLibrary();
    std::unique_ptr<URLConnection> connection(new URLConnection());
    connection->m_State = std::make_unique<State>();
    State& state = *connection->m_State;
    // Relaxed ordering is enough, as the counter only has to give distinct numbers and guards no
    // other data.
    state.serial = g_NetNextSerial.fetch_add(1, std::memory_order_relaxed);
    state.group = group != nullptr ? group->m_Members : &g_NetMainGroup;
    state.owner = connection.get();
    state.delegate = delegate;
    state.request = request;

    // What goes on the wire must be what the caller wrote: a line break in the URL or a header would
    // let a script add fields or whole requests of its own.
    URLParts parts;
    if (HasControlCharacter(request.url))
        state.invalidReason = "The URL contains a line break or another control character; the request was not sent.";
    else if (!ParseURL(request.url, parts))
        state.invalidReason = "Malformed URL: " + request.url;
    for (const auto& field : request.headers)
    {
        if (!state.invalidReason.empty())
            break;
        bool nameOk = !field.first.empty();
        for (unsigned char c : field.first)
            nameOk = nameOk && IsHeaderNameCharacter(c);
        // The value is searched for CR, LF and zero. The set is built with an explicit length of
        // 3, because its last character is a zero that would otherwise end it.
        if (!nameOk)
            state.invalidReason = "Invalid request header name \"" + field.first + "\"; the request was not sent.";
        else if (field.second.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            state.invalidReason = "The request header \"" + field.first +
                                  "\" has a line break in its value; the request was not sent.";
    }
    // This check runs last, and its message replaces any reason found before it.
    if (request.method.empty() || request.method.find_first_of(" \t\r\n") != std::string::npos)
        state.invalidReason = "Invalid request method; the request was not sent.";
    // Only an https transfer has a server to trust.
    state.trustAnswered = !(parts.scheme == "https");
    state.group->states.push_back(&state);
    return connection;
}

// Unlinks the state, so a pump that is walking its serials no longer finds it. The group is used
// here and must still exist.
URLConnection::~URLConnection()
{
    Cancel();
    std::vector<State*>& states = m_State->group->states;
    states.erase(std::remove(states.begin(), states.end(), m_State.get()), states.end());
}

// Drops undelivered events too, so the delegate hears nothing more, not even a failure.
void URLConnection::Cancel()
{
    m_State->ReleaseTransfer();
    m_State->events.clear();
    m_State->phase = NetPhase::kEnded;
}

bool URLConnection::IsRunning() const { return m_State->phase != NetPhase::kEnded; }
const URLRequest& URLConnection::GetRequest() const { return m_State->request; }

void URLConnection::UseCredential(const std::string& user, const std::string& password, const URLAuthenticationChallenge& challenge)
{
    State& state = *m_State;
    if (state.phase == NetPhase::kAwaitingTrust)
    {
        // A certificate judged by its caller is still verified: no answer switches verification off.
        PerformDefaultHandling(challenge);
        return;
    }
    if (state.phase != NetPhase::kAwaitingAuth)
        return;
    // The 401's transfer is dropped with its unread body; the next pump opens a new one that
    // carries the credential.
    state.ReleaseTransfer();
    state.hasCredential = true;
    state.credentialUser = user;
    state.credentialPassword = password;
    // An offer that is neither Basic nor Digest is tried as Basic.
    state.credentialMethod = challenge.protectionSpace.method == URLAuthenticationMethod::kHTTPDigest ? CURLAUTH_DIGEST : CURLAUTH_BASIC;
    ++state.authFailures;
    state.phase = NetPhase::kPending;
}

void URLConnection::PerformDefaultHandling(const URLAuthenticationChallenge& challenge)
{
    State& state = *m_State;
    if (state.phase == NetPhase::kAwaitingTrust)
    {
        state.trustAnswered = true;
        // Back to kPending with trust answered, so the next pump goes past the challenge and
        // begins the transfer.
        state.phase = NetPhase::kPending;
        return;
    }
    if (state.phase != NetPhase::kAwaitingAuth)
        return;
    // Must be set before ReachResponse can run again, or the same 401 would raise a second
    // challenge.
    state.deliverUnauthorized = true;
    if (state.completeWhileAwaitingAuth)
    {
        // The order matters: the response is read from the easy handle, so the handle may be
        // released only afterwards, and kFinished must follow the response in the queue.
        state.ReachResponse();
        state.ReleaseTransfer();
        state.Queue(NetEvent{NetEventKind::kFinished});
        state.phase = NetPhase::kEnded;
        return;
    }
    // The phase changes first because libcurl may pass the held bytes to NetWriteCallback from
    // inside curl_easy_pause.
    state.phase = NetPhase::kRunning;
    curl_easy_pause(state.easy, CURLPAUSE_CONT);
}

void URLConnection::CancelAuthenticationChallenge(const URLAuthenticationChallenge& challenge)
{
    State& state = *m_State;
    if (state.phase == NetPhase::kAwaitingTrust)
        state.Fail("The server's certificate was not accepted.");
    else if (state.phase == NetPhase::kAwaitingAuth)
        state.Fail("The server asked for a user name and password, and none were accepted.");
}

namespace
{
// Moves each pending connection one step: to failure, to a trust challenge or to a running
// transfer. The trust question is asked before any transfer exists, so nothing has been sent by
// then.
void StartPendingConnections(NetGroup& group)
{
    for (URLConnection::State* state : group.states)
    {
        if (state->phase != NetPhase::kPending)
            continue;
        if (!state->invalidReason.empty())
            state->Fail(state->invalidReason);
        else if (!state->trustAnswered)
        {
            NetEvent event{NetEventKind::kChallenge};
            event.challenge.protectionSpace = ProtectionSpaceOf(state->request.url);
            event.challenge.protectionSpace.method = URLAuthenticationMethod::kServerTrust;
            state->phase = NetPhase::kAwaitingTrust;
            state->Queue(std::move(event));
        }
        else if (!state->BeginTransfer())
            state->Fail("The connection could not be created.");
    }
}

void CollectFinishedTransfers(NetGroup& group)
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(group.Multi(), &left))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        URLConnection::State* state = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &state);
        // Passes over a message whose handle is no longer the connection's current transfer.
        if (state == nullptr || state->easy != message->easy_handle)
            continue;
        // Copied out now because the message is no longer valid once ReleaseTransfer removes the
        // handle.
        const CURLcode result = message->data.result;
        if (result == CURLE_OK)
        {
            if (!state->responseDelivered && !state->ReachResponse())
            {
                // The easy handle is kept open, since the answer may still need the response read
                // from it.
                state->completeWhileAwaitingAuth = true;
                continue;
            }
            state->ReleaseTransfer();
            state->Queue(NetEvent{NetEventKind::kFinished});
            state->phase = NetPhase::kEnded;
        }
        else
        {
            // The error buffer has the more specific text, such as a host name, but may be empty;
            // curl_easy_strerror then gives the general one.
            std::string text = state->errorBuffer[0] != 0 ? state->errorBuffer : curl_easy_strerror(result);
            state->Fail(text);
        }
    }
}

void DeliverNetEvent(URLConnection::State* state, NetEvent& event)
{
    URLConnection& connection = *state->owner;
    URLConnectionDelegate* delegate = state->delegate;
    if (delegate == nullptr)
        return;
    switch (event.kind)
    {
    case NetEventKind::kResponse: delegate->ConnectionDidReceiveResponse(connection, event.response); break;
    case NetEventKind::kData: delegate->ConnectionDidReceiveData(connection, event.data.data(), event.data.size()); break;
    case NetEventKind::kSent:
        delegate->ConnectionDidSendBodyData(connection, event.written, event.totalWritten, event.totalExpected);
        break;
    case NetEventKind::kFinished: delegate->ConnectionDidFinishLoading(connection); break;
    case NetEventKind::kFailed: delegate->ConnectionDidFailWithError(connection, event.text); break;
    case NetEventKind::kChallenge:
        // The challenge names its connection, so a delegate can answer through it at once or after
        // the callback has returned.
        event.challenge.sender = &connection;
        delegate->ConnectionWillSendRequestForAuthenticationChallenge(connection, event.challenge);
        break;
    }
}

// One round for a group: start, wait, transfer, collect, deliver. A callback must not destroy the
// group, as the walk goes on using it.
void PumpNetGroup(NetGroup& group, double waitSeconds)
{
    CURLM* multi = group.Multi();
    StartPendingConnections(group);
    bool anyEvents = false;
    for (URLConnection::State* state : group.states)
        anyEvents = anyEvents || !state->events.empty();
    int running = 0;
    // Waits only when nothing is queued, so a fresh trust challenge or a refused request reaches
    // its delegate without delay.
    if (waitSeconds > 0.0 && !anyEvents)
    {
        int descriptors = 0;
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(NetMilliseconds(waitSeconds)), &descriptors);
    }
    curl_multi_perform(multi, &running);
    CollectFinishedTransfers(group);

    // A callback may destroy its own or any other connection, or start new ones: walk by serial.
    std::vector<uint64_t> serials;
    // Connections started by a callback are not in this snapshot and get their turn in the next
    // pump.
    for (URLConnection::State* state : group.states)
        serials.push_back(state->serial);
    for (uint64_t serial : serials)
    {
        URLConnection::State* state = FindNetState(group, serial);
        while (state != nullptr && !state->events.empty())
        {
            // The event is moved out before the call, so it outlives a callback that cancels or
            // destroys the connection.
            NetEvent event = std::move(state->events.front());
            state->events.pop_front();
            DeliverNetEvent(state, event);
            // Looked up again because the state may be gone. A serial is never reused, whereas a
            // new state could get the old address. Events queued by the callback itself, such as a
            // failure after a refused challenge, are delivered in this same loop.
            state = FindNetState(group, serial);
        }
    }
}

// The phase decides, not the queue: a connection waiting for a challenge answer counts, while an
// ended one does not, even if it has events left to deliver.
size_t CountActiveNetStates(const NetGroup& group)
{
    size_t count = 0;
    for (URLConnection::State* state : group.states)
        count += state->phase != NetPhase::kEnded ? 1 : 0;
    return count;
}
} // namespace

void PumpURLConnections(double waitSeconds) { PumpNetGroup(g_NetMainGroup, waitSeconds); }

size_t GetActiveURLConnectionCount() { return CountActiveNetStates(g_NetMainGroup); }

URLConnectionGroup::URLConnectionGroup() : m_Members(new Members()) {}

URLConnectionGroup::~URLConnectionGroup()
{
    // Its connections must be gone by now (they unlink themselves from the group); any transfer still
    // held is released before the multi handle.
    for (URLConnection::State* state : m_Members->states)
    {
        // Easy handles have to leave the multi handle before curl_multi_cleanup, and
        // ReleaseTransfer reaches it through the group, so the members are deleted last.
        state->ReleaseTransfer();
        state->events.clear();
        state->phase = NetPhase::kEnded;
    }
    if (m_Members->multi != nullptr)
        curl_multi_cleanup(m_Members->multi);
    delete m_Members;
}

void URLConnectionGroup::Pump(double waitSeconds) { PumpNetGroup(*m_Members, waitSeconds); }

size_t URLConnectionGroup::GetActiveConnectionCount() const { return CountActiveNetStates(*m_Members); }
