#include "Platform/Shell/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shell/OwnFileIdentity.h"

bool ReadWholeFile(const std::string& path, std::string& out)
{
    out.clear();
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr)
        return false;
    // Files under /proc and /sys report no size: read until the end.
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        out.append(buffer, count);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

std::string FileKindReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a folder, not a file";
    if (S_ISFIFO(mode))
        return "is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device, not a file";
    if (S_ISSOCK(mode))
        return "is a socket, not a file";
    return "is not a file";
}

int OpenFileDescriptor(const std::string& path, int access, bool anyKind, std::string& reason, int* error)
{
    reason.clear();
    int failed = 0;
    auto refuse = [&](std::string why, int code) {
        reason = std::move(why);
        failed = code;
        if (error != nullptr)
            *error = failed;
        return -1;
    };
    auto cannot = [&](int code) { return refuse(std::string("cannot be opened (") + std::strerror(code) + ")", code); };
    struct stat info;
    if (!anyKind && stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return refuse(FileKindReason(info.st_mode), 0);
    // Without waiting, so that a pipe put there after the look cannot stall the open either.
    const int fd = open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return cannot(errno);
    if (!anyKind)
    {
        if (fstat(fd, &info) != 0)
        {
            const int code = errno;
            close(fd);
            return cannot(code);
        }
        if (!S_ISREG(info.st_mode))
        {
            close(fd);
            return refuse(FileKindReason(info.st_mode), 0);
        }
    }
    // Reads and writes of what was opened wait as usual.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (error != nullptr)
        *error = 0;
    return fd;
}

namespace
{
OwnFileResult OwnFileRefused(OwnFileRead outcome, std::string reason, int error = 0)
{
    OwnFileResult result;
    result.outcome = outcome;
    result.reason = std::move(reason);
    result.error = error;
    return result;
}

OwnFileResult OwnFileFailed(int error)
{
    return OwnFileRefused(OwnFileRead::kFailed, std::string("could not be read (") + std::strerror(error) + ")", error);
}

OwnFileResult OwnFileTooLarge(unsigned long long size, size_t maxBytes)
{
    return OwnFileRefused(OwnFileRead::kTooLarge, "holds " + std::to_string(size) + " bytes, more than the " +
                                                      std::to_string(maxBytes) + " it may hold");
}

// Whether what stands at the path may be read: a regular file within the bound.
bool OwnFileCheck(const struct stat& info, size_t maxBytes, OwnFileResult& refused)
{
    if (!S_ISREG(info.st_mode))
    {
        refused = OwnFileRefused(OwnFileRead::kNotAFile, FileKindReason(info.st_mode));
        return false;
    }
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes)
    {
        refused = OwnFileTooLarge(static_cast<unsigned long long>(info.st_size), maxBytes);
        return false;
    }
    return true;
}
} // namespace

OwnFileResult ReadOwnFile(const std::string& path, size_t maxBytes, std::string& out, OwnFileReadFunction readBytes)
{
    out.clear();
    // Read as whoever the file is read as: a run as root reads in a user's folder as that user.
    const OwnFileIdentity acting(path);
    if (!acting.Refused().empty())
        return OwnFileRefused(OwnFileRead::kFailed, acting.Refused(), EPERM);
    // Looked at before it is opened: opening a device can have effects of its own.
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
    {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return OwnFileRefused(OwnFileRead::kMissing, std::string());
        return OwnFileFailed(error);
    }
    OwnFileResult refused;
    if (!OwnFileCheck(info, maxBytes, refused))
        return refused;
    std::string reason;
    int openError = 0;
    const int fd = OpenFileDescriptor(path, O_RDONLY, false, reason, &openError);
    if (fd < 0)
    {
        if (openError == ENOENT || openError == ENOTDIR)
            return OwnFileRefused(OwnFileRead::kMissing, std::string());
        if (openError == 0)
            return OwnFileRefused(OwnFileRead::kNotAFile, reason);
        return OwnFileFailed(openError);
    }
    // What was opened may have been put there after the look.
    if (fstat(fd, &info) != 0)
    {
        const int error = errno;
        close(fd);
        return OwnFileFailed(error);
    }
    if (!OwnFileCheck(info, maxBytes, refused))
    {
        close(fd);
        return refused;
    }
    if (readBytes == nullptr)
        readBytes = &read;
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = readBytes(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            const int error = errno;
            close(fd);
            return OwnFileFailed(error);
        }
        if (n == 0)
            break;
        // A file that grows while it is read is held to the bound all the same.
        if (static_cast<size_t>(n) > maxBytes - bytes.size())
        {
            close(fd);
            return OwnFileRefused(OwnFileRead::kTooLarge,
                                  "grew past the " + std::to_string(maxBytes) + " bytes it may hold while it was read");
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    out = std::move(bytes);
    return OwnFileResult();
}
