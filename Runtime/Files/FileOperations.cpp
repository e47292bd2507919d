#include "Runtime/Files/FileOperations.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
constexpr uint64_t kCopyChunk = 65536;
constexpr int kTemporaryNameAttempts = 16;

std::atomic<uint32_t> g_TemporaryCounter{0};

std::string LowerAscii(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Why the accessor's open for reading just failed, asked on the thread that tried it: the local file
// system keeps its reason per thread. A local file is missing only when its open found nothing there,
// not when the way to it is denied.
FileReadFailure DescribeFailedOpen(FileAccessor& accessor)
{
    FileEntry& entry = accessor.Entry();
    const bool local = IsFileSystemCreated() && entry.m_Accessor == static_cast<FileAccessorHandler*>(GetFileSystem().GetLocalFileSystem());
    FileReadFailure why;
    why.missing = local ? LocalFileSystemPosix::LastOpenFoundNothing() : !entry.Exists();
    why.reason = why.missing ? std::string("is missing") : local ? LocalFileSystemPosix::LastOpenFailureText() : std::string("cannot be opened");
    return why;
}

bool StreamCopy(FileEntry& from, FileEntry& to)
{
    FileAccessor source;
    FileAccessor target;
    if (!source.Open(from, kFileRead) || !target.Open(to, kFileWrite))
        return false;
    uint64_t size = source.Size();
    if (size == 0)
        return true;

    size_t chunk = static_cast<size_t>(size < kCopyChunk ? size : kCopyChunk);
    void* buffer = AllocateWithLabel(chunk, kMemTempAlloc, 16, "", __LINE__);
    uint64_t total = 0;
    bool ok = true;
    while (total < size)
    {
        uint64_t bytesRead = 0;
        if (!source.Read(chunk, buffer, &bytesRead) || bytesRead == 0)
        {
            ok = false;
            break;
        }
        uint64_t bytesWritten = 0;
        if (!target.Write(bytesRead, buffer, &bytesWritten))
        {
            ok = false;
            break;
        }
        total += bytesWritten;
    }
    FreeWithLabel(buffer, kMemTempAlloc);
    if (!ok)
        return false;
    return target.Close();
}

// Copies into a target that does not exist yet.
bool CopyInto(FileEntry& from, FileEntry& to)
{
    if (from.m_Owner == nullptr || to.m_Owner == nullptr)
        return false;
    if (from.IsDirectory())
    {
        to.MakeDirectory();
        DirectoryListing children;
        // An unreadable source must not turn into an empty copy that replaces the target.
        if (!from.m_Owner->Enumerate(from, children, false, 0))
            return false;
        for (const DirectoryListingEntry& child : children)
        {
            FileEntry childFrom(child.m_Path);
            FileEntry childTo(std::string(to.Path()) + "/" + childFrom.FileName());
            if (!CopyInto(childFrom, childTo))
                return false;
        }
        return true;
    }
    if (from.m_Owner == to.m_Owner && from.m_Accessor == to.m_Accessor)
        return from.m_Owner->CopyFile(from, to);
    return StreamCopy(from, to);
}

bool IsInside(const char* path, const char* folder)
{
    size_t length = std::strlen(folder);
    return std::strncmp(path, folder, length) == 0 && (path[length] == '\0' || path[length] == '/');
}

// A free name beside the target, in the target's file system.
bool MakeTemporaryEntry(FileEntry& to, FileEntry& temporary)
{
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt)
    {
        std::string name = FormatToString("%s.~copy%x-%x", to.Path(), static_cast<unsigned>(getpid()),
                                          g_TemporaryCounter.fetch_add(1) + 1);
        temporary.Set(name);
        if (temporary.m_Owner == nullptr || temporary.m_Owner != to.m_Owner)
            return false;
        if (!temporary.Exists())
            return true;
    }
    return false;
}

// Puts the finished copy in place of the target.
bool CommitTemporary(FileEntry& temporary, FileEntry& to)
{
    FileSystemHandler* owner = to.m_Owner;
    if (auto* memory = dynamic_cast<MemoryFileSystem*>(owner))
        return memory->ReplaceNode(temporary, to);
    // A rename replaces a file in one step; a directory in the way has to go first.
    if (to.IsDirectory() || (temporary.IsDirectory() && to.Exists()))
        owner->Delete(to, true);
    return owner->Move(temporary, to);
}
}

// Both ask about the path made absolute: a relative name is looked for in the current directory.
bool FileExists(const std::string& path)
{
    FileEntry entry(ToAbsolutePath(path));
    return entry.Exists() && !entry.IsDirectory();
}

bool DirectoryExists(const std::string& path)
{
    FileEntry entry(ToAbsolutePath(path));
    return entry.Exists() && entry.IsDirectory();
}

bool IsOtherThanFile(const std::string& path)
{
    FileEntry entry(path);
    if (!IsFileSystemCreated() || entry.m_Owner != static_cast<FileSystemHandler*>(GetFileSystem().GetLocalFileSystem()))
        return entry.IsDirectory();
    struct stat status;
    return stat(entry.Path(), &status) == 0 && !S_ISREG(status.st_mode);
}

bool IsAbsoluteFilePath(const std::string& path) { return IsFileSystemCreated() && GetFileSystem().IsAbsolutePath(path.c_str()); }

std::string ToAbsolutePath(const std::string& path)
{
    return IsFileSystemCreated() ? GetFileSystem().ToAbsolutePath(path.c_str()) : path;
}

bool CreateDirectory(const std::string& path)
{
    if (FileExists(path))
        return false;
    if (DirectoryExists(path))
        return true;
    FileEntry entry(path);
    if (entry.MakeDirectory())
        return true;
    const std::string error = IsFileSystemCreated() ? GetFileSystem().LastErrorText() : std::string();
    LogPrintf("CreateDirectory '%s' failed: %s\n", ToAbsolutePath(path).c_str(), error.c_str());
    return false;
}

bool CreateDirectoryAndParents(const std::string& requested)
{
    std::string path = requested;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (DirectoryExists(path))
        return true;
    size_t slash = path.rfind('/');
    // A bare name lies in the current directory; its result is the creation's own.
    if (slash == std::string::npos)
        return CreateDirectory(path);
    std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    if (DirectoryExists(parent))
        return !FileExists(path) && CreateDirectory(path);
    if (!CreateDirectoryAndParents(parent))
        return false;
    return CreateDirectory(path);
}

bool DeletePath(const std::string& path) { return IsFileSystemCreated() && GetFileSystem().Delete(path.c_str(), true); }

uint64_t FileSizeOf(const std::string& path)
{
    FileEntry entry(path);
    return entry.Size();
}

bool ChangeFileFlags(const std::string& path, uint32_t mask, uint32_t value)
{
    FileEntry entry(path);
    return entry.SetFileFlags(mask, value);
}

bool IsPathLocked(const std::string& path)
{
    FileEntry entry(path);
    return entry.IsLocked();
}

bool GetFolderContents(const std::string& path, std::set<std::string>& contents)
{
    if (!IsFileSystemCreated())
        return true;
    DirectoryListing listing;
    GetFileSystem().Enumerate(path.c_str(), listing, false, 0);
    for (const DirectoryListingEntry& record : listing)
        contents.insert(record.m_Path);
    return true;
}

FileReadFailure FileOpenFailure(const std::string& path)
{
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kFileRead))
        return DescribeFailedOpen(accessor);
    accessor.Close();
    return FileReadFailure();
}

bool ReadStringFromFile(std::string& text, const std::string& path, uint64_t maxBytes, FileReadFailure* failure)
{
    FileReadFailure ignored;
    FileReadFailure& why = failure != nullptr ? *failure : ignored;
    why = FileReadFailure();
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kFileRead))
    {
        why = DescribeFailedOpen(accessor);
        return false;
    }
    // The size of what was opened, checked before anything is sized from it.
    const uint64_t size = accessor.Size();
    if (size > maxBytes)
    {
        why.reason = FormatToString("holds %llu bytes, more than the %llu it may hold", static_cast<unsigned long long>(size),
                                    static_cast<unsigned long long>(maxBytes));
        accessor.Close();
        text.clear();
        return false;
    }
    std::string bytes;
    bool ok = true;
    try
    {
        bytes.reserve(static_cast<size_t>(size));
    }
    catch (const std::bad_alloc&)
    {
        why.reason = FormatToString("holds %llu bytes, more than memory can take", static_cast<unsigned long long>(size));
        ok = false;
    }
    // Exactly the size taken: what a growing file adds later is not read, and a file that yields fewer
    // bytes is a failed read.
    char chunk[16384];
    while (ok && bytes.size() < size)
    {
        const uint64_t wanted = std::min<uint64_t>(sizeof(chunk), size - bytes.size());
        uint64_t bytesRead = 0;
        if (!accessor.ReadAt(bytes.size(), wanted, chunk, &bytesRead) || bytesRead == 0)
        {
            why.reason = "could not be read";
            ok = false;
            break;
        }
        bytes.append(chunk, static_cast<size_t>(std::min(bytesRead, wanted)));
    }
    accessor.Close();
    if (ok)
        text = std::move(bytes);
    else
        text.clear();
    return ok;
}

bool WriteBytesToFile(const void* bytes, uint64_t count, const std::string& path)
{
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kFileWrite))
        return false;
    uint64_t bytesWritten = 0;
    bool ok = count == 0 || (accessor.Write(count, bytes, &bytesWritten) && bytesWritten == count);
    // Buffered bytes reach the file at the close; a failing close is a failed write.
    bool closed = accessor.Close();
    return ok && closed;
}

bool ReadFromFile(const std::string& path, void* buffer, uint64_t position, uint64_t count)
{
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kFileRead))
        return false;
    uint64_t bytesRead = 0;
    bool ok = accessor.ReadAt(position, count, buffer, &bytesRead);
    accessor.Close();
    return ok;
}

bool MakeDirectoryIfMissing(const std::string& path)
{
    FileEntry entry(path);
    if (entry.Exists())
        return entry.IsDirectory();
    return entry.MakeDirectory();
}

bool MakeEmptyFileIfMissing(const std::string& path)
{
    FileEntry entry(path);
    if (entry.Exists())
        return !entry.IsDirectory();
    return entry.MakeEmptyFile();
}

bool DeleteIfExists(const std::string& path, bool recursive)
{
    FileEntry entry(path);
    if (!entry.Exists())
        return false;
    return GetFileSystem().DeleteEntry(entry, recursive);
}

bool OpenFolderLockFile(File& file, const std::string& path)
{
    FileEntry entry(path);
    if (!entry.HasOwner())
        return false;
    const bool link = entry.m_Owner->IsSymbolicLink(entry);
    if ((link || IsOtherThanFile(path)) && !GetFileSystem().DeleteEntry(entry, true))
        return false;
    return file.Open(path, kFileReadWrite, kFileOpenNoFollow);
}

// The copy is made beside the target and put in its place only when it is complete: deleting the
// target first would lose it whenever the copy then fails.
bool CopyFileOrDirectory(FileEntry& from, FileEntry& to)
{
    if (from.m_Owner == nullptr || to.m_Owner == nullptr)
        return false;
    // A tree copied into itself would grow until its paths are too long.
    if (IsInside(to.Path(), from.Path()))
        return false;
    FileEntry temporary;
    if (!MakeTemporaryEntry(to, temporary))
        return false;
    if (!CopyInto(from, temporary) || !CommitTemporary(temporary, to))
    {
        if (temporary.Exists())
            temporary.m_Owner->Delete(temporary, true);
        return false;
    }
    return true;
}

bool MoveFileOrDirectory(const std::string& from, const std::string& to)
{
    size_t slash = to.rfind('/');
    std::string parent = slash == std::string::npos ? std::string() : to.substr(0, slash);
    if (!parent.empty())
    {
        FileEntry parentEntry(parent);
        if (!parentEntry.IsDirectory())
            return false;
    }
    bool onlyCaseChanges = LowerAscii(from) == LowerAscii(to);
    if (!onlyCaseChanges && DirectoryExists(to))
        return false;

    FileEntry source(from);
    FileEntry target(to);
    if (source.m_Owner == nullptr || target.m_Owner == nullptr)
        return false;
    if (source.m_Owner == target.m_Owner && source.m_Accessor == target.m_Accessor && source.m_Owner->Move(source, target))
        return true;
    // Across file systems: the source goes only once its copy is complete.
    if (!CopyFileOrDirectory(source, target))
        return false;
    return GetFileSystem().DeleteEntry(source, true);
}
