#pragma once
#include <cstdint>
#include <string>

#include <vector>

#include "Platform/Shell/DispatchSemaphore.h"
#include "Runtime/Files/File.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

// One request to the asynchronous reader, owned by the caller, who must neither change nor free
// it while its status is kAsyncReadInProgress.
struct AsyncReadCommand
{
    enum Status
    {
        kAsyncReadSucceeded = 0,
        kAsyncReadInProgress = 1,
        kAsyncReadFailed = 2,
        kAsyncReadNotSubmitted = 3,
    };
    enum Kind
    {
        kReadRange = 0,
        kCloseFile = 1,
        kCloseAllFiles = 2,
    };

    AsyncReadCommand();
    ~AsyncReadCommand();
    AsyncReadCommand(const AsyncReadCommand&) = delete;
    AsyncReadCommand& operator=(const AsyncReadCommand&) = delete;

    std::string path;
    void* buffer = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
    // Read and written under the manager's lock.
    int32_t status = kAsyncReadNotSubmitted;
    int32_t kind = kReadRange;
    bool waiting = false;
    DispatchSemaphore::Holder semaphore;
};

// Reads byte ranges of files on its own thread ("AsyncReadManager"), in submission order, one at
// a time, keeping up to five files open between reads.
//
// Thread rule: any thread may submit and wait; the lock is held only for the queue and the
// status updates, never during file I/O. Only the reader thread touches the file cache. When the
// system refuses the thread, each command runs on the thread that submits it, one at a time under
// a lock of its own, and is complete when Request returns.
class AsyncReadManager
{
public:
    static constexpr int kCachedFileCount = 5;

    AsyncReadManager();
    ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    // Queues the command (status kAsyncReadInProgress). Once shut-down has begun, a command
    // completes at once with kAsyncReadFailed instead, so that no waiter waits forever.
    void Request(AsyncReadCommand& command);
    // Blocks while the command's status is kAsyncReadInProgress.
    void WaitForCompletion(AsyncReadCommand& command);
    // Closes the cached file of the path on the reader thread and waits for it.
    void CloseFile(const std::string& path);

private:
    struct CachedFile
    {
        File file;
        std::string path;
        uint32_t stamp = 0;
    };

    static void* ThreadEntry(void* self);
    void Run();
    void Execute(AsyncReadCommand& command);
    void Complete(AsyncReadCommand& command, int32_t status);
    File* CachedFileFor(const std::string& path);
    void CloseCachedFile(CachedFile& slot);

    Mutex m_Mutex;
    Thread m_Thread;
    DispatchSemaphore::Holder m_WorkSemaphore;
    std::vector<AsyncReadCommand*> m_Pending;
    bool m_Stopping = false;
    bool m_ReaderSleeping = false; // the thread waits, or is about to, for the work semaphore; under m_Mutex
    bool m_ReadsOnCaller = false;  // set once, before the manager is shared: the thread could not start
    Mutex m_CallerReadLock;        // held while a submitting thread runs its command
    CachedFile m_Cache[kCachedFileCount];
    uint32_t m_UseCounter = 0;
};

// Start-up and shut-down of the one reader; GetAsyncReadManager is null outside that span. Both may be
// called more than once and from any thread; a reader still running when the file system is destroyed
// at the end of the process is stopped first. Stopping fails the commands not yet taken, so stop only
// once no other thread is still submitting.
void StartAsyncReader();
void StopAsyncReader();
AsyncReadManager* GetAsyncReadManager();
