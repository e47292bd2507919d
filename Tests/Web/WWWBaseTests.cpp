#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/EngineClock.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Web/WWW.h"
#include "Runtime/Web/WebStreamFormat.h"
#include "Runtime/Web/WebStreamJob.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "WebTestSupport.h"

namespace
{
// A request whose bytes the test hands in.
class ScriptedWWW : public WWW
{
public:
    ScriptedWWW(bool cached = false, uint32_t crc = 0) : WWW(cached, 11, 22, crc) {}
    static int s_Destroyed;

    const uint8_t* GetData() override { return bytes.empty() ? nullptr : bytes.data(); }
    const uint8_t* GetPartialData() override { return GetData(); }
    int64_t GetSize() override { return static_cast<int64_t>(bytes.size()); }
    int64_t GetPartialSize() override { return GetSize(); }
    double GetETA() override { return 0.0; }
    void LockPartialData() override { ++locks; }
    void UnlockPartialData() override { --locks; }
    void Cancel() override {}
    float GetProgress() override { return 0.0f; }
    float GetUploadProgress() override { return 0.0f; }
    std::string GetUrl() override { return "http://example.invalid/stream"; }
    bool IsDataComplete() override { return transferDone; }
    void WaitForStream() override {}
    int GetRequestKind() override { return 1; }
    bool IsTransferDone() override { return transferDone; }

    void Arrive(const std::vector<uint8_t>& more, bool finished = false)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        transferDone = finished;
        FeedStream(finished);
    }

    std::vector<uint8_t> bytes;
    bool transferDone = false;
    int locks = 0;

protected:
    ~ScriptedWWW() override { ++s_Destroyed; }
};
int ScriptedWWW::s_Destroyed = 0;

// The stream job stand-in: records what it is given.
class RecordingStreamJob : public WebStreamJob
{
public:
    static RecordingStreamJob* s_Last;
    static int s_Created;
    std::string cacheName;
    bool hasCacheName = false;
    uint64_t hashLow = 0, hashHigh = 0;
    uint32_t crc = 0;
    int references = 0;
    int priority = -1;
    std::vector<uint8_t> fed;
    std::vector<bool> finishedFlags;
    bool done = false, failed = false;

    void AddReference() override { ++references; }
    void Release() override
    {
        if (--references == 0)
        {
            if (s_Last == this)
                s_Last = nullptr;
            delete this;
        }
    }
    void Feed(const uint8_t* bytes, size_t length, bool finished) override
    {
        fed.insert(fed.end(), bytes, bytes + length);
        finishedFlags.push_back(finished);
    }
    bool IsDone() const override { return done; }
    bool HasFailed() const override { return failed; }
    std::string GetError() const override { return "Bad file length."; }
    bool HasCacheName() const override { return hasCacheName; }
    void SetThreadPriority(int value) override { priority = value; }
    const WebStreamHeader* GetParsedHeader() const override { return nullptr; }
    void WaitAndIntegrate() override {}

    static WebStreamJob* Make(const char* name, uint64_t low, uint64_t high, uint32_t expectedCrc)
    {
        auto* job = new RecordingStreamJob();
        job->hasCacheName = name != nullptr;
        job->cacheName = name != nullptr ? name : "";
        job->hashLow = low;
        job->hashHigh = high;
        job->crc = expectedCrc;
        s_Last = job;
        ++s_Created;
        return job;
    }
};
RecordingStreamJob* RecordingStreamJob::s_Last = nullptr;
int RecordingStreamJob::s_Created = 0;

std::vector<uint8_t> RawStreamStart()
{
    // A version 1 "QuarnRaw" header with one level, then payload bytes.
    std::vector<uint8_t> out;
    auto text = [&](const char* t) { out.insert(out.end(), t, t + std::strlen(t) + 1); };
    auto u32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(static_cast<uint8_t>(v >> s));
    };
    text("QuarnRaw");
    u32(1);
    text("a");
    text("b");
    u32(0);
    const size_t sizeAt = out.size();
    u32(0);
    u32(1);
    u32(1);
    u32(8);
    u32(8);
    out[sizeAt + 3] = static_cast<uint8_t>(out.size());
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(0xC0 + i));
    return out;
}

} // namespace

class WWWBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetWebStreamJobFactory(&RecordingStreamJob::Make);
        RecordingStreamJob::s_Created = 0;
        ScriptedWWW::s_Destroyed = 0;
    }
    void TearDown() override { SetWebStreamJobFactory(nullptr); }
};

TEST_F(WWWBaseTest, AStreamGetsAJobOnceItsHeaderIsCompleteAndEachByteIsFedOnce)
{
    const std::vector<uint8_t> stream = RawStreamStart();
    auto* request = new ScriptedWWW(true, 0xABCD);
    request->SetThreadPriority(4);
    // Cut short inside the header: no job yet.
    request->Arrive(std::vector<uint8_t>(stream.begin(), stream.begin() + 12));
    EXPECT_EQ(request->GetStreamJob(), nullptr);
    request->Arrive(std::vector<uint8_t>(stream.begin() + 12, stream.end() - 3));
    RecordingStreamJob* job = RecordingStreamJob::s_Last;
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(request->GetStreamJob(), job);
    EXPECT_EQ(job->cacheName, "http://example.invalid/stream");
    EXPECT_EQ(job->hashLow, 11u);
    EXPECT_EQ(job->hashHigh, 22u);
    EXPECT_EQ(job->crc, 0xABCDu);
    EXPECT_EQ(job->priority, 4);
    EXPECT_EQ(job->references, 1);
    request->Arrive(std::vector<uint8_t>(stream.end() - 3, stream.end()), true);
    EXPECT_EQ(job->fed, stream);
    EXPECT_EQ(job->finishedFlags, (std::vector<bool>{false, true}));
    EXPECT_EQ(request->locks, 0);
    EXPECT_TRUE(request->IsCached());

    // Completion and errors come from the job once there is one.
    EXPECT_TRUE(request->IsTransferDone());
    EXPECT_FALSE(request->IsDone());
    job->done = true;
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetError(), nullptr);
    job->failed = true;
    ASSERT_NE(request->GetError(), nullptr);
    EXPECT_STREQ(request->GetError(), "Bad file length. URL: http://example.invalid/stream");
    request->SetThreadPriority(0);
    EXPECT_EQ(job->priority, 0);
    request->DropReference();
    EXPECT_EQ(RecordingStreamJob::s_Last, nullptr); // the request's reference was the last
}

TEST_F(WWWBaseTest, OtherBytesNeverGetAJobEvenWhenAStreamFollows)
{
    auto* request = new ScriptedWWW();
    request->Arrive({'<', 'h', 't', 'm', 'l', '>', 0});
    request->Arrive(RawStreamStart(), true);
    EXPECT_EQ(RecordingStreamJob::s_Created, 0);
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->IsCached());
    request->DropReference();
    EXPECT_EQ(ScriptedWWW::s_Destroyed, 1);
}

TEST_F(WWWBaseTest, AStreamWithoutUnpackingInstalledIsReportedAndKeptAsBytes)
{
    SetWebStreamJobFactory(nullptr);
    LogCapture log;
    auto* request = new ScriptedWWW();
    request->Arrive(RawStreamStart(), true);
    EXPECT_EQ(request->GetStreamJob(), nullptr);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("web-stream unpacking is not available"), std::string::npos);
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetSize(), static_cast<int64_t>(RawStreamStart().size()));
    request->DropReference();
}

TEST(WWWCreation, TheVersionHeaderGoesOnlyToUrlsStartingWithHttp)
{
    static WWWHeaders s_Seen;
    static bool s_Called;
    const WWWFactory installed = GetWWWFactory();
    SetWWWFactory([](const char*, const void*, int64_t, const WWWHeaders& headers, bool, uint64_t, uint64_t, uint32_t) -> WWW* {
        s_Seen = headers;
        s_Called = true;
        return nullptr;
    });
    const struct
    {
        const char* url;
        bool versioned;
    } cases[] = {
        {"http://127.0.0.1/a", true}, {"https://127.0.0.1/a", true}, {"httpx", true},       {"HTTP://127.0.0.1/a", false},
        {"ftp://127.0.0.1/a", false}, {"htt", false},                {"file:///tmp", false}, {"", false},
    };
    for (const auto& c : cases)
    {
        s_Seen.clear();
        s_Called = false;
        CreateWWW(c.url, nullptr, -1, {{"Accept", "text/plain"}, {"X-Quarn-Version", "mine"}}, false, 0, 0, 0);
        ASSERT_TRUE(s_Called) << c.url;
        EXPECT_EQ(s_Seen.at("X-Quarn-Version"), c.versioned ? "5.1.2p3" : "mine") << c.url;
        EXPECT_EQ(s_Seen.at("Accept"), "text/plain");
    }
    SetWWWFactory(installed);
}

namespace
{
struct WaitLog
{
    int calls = 0;
    int cleanups = 0;
    Object* behaviour = nullptr;
};
void RecordWWWDone(Object* behaviour, void* context)
{
    static_cast<WaitLog*>(context)->calls++;
    static_cast<WaitLog*>(context)->behaviour = behaviour;
}
void RecordWWWWaitEnd(void* context) { static_cast<WaitLog*>(context)->cleanups++; }
} // namespace

class WWWWaitTest : public WWWBaseTest
{
protected:
    void SetUp() override
    {
        WWWBaseTest::SetUp();
        EnsureWebObjectModel();
        SetEngineClock(&clock);
        manager = static_cast<DelayedCallManager*>(ProduceObject(ClassIDs::DelayedCallManager, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kDelayedCallManagerSlot, manager);
        behaviour = CreateGameObject("waiter", nullptr);
    }
    void TearDown() override
    {
        DestroyObjectNow(manager);
        SetEngineClock(nullptr);
        DestroyAllLiveObjects();
        WWWBaseTest::TearDown();
    }
    void Frame()
    {
        clock.frameCount++;
        clock.frameTime += 0.02;
        manager->Update(kRunAfterUpdate);
    }
    SettableEngineClock clock;
    DelayedCallManager* manager = nullptr;
    GameObject* behaviour = nullptr;
};

TEST_F(WWWWaitTest, ADoneRequestCallsBackInTheNextPollExactlyOnce)
{
    auto* request = new ScriptedWWW();
    request->transferDone = true;
    WaitLog log;
    request->CallWhenDone(&RecordWWWDone, behaviour, &log, &RecordWWWWaitEnd);
    EXPECT_EQ(request->GetReferenceCount(), 2);
    manager->Update(kRunAfterUpdate); // the same frame: not yet
    EXPECT_EQ(log.calls, 0);
    Frame();
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.behaviour, behaviour);
    EXPECT_EQ(log.cleanups, 1);
    EXPECT_EQ(request->GetReferenceCount(), 1);
    Frame();
    Frame();
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(manager->GetCallCount(), 0u);
    request->DropReference();
}

TEST_F(WWWWaitTest, TheWaitKeepsTheRequestAliveAfterTheScriptLetsGo)
{
    auto* request = new ScriptedWWW();
    WaitLog log;
    request->CallWhenDone(&RecordWWWDone, behaviour, &log, &RecordWWWWaitEnd);
    request->DropReference(); // the script's reference
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(ScriptedWWW::s_Destroyed, 0);
    EXPECT_EQ(log.calls, 0);
    request->transferDone = true;
    Frame();
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.cleanups, 1);
    EXPECT_EQ(ScriptedWWW::s_Destroyed, 1);
}

TEST_F(WWWWaitTest, AWaitWhoseBehaviourIsGoneEndsWithoutCallingBack)
{
    auto* request = new ScriptedWWW();
    WaitLog log;
    request->CallWhenDone(&RecordWWWDone, behaviour, &log, &RecordWWWWaitEnd);
    DestroyObjectNow(behaviour);
    request->transferDone = true;
    Frame();
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(log.cleanups, 1);
    EXPECT_EQ(request->GetReferenceCount(), 1);
    request->DropReference();
}
