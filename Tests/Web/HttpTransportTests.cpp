/*
 * Checks what a caller can read from an HTTP request while its transfer is under way and after it
 * has ended, against a server in the same process. A test scripts the reply as a list of byte
 * pieces: the first goes out at once, the next waits for OpenGate, so a request can be examined
 * half finished. Delivery happens while the test pumps, which is why most tests start a request,
 * pump until a condition holds, then assert. Tests with a server declare it before the request, so
 * that the request is destroyed first. Class registrations, factories and handlers are shared by
 * the whole process, and a test that replaces one puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "Classes/QuarnAppController.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellApplication.h"

#include "Classes/QuarnWWWConnection.h"
#include "Classes/iPhoneWWW.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Platform/Net/URLConnection.h"
#include "Runtime/Web/WebStreamFormat.h"
#include "Runtime/Web/WebStreamJob.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackAddress.h"
#include "Tests/Support/TemporaryFolder.h"
#include "WebTestSupport.h"

namespace
{
using Reply = LoopbackHttpServer::Reply;
using Request = LoopbackHttpServer::Request;

// A reply in one piece, so no test that uses it has to open the gate.
Reply Whole(const std::string& bytes) { return Reply{{bytes}, false}; }

// Creates through the engine's one creation function and releases at the end of the test.
struct RequestHolder
{
    // Takes over the one reference that creation gave out and adds none of its own. A holder must
    // therefore not be copied: each copy would drop that same reference again.
    explicit RequestHolder(WWW* created) : www(created) {}
    ~RequestHolder()
    {
        // Creation may have yielded null, which a test can still assert on while the holder
        // exists.
        if (www != nullptr)
            www->DropReference();
        // Pumps after the drop, so that what the teardown leaves behind is dealt with while the
        // server, declared earlier, still exists.
        PumpWebUntilIdle();
    }
    // The cast is unchecked. It holds because the shell's factory makes this class and the tests
    // that build a request by hand use it or a subclass.
    iPhoneWWW* operator->() const { return static_cast<iPhoneWWW*>(www); }
    WWW* www;
};

// A null body with length -1 means no body at all, which makes the request a GET.
RequestHolder Get(const std::string& url, const WWWHeaders& headers = {})
{
    return RequestHolder(CreateWWW(url.c_str(), nullptr, -1, headers, false, 0, 0, 0));
}

// A null data pointer gives the empty string, so a request that has received nothing compares
// equal to one with an empty body.
std::string DataOf(iPhoneWWW* request)
{
    const uint8_t* bytes = request->GetData();
    return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(request->GetSize())) : "";
}

// Records the calls of OnBytesReceived.
class CountingWWW : public iPhoneWWW
{
public:
    using iPhoneWWW::iPhoneWWW;
    // One entry for each call, in order, holding the flag it was given: {false, false, true} is
    // two arrivals and then the finish.
    std::vector<bool> fed;
    void OnBytesReceived(bool finished) override
    {
        // Recorded before the base class acts, so the entry is there whatever the base class does
        // with the call.
        fed.push_back(finished);
        iPhoneWWW::OnBytesReceived(finished);
    }
};

// A socket of the test's own, a client of the tests' server, closed however the test ends.
class HttpTransportClientSocket
{
public:
    // The descriptor is -1 when the socket can't be created. The constructor doesn't report this,
    // so the user must check Descriptor() first.
    HttpTransportClientSocket() : m_Descriptor(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~HttpTransportClientSocket()
    {
        if (m_Descriptor >= 0)
            close(m_Descriptor);
    }
    // A copy would close the same descriptor a second time, by when the number might belong to
    // another open file.
    HttpTransportClientSocket(const HttpTransportClientSocket&) = delete;
    HttpTransportClientSocket& operator=(const HttpTransportClientSocket&) = delete;

    int Descriptor() const { return m_Descriptor; }

private:
    int m_Descriptor;
};
} // namespace

// The tests' server counts a request among those it has seen only once its body is in too, however the
// client's bytes come: a test that waits for a request to arrive reads it whole.
TEST(LoopbackHttpServer, ARequestIsCountedOnceItsBodyIsIn)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply{{LoopbackHttpServer::Response(200, "OK", "")}}; });
    const HttpTransportClientSocket connection;
    const int client = connection.Descriptor();
    ASSERT_GE(client, 0);
    const sockaddr_in address = LoopbackAddress(server.Port());
    ASSERT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Announces a body of 5 bytes that is held back for now, so the server has a complete head and
    // an incomplete request.
    const std::string head = "POST /events HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\n";
    // MSG_NOSIGNAL turns a connection closed by the other side into a failed send. Otherwise
    // SIGPIPE would end the whole test program.
    ASSERT_EQ(send(client, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
    // Gives the server time to read the head and count it too early. A slow machine can make this
    // check miss such a mistake, but can't make it fail wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(server.Requests().size(), 0u) << "counted before its body came";
    ASSERT_EQ(send(client, "hello", 5, MSG_NOSIGNAL), 5);
    // Waits at least 5 seconds in steps of 1 ms before giving up, and goes on as soon as the
    // request is counted.
    for (int waited = 0; waited < 5000 && server.Requests().empty(); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::vector<LoopbackHttpServer::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/events");
    EXPECT_EQ(requests[0].body, "hello");
}

TEST(WebWiring, TheShellInstallsItsRequestClassAndTheFramePumpAdvancesTransfers)
{
    // Nothing in this program installs it by hand: linking the shell is enough.
    ASSERT_NE(GetWWWFactory(), nullptr);
    LoopbackHttpServer server([](const Request&) { return Whole(LoopbackHttpServer::Response(200, "OK", "hello")); });
    RequestHolder request = Get(server.Url("/hello"));
    ASSERT_NE(request.www, nullptr);
    EXPECT_EQ(request->GetRequestKind(), 1);
    // Started now, it begins only on a later turn of the pump.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(request->IsDone());
    // The player's frame advances it: each display-link tick of the application controller.
    ScriptedShellBackend backend;
    QuarnAppController controller;
    ShellApplication application(backend, controller);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Ticks the controller instead of calling PumpWebUntil, because the tick itself is under test:
    // if it didn't pump the transfers, the loop would run into its deadline.
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline)
        controller.DisplayLinkTick(application);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(DataOf(request.operator->()), "hello");
}

TEST(WebTransport, ASuccessfulGetReportsHeadersBytesAndProgress)
{
    LoopbackHttpServer server([](const Request&) {
        // The reason phrase "Fine" differs from the standard one on purpose: the status line below
        // must read "200 OK", which shows that its text follows from the code and not from what
        // the server wrote.
        return Whole(LoopbackHttpServer::Response(200, "Fine", "0123456789", {"X-Note: one", "X-Note: two", "Content-Type: text/plain"}));
    });
    RequestHolder request = Get(server.Url("/data?x=1"), {{"Accept", "text/plain"}});
    ASSERT_TRUE(PumpWebUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request->GetError(), nullptr);
    const std::string headers = request->GetResponseHeaders();
    // rfind with position 0 can match only at the start, so this checks that the status line comes
    // first.
    EXPECT_EQ(headers.rfind("Status: HTTP/1.1 200 OK\n", 0), 0u) << headers;
    // A header sent twice becomes one line, its values joined by a comma and a space in the order
    // they came.
    EXPECT_NE(headers.find("X-Note: one, two\n"), std::string::npos) << headers;
    EXPECT_NE(headers.find("Content-Type: text/plain\n"), std::string::npos);
    EXPECT_EQ(DataOf(request.operator->()), "0123456789");
    EXPECT_EQ(request->GetExpectedSize(), 10u);
    EXPECT_EQ(request->GetProgress(), 1.0f);
    // A request without a body counts as fully uploaded once the response is in.
    EXPECT_EQ(request->GetUploadProgress(), 1.0f);
    EXPECT_EQ(request->GetETA(), 0.0);
    EXPECT_EQ(request->GetUrl(), server.Url("/data?x=1"));

    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/data?x=1");
    // The test passes only an Accept header, so this one is added by the transport.
    EXPECT_EQ(seen[0].Header("X-Quarn-Version"), "5.1.2p3");
    EXPECT_EQ(seen[0].Header("Accept"), "text/plain");
}

TEST(WebTransport, An404IsDoneAtOnceWhileItsBodyStillArrives)
{
    LoopbackHttpServer server([](const Request&) {
        // The last 4 bytes are held back: of the 12 bytes of "missing page" the first piece brings
        // "missing " and the gate lets "page" through.
        std::string whole = LoopbackHttpServer::Response(404, "Nope", "missing page");
        return Reply{{whole.substr(0, whole.size() - 4), whole.substr(whole.size() - 4)}, false};
    });
    // Built by hand because the factory would make the plain class, which doesn't record its
    // calls.
    auto* raw = new CountingWWW(server.Url("/absent").c_str(), nullptr, -1, {}, false, 0, 0, 0);
    RequestHolder request(raw);
    ASSERT_TRUE(PumpWebUntil([&] { return request->GetSize() > 0; }));
    // The error status alone ends the transfer for callers, although 4 bytes of the body are still
    // to come.
    EXPECT_TRUE(request->IsTransferDone());
    ASSERT_NE(request->GetError(), nullptr);
    EXPECT_STREQ(request->GetError(), "404: Not Found");
    EXPECT_EQ(request->GetResponseHeaders().rfind("Status: HTTP/1.1 404 Not Found\n", 0), 0u);
    EXPECT_EQ(DataOf(request.operator->()), "missing ");
    server.OpenGate();
    // Waits for the finishing call and not for IsDone, which can't mark the end of the body here
    // because the request counts as done before that.
    ASSERT_TRUE(PumpWebUntil([&] { return !raw->fed.empty() && raw->fed.back(); }));
    EXPECT_EQ(DataOf(request.operator->()), "missing page");
    // However many pieces arrive, exactly one call may carry the finished flag.
    EXPECT_EQ(std::count(raw->fed.begin(), raw->fed.end(), true), 1);
}

TEST(WebTransport, WithoutALengthProgressWaitsForTheEnd)
{
    LoopbackHttpServer server([](const Request&) {
        // Neither a length nor chunks are announced, so the close of the connection is what marks
        // the end of the body.
        return Reply{{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nfirst ", "second"}, false};
    });
    RequestHolder request = Get(server.Url("/stream"));
    ASSERT_TRUE(PumpWebUntil([&] { return request->GetSize() > 0; }));
    auto* delegate = request->GetConnectionDelegate();
    // With no length to go by, the buffer starts at a fixed reservation of 1024 bytes, of which
    // "first " fills 6.
    EXPECT_EQ(delegate->GetData().capacity(), 1024u);
    EXPECT_EQ(delegate->GetEstimatedLength(), 0u);
    EXPECT_EQ(request->GetExpectedSize(), 0u);
    // Without an expected size there is nothing to divide by: progress stays at 0 and the time
    // left at 0, and progress then jumps to 1 at the end.
    EXPECT_EQ(request->GetProgress(), 0.0f);
    EXPECT_EQ(request->GetETA(), 0.0);
    EXPECT_FALSE(request->IsDone());
    server.OpenGate();
    ASSERT_TRUE(PumpWebUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request->GetProgress(), 1.0f);
    EXPECT_EQ(DataOf(request.operator->()), "first second");
}

TEST(WebTransport, APostSendsItsBodyAndAnEmptyBodyGoesAsAGet)
{
    // The body of the answer is the method the server saw, so DataOf tells how each request was
    // sent.
    LoopbackHttpServer server([](const Request& r) { return Whole(LoopbackHttpServer::Response(200, "OK", r.method)); });
    const std::string body(100000, 'b');
    RequestHolder post(CreateWWW(server.Url("/post").c_str(), body.data(), static_cast<int64_t>(body.size()), {}, false, 0, 0, 0));
    // The pointer is valid but the length is 0: the length decides, and the request goes out
    // without a body.
    RequestHolder empty(CreateWWW(server.Url("/empty").c_str(), body.data(), 0, {}, false, 0, 0, 0));
    ASSERT_TRUE(PumpWebUntil([&] { return post->IsDone() && empty->IsDone(); }));
    EXPECT_EQ(DataOf(post.operator->()), "POST");
    EXPECT_EQ(DataOf(empty.operator->()), "GET");
    EXPECT_EQ(post->GetUploadProgress(), 1.0f);
    // Both requests run at once and may arrive in either order, so the right one is found by its
    // target. That it arrived at all is already shown by the "POST" it got back.
    for (const Request& seen : server.Requests())
    {
        if (seen.target != "/post")
            continue;
        EXPECT_EQ(seen.body, body);
        EXPECT_EQ(seen.Header("Content-Length"), "100000");
    }
}

TEST(WebTransport, AFileUrlIsNoHttpResponse)
{
    TemporaryFolder folder("web");
    {
        std::ofstream out(folder / "local.txt", std::ios::binary);
        out << "local bytes";
    }
    RequestHolder request = Get(FileUrlOf(folder.Path("local.txt")));
    ASSERT_TRUE(PumpWebUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request->GetError(), nullptr);
    // The delegate reports 200 even for a file. The empty header text is what shows that no HTTP
    // response was involved.
    EXPECT_EQ(request->GetConnectionDelegate()->GetStatus(), 200);
    EXPECT_EQ(request->GetResponseHeaders(), "");
    EXPECT_EQ(DataOf(request.operator->()), "local bytes");
}

namespace
{
// Answers 401 with a Basic challenge unless the request carries the expected credentials.
LoopbackHttpServer::Handler GuardedBy(const std::string& authorization)
{
    // Captures a copy, since the server keeps calling the handler long after the argument of
    // GuardedBy is gone.
    return [authorization](const Request& r) {
        if (r.Header("Authorization") == authorization)
            return Whole(LoopbackHttpServer::Response(200, "OK", "secret"));
        return Whole(LoopbackHttpServer::Response(401, "Unauthorized", "no", {"WWW-Authenticate: Basic realm=\"test\""}));
    };
}
} // namespace

TEST(WebCredentials, TheUrlsCredentialsAnswerTheFirstChallengeOnly)
{
    const struct
    {
        const char* what;
        const char* userInfo;
        bool succeeds;
        size_t requests;
    } cases[] = {
        {"right credentials", "u:p@", true, 2},
        {"wrong password: the second challenge is refused", "u:wrong@", false, 2},
        {"empty password: never offered", "u:@", false, 1},
        {"no credentials", "", false, 1},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        // A new server for each case, so the count of requests starts at zero. With the right
        // password it reaches 2: one request answered by 401, then one with credentials answered
        // by 200.
        LoopbackHttpServer server(GuardedBy("Basic dTpw")); // u:p
        const std::string url = "http://" + std::string(c.userInfo) + "127.0.0.1:" + std::to_string(server.Port()) + "/x?q=1";
        RequestHolder request = Get(url);
        ASSERT_TRUE(PumpWebUntil([&] { return request->IsDone(); })) << c.what;
        EXPECT_EQ(request->GetError() == nullptr, c.succeeds) << c.what;
        // The 401 comes with the body "no", yet nothing of it is readable: a refused challenge
        // ends the request before its body is kept, unlike the 404 above, whose page can be read.
        EXPECT_EQ(DataOf(request.operator->()), c.succeeds ? "secret" : "") << c.what;
        const auto seen = server.Requests();
        ASSERT_EQ(seen.size(), c.requests) << c.what;
        // Sent without the credentials in the URL, with its query, and without credentials at first.
        EXPECT_EQ(seen[0].target, "/x?q=1") << c.what;
        EXPECT_FALSE(seen[0].HasHeader("Authorization")) << c.what;
        // The credentials are also gone from the address that callers get back, so showing or
        // logging it can't reveal them.
        EXPECT_EQ(request->GetUrl(), server.Url("/x?q=1")) << c.what;
        // The password is never written to the log.
        for (const std::string& message : log.messages)
            EXPECT_EQ(message.find("wrong"), std::string::npos) << message;
    }
}

TEST(WebCredentials, AChallengeFromAnotherServerReachedByRedirectGetsNoCredentials)
{
    LoopbackHttpServer elsewhere(GuardedBy("Basic dTpw"));
    LoopbackHttpServer origin([&](const Request&) {
        return Whole(LoopbackHttpServer::Response(302, "Found", "", {"Location: " + elsewhere.Url("/trap")}));
    });
    const std::string url = "http://u:p@127.0.0.1:" + std::to_string(origin.Port()) + "/start";
    RequestHolder request = Get(url);
    ASSERT_TRUE(PumpWebUntil([&] { return request->IsDone(); }));
    EXPECT_NE(request->GetError(), nullptr);
    // The challenge is refused outright: no second attempt reaches the other server.
    const auto seen = elsewhere.Requests();
    // The redirect is followed, which gives one request. A second one would mean that the
    // challenge had been answered.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].HasHeader("Authorization"));
}

TEST(WebTransport, FaultyServersEndTheRequestWithAnErrorText)
{
    const struct
    {
        const char* what;
        std::string bytes;
        const char* partial = ""; // what stays readable
    } cases[] = {
        {"a response that ends early", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly this", "only this"},
        {"a header line of 1 MiB", "HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'h') + "\r\nContent-Length: 2\r\n\r\nok"},
        {"a chunk of the wrong length", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\nff\r\nshort\r\n0\r\n\r\n",
         "short\r\n0\r\n\r\n"},
        {"a chunk size that is no number", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nbody\r\n0\r\n\r\n"},
        {"no HTTP at all", "garbage\r\n\r\n"},
        {"a length no memory could hold", "HTTP/1.1 200 OK\r\nContent-Length: 999999999999999\r\nConnection: close\r\n\r\nabc", "abc"},
        {"a redirect to a local file", "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n"},
    };
    for (const auto& c : cases)
    {
        LoopbackHttpServer server([&](const Request&) { return Whole(c.bytes); });
        RequestHolder request = Get(server.Url("/bad"));
        ASSERT_TRUE(PumpWebUntil([&] { return request->IsDone(); })) << c.what;
        ASSERT_NE(request->GetError(), nullptr) << c.what;
        EXPECT_STRNE(request->GetError(), "") << c.what;
        // What was decoded before the failure stays readable. In the chunk case ff announces 255
        // bytes and only 12 follow, so the closing "0" chunk is taken as data too and all 12 are
        // kept. The redirect to a file must leave nothing, or local contents would have been
        // delivered.
        EXPECT_EQ(DataOf(request.operator->()), c.partial) << c.what;
    }
}

TEST(WebTransport, ANothingRefusedPortFailsWithAnErrorText)
{
    int port;
    {
        LoopbackHttpServer closed([](const Request&) { return Reply{}; });
        port = closed.Port();
    }
    RequestHolder request = Get("http://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(PumpWebUntil([&] { return request->IsDone(); }));
    ASSERT_NE(request->GetError(), nullptr);
}

TEST(WebTransport, AServerThatStopsAnsweringTimesOut)
{
    LoopbackHttpServer server([](const Request&) { return Reply{{}, true}; });
    // Talks to URLConnection directly, because the timeout is set on URLRequest and Get has no
    // parameter for it. The delegate is declared before the connection and so outlives it, which
    // matters because the connection calls it through a plain pointer.
    struct Outcome : URLConnectionDelegate
    {
        std::string error;
        bool finished = false;
        void ConnectionDidFailWithError(URLConnection&, const std::string& description) override { error = description; }
        void ConnectionDidFinishLoading(URLConnection&) override { finished = true; }
    } outcome;
    URLRequest request;
    request.url = server.Url("/silent");
    request.timeoutSeconds = 1.0;
    auto connection = URLConnection::Start(request, &outcome);
    ASSERT_TRUE(PumpWebUntil([&] { return !outcome.error.empty(); }));
    // A timeout is reported as a failure and not as a finish as well, and the connection has
    // stopped by the time the error is seen.
    EXPECT_FALSE(outcome.finished);
    EXPECT_FALSE(connection->IsRunning());
}

TEST(WebTransport, LineBreaksInUrlsOrHeadersAreRefusedBeforeAnythingIsSent)
{
    // One server for all cases, answering normally: anything that slipped through would succeed
    // and show up in its list, which is checked after the loop.
    LoopbackHttpServer server([](const Request&) { return Whole(LoopbackHttpServer::Response(200, "OK", "x")); });
    const struct
    {
        const char* what;
        std::string url;
        WWWHeaders headers;
        const char* errorPart;
    } cases[] = {
        {"value with CR LF", server.Url("/a"), {{"X-Name", "v\r\nX-Injected: 1"}}, "line break"},
        {"value with LF", server.Url("/a"), {{"X-Name", "v\nGET / HTTP/1.1"}}, "line break"},
        {"name with CR LF", server.Url("/a"), {{"X-Name\r\nX-Injected", "1"}}, "Invalid request header name"},
        {"name with a colon", server.Url("/a"), {{"X-Name: 1\r\nA", "1"}}, "Invalid request header name"},
        {"URL with CR LF", server.Url("/a\r\nX-Injected: 1"), {}, "control character"},
        {"no URL", "not a url", {}, "Malformed URL"},
    };
    for (const auto& c : cases)
    {
        RequestHolder request = Get(c.url, c.headers);
        // A refused request still ends as done with an error text, so a script that waits for it
        // isn't left hanging.
        ASSERT_TRUE(PumpWebUntil([&] { return request->IsDone(); })) << c.what;
        ASSERT_NE(request->GetError(), nullptr) << c.what;
        EXPECT_NE(std::string(request->GetError()).find(c.errorPart), std::string::npos) << c.what << ": " << request->GetError();
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST(WebTransport, ACancelStopsTheTransferAtItsNextArrivalAndLeavesTheRequestNotDone)
{
    LoopbackHttpServer server([](const Request&) {
        std::string whole = LoopbackHttpServer::Response(200, "OK", "abcdefghij");
        // Holds back 5 of the 10 body bytes, so size and progress are known exactly at the pause:
        // 5 / 10 = 0.5.
        return Reply{{whole.substr(0, whole.size() - 5), whole.substr(whole.size() - 5)}, false};
    });
    auto* raw = new CountingWWW(server.Url("/slow").c_str(), nullptr, -1, {}, false, 0, 0, 0);
    RequestHolder request(raw);
    ASSERT_TRUE(PumpWebUntil([&] { return request->GetSize() == 5; }));
    EXPECT_FALSE(request->IsDone());
    // Half of it in: the time left is the time taken so far, at least the 0.1 s floor.
    EXPECT_GE(request->GetETA(), 0.1);
    EXPECT_FLOAT_EQ(request->GetProgress(), 0.5f);
    request->Cancel();
    EXPECT_FALSE(request->IsDone()) << "nothing changes before more data arrives";
    // Taken before the gate opens. The number of calls so far depends on how the bytes arrived, so
    // the check below is relative to it.
    const size_t calls = raw->fed.size();
    // The next arrival is still kept and reported; then the transfer ends without a finish.
    server.OpenGate();
    ASSERT_TRUE(PumpWebUntil([&] { return request->GetSize() == 10; }));
    PumpWebUntilIdle();
    // Exactly one more call, and no true among them: the arrival that carries out the cancel is
    // reported, the finish is not.
    EXPECT_EQ(raw->fed, std::vector<bool>(calls + 1, false));
    // A cancelled request has neither a result nor an error, so code that polls IsDone after
    // Cancel would wait forever.
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->GetError(), nullptr);
    EXPECT_EQ(GetActiveURLConnectionCount(), 0u) << "the connection was cancelled";
}

TEST(WebTransport, DroppingARunningRequestStopsItsTransfer)
{
    LoopbackHttpServer server([](const Request&) {
        return Reply{{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", "defghij"}, false};
    });
    // Not put in a holder, because the test drops the reference itself and a holder would drop it
    // twice.
    WWW* request = CreateWWW(server.Url("/dropped").c_str(), nullptr, -1, {}, false, 0, 0, 0);
    ASSERT_TRUE(PumpWebUntil([&] { return request->GetSize() == 3; }));
    request->DropReference();
    // Checked with no pump in between: the drop itself has to cancel the connection.
    EXPECT_EQ(GetActiveURLConnectionCount(), 0u);
    server.OpenGate();
    // The remaining 7 bytes may arrive now. Pumping shows that nothing still calls into the
    // destroyed request.
    PumpURLConnections(0.05);
}

namespace
{
// Shares the common base, so the registry accepts it, but it isn't a delegate. Its creation works
// and the later type check has to catch it.
class NotADelegate : public QuarnShellObject
{
};
class NotAProvider : public QuarnShellObject
{
};
// Global because the assertion handler is a plain function pointer and can carry no state of its
// own.
std::vector<std::string> g_WebAssertions;
void RecordWebAssertion(const char* description) { g_WebAssertions.push_back(description); }
} // namespace

TEST(WebShellClasses, AReplacedClassMustBeASubclassOrImplementTheProvider)
{
    // Copies, not pointers: registering under the same name replaces the entry, and the originals
    // are needed to restore it.
    const QuarnShellClass delegateClass = *FindQuarnShellClass("QuarnWWWConnectionDelegate");
    const QuarnShellClass providerClass = *FindQuarnShellClass("QuarnWWWRequestDefaultProvider");
    SetQuarnAssertionHandler(&RecordWebAssertion);
    g_WebAssertions.clear();

    RegisterQuarnShellClass({"QuarnWWWConnectionDelegate", "", {}, [] { return static_cast<QuarnShellObject*>(new NotADelegate()); }});
    {
        RequestHolder request = Get("http://127.0.0.1:1/");
        // Done without a single pump: with no usable delegate the request fails at once and never
        // connects.
        EXPECT_TRUE(request->IsDone());
        EXPECT_NE(request->GetError(), nullptr);
    }
    // Restored before the provider is replaced, so that each part has just one wrong class and
    // gives one assertion.
    RegisterQuarnShellClass(delegateClass);
    RegisterQuarnShellClass({"QuarnWWWRequestDefaultProvider", "", {}, [] { return static_cast<QuarnShellObject*>(new NotAProvider()); }});
    {
        RequestHolder request = Get("http://127.0.0.1:1/");
        EXPECT_TRUE(request->IsDone());
    }
    RegisterQuarnShellClass(providerClass);
    SetQuarnAssertionHandler(nullptr);
    EXPECT_EQ(g_WebAssertions, (std::vector<std::string>{"You MUST subclass QuarnWWWConnectionDelegate",
                                                         "You MUST implement QuarnWWWRequestProvider protocol"}));

    // A project's own subclass takes the place of the delegate, and the self-signed variant is one.
    EXPECT_TRUE(IsQuarnShellSubclass("QuarnWWWConnectionSelfSignedCertDelegate", "QuarnWWWConnectionDelegate"));
    // The parent has the same name as the class being registered, as when a project's subclass
    // takes over the name of the class it extends.
    RegisterQuarnShellClass({"QuarnWWWConnectionDelegate", "QuarnWWWConnectionDelegate", {}, [] {
                                 return static_cast<QuarnShellObject*>(new QuarnWWWConnectionSelfSignedCertDelegate());
                             }});
    QuarnWWWConnectionDelegate* made = QuarnWWWConnectionDelegate::NewDelegateWithCStringURL("http://127.0.0.1/", nullptr);
    EXPECT_NE(dynamic_cast<QuarnWWWConnectionSelfSignedCertDelegate*>(made), nullptr);
    // The delegate was made without a request to own it, so the test deletes it.
    delete made;
    RegisterQuarnShellClass(delegateClass);
}

TEST(WebTransport, HttpsAsksTheDelegateAboutTheServerAndKeepsVerifying)
{
    // A plain HTTP server behind an https URL: the handshake must fail, since nothing turns
    // verification off, whichever delegate judged the server.
    LoopbackHttpServer server([](const Request&) { return Whole(LoopbackHttpServer::Response(200, "OK", "plain")); });
    for (bool selfSigned : {false, true})
    {
        // Runs either judgement of the server from one class and records what was asked.
        struct Probe : QuarnWWWConnectionSelfSignedCertDelegate
        {
            bool useBase = true;
            std::vector<URLAuthenticationMethod> methods;
            std::string error;
            void ConnectionWillSendRequestForAuthenticationChallenge(URLConnection& sender, const URLAuthenticationChallenge& challenge) override
            {
                methods.push_back(challenge.protectionSpace.method);
                // The qualified call skips the self-signed variant and runs the base delegate's
                // own answer.
                if (useBase)
                    QuarnWWWConnectionDelegate::ConnectionWillSendRequestForAuthenticationChallenge(sender, challenge);
                else if (!HandleAuthenticationChallenge(sender, challenge))
                    sender.CancelAuthenticationChallenge(challenge);
            }
            void ConnectionDidFailWithError(URLConnection&, const std::string& description) override { error = description; }
        } probe;
        probe.useBase = !selfSigned;
        URLRequest request;
        request.url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/";
        auto connection = URLConnection::Start(request, &probe);
        ASSERT_TRUE(PumpWebUntil([&] { return !probe.error.empty(); }));
        ASSERT_EQ(probe.methods.size(), 1u);
        // The delegate is asked once, about the server's trust, though a plain HTTP server can't
        // complete a handshake. Its answer therefore can't stand for a verified connection.
        EXPECT_EQ(probe.methods[0], URLAuthenticationMethod::kServerTrust);
    }
}

TEST(WebTransport, TheAsynchronousSendHandsBackResponseAndBytes)
{
    LoopbackHttpServer server([](const Request&) { return Whole(LoopbackHttpServer::Response(201, "Created", "made")); });
    URLRequest request;
    request.url = server.Url("/make");
    bool called = false;
    URLResponse response;
    std::string body, error;
    CustomSendAsynchronousRequest(request, [&](const URLResponse& r, const std::vector<uint8_t>& data, const std::string& e) {
        called = true;
        // Copies the response and the bytes, since both are passed by reference and are read here
        // after the callback has returned.
        response = r;
        body.assign(data.begin(), data.end());
        error = e;
    });
    ASSERT_TRUE(PumpWebUntil([&] { return called; }));
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(body, "made");
    EXPECT_EQ(error, "");
}

namespace
{
// A stream job that reads the header of what it is fed, and fails once the download has ended.
class HeaderReadingJob : public WebStreamJob
{
public:
    // The request creates the job through the factory, so this is how the test gets at it. It
    // turns null when the last reference goes.
    static HeaderReadingJob* s_Last;
    std::vector<uint8_t> fed;
    WebStreamHeader header;
    bool parsed = false, ended = false;
    // Starts at 0: the factory hands out a job nobody holds yet, and the first AddReference makes
    // the caller its owner.
    int references = 0;

    void AddReference() override { ++references; }
    void Release() override
    {
        if (--references == 0)
        {
            s_Last = nullptr;
            delete this;
        }
    }
    void Feed(const uint8_t* bytes, size_t length, bool finished) override
    {
        fed.insert(fed.end(), bytes, bytes + length);
        // Parses everything received so far again on each call, because the header may be split
        // anywhere between two arrivals.
        parsed = ParseWebStreamHeader(header, fed.data(), fed.data() + fed.size()) == kWebStreamHeaderValid;
        ended = finished;
    }
    bool IsDone() const override { return ended; }
    bool HasFailed() const override { return ended; }
    std::string GetError() const override { return "Bad file length."; }
    bool HasCacheName() const override { return false; }
    void SetThreadPriority(int) override {}
    // Null until the header is complete, so a caller can't read sizes from one that is half
    // parsed.
    const WebStreamHeader* GetParsedHeader() const override { return parsed ? &header : nullptr; }
    void WaitAndIntegrate() override {}
    static WebStreamJob* Make(const char*, uint64_t, uint64_t, uint32_t) { return s_Last = new HeaderReadingJob(); }
};
HeaderReadingJob* HeaderReadingJob::s_Last = nullptr;
} // namespace

TEST(WebTransport, ADownloadedStreamFeedsItsJobAndReportsItsErrors)
{
    // A version 2 raw stream header announcing 4096 bytes in all; the server sends no length.
    std::string stream("QuarnRaw\0\0\0\0\2a\0b\0\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0\1\0\0\0\0\0\0\0\0\0\0\x10\0", 45);
    // At this point the string is the 45-byte header alone. Its numbers are stored high byte first
    // and the size field takes bytes 21 to 24, so setting the last of them is enough for 45. This
    // must come before the payload is appended.
    stream[24] = static_cast<char>(stream.size()); // the header size
    stream += "payload";
    SetWebStreamJobFactory(&HeaderReadingJob::Make);
    LoopbackHttpServer server([&](const Request&) {
        // The first 20 bytes end inside the header, after its texts, so the request has data but
        // can't start the job yet.
        return Reply{{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + stream.substr(0, 20), stream.substr(20)}, false};
    });
    RequestHolder request = Get(server.Url("/bundle"));
    ASSERT_TRUE(PumpWebUntil([&] { return request->GetSize() > 0; }));
    EXPECT_EQ(request->GetStreamJob(), nullptr); // the header is not all there yet
    EXPECT_EQ(request->GetExpectedSize(), 0u);
    server.OpenGate();
    ASSERT_TRUE(PumpWebUntil([&] { return request->IsTransferDone(); }));
    ASSERT_NE(HeaderReadingJob::s_Last, nullptr);
    // The job is created only when the header is complete, yet it gets the stream from its first
    // byte: the 20 bytes that came earlier are handed over too.
    EXPECT_EQ(std::string(HeaderReadingJob::s_Last->fed.begin(), HeaderReadingJob::s_Last->fed.end()), stream);
    // Without an announced length the stream's own size stands in.
    EXPECT_EQ(request->GetExpectedSize(), 4096u);
    EXPECT_TRUE(request->IsDone());
    // The transfer itself went well; the job's failure is the request's error.
    ASSERT_NE(request->GetError(), nullptr);
    EXPECT_EQ(std::string(request->GetError()), "Bad file length. URL: " + server.Url("/bundle"));
    // The factory is shared by the whole process, so other tests must not find this job there.
    SetWebStreamJobFactory(nullptr);
}

TEST(WebTransport, SizesBeyondFourGigabytesKeepTheirValue)
{
    auto* raw = new iPhoneWWW("http://127.0.0.1:1/", nullptr, -1, {}, false, 0, 0, 0);
    RequestHolder request(raw);
    const uint64_t huge = uint64_t(5) << 30;
    // Calls the transport's callbacks directly, as no server could send such sizes in a test. This
    // is 6 GiB of 12 GiB; cut to 32 bits it would be 2 GiB of 0.
    raw->DidSendData(int64_t(3) << 31, int64_t(6) << 31);
    EXPECT_FLOAT_EQ(raw->GetUploadProgress(), 0.5f);
    raw->DidReceiveResponse(200, huge, nullptr);
    // An arriving response means that the upload is over, so it counts as complete even though the
    // last report said half.
    EXPECT_EQ(raw->GetUploadProgress(), 1.0f);
    EXPECT_EQ(raw->GetExpectedSize(), huge);
    EXPECT_EQ(raw->GetProgress(), 0.0f);
    raw->DidReceiveHTTPError(500, "Internal Server Error");
    EXPECT_STREQ(raw->GetError(), "500: Internal Server Error");
}

TEST(WebTransport, UploadProgressIsTheSinglePrecisionQuotient)
{
    auto* raw = new iPhoneWWW("http://127.0.0.1:1/", nullptr, -1, {}, false, 0, 0, 0);
    RequestHolder request(raw);
    // Beyond 2^24 bytes the counts themselves round in single precision: one byte short reads as all sent.
    raw->DidSendData(16777519, 16777520);
    EXPECT_EQ(raw->GetUploadProgress(), 1.0f);
    raw->DidSendData(3, 4);
    EXPECT_EQ(raw->GetUploadProgress(), 0.75f);
}

TEST(WebConnectionGroups, AGroupPumpedOnItsOwnThreadRunsBesideTheMainThreadsConnections)
{
    // Sends the target back as the body, so a reply delivered to the wrong delegate would show in
    // the collected text.
    LoopbackHttpServer server([](const Request& request) { return Whole(LoopbackHttpServer::Response(200, "OK", request.target)); });
    struct Collect : URLConnectionDelegate
    {
        std::string body;
        bool done = false;
        void ConnectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override
        {
            body.append(reinterpret_cast<const char*>(bytes), length);
        }
        void ConnectionDidFinishLoading(URLConnection&) override { done = true; }
        // A failure sets done as well, so the wait ends at once and the missing body makes the
        // comparison fail.
        void ConnectionDidFailWithError(URLConnection&, const std::string&) override { done = true; }
    };
    // Each thread owns what it starts; neither pump delivers the other's callbacks.
    std::vector<std::string> groupBodies;
    std::thread worker([&] {
        // Created on the worker's own thread and declared outside the loop, so that it outlives
        // each connection started in it.
        URLConnectionGroup group;
        for (int i = 0; i < 5; ++i)
        {
            Collect collect;
            URLRequest request;
            request.url = server.Url("/group" + std::to_string(i));
            auto connection = URLConnection::Start(request, &collect, &group);
            // Counted from Start on, before any pump, and the main thread's connections running at
            // the same time don't add to it.
            EXPECT_EQ(group.GetActiveConnectionCount(), 1u);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!collect.done && std::chrono::steady_clock::now() < deadline)
                group.Pump(0.01);
            groupBodies.push_back(collect.body);
            // The connection object still exists here: it stops being active when its transfer
            // finishes, not when it is destroyed.
            EXPECT_EQ(group.GetActiveConnectionCount(), 0u);
        }
    });
    for (int i = 0; i < 5; ++i)
    {
        Collect collect;
        URLRequest request;
        request.url = server.Url("/main" + std::to_string(i));
        auto connection = URLConnection::Start(request, &collect);
        ASSERT_TRUE(PumpWebUntil([&] { return collect.done; }));
        EXPECT_EQ(collect.body, "/main" + std::to_string(i));
    }
    // The join has to come before groupBodies is read. The worker fills it without a lock, and the
    // end of the thread is what makes it visible here.
    worker.join();
    EXPECT_EQ(groupBodies, (std::vector<std::string>{"/group0", "/group1", "/group2", "/group3", "/group4"}));
    EXPECT_EQ(GetActiveURLConnectionCount(), 0u);
}
