/*
 * Unpacks web streams on one thread per job while the download is still running. Feed copies
 * arriving bytes into pooled chunks, Run takes them in order, and ProcessChunk parses the header,
 * picks a stream class and feeds it. IntegrateAllWebStreams or WaitAndIntegrate then turns the
 * processed size into a count of ready levels. The job list's mutex also guards the reference
 * counts, the cache name and the replacement of a job's stream, while each job's chunk lock guards
 * its queue. The job thread takes the list mutex too, so a thread must not be joined while that
 * mutex is held.
 */
#include "Runtime/Web/WebStreamDecompression.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <vector>

#include "Runtime/Core/StartupTable.h"
#include "Runtime/Web/CompressedFileStream.h"
#include "Runtime/Web/FileStream.h"
#include "Runtime/Web/UncompressedFileStream.h"
#include "Runtime/Web/WebStreamDiskCache.h"

namespace
{
// In seconds. Serves both as the job thread's longest idle wait and as the pause between tries for
// a buffer.
constexpr double kWebStreamIdleSleep = 0.05;

// The free download buffers.
struct WebStreamBufferPool
{
    Mutex mutex;
    std::vector<uint8_t*> free;
};

WebStreamBufferPool& GetWebStreamBufferPool()
{
    static WebStreamBufferPool* s_Pool = new WebStreamBufferPool();
    return *s_Pool;
}

// Has to use the same 16-byte alignment as the allocation in Acquire, as aligned new and delete
// must match.
void FreeWebStreamBuffer(uint8_t* buffer) { ::operator delete[](buffer, std::align_val_t(16)); }
} // namespace

// The jobs that still have levels to publish, in creation order, behind a sentinel.
struct WebStreamJobList
{
    Mutex mutex; // recursive: a job leaves the list during its own integration
    WebStreamDecompressionJob* first = nullptr;
    WebStreamDecompressionJob* last = nullptr;
    int count = 0;

    void Add(WebStreamDecompressionJob* job)
    {
        job->m_Previous = last;
        job->m_Next = nullptr;
        (last != nullptr ? last->m_Next : first) = job;
        last = job;
        job->m_Listed = true;
        ++count;
    }
    // Does nothing for a job already off the list, so IntegrateEach may call it even if the job
    // left during its own step.
    void Remove(WebStreamDecompressionJob* job)
    {
        if (!job->m_Listed)
            return;
        (job->m_Previous != nullptr ? job->m_Previous->m_Next : first) = job->m_Next;
        (job->m_Next != nullptr ? job->m_Next->m_Previous : last) = job->m_Previous;
        job->m_Previous = job->m_Next = nullptr;
        job->m_Listed = false;
        --count;
    }
    // A job may leave the list during its own step.
    void IntegrateEach()
    {
        for (WebStreamDecompressionJob* job = first; job != nullptr;)
        {
            // Read before the step, because leaving the list clears the job's own links.
            WebStreamDecompressionJob* next = job->m_Next;
            if (!job->Integrate())
                Remove(job);
            job = next;
        }
    }
    std::vector<WebStreamDecompressionJob*> TakeAll()
    {
        std::vector<WebStreamDecompressionJob*> jobs;
        while (first != nullptr)
        {
            jobs.push_back(first);
            Remove(first);
        }
        return jobs;
    }
};

namespace
{
WebStreamJobList& GetWebStreamJobList()
{
    static WebStreamJobList* s_List = new WebStreamJobList();
    return *s_List;
}

WebStreamJob* MakeWebStreamDecompressionJob(const char* cacheName, uint64_t hashLow, uint64_t hashHigh, uint32_t expectedCrc)
{
    return new WebStreamDecompressionJob(cacheName, hashLow, hashHigh, expectedCrc);
}

void WebStreamDecompressionStartup(void*) { GetWebStreamJobList(); }

// At shutdown: every listed job stops and its thread ends; the jobs themselves belong to their
// requests.
void WebStreamDecompressionCleanup(void*)
{
    WebStreamJobList& list = GetWebStreamJobList();
    std::vector<WebStreamDecompressionJob*> jobs;
    {
        Mutex::AutoLock lock(list.mutex);
        jobs = list.TakeAll();
    }
    // Runs after the list mutex is released: a thread inside CreateStream may be waiting for that
    // mutex, and joining it with the mutex held would never end.
    for (WebStreamDecompressionJob* job : jobs)
        job->StopThread();
    CacheDownloadBuffer::Clear();
}

StartupCallbackRegistrar g_WebStreamDecompressionRegistrar(&WebStreamDecompressionStartup, &WebStreamDecompressionCleanup);
} // namespace

uint8_t* CacheDownloadBuffer::Acquire()
{
    WebStreamBufferPool& pool = GetWebStreamBufferPool();
    {
        Mutex::AutoLock lock(pool.mutex);
        if (!pool.free.empty())
        {
            uint8_t* buffer = pool.free.back();
            pool.free.pop_back();
            return buffer;
        }
    }
    return static_cast<uint8_t*>(::operator new[](DownloadChunk::kSize, std::align_val_t(16)));
}

void CacheDownloadBuffer::Release(uint8_t* buffer)
{
    if (buffer == nullptr)
        return;
    WebStreamBufferPool& pool = GetWebStreamBufferPool();
    {
        Mutex::AutoLock lock(pool.mutex);
        // A full pool gives the buffer back to the heap, which bounds the memory kept between
        // downloads.
        if (static_cast<int>(pool.free.size()) < kMaximumFree)
        {
            pool.free.push_back(buffer);
            return;
        }
    }
    FreeWebStreamBuffer(buffer);
}

int CacheDownloadBuffer::FreeCount()
{
    WebStreamBufferPool& pool = GetWebStreamBufferPool();
    Mutex::AutoLock lock(pool.mutex);
    return static_cast<int>(pool.free.size());
}

void CacheDownloadBuffer::Clear()
{
    WebStreamBufferPool& pool = GetWebStreamBufferPool();
    Mutex::AutoLock lock(pool.mutex);
    for (uint8_t* buffer : pool.free)
        FreeWebStreamBuffer(buffer);
    pool.free.clear();
}

WebStreamDecompressionJob::WebStreamDecompressionJob(const char* cacheName, uint64_t hashLow, uint64_t hashHigh, uint32_t expectedCrc)
    : m_CacheName(cacheName != nullptr ? cacheName : ""), m_HashLow(hashLow), m_HashHigh(hashHigh), m_ExpectedCrc(expectedCrc)
{
    m_Thread.SetName(kThreadName);
    m_Thread.StartThread(&WebStreamDecompressionJob::ThreadMain, this);
    WebStreamJobList& list = GetWebStreamJobList();
    Mutex::AutoLock lock(list.mutex);
    list.Add(this);
}

WebStreamDecompressionJob::~WebStreamDecompressionJob()
{
    // The thread has to end first, as it uses the stream and the chunks released below.
    StopThread();
    m_Stream.reset();
    for (DownloadChunk& chunk : m_Chunks)
        ReleaseBuffer(chunk.buffer);
    m_Chunks.clear();
}

void WebStreamDecompressionJob::StopThread()
{
    // The flag is set before the wake, so the woken thread sees it. ProcessChunk checks it too,
    // which ends the thread even with chunks still queued.
    m_Quit.store(true, std::memory_order_release);
    WakeThread();
    m_Thread.Join(true);
}

void WebStreamDecompressionJob::WakeThread()
{
    std::lock_guard<std::mutex> lock(m_WakeMutex);
    // Remembers a wake that comes while the thread is busy; its next WaitIdle then returns at
    // once.
    m_WakeRequested = true;
    m_Wake.notify_one();
}

void WebStreamDecompressionJob::WaitIdle()
{
    std::unique_lock<std::mutex> lock(m_WakeMutex);
    // The timeout matters while Feed waits for a buffer: Feed wakes the thread only when it ends,
    // so full chunks queued before that are found when this wait runs out.
    m_Wake.wait_for(lock, std::chrono::duration<double>(kWebStreamIdleSleep), [this] { return m_WakeRequested; });
    m_WakeRequested = false;
}

void WebStreamDecompressionJob::AddReference()
{
    Mutex::AutoLock lock(GetWebStreamJobList().mutex);
    ++m_ReferenceCount;
}

void WebStreamDecompressionJob::Release()
{
    WebStreamJobList& list = GetWebStreamJobList();
    {
        Mutex::AutoLock lock(list.mutex);
        if (--m_ReferenceCount > 0)
            return;
        // Taken off the list under the mutex so that no integration pass can reach the job, then
        // deleted outside it because the destructor joins the thread.
        list.Remove(this);
    }
    delete this;
}

std::string WebStreamDecompressionJob::GetError() const { return HasFailed() ? m_Error : std::string(); }

bool WebStreamDecompressionJob::HasCacheName() const
{
    Mutex::AutoLock lock(GetWebStreamJobList().mutex);
    return !m_CacheName.empty();
}

// Null until the header is parsed completely, since the job thread fills m_Header in place.
const WebStreamHeader* WebStreamDecompressionJob::GetParsedHeader() const
{
    return m_HeaderSkipped.load(std::memory_order_acquire) ? &m_Header : nullptr;
}

// With a CRC expected, ready levels are not enough, because the check can only be made at the end
// of the stream. A failure also counts as done, so waiting callers come to an end.
bool WebStreamDecompressionJob::IsDone() const
{
    if (HasFailed())
        return true;
    if (m_ExpectedCrc != 0)
        return IsComplete() && m_EnoughLevels;
    return m_EnoughLevels;
}

uint8_t* WebStreamDecompressionJob::AcquireBuffer()
{
    bool waited = false;
    // Counts first and takes the count back if it exceeds the limit, so concurrent callers cannot
    // pass the limit together. The wait ends when the job thread releases a chunk, or with null
    // once the job has failed.
    while (m_OutstandingBuffers.fetch_add(1) + 1 > kMaximumOutstandingBuffers)
    {
        m_OutstandingBuffers.fetch_sub(1);
        if (HasFailed())
            return nullptr;
        if (!waited)
            m_BufferWaits.fetch_add(1);
        waited = true;
        ThreadSleep(kWebStreamIdleSleep);
    }
    return CacheDownloadBuffer::Acquire();
}

void WebStreamDecompressionJob::ReleaseBuffer(uint8_t* buffer)
{
    m_OutstandingBuffers.fetch_sub(1);
    CacheDownloadBuffer::Release(buffer);
}

void WebStreamDecompressionJob::Feed(const uint8_t* bytes, size_t length, bool finished)
{
    if (bytes == nullptr)
        length = 0;
    if (finished && m_BytesQueued == 0 && length != 0)
    {
        // A whole uncompressed stream in one last call is unpacked right here.
        WebStreamHeader header;
        if (ParseWebStreamHeader(header, bytes, bytes + length) == kWebStreamHeaderValid && !header.compressed)
        {
            Mutex::AutoLock lock(m_ChunkLock);
            // Set under the chunk lock, where Run checks it, so the job thread leaves without
            // touching the stream that is unpacked here.
            m_HandledByFeed.store(true, std::memory_order_release);
            m_DownloadFinished.store(true, std::memory_order_release);
            if (ProcessChunk(bytes, length))
                CheckLength();
            if (!HasFailed())
                FinishStream();
            m_Complete.store(true, std::memory_order_release);
            return;
        }
    }
    while (length != 0)
    {
        DownloadChunk chunk;
        {
            Mutex::AutoLock lock(m_ChunkLock);
            if (!m_Chunks.empty() && m_Chunks.back().used < DownloadChunk::kSize)
            {
                // The partly filled last chunk is taken off the queue while it grows, so the job
                // thread cannot consume it halfway. It goes back under the lock below.
                chunk = m_Chunks.back();
                m_Chunks.pop_back();
            }
        }
        if (chunk.buffer == nullptr)
        {
            chunk.buffer = AcquireBuffer();
            if (chunk.buffer == nullptr)
                break;
        }
        // With 100 bytes free in the chunk and 250 to store, 100 go here and the rest start the
        // next chunk.
        const size_t take = std::min(DownloadChunk::kSize - chunk.used, length);
        std::memcpy(chunk.buffer + chunk.used, bytes, take);
        chunk.used += take;
        bytes += take;
        length -= take;
        m_BytesQueued += take;
        Mutex::AutoLock lock(m_ChunkLock);
        m_Chunks.push_back(chunk);
    }
    if (finished)
        m_DownloadFinished.store(true, std::memory_order_release);
    WakeThread();
}

void* WebStreamDecompressionJob::ThreadMain(void* self)
{
    static_cast<WebStreamDecompressionJob*>(self)->Run();
    return nullptr;
}

void WebStreamDecompressionJob::Run()
{
    while (true)
    {
        if (m_Quit.load(std::memory_order_acquire))
        {
            // A stream that Feed unpacked by itself is left as it is; any other is given up.
            if (m_Stream && !m_HandledByFeed.load(std::memory_order_acquire))
                m_Stream->Abort();
            return;
        }
        // Read before the queue is looked at: if it is true, no more chunks will come, and an
        // empty queue really is the end. A partly filled chunk is taken only then, as Feed may
        // still add to it.
        const bool downloadFinished = m_DownloadFinished.load(std::memory_order_acquire);
        bool idle = false;
        while (!idle)
        {
            DownloadChunk chunk;
            {
                Mutex::AutoLock lock(m_ChunkLock);
                if (m_HandledByFeed.load(std::memory_order_acquire))
                    return;
                if (!m_Chunks.empty() && (m_Chunks.front().used == DownloadChunk::kSize || downloadFinished))
                {
                    chunk = m_Chunks.front();
                    m_Chunks.pop_front();
                }
                else if (m_Chunks.empty() && downloadFinished)
                {
                    CheckLength();
                    if (!HasFailed())
                        FinishStream();
                    m_Complete.store(true, std::memory_order_release);
                    return;
                }
                else
                    idle = true;
            }
            if (idle)
                break;
            if (ChunkHook hook = m_ChunkHook.load(std::memory_order_acquire))
                hook(m_ChunkHookData);
            const bool processed = ProcessChunk(chunk.buffer, chunk.used);
            // Released before the result is looked at, so a failure does not keep the buffer.
            // Chunks still queued are released by the destructor.
            ReleaseBuffer(chunk.buffer);
            if (!processed)
            {
                m_Complete.store(true, std::memory_order_release);
                return;
            }
        }
        WaitIdle();
    }
}

void WebStreamDecompressionJob::Fail(const std::string& text)
{
    if (HasFailed())
        return;
    // The text is written before the flag is published, and GetError reads it only after seeing
    // the flag. Later failures do not replace the first.
    m_Error = text;
    m_Failed.store(true, std::memory_order_release);
}

bool WebStreamDecompressionJob::CreateStream(const WebStreamHeader& header)
{
    Mutex::AutoLock lock(GetWebStreamJobList().mutex);
    // A complete size of 1000 with a 60-byte header leaves 940 payload bytes. If the header claims
    // to be larger than the whole, the result is 0 instead of a wrapped huge number.
    const uint64_t expected = header.completeSize >= header.headerSize ? uint64_t(header.completeSize) - header.headerSize : 0;
    if (header.compressed)
    {
        if (!m_CacheName.empty())
            m_Stream = std::make_unique<CompressedFileStreamDiskCache>(m_CacheName, m_HashLow, m_HashHigh);
        else
            m_Stream = std::make_unique<CompressedFileStreamMemory>();
    }
    else if (!m_CacheName.empty())
        m_Stream = std::make_unique<UncompressedFileStreamDiskCache>(expected, m_CacheName, m_HashLow, m_HashHigh);
    else
        m_Stream = std::make_unique<UncompressedFileStream>(expected);
    m_Stream->SetExpectedCrc(m_ExpectedCrc);
    return true;
}

bool WebStreamDecompressionJob::ProcessChunk(const uint8_t* bytes, size_t length)
{
    if (m_Quit.load(std::memory_order_acquire) || HasFailed())
        return false;
    const size_t chunkLength = length;
    if (!m_HeaderSkipped.load(std::memory_order_relaxed))
    {
        // The first chunk arrives either full or as the whole download, so a header that still
        // needs more data is treated as a failure here.
        if (ParseWebStreamHeader(m_Header, bytes, bytes + length) != kWebStreamHeaderValid)
        {
            Fail("Invalid Quarn Web File (Can't parse header).");
            m_Quit.store(true, std::memory_order_release);
            return false;
        }
        bytes += m_Header.headerSize;
        length -= m_Header.headerSize;
        m_HeaderSkipped.store(true, std::memory_order_release);
    }
    const bool created = !m_Stream;
    if (created && !CreateStream(m_Header))
        return false;
    m_Stream->ProcessData(bytes, length);
    // Possible only with the chunk that created the stream, because its payload is still at hand
    // to be processed again from the start. A later cache error fails the job.
    if (!m_Stream->GetError().empty() && created && HasCacheName())
    {
        // A cache that cannot take the stream leaves it in memory, without an error.
        {
            Mutex::AutoLock lock(GetWebStreamJobList().mutex);
            // Done under the list mutex, as Integrate and HasCacheName read the stream and the
            // name from other threads.
            m_Stream->Abort();
            m_Stream.reset();
            m_CacheName.clear();
        }
        CreateStream(m_Header);
        m_Stream->ProcessData(bytes, length);
    }
    if (!m_Stream->GetError().empty())
    {
        Fail(m_Stream->GetError());
        m_Stream->Abort();
        return false;
    }
    m_BytesConsumed += chunkLength;
    return true;
}

void WebStreamDecompressionJob::CheckLength()
{
    if (HasFailed() || !m_Stream)
    {
        // No stream at the end means that no chunk ever arrived, for example after an empty
        // download.
        if (!m_Stream)
            Fail("Bad file length.");
        return;
    }
    // Catches a download that was cut short or ran over, before FinishStream can finalise its
    // files.
    if (m_Stream->GetProcessedSize() == m_Stream->GetTotalSize())
        return;
    Fail("Bad file length.");
    m_Stream->Abort();
}

void WebStreamDecompressionJob::FinishStream()
{
    if (!m_Stream)
        return;
    m_Stream->Finish();
    if (!m_Stream->GetError().empty())
        Fail(m_Stream->GetError());
}

// Returns whether the job still has to stay on the list. Callers hold the list mutex, so the
// stream cannot be replaced during the step.
bool WebStreamDecompressionJob::Integrate()
{
    if (HasFailed() || !m_Stream)
        return true;
    const uint64_t processed = m_Stream->GetProcessedSize();
    const int levelCount = static_cast<int>(m_Header.levels.size());
    int ready = m_LevelsReady;
    // With levels ending at 100, 250 and 400 and 260 bytes processed, two levels are ready. The
    // count goes on from the last step and so never falls.
    while (ready < levelCount && m_Header.levels[static_cast<size_t>(ready)].uncompressedEnd <= processed)
        ++ready;
    const int kind = m_Stream->GetStorageKind();
    if (kind == 1 || kind == 3)
    {
        // Cached copies exist only once the whole stream is in place.
        if (!IsComplete())
            return true;
    }
    // Enough levels is kept equal to (levels ready >= levels required) in every frame, not only in one
    // that published a level: a stream that requires none and has no levels would otherwise never
    // count as done.
    m_LevelsReady = ready;
    // With two levels ready and two required, the request can start although a third is still
    // being unpacked.
    m_EnoughLevels = m_LevelsReady >= static_cast<int>(m_Header.levelsRequired);
    // Nothing further to publish once every level is, or (without levels) once the stream is whole.
    return !(m_LevelsReady == levelCount && (levelCount != 0 || IsComplete()));
}

void WebStreamDecompressionJob::WaitAndIntegrate()
{
    // The thread ends by itself once the download is in and unpacked, or on a failure.
    if (m_DownloadFinished.load(std::memory_order_acquire) || HasFailed())
        m_Thread.Join(false);
    WebStreamJobList& list = GetWebStreamJobList();
    // Taken only after the join, as the ending thread may still need this mutex.
    Mutex::AutoLock lock(list.mutex);
    if (m_Listed && !Integrate())
        list.Remove(this);
}

void IntegrateAllWebStreams()
{
    WebStreamJobList& list = GetWebStreamJobList();
    Mutex::AutoLock lock(list.mutex);
    list.IntegrateEach();
}

int GetWebStreamJobCount()
{
    WebStreamJobList& list = GetWebStreamJobList();
    Mutex::AutoLock lock(list.mutex);
    return list.count;
}

// Until this is called, WWW has no job factory and keeps web streams as plain bytes, with a
// warning.
void InstallWebStreamDecompression() { SetWebStreamJobFactory(&MakeWebStreamDecompressionJob); }
