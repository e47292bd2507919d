// Web-request bindings over a scripted request class installed as the platform's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Bindings/ResourceBindings.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Web/WWW.h"

namespace
{
namespace rb = resource_bindings;
using NRE = System::NullReferenceException;
using AE = System::ArgumentException;

class WWWTestHandle : public ScriptingHandleObject
{
};

// A request whose state the test sets.
class ScriptedWWW : public WWW
{
public:
    ScriptedWWW() : WWW(false, 0, 0, 0) {}
    // Counted so that a test can tell whether the last reference to a request was really dropped.
    ~ScriptedWWW() override { ++s_Destroyed; }

    // Gives null rather than a pointer to nothing when there are no bytes. The partial versions
    // forward here, so whatever the test puts in data counts as already received, done or not.
    const uint8_t* GetData() override { return data.empty() ? nullptr : data.data(); }
    const uint8_t* GetPartialData() override { return GetData(); }
    int64_t GetSize() override { return static_cast<int64_t>(data.size()); }
    int64_t GetPartialSize() override { return GetSize(); }
    double GetETA() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    // Only noted; the state is left alone so the test can see that the cancel arrived.
    void Cancel() override { canceled = true; }
    float GetProgress() override { return done ? 1.0f : 0.5f; }
    float GetUploadProgress() override { return 1.0f; }
    std::string GetUrl() override { return url; }
    bool IsDataComplete() override { return done; }
    void WaitForStream() override {}
    int GetCrossDomainPolicy() override { return policy; }
    int GetRequestKind() override { return kind; }
    bool IsTransferDone() override { return done; }

    std::string url;
    std::vector<uint8_t> data;
    // One switch for the whole transfer: progress, data completeness and transfer completion all
    // follow it.
    bool done = false;
    bool canceled = false;
    // With the default the bytes can be read; a test sets 0 to have access denied.
    int policy = 1;
    // A test sets 2 to have the request treated as cached, whose bytes are refused.
    int kind = 1;
    static inline int s_Destroyed = 0;
};

// What the factory was last asked for. The url, body and headers are copies, so they can be
// checked after the binding has returned. The made pointer owns nothing and is valid only while a
// reference to the request remains.
struct WWWCreation
{
    int calls = 0;
    std::string url;
    std::string body;
    int64_t bodyLength = 0;
    WWWHeaders headers;
    ScriptedWWW* made = nullptr;
};
// Global because the factory is installed as a plain function pointer and cannot carry any state
// of its own.
WWWCreation g_WWWCreation;

WWW* MakeScriptedWWW(const char* url, const void* body, int64_t bodyLength, const WWWHeaders& headers, bool, uint64_t, uint64_t,
                     uint32_t)
{
    ++g_WWWCreation.calls;
    g_WWWCreation.url = url;
    g_WWWCreation.bodyLength = bodyLength;
    // Built from a pointer and a length so that zero bytes inside the body survive. The test on
    // the length matters because no body arrives as -1, which would turn into a huge size.
    g_WWWCreation.body = bodyLength > 0 ? std::string(static_cast<const char*>(body), static_cast<size_t>(bodyLength)) : std::string();
    g_WWWCreation.headers = headers;
    g_WWWCreation.made = new ScriptedWWW;
    g_WWWCreation.made->url = url;
    return g_WWWCreation.made;
}

scripting::Ref<scripting::Array<std::string>> StringArray(std::vector<std::string> items)
{
    auto array = scripting::Array<std::string>::New(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = items[i];
    return array;
}

// Puts the scripted factory in place of the platform's for each test, so no request reaches the
// network. InitWWW calls the factory, g_WWWCreation records the call, and the test then steers the
// request through the made pointer.
class WWWBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        // The record and the destroy count outlive a single test, so both start afresh here.
        g_WWWCreation = WWWCreation();
        ScriptedWWW::s_Destroyed = 0;
        // Kept so that TearDown can put the platform's factory back for tests outside this
        // fixture.
        m_PreviousFactory = GetWWWFactory();
        SetWWWFactory(&MakeScriptedWWW);
        m_Init = ResolvedBinding<rb::WWWInit>("QuarnEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])");
        m_Destroy = ResolvedBinding<rb::WWWDestroy>("QuarnEngine.WWW::DestroyWWW(System.Boolean)");
        m_Bytes = ResolvedBinding<rb::WWWGetBytes>("QuarnEngine.WWW::get_bytes()");
    }
    void TearDown() override
    {
        SetWWWFactory(m_PreviousFactory);
    }

    rb::WWWInit m_Init = nullptr;
    rb::WWWDestroy m_Destroy = nullptr;
    rb::WWWGetBytes m_Bytes = nullptr;
    WWWFactory m_PreviousFactory = nullptr;
};

TEST_F(WWWBindings, CreationPairsHeadersSendsTheBodyAndAddsTheVersionToWebURLs)
{
    struct Case
    {
        const char* url;
        std::vector<std::string> headers;
        WWWHeaders expected;
    };
    // The last case, "htt", is shorter than the prefix that marks a web URL, so it must get no
    // version header and must not be read past its end.
    const Case cases[] = {
        // A trailing name without a value is ignored.
        {"file:///a", {"Accept", "text/plain", "Lonely"}, {{"Accept", "text/plain"}}},
        // A name given twice keeps its last value.
        {"file:///a", {"A", "1", "A", "2"}, {{"A", "2"}}},
        {"http://example.test/", {"A", "1"}, {{"A", "1"}, {"X-Quarn-Version", "5.1.2p3"}}},
        {"https://example.test/", {}, {{"X-Quarn-Version", "5.1.2p3"}}},
        {"htt", {}, {}},
    };
    for (const Case& c : cases)
    {
        auto self = scripting::MakeRef<WWWTestHandle>();
        m_Init(self.Get(), c.url, nullptr, StringArray(c.headers).Get());
        EXPECT_EQ(g_WWWCreation.headers, c.expected) << c.url;
        EXPECT_EQ(g_WWWCreation.bodyLength, -1) << "no body is a GET";
        // The script object holds the very request the factory returned.
        EXPECT_EQ(self->handlePtr, g_WWWCreation.made);
        m_Destroy(self.Get(), false);
    }

    auto self = scripting::MakeRef<WWWTestHandle>();
    auto body = scripting::Array<uint8_t>::New(3);
    // The zero in the middle shows that the body is passed by length and not as a C string.
    std::memcpy(body->Data(), "a\0b", 3);
    m_Init(self.Get(), "http://example.test/post", body.Get(), nullptr);
    EXPECT_EQ(g_WWWCreation.body, std::string("a\0b", 3));
    EXPECT_EQ(g_WWWCreation.bodyLength, 3);
    m_Destroy(self.Get(), false);
    // Five cases and the post make six requests, and each must be gone after its destroy call.
    EXPECT_EQ(ScriptedWWW::s_Destroyed, static_cast<int>(std::size(cases)) + 1);
}

TEST_F(WWWBindings, HeadersThatCouldEndTheirLineAreRefusedBeforeAnyRequestIsMade)
{
    // The last entry has a good pair before the bad one, so the check must cover all pairs before
    // a request is made. The explicit lengths keep the zero characters, at which a plain literal
    // would stop.
    const std::vector<std::string> refused[] = {
        {"X-A", "v\r\nX-Injected: 1"},
        {"X-A", "v\nmore"},
        {"X-A\r\nX-B", "v"},
        {"X-A:", "v"},
        {std::string("X-A\0B", 5), "v"},
        {"X-A", std::string("v\0w", 3)},
        {"Fine", "ok", "Host: x", "v"},
    };
    for (const std::vector<std::string>& headers : refused)
    {
        auto self = scripting::MakeRef<WWWTestHandle>();
        try
        {
            m_Init(self.Get(), "http://example.test/", nullptr, StringArray(headers).Get());
            ADD_FAILURE() << "accepted " << headers[0];
        }
        catch (const AE&)
        {
        }
        // A refused call leaves the script object unbound.
        EXPECT_EQ(self->handlePtr, nullptr);
    }
    // Still zero after all the refusals: the headers are checked before the factory is called.
    EXPECT_EQ(g_WWWCreation.calls, 0);

    // A colon in a value is an ordinary value.
    auto self = scripting::MakeRef<WWWTestHandle>();
    m_Init(self.Get(), "http://example.test/", nullptr, StringArray({"Referer", "http://a:80/"}).Get());
    EXPECT_EQ(g_WWWCreation.headers.at("Referer"), "http://a:80/");
    m_Destroy(self.Get(), false);
}

TEST_F(WWWBindings, BytesAreEmptyUntilDoneThenACopyAndRefusedForCachedOrDeniedRequests)
{
    auto self = scripting::MakeRef<WWWTestHandle>();
    m_Init(self.Get(), "http://example.test/", nullptr, nullptr);
    ScriptedWWW& request = *g_WWWCreation.made;
    // Three bytes have arrived but the request is not done, so the script must not see them yet.
    request.data = {1, 2, 3};

    scripting::Ref<scripting::Array<uint8_t>> bytes = m_Bytes(self.Get());
    ASSERT_TRUE(bytes) << "an empty array, not null, while downloading";
    EXPECT_EQ(bytes->Length(), 0);

    request.done = true;
    bytes = m_Bytes(self.Get());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes->begin(), bytes->end()), (std::vector<uint8_t>{1, 2, 3}));
    (*bytes)[0] = 9;
    EXPECT_EQ(request.data[0], 1) << "a copy";

    // An error before the end gives what has arrived.
    request.done = false;
    // The request is still unfinished; it is the error that makes the partial bytes readable.
    request.SetError("Couldn't resolve host");
    EXPECT_EQ(m_Bytes(self.Get())->Length(), 3);
    auto getError = ResolvedBinding<rb::WWWGetError>("QuarnEngine.WWW::get_error()");
    EXPECT_EQ(ManagedStringToUtf8(getError(self.Get())), "Couldn't resolve host");

    request.policy = 0;
    ExpectThrowsWithMessage<System::Security::SecurityException>([&] { m_Bytes(self.Get()); },
                                                                  "No valid crossdomain policy available to allow access", "denied");
    // The policy is still the denying one, yet the result is null with a log message and no
    // exception. So the cached kind is checked before the policy.
    request.kind = 2;
    BindingsLogCapture log;
    EXPECT_FALSE(m_Bytes(self.Get()));
    EXPECT_EQ(log.messages, std::vector<std::string>{"WWWCached data can only be accessed using the assetBundle property!"});
    m_Destroy(self.Get(), false);
}

TEST_F(WWWBindings, DisposingTwiceIsHarmlessAndEveryOtherMemberThenRaises)
{
    auto self = scripting::MakeRef<WWWTestHandle>();
    m_Init(self.Get(), "http://example.test/", nullptr, nullptr);
    ScriptedWWW* request = g_WWWCreation.made;
    request->AddReference(); // kept alive by the test to see the cancel
    m_Destroy(self.Get(), true);
    EXPECT_TRUE(request->canceled);
    EXPECT_EQ(self->handlePtr, nullptr);
    // Destroying dropped the script object's reference and left only the one the test took.
    EXPECT_EQ(request->GetReferenceCount(), 1);
    // The handle is already cleared, so a second call must not drop another reference, and a null
    // receiver is accepted as well.
    m_Destroy(self.Get(), true);
    m_Destroy(nullptr, true);
    EXPECT_EQ(request->GetReferenceCount(), 1);
    request->DropReference();

    const std::string disposed = "WWW class has already been disposed.";
    auto headers = ResolvedBinding<rb::WWWGetString>("QuarnEngine.WWW::get_responseHeadersString()");
    auto error = ResolvedBinding<rb::WWWGetError>("QuarnEngine.WWW::get_error()");
    auto texture = ResolvedBinding<rb::WWWGetTexture>("QuarnEngine.WWW::GetTexture(System.Boolean)");
    auto isDone = ResolvedBinding<rb::WWWGetBool>("QuarnEngine.WWW::get_isDone()");
    // A disposed object and a null receiver must give the same exception and text. The casts give
    // both list items one common type.
    for (scripting::ScriptObject* receiver : {static_cast<scripting::ScriptObject*>(self.Get()), static_cast<scripting::ScriptObject*>(nullptr)})
    {
        ExpectThrowsWithMessage<NRE>([&] { m_Bytes(receiver); }, disposed, "get_bytes");
        ExpectThrowsWithMessage<NRE>([&] { headers(receiver); }, disposed, "get_responseHeadersString");
        ExpectThrowsWithMessage<NRE>([&] { error(receiver); }, disposed, "get_error");
        ExpectThrowsWithMessage<NRE>([&] { texture(receiver, false); }, disposed, "GetTexture");
        ExpectThrowsWithMessage<NRE>([&] { isDone(receiver); }, disposed, "get_isDone");
    }
}

TEST_F(WWWBindings, TextureWithoutAScriptClassIsReportedAndNotLeftBehind)
{
    auto texture = ResolvedBinding<rb::WWWGetTexture>("QuarnEngine.WWW::GetTexture(System.Boolean)");
    auto audio = ResolvedBinding<rb::WWWGetAudioClip>(
        "QuarnEngine.WWW::GetAudioClipInternal(System.Boolean,System.Boolean,System.Boolean,QuarnEngine.AudioType)");
    auto self = scripting::MakeRef<WWWTestHandle>();
    m_Init(self.Get(), "http://example.test/", nullptr, nullptr);
    ScriptedWWW& request = *g_WWWCreation.made;

    // The engine has no QuarnEngine.Texture2D yet: the decoded texture has nothing to live in, so it
    // is destroyed (the leak check at exit sees any left) and the script hears why.
    for (bool done : {false, true})
    {
        request.data = {0x89, 'P', 'N', 'G'};
        request.done = done;
        BindingsLogCapture log;
        EXPECT_EQ(texture(self.Get(), done), nullptr);
        // Fatal on failure, because the next line reads the first message.
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], "WWW.texture: no script class is registered for Texture2D.");
    }

    // No audio module in this player: null, without looking at the request.
    EXPECT_EQ(audio(self.Get(), false, false, false, 0), nullptr);
    m_Destroy(self.Get(), false);
    // Still null after the request is gone, where the other getters raise the disposed error.
    EXPECT_EQ(audio(self.Get(), false, true, false, 0), nullptr);
}
} // namespace
