// libFuzzer target over HTTP responses: the input is the raw reply of a server. A request made
// through the engine's one creation function (the shell's transport over URL loading) gets it from
// the tests' loopback server; the target pumps the transfer to its end and reads what scripts read
// (error, response headers, bytes, progress). The server is also the proxy of every transfer, so a
// redirect in the input, to any host and scheme, reaches the same server and nothing leaves the
// machine. With QUARN_FUZZ_SEEDS naming a folder, a few replies are written there first.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/iPhoneWWW.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Web/WWW.h"
#include "Tests/Support/IsolatedHome.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Web/WebTestSupport.h"

namespace
{
std::mutex g_HttpReplyLock;
std::string g_HttpReply;
std::unique_ptr<LoopbackHttpServer> g_HttpServer;

void HttpFuzzWriteSeeds(const std::string& folder)
{
    const std::vector<std::string> seeds = {
        LoopbackHttpServer::Response(200, "OK", "hello", {"Content-Type: text/plain; charset=utf-8", "Set-Cookie: a=1", "Set-Cookie: b=2"}),
        LoopbackHttpServer::Response(404, "Not Found", "", {}, false),
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\nTrailer: x\r\n\r\n",
        "HTTP/1.1 302 Found\r\nLocation: http://other.invalid/next\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
        "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"game\"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
        "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 25\r\n\r\n\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\x48\xcd\xc9\xc9\x07\x00\x86\xa6\x10\x36\x05\x00\x00\x00",
        "HTTP/1.1 200 OK\r\nContent-Length: 400\r\nConnection: close\r\n\r\ncut short",
    };
    int index = 0;
    for (const std::string& seed : seeds)
    {
        std::ofstream out(folder + "/seed-http-" + std::to_string(index++), std::ios::binary);
        out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
    }
}

void HttpFuzzSilent(const std::string&, std::string&, std::string&, int, std::string&, int*, int32_t, int) {}
int HttpFuzzQuiet(int, const char*, va_list) { return 0; }
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static IsolatedHome home;
    StartEngineCore(*argc, *argv);
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
        HttpFuzzWriteSeeds(folder);
    g_HttpServer = std::make_unique<LoopbackHttpServer>([](const LoopbackHttpServer::Request&) {
        std::lock_guard<std::mutex> lock(g_HttpReplyLock);
        return LoopbackHttpServer::Reply{{g_HttpReply}, false};
    });
    // Every transfer goes through the loopback server as its proxy, whatever host a redirect names.
    const std::string proxy = "http://127.0.0.1:" + std::to_string(g_HttpServer->Port());
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        setenv(name, proxy.c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    EnsureWebObjectModel();
    SetLogMessageHook(&HttpFuzzSilent);
    SetPrintHook(&HttpFuzzQuiet);
    if (GetWWWFactory() == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::lock_guard<std::mutex> lock(g_HttpReplyLock);
        g_HttpReply.assign(reinterpret_cast<const char*>(data), size);
    }
    WWW* request = CreateWWW("http://game.invalid/data?x=1", nullptr, -1, {}, false, 0, 0, 0);
    if (request == nullptr)
        std::abort();
    if (!PumpWebUntil([request] { return request->IsDone(); }, 20.0))
        std::abort(); // a reply that ends must end the request
    const char* error = request->GetError();
    const std::string headers = request->GetResponseHeaders();
    const uint8_t* bytes = request->GetData();
    const int64_t length = request->GetSize();
    if (bytes == nullptr && length > 0)
        std::abort();
    if (length > 0 && error == nullptr)
    {
        // Every byte handed out can be read.
        volatile uint8_t sum = 0;
        for (int64_t i = 0; i < length; ++i)
            sum = sum + bytes[i];
    }
    request->GetProgress();
    request->GetUploadProgress();
    static_cast<iPhoneWWW*>(request)->GetExpectedSize();
    request->DropReference();
    PumpWebUntilIdle();
    return 0;
}
