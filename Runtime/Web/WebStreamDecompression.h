#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Web/WebStreamFormat.h"
#include "Runtime/Web/WebStreamJob.h"

class FileStream;

// A 128 KB piece of a download waiting to be unpacked.
struct DownloadChunk
{
    static constexpr size_t kSize = 131072;
    size_t used = 0;
    uint8_t* buffer = nullptr;
};

// The pool of free 128 KB download buffers shared by every job: keeps at most kMaximumFree.
class CacheDownloadBuffer
{
public:
    static constexpr int kMaximumFree = 4;
    static uint8_t* Acquire();
    static void Release(uint8_t* buffer);
    static int FreeCount();
    // Frees the pooled buffers (at shutdown).
    static void Clear();
};

// Unpacks one downloaded web stream while it downloads: the main thread copies the arriving bytes
// into chunks, the job's thread "WebStreamDecompression" feeds them in order to the file stream
// that writes the files, and the player loop publishes the levels that are complete.
//
// Thread rule: Feed, integration, references and destruction run on the main thread; chunks, the
// stream and its files belong to the job's thread. The flags both sides read are atomic; the job
// list's recursive mutex guards the list, the reference counts and the stream's creation against
// integration; the chunk lock guards the queue only.
class WebStreamDecompressionJob final : public WebStreamJob
{
public:
    // At most this many buffers are outstanding per job; Feed waits for one beyond it.
    static constexpr int kMaximumOutstandingBuffers = 9;
    static constexpr const char* kThreadName = "WebStreamDecompression";

    // A null or empty cache name keeps the files in memory. Starts the thread and lists the job.
    WebStreamDecompressionJob(const char* cacheName, uint64_t hashLow, uint64_t hashHigh, uint32_t expectedCrc);

    void AddReference() override;
    void Release() override;
    void Feed(const uint8_t* bytes, size_t length, bool finished) override;
    bool IsDone() const override;
    bool HasFailed() const override { return m_Failed.load(std::memory_order_acquire); }
    std::string GetError() const override;
    bool HasCacheName() const override;
    void SetThreadPriority(int priority) override { m_Thread.SetPriority(priority); }
    const WebStreamHeader* GetParsedHeader() const override;
    void WaitAndIntegrate() override;
    const FileStream* GetFileStream() const override { return m_Stream.get(); }

    // Sets quit and waits for the thread to end (at shutdown, and before the job goes).
    void StopThread();

    // Main thread, under the job-list mutex: publishes the levels that are complete. False when
    // the job has nothing more to publish.
    bool Integrate();

    const std::string& GetCacheName() const { return m_CacheName; }
    uint64_t GetHashLow() const { return m_HashLow; }
    uint64_t GetHashHigh() const { return m_HashHigh; }
    bool IsComplete() const { return m_Complete.load(std::memory_order_acquire); }
    int GetLevelsReady() const { return m_LevelsReady; }
    int GetOutstandingBuffers() const { return m_OutstandingBuffers.load(); }
    // How often Feed had to wait for a buffer.
    int GetBufferWaits() const { return m_BufferWaits.load(); }
    // The stream, once the thread made it; read it only once the job is complete or has failed.
    FileStream* GetStream() const { return m_Stream.get(); }

    // Called on the job's thread before each chunk is processed (a test slows the job with it).
    using ChunkHook = void (*)(void* userData);
    void SetChunkHook(ChunkHook hook, void* userData)
    {
        m_ChunkHookData = userData;
        m_ChunkHook.store(hook, std::memory_order_release);
    }

private:
    ~WebStreamDecompressionJob() override;

    static void* ThreadMain(void* self);
    void WakeThread();
    void WaitIdle();
    void Run();
    bool ProcessChunk(const uint8_t* bytes, size_t length);
    bool CreateStream(const WebStreamHeader& header);
    void CheckLength();
    void FinishStream();
    void Fail(const std::string& text);
    uint8_t* AcquireBuffer();
    void ReleaseBuffer(uint8_t* buffer);

    friend struct WebStreamJobList;
    WebStreamDecompressionJob* m_Previous = nullptr;
    WebStreamDecompressionJob* m_Next = nullptr;
    bool m_Listed = false;

    std::atomic<int32_t> m_OutstandingBuffers{0};
    std::atomic<int32_t> m_BufferWaits{0};
    std::string m_CacheName;
    uint64_t m_HashLow, m_HashHigh;
    int m_LevelsReady = 0;
    int m_ReferenceCount = 0;
    uint64_t m_BytesConsumed = 0;
    uint64_t m_BytesQueued = 0;
    uint32_t m_ExpectedCrc;
    bool m_EnoughLevels = false;
    std::atomic<bool> m_HeaderSkipped{false};
    std::atomic<bool> m_Quit{false};
    std::atomic<bool> m_DownloadFinished{false};
    std::atomic<bool> m_Complete{false};
    std::atomic<bool> m_Failed{false};
    // Set when Feed unpacked the whole stream itself: the thread then leaves it alone.
    std::atomic<bool> m_HandledByFeed{false};
    std::string m_Error;
    WebStreamHeader m_Header;
    Thread m_Thread;
    std::unique_ptr<FileStream> m_Stream;
    std::deque<DownloadChunk> m_Chunks;
    Mutex m_ChunkLock;
    // The idle thread waits here between its passes; Feed and quit wake it early.
    std::mutex m_WakeMutex;
    std::condition_variable m_Wake;
    bool m_WakeRequested = false;
    std::atomic<ChunkHook> m_ChunkHook{nullptr};
    void* m_ChunkHookData = nullptr;
};

// Main thread, once per frame: integrates every listed job.
void IntegrateAllWebStreams();
// The number of jobs still listed.
int GetWebStreamJobCount();
// Installs the job as the web requests' stream unpacking (the player does at start-up).
void InstallWebStreamDecompression();
