#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class Object;
class WebStreamJob;

// The request headers, ordered by name (compared bytewise).
using WWWHeaders = std::map<std::string, std::string>;

// The engine's version text, sent with every http and https request.
extern const char* const kQuarnVersionText;

// One web request: a GET or POST whose response (header text, bytes, error text, progress) can be
// read at any time while it runs and after it ends. The platform's request class derives from it.
// Reference counted: the script wrapper, each wait and each streaming audio clip hold a reference.
// Main thread only, apart from the reference count.
class WWW
{
public:
    using DoneCallback = void (*)(Object* behaviour, void* context);
    using DoneCleanup = void (*)(void* context);

    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() = 0;
    virtual int64_t GetSize() = 0;
    virtual int64_t GetPartialSize() = 0;
    virtual double GetETA() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // The error text, or null when there is none.
    virtual const char* GetError();
    virtual void SetError(const std::string& text);
    virtual std::string GetUrl() = 0;
    virtual std::string GetResponseHeaders();
    virtual bool IsDataComplete() = 0;
    virtual void WaitForStream() = 0;
    // 1: access allowed.
    virtual int GetCrossDomainPolicy();
    // 1: plain download; 2: cached download whose bytes are reached only as an asset bundle.
    virtual int GetRequestKind() = 0;
    virtual WebStreamJob* GetStreamJob();
    virtual bool IsCached();
    virtual void SetThreadPriority(int priority);
    virtual bool IsTransferDone() = 0;

    void AddReference();
    // The last drop destroys the request.
    void DropReference();
    int GetReferenceCount() const { return m_ReferenceCount.load(); }

    // Main thread, whenever bytes arrived (finished false) and once when the transfer ended (true).
    void FeedStream(bool finished);
    bool IsDone();
    // Calls back once, from the frame after this one on, in the frame in which the request is found
    // done; the clean-up runs with the context when the wait ends, whether or not the callback ran.
    // Keyed by the behaviour: a wait whose behaviour is gone ends without calling back.
    void CallWhenDone(DoneCallback callback, Object* behaviour, void* context, DoneCleanup cleanup);
    // Ends every wait of CallWhenDone keyed by the behaviour, of any request, without calling back;
    // each wait's clean-up runs.
    static void CancelCallsWhenDone(Object* behaviour);

    // Where the audio side records the clip that streams from this request; never read here.
    void* streamingAudioClip = nullptr;

protected:
    WWW(bool cached, uint64_t hashLow, uint64_t hashHigh, uint32_t expectedCrc);
    virtual ~WWW();
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

private:
    WebStreamJob* m_StreamJob = nullptr;
    bool m_HeaderExamined = false;
    int64_t m_BytesFed = 0;
    std::string m_Error;
    bool m_Cached;
    uint64_t m_HashLow, m_HashHigh;
    uint32_t m_ExpectedCrc;
    int m_StreamThreadPriority = 2;
    std::string m_ResponseHeaders;
    std::atomic<int32_t> m_ReferenceCount{1};
};

// Creates a request holding one reference and starts its transfer. A URL starting with "http"
// (https included) gets the "X-Quarn-Version" header, replacing the caller's. The body length is -1
// without a body. Null only when no platform request class is installed (reported).
WWW* CreateWWW(const char* url, const void* body, int64_t bodyLength, const WWWHeaders& headers, bool cached,
               uint64_t hashLow, uint64_t hashHigh, uint32_t expectedCrc);

// The platform's request class: installed by the shell at start-up.
using WWWFactory = WWW* (*)(const char* url, const void* body, int64_t bodyLength, const WWWHeaders& headers,
                            bool cached, uint64_t hashLow, uint64_t hashHigh, uint32_t expectedCrc);
void SetWWWFactory(WWWFactory factory);
WWWFactory GetWWWFactory();
