#include "Runtime/Serialize/Internal/CacherFileAccess.h"

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<uint64_t> g_ReadCount{0};
}

// Reads complete before RequestCacherRead returns; the status protocol is the asynchronous one.
void RequestCacherRead(CacherReadCommand& command)
{
    ++g_ReadCount;
    command.status = CacherReadCommand::kFailed;
    int fd = ::open(command.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    uint8_t* out = static_cast<uint8_t*>(command.buffer);
    uint64_t done = 0;
    while (done < command.size)
    {
        ssize_t got = ::pread(fd, out + done, size_t(command.size - done), off_t(command.offset + done));
        if (got <= 0)
            break;
        done += uint64_t(got);
    }
    ::close(fd);
    if (done == command.size)
        command.status = CacherReadCommand::kDone;
}

void WaitForCacherRead(CacherReadCommand&) {}

void CloseCacherFile(const std::string&) {}

bool GetCacherFileLength(const std::string& path, uint64_t& length)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    length = uint64_t(info.st_size);
    return true;
}

std::string ToCacherAbsolutePath(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

uint64_t GetCacherReadCount() { return g_ReadCount.load(); }
