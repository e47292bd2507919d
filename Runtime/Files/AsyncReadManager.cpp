#include "Runtime/Files/AsyncReadManager.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
// Read from any thread; set and cleared only under ReaderLifeLock, so that a reader started on first
// use from two threads at once is started once.
std::atomic<AsyncReadManager*> g_AsyncReadManager{nullptr};

Mutex& ReaderLifeLock()
{
    static Mutex lock;
    return lock;
}

// The status is written under the manager's lock; WaitForCompletion peeks at it without the
// lock only to decide whether to take it.
int32_t PeekStatus(const AsyncReadCommand& command) { return __atomic_load_n(&command.status, __ATOMIC_ACQUIRE); }
void StoreStatus(AsyncReadCommand& command, int32_t status) { __atomic_store_n(&command.status, status, __ATOMIC_RELEASE); }
}

AsyncReadCommand::AsyncReadCommand() { DispatchSemaphore::Create(semaphore); }

AsyncReadCommand::~AsyncReadCommand() { DispatchSemaphore::Release(semaphore); }

AsyncReadManager::AsyncReadManager()
{
    m_Pending.reserve(16);
    DispatchSemaphore::Create(m_WorkSemaphore);
    m_Thread.SetName("AsyncReadManager");
    if (m_Thread.TryStartThread(&AsyncReadManager::ThreadEntry, this))
        return;
    m_ReadsOnCaller = true;
    char reason[128] = {};
    WarningString(FormatToString("The AsyncReadManager thread could not start (%s); files are read on the threads that ask for them",
                                 strerror_r(m_Thread.GetStartError(), reason, sizeof(reason))));
}

AsyncReadManager::~AsyncReadManager()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Stopping = true;
    }
    m_Thread.RequestQuit();
    DispatchSemaphore::Signal(m_WorkSemaphore);
    m_Thread.Join(false);

    // Commands the thread never took fail rather than leave their waiters waiting.
    {
        Mutex::AutoLock lock(m_Mutex);
        for (AsyncReadCommand* command : m_Pending)
            Complete(*command, AsyncReadCommand::kAsyncReadFailed);
        m_Pending.clear();
    }
    for (CachedFile& slot : m_Cache)
        CloseCachedFile(slot);
    DispatchSemaphore::Release(m_WorkSemaphore);
}

void AsyncReadManager::Request(AsyncReadCommand& command)
{
    bool wake = false;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_Stopping)
        {
            StoreStatus(command, AsyncReadCommand::kAsyncReadFailed);
            return;
        }
        StoreStatus(command, AsyncReadCommand::kAsyncReadInProgress);
        if (!m_ReadsOnCaller)
        {
            m_Pending.push_back(&command);
            // A reader that is not asleep looks at the queue again before it sleeps: only a sleeping
            // one needs the signal, and it needs only one.
            wake = m_ReaderSleeping;
            m_ReaderSleeping = false;
        }
    }
    if (m_ReadsOnCaller)
    {
        Mutex::AutoLock reading(m_CallerReadLock);
        Execute(command);
        return;
    }
    if (wake)
        DispatchSemaphore::Signal(m_WorkSemaphore);
}

void AsyncReadManager::WaitForCompletion(AsyncReadCommand& command)
{
    if (PeekStatus(command) != AsyncReadCommand::kAsyncReadInProgress)
        return;
    m_Mutex.Lock();
    if (command.status != AsyncReadCommand::kAsyncReadInProgress)
    {
        m_Mutex.Unlock();
        return;
    }
    command.waiting = true;
    m_Mutex.Unlock();
    DispatchSemaphore::Wait(command.semaphore);
    Mutex::AutoLock lock(m_Mutex);
    command.waiting = false;
}

void AsyncReadManager::CloseFile(const std::string& path)
{
    AsyncReadCommand command;
    command.path = path;
    command.kind = AsyncReadCommand::kCloseFile;
    Request(command);
    WaitForCompletion(command);
}

void AsyncReadManager::Complete(AsyncReadCommand& command, int32_t status)
{
    Mutex::AutoLock lock(m_Mutex);
    // Read before the status is published: a caller that sees the new status without the lock may
    // free the command at once. A waiting caller cannot: it stays blocked until the signal, which is
    // given under the lock, and it takes the lock again before it returns.
    const bool waiting = command.waiting;
    StoreStatus(command, status);
    if (waiting)
        DispatchSemaphore::Signal(command.semaphore);
}

void* AsyncReadManager::ThreadEntry(void* self)
{
    static_cast<AsyncReadManager*>(self)->Run();
    return nullptr;
}

void AsyncReadManager::Run()
{
    std::vector<AsyncReadCommand*> work;
    work.reserve(16);
    while (!m_Thread.IsQuitSignaled())
    {
        bool sleep = false;
        {
            Mutex::AutoLock lock(m_Mutex);
            sleep = m_Pending.empty();
            m_ReaderSleeping = sleep;
        }
        // The destructor signals without looking at the flag, so that a quit always wakes the thread.
        if (sleep)
            DispatchSemaphore::Wait(m_WorkSemaphore);
        {
            Mutex::AutoLock lock(m_Mutex);
            m_ReaderSleeping = false;
            work.assign(m_Pending.begin(), m_Pending.end());
            m_Pending.clear();
        }
        for (AsyncReadCommand* command : work)
            Execute(*command);
        work.clear();
    }
}

void AsyncReadManager::Execute(AsyncReadCommand& command)
{
    switch (command.kind)
    {
        case AsyncReadCommand::kCloseAllFiles:
            for (CachedFile& slot : m_Cache)
            {
                if (slot.file.IsOpen())
                    CloseCachedFile(slot);
            }
            Complete(command, AsyncReadCommand::kAsyncReadSucceeded);
            return;
        case AsyncReadCommand::kCloseFile:
            for (CachedFile& slot : m_Cache)
            {
                if (!slot.path.empty() && slot.path == command.path)
                {
                    CloseCachedFile(slot);
                    break;
                }
            }
            Complete(command, AsyncReadCommand::kAsyncReadSucceeded);
            return;
        case AsyncReadCommand::kReadRange:
        {
            File* file = CachedFileFor(command.path);
            if (file == nullptr)
            {
                Complete(command, AsyncReadCommand::kAsyncReadFailed);
                return;
            }
            // The bytes read are a signed 32-bit count: a request of 2 GiB or more never succeeds.
            const uint64_t bytesRead = file->ReadAt(command.offset, command.buffer, command.size);
            const bool whole = command.size <= static_cast<uint64_t>(INT32_MAX) && bytesRead == command.size;
            Complete(command, whole ? AsyncReadCommand::kAsyncReadSucceeded : AsyncReadCommand::kAsyncReadFailed);
            return;
        }
        default:
            Complete(command, AsyncReadCommand::kAsyncReadFailed);
            return;
    }
}

File* AsyncReadManager::CachedFileFor(const std::string& path)
{
    uint32_t stamp = ++m_UseCounter;
    for (CachedFile& slot : m_Cache)
    {
        if (slot.file.IsOpen() && slot.path == path)
        {
            slot.stamp = stamp;
            return &slot.file;
        }
    }
    CachedFile* chosen = &m_Cache[0];
    for (CachedFile& slot : m_Cache)
    {
        if (slot.stamp < chosen->stamp)
            chosen = &slot;
    }
    CloseCachedFile(*chosen);
    if (chosen->file.Open(path, kFileRead))
    {
        chosen->path = path;
        chosen->stamp = stamp;
        return &chosen->file;
    }
    ErrorString(FormatToString("Could not open file %s for read", path.c_str()));
    chosen->path.clear();
    chosen->stamp = 0;
    return nullptr;
}

void AsyncReadManager::CloseCachedFile(CachedFile& slot)
{
    if (slot.file.IsOpen())
        slot.file.Close();
    slot.path.clear();
    slot.stamp = 0;
}

void StartAsyncReader()
{
    Mutex::AutoLock lock(ReaderLifeLock());
    if (g_AsyncReadManager.load() != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(AsyncReadManager), kMemDefault, alignof(AsyncReadManager), "", __LINE__);
    g_AsyncReadManager.store(new (memory) AsyncReadManager());
}

void StopAsyncReader()
{
    Mutex::AutoLock lock(ReaderLifeLock());
    AsyncReadManager* manager = g_AsyncReadManager.exchange(nullptr);
    if (manager == nullptr)
        return;
    manager->~AsyncReadManager();
    FreeWithLabel(manager, kMemDefault);
}

AsyncReadManager* GetAsyncReadManager() { return g_AsyncReadManager.load(); }
