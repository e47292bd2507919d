/*
 * Creates web requests, tracks their lifetime and hands web-stream downloads to an unpacking job.
 * CreateWWW answers from the asset cache if it can and otherwise calls the installed platform
 * factory. As bytes arrive, FeedStream looks for a web-stream header and, once it finds one,
 * creates a job and passes it the bytes. From then on the job decides whether the request is done
 * and can supply its error. CallWhenDone polls that state through the delayed-call manager and
 * holds a reference meanwhile.
 */
#include "Runtime/Web/WWW.h"

#include <cstring>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Web/AssetCache/CachedDownload.h"
#include "Runtime/Web/WebStreamFormat.h"
#include "Runtime/Web/WebStreamJob.h"

const char* const kQuarnVersionText = "5.1.2p3";

namespace
{
WWWFactory g_WWWFactory = nullptr;
WebStreamJobFactory g_WebStreamJobFactory = nullptr;

// One wait of CallWhenDone.
struct WWWDoneCall
{
    WWW* request;
    WWW::DoneCallback callback;
    Object* behaviour;
    void* context;
    WWW::DoneCleanup cleanup;
};

// Polls once per frame; a negative repeat rate keeps the call due whatever the clock does, and
// running not in the frame it ran in limits it to one poll per frame.
constexpr int32_t kWWWPollMode = kRunNotThisFrame | kRunAfterUpdate;
constexpr float kWWWPollRepeatRate = -1.0f;

// Compares the wait itself, so ending one wait leaves other waits of the same behaviour running.
bool MatchesDoneCall(void* userData, void* matchData) { return userData == matchData; }

void PollWWWDone(Object* object, void* userData)
{
    auto* call = static_cast<WWWDoneCall*>(userData);
    if (!call->request->IsDone())
        return;
    call->callback(call->behaviour, call->context);
    // This ends the wait, and its clean-up deletes the call, so nothing may use it afterwards.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCalls(object != nullptr ? object->GetInstanceID() : 0, &PollWWWDone, &MatchesDoneCall, call);
}

// Undoes CallWhenDone: drops the reference taken there, which may destroy the request, so the
// caller's clean-up is given only its context.
void EndWWWDoneCall(void* userData)
{
    auto* call = static_cast<WWWDoneCall*>(userData);
    call->request->DropReference();
    if (call->cleanup != nullptr)
        call->cleanup(call->context);
    delete call;
}
} // namespace

void SetWWWFactory(WWWFactory factory) { g_WWWFactory = factory; }
WWWFactory GetWWWFactory() { return g_WWWFactory; }
void SetWebStreamJobFactory(WebStreamJobFactory factory) { g_WebStreamJobFactory = factory; }
WebStreamJobFactory GetWebStreamJobFactory() { return g_WebStreamJobFactory; }

WWW* CreateWWW(const char* url, const void* body, int64_t bodyLength, const WWWHeaders& headers, bool cached,
               uint64_t hashLow, uint64_t hashHigh, uint32_t expectedCrc)
{
    if (url == nullptr)
        url = "";
    // A copy, because the caller's headers are const and the version entry may have to be added.
    WWWHeaders requestHeaders(headers);
    if (std::strncmp(url, "http", 4) == 0)
        requestHeaders["X-Quarn-Version"] = kQuarnVersionText;
    // A cached download the cache holds needs no transfer.
    if (cached)
        if (WWW* fromCache = OpenCachedWWW(url, hashLow, hashHigh))
            return fromCache;
    if (g_WWWFactory == nullptr)
    {
        ErrorString("Web requests are not available: no platform request class is installed.");
        return nullptr;
    }
    return g_WWWFactory(url, body, bodyLength, requestHeaders, cached, hashLow, hashHigh, expectedCrc);
}

WWW::WWW(bool cached, uint64_t hashLow, uint64_t hashHigh, uint32_t expectedCrc)
    : m_Cached(cached), m_HashLow(hashLow), m_HashHigh(hashHigh), m_ExpectedCrc(expectedCrc)
{
}

WWW::~WWW()
{
    if (m_StreamJob != nullptr)
        m_StreamJob->Release();
}

void WWW::AddReference() { m_ReferenceCount.fetch_add(1, std::memory_order_seq_cst); }

void WWW::DropReference()
{
    // fetch_sub returns the count before the drop, so 1 means that this was the last reference.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

// An error already set wins over the job's. A failed job's text is built once and kept: "Bad file
// length." becomes "Bad file length. URL: " followed by the URL. The returned pointer is good only
// until m_Error changes.
const char* WWW::GetError()
{
    if (m_Error.empty() && m_StreamJob != nullptr && m_StreamJob->HasFailed())
        m_Error = m_StreamJob->GetError() + " URL: " + GetUrl();
    return m_Error.empty() ? nullptr : m_Error.c_str();
}

void WWW::SetError(const std::string& text) { m_Error = text; }
std::string WWW::GetResponseHeaders() { return m_ResponseHeaders; }
int WWW::GetCrossDomainPolicy() { return 1; }
WebStreamJob* WWW::GetStreamJob() { return m_StreamJob; }
// With a job, its cache name decides: the job clears the name when it falls back to memory, and
// the request then no longer counts as cached.
bool WWW::IsCached() { return m_StreamJob != nullptr ? m_StreamJob->HasCacheName() : m_Cached; }

void WWW::SetThreadPriority(int priority)
{
    // Remembered as well as passed on, because the job may not exist until FeedStream finds a
    // header.
    m_StreamThreadPriority = priority;
    if (m_StreamJob != nullptr)
        m_StreamJob->SetThreadPriority(priority);
}

void WWW::FeedStream(bool finished)
{
    if (!m_HeaderExamined)
    {
        LockPartialData();
        const uint8_t* bytes = GetPartialData();
        const int64_t size = GetPartialSize();
        WebStreamHeader header;
        const int result = bytes != nullptr && size > 0 ? ParseWebStreamHeader(header, bytes, bytes + size)
                                                        : kWebStreamHeaderNeedsMoreData;
        UnlockPartialData();
        // An invalid header settles the matter and the download stays plain bytes. When more data
        // is needed, the flag stays false and the next call parses again from the start.
        if (result == kWebStreamHeaderInvalid)
            m_HeaderExamined = true;
        else if (result == kWebStreamHeaderValid)
        {
            m_HeaderExamined = true;
            if (g_WebStreamJobFactory == nullptr)
            {
                WarningString("The download from " + GetUrl() +
                              " is a web stream, but web-stream unpacking is not available; it is kept as plain bytes.");
            }
            else
            {
                // Kept in a local so that the pointer from c_str() lives through the factory call.
                // A null name asks for a job that does not use the cache.
                const std::string url = m_Cached ? GetUrl() : std::string();
                m_StreamJob = g_WebStreamJobFactory(m_Cached ? url.c_str() : nullptr, m_HashLow, m_HashHigh, m_ExpectedCrc);
                if (m_StreamJob != nullptr)
                {
                    m_StreamJob->SetThreadPriority(m_StreamThreadPriority);
                    m_StreamJob->AddReference();
                }
            }
        }
    }
    if (m_StreamJob != nullptr)
    {
        LockPartialData();
        const uint8_t* bytes = GetPartialData();
        const int64_t size = GetPartialSize();
        if (size >= m_BytesFed)
        {
            // Passes only what is new: after 1000 bytes fed and 2500 present, bytes 1000 to 2499.
            // The first feed starts at 0 and so includes the header, which the job parses itself.
            // A call without new bytes still delivers the finished flag.
            m_StreamJob->Feed(bytes != nullptr ? bytes + m_BytesFed : nullptr, static_cast<size_t>(size - m_BytesFed), finished);
            m_BytesFed = size;
        }
        UnlockPartialData();
    }
}

// A job can be done before the transfer ends, once enough levels are unpacked.
bool WWW::IsDone() { return m_StreamJob != nullptr ? m_StreamJob->IsDone() : IsTransferDone(); }

void WWW::CallWhenDone(DoneCallback callback, Object* behaviour, void* context, DoneCleanup cleanup)
{
    // Keeps the request alive until EndWWWDoneCall, even if its other holders drop it.
    AddReference();
    auto* call = new WWWDoneCall{this, callback, behaviour, context, cleanup};
    ScheduleDelayedCall(&PollWWWDone, behaviour, call, &EndWWWDoneCall, kWWWPollMode, 0.0f, kWWWPollRepeatRate);
}

void WWW::CancelCallsWhenDone(Object* behaviour)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCalls(behaviour != nullptr ? behaviour->GetInstanceID() : 0, &PollWWWDone, nullptr, nullptr);
}
