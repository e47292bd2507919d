#include "Runtime/Serialize/Internal/CacherFileAccess.h"

#include <atomic>

#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileOperations.h"

namespace
{
std::atomic<uint64_t> g_ReadCount{0};
std::atomic<uint64_t> g_ReadBytes{0};
}

void RequestCacherRead(AsyncReadCommand& command)
{
    ++g_ReadCount;
    g_ReadBytes += command.size;
    AsyncReadManager* reader = GetAsyncReadManager();
    if (reader == nullptr)
    {
        StartAsyncReader();
        reader = GetAsyncReadManager();
    }
    if (reader == nullptr)
    {
        command.status = AsyncReadCommand::kAsyncReadFailed;
        return;
    }
    reader->Request(command);
}

bool IsCacherReadInProgress(const AsyncReadCommand& command)
{
    // The reader thread writes the status under its lock; this only looks.
    return __atomic_load_n(&command.status, __ATOMIC_ACQUIRE) == AsyncReadCommand::kAsyncReadInProgress;
}

void WaitForCacherRead(AsyncReadCommand& command)
{
    if (!IsCacherReadInProgress(command))
        return;
    // A command in progress was queued on the running reader; stopping it completes every command.
    if (AsyncReadManager* reader = GetAsyncReadManager())
        reader->WaitForCompletion(command);
}

void CloseCacherFile(const std::string& path)
{
    if (AsyncReadManager* reader = GetAsyncReadManager())
        reader->CloseFile(path);
}

bool GetCacherFileLength(const std::string& path, uint64_t& length)
{
    FileEntry entry(path);
    if (!entry.Exists() || entry.IsDirectory())
        return false;
    length = entry.Size();
    return true;
}

std::string ToCacherAbsolutePath(const std::string& path) { return ToAbsolutePath(path); }

uint64_t GetCacherReadCount() { return g_ReadCount.load(); }

uint64_t GetCacherReadBytes() { return g_ReadBytes.load(); }
