/*
 * Implements an open file as a FileEntry and a FileAccessor in labelled memory, with a position
 * counted beside them. Open creates both objects, and Close or a failed open frees them, so two
 * set pointers mean the file is open. Reads and writes go to the accessor, and the position
 * follows the byte counts it reports.
 */
#include "Runtime/Files/File.h"

#include <new>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Threads/Thread.h"

namespace
{
constexpr int kOpenAttempts = 5;
constexpr double kOpenRetryPause = 0.2;

template<class T, class... Args>
T* NewResource(Args&&... args)
{
    void* memory = AllocateWithLabel(sizeof(T), kMemResource, alignof(T), "", __LINE__);
    return new (memory) T(std::forward<Args>(args)...);
}

// Undoes NewResource: the object was built by placement new, so its destructor is called by hand
// and the memory goes back under the same label. Null is accepted, which lets Release run on an
// empty file.
template<class T>
void DeleteResource(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    FreeWithLabel(object, kMemResource);
}
}

File::~File()
{
    if (IsOpen())
        Close();
    Release();
}

void File::Release()
{
    DeleteResource(m_Accessor);
    m_Accessor = nullptr;
    DeleteResource(m_Entry);
    m_Entry = nullptr;
}

bool File::Open(const FileEntry& entry, int mode, uint32_t flags)
{
    if (IsOpen())
        Close();
    Release();
    m_Position = 0;
    m_Entry = NewResource<FileEntry>(entry);
    m_Accessor = NewResource<FileAccessor>();

    int attempts = (flags & kFileOpenRetry) != 0 ? kOpenAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        // Pauses come only between attempts, so five failures cost four pauses, about 0.8 seconds,
        // on the calling thread.
        if (attempt > 0)
            ThreadSleep(kOpenRetryPause);
        if (m_Accessor->Open(*m_Entry, mode, flags & (kFileOpenAnyKind | kFileOpenNoFollow)))
            return true;
    }
    // The accessor counts as opened even after its handler refused, so it is closed before being
    // freed. The result is ignored because the open has failed anyway.
    m_Accessor->Close();
    Release();
    return false;
}

bool File::Open(const char* path, int mode, uint32_t flags)
{
    FileEntry entry(path);
    return Open(entry, mode, flags);
}

uint64_t File::Read(void* buffer, uint64_t count)
{
    if (!IsOpen())
        return 0;
    uint64_t bytesRead = 0;
    m_Accessor->Read(count, buffer, &bytesRead);
    // The handler's success flag is not passed on; a failed read shows only as a short count.
    m_Position += bytesRead;
    return bytesRead;
}

uint64_t File::ReadAt(uint64_t position, void* buffer, uint64_t count)
{
    if (!IsOpen())
        return 0;
    uint64_t bytesRead = 0;
    m_Accessor->ReadAt(position, count, buffer, &bytesRead);
    // The position restarts from the one given: reading 50 bytes at 100 and getting 20 leaves it
    // at 120.
    m_Position = position + bytesRead;
    return bytesRead;
}

bool File::Write(const void* buffer, uint64_t count)
{
    if (!IsOpen())
        return false;
    uint64_t bytesWritten = 0;
    bool ok = m_Accessor->Write(count, buffer, &bytesWritten);
    // A partial write still moves the position, even though the caller is told false.
    m_Position += bytesWritten;
    return ok && bytesWritten == count;
}

bool File::WriteAt(uint64_t position, const void* buffer, uint64_t count)
{
    if (!IsOpen())
        return false;
    uint64_t bytesWritten = 0;
    bool ok = m_Accessor->WriteAt(position, count, buffer, &bytesWritten);
    m_Position = position + bytesWritten;
    return ok && bytesWritten == count;
}

bool File::Close()
{
    bool ok = true;
    if (m_Accessor != nullptr && !m_Accessor->Close())
    {
        ErrorString(std::string("Closing file ") + (m_Entry != nullptr ? m_Entry->Path() : ""));
        ok = false;
    }
    // Release comes after the error report, which still needs the entry's path.
    Release();
    return ok;
}

const char* File::GetPath() const { return m_Entry != nullptr ? m_Entry->Path() : ""; }
