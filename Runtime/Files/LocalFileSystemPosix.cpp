#include "Runtime/Files/LocalFileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shell/BackupExclusion.h"
#include "Platform/Shell/OwnFileIdentity.h"
#include "Platform/Shell/OwnFileWrite.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/WholeFile.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
constexpr uint64_t kLocalCopyChunk = 65536;
constexpr size_t kLinkBufferSize = 1024;

FILE* Stream(FileEntry& entry) { return static_cast<FILE*>(entry.m_Handle); }

int StreamOrigin(int origin)
{
    switch (origin)
    {
        case kSeekCurrent: return SEEK_CUR;
        case kSeekEnd: return SEEK_END;
        default: return SEEK_SET;
    }
}

bool IsListedKindFiltered(bool isDirectory, bool isHidden, const char* name, uint32_t filter)
{
    if (filter == 0)
        return false;
    if ((filter & kFilterDotNames) != 0 && name[0] == '.')
        return true;
    if (isDirectory)
        return (filter & (isHidden ? kFilterHiddenDirectories : kFilterDirectories)) != 0;
    return (filter & (isHidden ? kFilterHiddenFiles : kFilterFiles)) != 0;
}

std::atomic<bool> g_ReportedBackupMarkInMemory{false};
// Why this thread's last open failed, as a phrase that follows the file's name; empty after one that
// worked.
thread_local std::string t_LastOpenFailure;
// errno of this thread's last failed open; 0 after one that worked, or one refused for its kind.
thread_local int t_LastOpenError = 0;

}

bool LocalFileSystemPosix::Open(FileEntry& entry, int mode, uint32_t flags)
{
    entry.m_Owner = this;
    entry.m_Accessor = this;
    entry.m_Handle = nullptr;
    t_LastOpenFailure.clear();
    t_LastOpenError = 0;
    const bool anyKind = (flags & kFileOpenAnyKind) != 0;
    int access = 0;
    const char* streamMode = nullptr;
    switch (mode)
    {
        case kFileRead: access = O_RDONLY; streamMode = "rb"; break;
        case kFileWrite: access = O_WRONLY | O_CREAT | O_TRUNC; streamMode = "wb"; break;
        case kFileReadWrite: access = O_RDWR | O_CREAT; streamMode = "r+b"; break;
        case kFileAppend: access = O_WRONLY | O_CREAT | O_APPEND; streamMode = "ab"; break;
        default: t_LastOpenFailure = "cannot be opened in that mode"; return false;
    }
    if ((flags & kFileOpenNoFollow) != 0)
        access |= O_NOFOLLOW;
    // Every step on a path here is made as whoever works there: a run as root opens, makes, lists and
    // removes in another user's folder as that user (OwnFileIdentity.h), so that it does there only
    // what they could. Once open, the file is read and written as opened.
    const OwnFileIdentity acting(entry.m_Path);
    if (!acting.Refused().empty())
    {
        t_LastOpenError = EPERM;
        t_LastOpenFailure = acting.Refused();
        return false;
    }
    const int descriptor = OpenFileDescriptor(entry.m_Path, access, anyKind, t_LastOpenFailure, &t_LastOpenError);
    if (descriptor < 0)
        return false;
    FILE* stream = fdopen(descriptor, streamMode);
    if (stream == nullptr)
    {
        t_LastOpenError = errno;
        t_LastOpenFailure = std::string("cannot be opened (") + std::strerror(t_LastOpenError) + ")";
        close(descriptor);
        return false;
    }
    if (mode == kFileAppend)
        fseeko(stream, 0, SEEK_END);
    entry.m_Handle = stream;
    return true;
}

std::string LocalFileSystemPosix::LastOpenFailureText() { return t_LastOpenFailure; }

bool LocalFileSystemPosix::LastOpenFoundNothing() { return t_LastOpenError == ENOENT || t_LastOpenError == ENOTDIR; }

bool LocalFileSystemPosix::ReadAt(FileEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return false;
    if (fseeko(stream, static_cast<off_t>(position), SEEK_SET) != 0)
        return false;
    size_t read = std::fread(buffer, 1, count, stream);
    if (bytesRead != nullptr)
        *bytesRead = read;
    entry.m_ErrorCode = std::ferror(stream);
    return entry.m_ErrorCode == 0;
}

bool LocalFileSystemPosix::Read(FileEntry& entry, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return false;
    size_t read = std::fread(buffer, 1, count, stream);
    if (bytesRead != nullptr)
        *bytesRead = read;
    entry.m_ErrorCode = std::ferror(stream);
    return read > 0 && entry.m_ErrorCode == 0;
}

bool LocalFileSystemPosix::WriteAt(FileEntry& entry, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return false;
    if (fseeko(stream, static_cast<off_t>(position), SEEK_SET) != 0)
        return false;
    return Write(entry, count, buffer, bytesWritten);
}

bool LocalFileSystemPosix::Write(FileEntry& entry, uint64_t count, const void* buffer, uint64_t* bytesWritten)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return false;
    size_t written = std::fwrite(buffer, 1, count, stream);
    if (bytesWritten != nullptr)
        *bytesWritten = written;
    entry.m_ErrorCode = std::ferror(stream);
    return entry.m_ErrorCode == 0;
}

bool LocalFileSystemPosix::Close(FileEntry& entry)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return true;
    entry.m_Handle = nullptr;
    entry.m_ErrorCode = 0;
    if (std::fclose(stream) != 0)
    {
        entry.m_ErrorCode = errno;
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Seek(FileEntry& entry, int64_t offset, int origin)
{
    FILE* stream = Stream(entry);
    return stream != nullptr && fseeko(stream, static_cast<off_t>(offset), StreamOrigin(origin)) == 0;
}

uint64_t LocalFileSystemPosix::Position(FileEntry& entry)
{
    FILE* stream = Stream(entry);
    if (stream == nullptr)
        return 0;
    off_t position = ftello(stream);
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

bool LocalFileSystemPosix::SetLength(FileEntry& entry, uint64_t length)
{
    FILE* stream = Stream(entry);
    // Buffered writes must reach the file before its length changes under them. An open file is cut
    // itself: the path may name another file by now.
    if (stream != nullptr)
        return std::fflush(stream) == 0 && ftruncate(fileno(stream), static_cast<off_t>(length)) == 0;
    const OwnFileIdentity acting(entry.m_Path);
    return acting.Refused().empty() && truncate(entry.m_Path, static_cast<off_t>(length)) == 0;
}

uint64_t LocalFileSystemPosix::Size(FileEntry& entry)
{
    // An open file's own size: the path may name another file by now.
    struct stat status;
    if (FILE* stream = Stream(entry); stream != nullptr)
        return fstat(fileno(stream), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
    const OwnFileIdentity acting(entry.m_Path);
    return stat(entry.m_Path, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

std::string LocalFileSystemPosix::ToAbsolutePath(const char* path)
{
    if (IsAbsolutePath(path))
        return path;
    return JoinPath(GetCurrentDirectory(), path);
}

void LocalFileSystemPosix::InitEntry(FileEntry& entry)
{
    entry.m_Owner = this;
    entry.m_Accessor = this;
}

bool LocalFileSystemPosix::ParentPath(const char* path, std::string& parent)
{
    std::string text(path);
    for (char& c : text)
    {
        if (c == '\\')
            c = '/';
    }
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return false;
    parent = text.substr(0, slash);
    return true;
}

bool LocalFileSystemPosix::IsDirectory(FileEntry& entry)
{
    const OwnFileIdentity acting(entry.m_Path);
    struct stat status;
    return stat(entry.m_Path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool LocalFileSystemPosix::IsSymbolicLink(FileEntry& entry)
{
    const OwnFileIdentity acting(entry.m_Path);
    struct stat status;
    return lstat(entry.m_Path, &status) == 0 && S_ISLNK(status.st_mode);
}

FileTime LocalFileSystemPosix::LastWriteTime(FileEntry& entry)
{
    const OwnFileIdentity acting(entry.m_Path);
    struct stat status;
    if (stat(entry.m_Path, &status) != 0)
        return 0;
    return MakeFileTime(status.st_mtime);
}

bool LocalFileSystemPosix::IsLocked(FileEntry& entry)
{
    // A link is no file a writer holds: it is neither followed nor opened, so a link to a file elsewhere
    // is never asked about and a link back up a tree never makes the walk loop.
    const OwnFileIdentity acting(entry.m_Path);
    struct stat status;
    if (lstat(entry.m_Path, &status) != 0 || S_ISLNK(status.st_mode))
        return false;
    if (S_ISDIR(status.st_mode))
    {
        DirectoryListing children;
        Enumerate(entry, children, false, 0);
        for (const DirectoryListingEntry& child : children)
        {
            FileEntry childEntry;
            childEntry.SetPathText(child.m_Path);
            InitEntry(childEntry);
            if (IsLocked(childEntry))
                return true;
        }
        return false;
    }
    // Only a regular file is opened to ask; a pipe or a device is never opened, and no writer holds it.
    if (!S_ISREG(status.st_mode))
        return false;
    FileEntry probe(entry);
    if (!Open(probe, kFileRead, kFileOpenNoFollow))
        return true;
    int descriptor = fileno(Stream(probe));
    bool refused = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    if (!refused)
        flock(descriptor, LOCK_UN);
    Close(probe);
    return refused;
}

bool LocalFileSystemPosix::SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t value)
{
    constexpr uint32_t kBackupBits = kFileFlagExcludeFromBackup | kFileFlagDoNotBackup;
    if ((mask & kBackupBits) == 0)
        return true;
    const OwnFileIdentity acting(entry.m_Path);
    bool result = acting.Refused().empty() && SetPlatformFileFlags(entry.m_Path, mask, value);
    if (BackupMarkKeptInMemory() && !g_ReportedBackupMarkInMemory.exchange(true))
        LogString("This file system keeps no extended attributes: backup marks are kept in memory for this run only.");
    return result;
}

bool LocalFileSystemPosix::MakeEmptyFile(FileEntry& entry)
{
    FileEntry made(entry);
    if (!Open(made, kFileWrite, 0))
        return false;
    return Close(made);
}

bool LocalFileSystemPosix::MakeDirectory(FileEntry& entry)
{
    return MakeOwnFolder(entry.m_Path, 0755);
}

bool LocalFileSystemPosix::Delete(FileEntry& entry, bool recursive)
{
    const OwnFileIdentity acting(entry.m_Path);
    if (!acting.Refused().empty())
    {
        errno = EPERM;
        return false;
    }
    if (IsDirectory(entry))
    {
        // A link to a directory is unlinked below; the directory it points to is left alone.
        if (!IsSymbolicLink(entry))
        {
            if (recursive)
            {
                DirectoryListing children;
                Enumerate(entry, children, false, 0);
                for (const DirectoryListingEntry& child : children)
                {
                    FileEntry childEntry(child.m_Path);
                    GetFileSystem().DeleteEntry(childEntry, true);
                }
            }
            return rmdir(entry.m_Path) == 0;
        }
    }
    return unlink(entry.m_Path) == 0;
}

bool LocalFileSystemPosix::ResolveSymbolicLink(FileEntry& entry, FileEntry& target)
{
    if (!IsSymbolicLink(entry))
    {
        target = entry;
        return true;
    }
    const OwnFileIdentity acting(entry.m_Path);
    char buffer[kLinkBufferSize];
    ssize_t length = readlink(entry.m_Path, buffer, sizeof(buffer));
    if (length < 0 || static_cast<size_t>(length) >= sizeof(buffer))
        return false;
    std::string text(buffer, static_cast<size_t>(length));
    // A relative link names a file beside the link, not one in the current directory.
    if (!text.empty() && text[0] != '/')
    {
        std::string folder = DirectoryOfPath(entry.m_Path);
        if (!folder.empty() || entry.m_Path[0] == '/')
            text = JoinPath(folder.empty() ? std::string("/") : folder, text);
    }
    target.Set(text);
    return true;
}

bool LocalFileSystemPosix::CopyFile(FileEntry& from, FileEntry& to)
{
    FileAccessor source;
    FileAccessor target;
    if (!source.Open(from, kFileRead) || !target.Open(to, kFileWrite))
        return false;
    uint64_t length = source.Size();
    if (length == 0)
        return target.Close();

    size_t chunk = static_cast<size_t>(length < kLocalCopyChunk ? length : kLocalCopyChunk);
    void* buffer = AllocateWithLabel(chunk, kMemTempAlloc, 16, "", __LINE__);
    uint64_t total = 0;
    bool ok = true;
    while (total < length)
    {
        uint64_t bytesRead = 0;
        if (!source.Read(chunk, buffer, &bytesRead) || bytesRead == 0)
        {
            ok = false;
            break;
        }
        uint64_t bytesWritten = 0;
        if (!target.Write(bytesRead, buffer, &bytesWritten) || bytesWritten != bytesRead)
        {
            ok = false;
            break;
        }
        total += bytesWritten;
    }
    FreeWithLabel(buffer, kMemTempAlloc);
    bool closed = target.Close();
    return ok && closed;
}

bool LocalFileSystemPosix::Move(FileEntry& from, FileEntry& to)
{
    std::string source = ToAbsolutePath(from.m_Path);
    std::string target = ToAbsolutePath(to.m_Path);
    // As whoever works in a user's hands on either path: the source's first, as moving a file takes it
    // from its folder.
    const OwnFileIdentity acting(source, target);
    if (!acting.Refused().empty())
    {
        errno = EPERM;
        return false;
    }
    return std::rename(source.c_str(), target.c_str()) == 0;
}

bool LocalFileSystemPosix::Enumerate(FileEntry& entry, DirectoryListing& listing, bool recursive, uint32_t filter)
{
    const OwnFileIdentity acting(entry.m_Path);
    if (!acting.Refused().empty())
        return false;
    DIR* directory = opendir(entry.m_Path);
    if (directory == nullptr)
        return false;
    std::string prefix(entry.m_Path);
    if (prefix.empty() || prefix.back() != '/')
        prefix.push_back('/');

    bool ok = true;
    while (dirent* item = readdir(directory))
    {
        const char* name = item->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        DirectoryListingEntry record;
        // A name that makes the path too long cannot be used by any operation: it is left out
        // rather than listed under a cut path that would name another file.
        if (!record.SetPath(prefix + name))
            continue;
        struct stat status;
        if (stat(record.m_Path, &status) == 0)
        {
            record.m_IsDirectory = S_ISDIR(status.st_mode);
            record.m_LastWriteTime = MakeFileTime(status.st_mtime);
        }
        record.m_IsHidden = name[0] == '.';
        if (IsListedKindFiltered(record.m_IsDirectory, record.m_IsHidden, name, filter))
            continue;
        listing.push_back(record);
        if (!recursive || !record.m_IsDirectory)
            continue;
        // A linked directory is listed but not entered, so a link back up cannot loop.
        struct stat linkStatus;
        if (lstat(record.m_Path, &linkStatus) != 0 || S_ISLNK(linkStatus.st_mode))
            continue;
        FileEntry child;
        child.SetPathText(record.m_Path);
        InitEntry(child);
        if (!Enumerate(child, listing, recursive, filter))
        {
            ok = false;
            break;
        }
    }
    closedir(directory);
    return ok;
}

bool LocalFileSystemPosix::Exists(FileEntry& entry)
{
    const OwnFileIdentity acting(entry.m_Path);
    // As the user it works as, not the real one access(2) asks for.
    return faccessat(AT_FDCWD, entry.m_Path, F_OK, AT_EACCESS) == 0;
}
