#include "Runtime/Files/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/CommandLine.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/Internal/FileSystemLock.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
FileSystem* g_FileSystem = nullptr;
char g_CurrentDirectory[kPathBufferSize] = {};

template<class T>
T* NewFileObject()
{
    void* memory = AllocateWithLabel(sizeof(T), kMemFile, 16, "", __LINE__);
    return new (memory) T();
}

template<class T>
void DeleteFileObject(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    FreeWithLabel(object, kMemFile);
}

void ReportPathTooLong(const char* path)
{
    ErrorString(FormatToString("The path is too long (%zu bytes, at most %zu): %.80s...", std::strlen(path), kMaxPathLength, path));
}

void CreateFileSystemHook(int, const char* const*) { CreateFileSystem(); }
void SetupCommandLineHook(int argc, const char* const* argv) { SetupCommandLine(argc, argv); }
void DestroyFileSystemHook()
{
    // The reader reads through the file system; a program that never stopped it stops it here.
    StopAsyncReader();
    DestroyFileSystem();
    SetCurrentDirectory(std::string());
}

// The file system exists from before the start-up pass until after the clean-up pass.
// Every program that links the library keeps this registrar (see the library's link options).
struct FileSystemHooksRegistrar
{
    FileSystemHooksRegistrar()
    {
        RegisterEngineCoreHooks(EngineCoreHooks{&CreateFileSystemHook, &SetupCommandLineHook, &DestroyFileSystemHook});
    }
} s_FileSystemHooksRegistrar;
}

// Referenced from the link line of every program that links the library, so that this object,
// and with it the registrar above, is never left out of the link.
extern "C" const int g_QuarnFilesHooksAnchor = 1;

Mutex& FileSystemLock()
{
    static Mutex lock;
    return lock;
}

FileSystem::FileSystem()
{
    m_Local = NewFileObject<LocalFileSystemiPhone>();
    void* memory = AllocateWithLabel(sizeof(MemoryFileSystem), kMemFile, 16, "", __LINE__);
    m_Memory = new (memory) MemoryFileSystem("mem:/");
}

FileSystem::~FileSystem()
{
    DeleteFileObject(m_Local);
    m_Local = nullptr;
    DeleteFileObject(m_Memory);
    m_Memory = nullptr;
    Mutex::AutoLock lock(FileSystemLock());
    m_Mounted.clear();
}

FileSystemHandler* FileSystem::HandlerForPath(const char* path)
{
    Mutex::AutoLock lock(FileSystemLock());
    for (size_t i = m_Mounted.size(); i > 0; --i)
    {
        if (m_Mounted[i - 1]->IsHandled(path))
            return m_Mounted[i - 1];
    }
    return m_Local;
}

void FileSystem::Mount(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return;
    Mutex::AutoLock lock(FileSystemLock());
    m_Mounted.push_back(handler);
}

void FileSystem::Unmount(FileSystemHandler* handler)
{
    Mutex::AutoLock lock(FileSystemLock());
    m_Mounted.erase(std::remove(m_Mounted.begin(), m_Mounted.end(), handler), m_Mounted.end());
}

bool FileSystem::IsMounted(FileSystemHandler* handler)
{
    Mutex::AutoLock lock(FileSystemLock());
    return std::find(m_Mounted.begin(), m_Mounted.end(), handler) != m_Mounted.end();
}

MemoryFileSystem* FileSystem::MountMemoryFileSystem()
{
    Mutex::AutoLock lock(FileSystemLock());
    if (!IsMounted(m_Memory))
        Mount(m_Memory);
    return m_Memory;
}

bool FileSystem::IsAbsolutePathLocked(const char* path)
{
    for (size_t i = m_Mounted.size(); i > 0; --i)
    {
        if (m_Mounted[i - 1]->IsAbsolutePath(path))
            return true;
    }
    return m_Local->IsAbsolutePath(path);
}

bool FileSystem::IsAbsolutePath(const char* path)
{
    Mutex::AutoLock lock(FileSystemLock());
    return IsAbsolutePathLocked(path);
}

std::string FileSystem::ToAbsolutePath(const char* path)
{
    Mutex::AutoLock lock(FileSystemLock());
    for (size_t i = m_Mounted.size(); i > 0; --i)
    {
        if (m_Mounted[i - 1]->IsAbsolutePath(path))
            return path;
    }
    return m_Local->ToAbsolutePath(path);
}

void FileSystem::ResolveEntry(FileEntry& entry, const char* path, bool convertBackslashes)
{
    entry.Reset();
    Mutex::AutoLock lock(FileSystemLock());
    // The entry keeps the text it was given: a relative path reaches the device calls as it is, and
    // the process's working directory applies to it. A path too long for the entry is refused, not
    // cut: the cut text names another file, which may exist, and a write, move or delete through the
    // entry would then act on that other file.
    const size_t length = std::strlen(path);
    if (length > kMaxPathLength)
    {
        ReportPathTooLong(path);
        return;
    }
    std::memcpy(entry.m_Path, path, length + 1);
    // Ownership is decided on the text before the backslash change.
    FileSystemHandler* owner = HandlerForPath(entry.m_Path);
    if (convertBackslashes)
        ConvertBackslashesToSlashes(entry.m_Path);
    entry.m_Owner = owner;
    owner->InitEntry(entry);
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    FileEntry entry(path);
    return DeleteEntry(entry, recursive);
}

bool FileSystem::DeleteEntry(FileEntry& entry, bool recursive)
{
    if (entry.m_Owner == nullptr)
        return false;
    bool result = entry.m_Owner->Delete(entry, recursive);
    if (entry.m_Owner == m_Memory)
    {
        Mutex::AutoLock lock(FileSystemLock());
        if (m_Memory->IsEmpty())
            Unmount(m_Memory);
    }
    return result;
}

bool FileSystem::Enumerate(const char* path, DirectoryListing& listing, bool recursive, uint32_t filter)
{
    FileEntry entry;
    ResolveEntry(entry, path, false);
    if (entry.m_Owner == nullptr)
        return false;
    return entry.m_Owner->Enumerate(entry, listing, recursive, filter);
}

bool FileSystem::CreateDirectoryPath(const char* path)
{
    std::vector<std::string> parts = SplitString(path, std::strlen(path), '/');
    if (IsAbsolutePath(path))
    {
        FileEntry whole(path);
        if (whole.MakeDirectory())
            return true;
        // Only a device path has a root of its own; a prefixed path starts at its prefix. With "/" in
        // front, the first levels of "mem:/a/b" would be the device paths "/" and "/mem:", and the walk
        // would try to make a folder "/mem:" at the root of the device.
        if (path[0] == '/')
            parts.insert(parts.begin(), "/");
    }
    std::string text;
    for (const std::string& part : parts)
    {
        if (!text.empty() && text.back() != '/')
            text.push_back('/');
        text.append(part);
        FileEntry level(text);
        level.MakeDirectory();
    }
    return true;
}

std::string FileSystem::LastErrorText() { return m_Local->LastErrorText(); }

FileSystem& GetFileSystem() { return *g_FileSystem; }

bool IsFileSystemCreated() { return g_FileSystem != nullptr; }

void CreateFileSystem()
{
    if (g_FileSystem != nullptr)
        return;
    g_FileSystem = NewFileObject<FileSystem>();
}

void DestroyFileSystem()
{
    FileSystem* fileSystem = g_FileSystem;
    g_FileSystem = nullptr;
    DeleteFileObject(fileSystem);
}

std::string GetCurrentDirectory()
{
    Mutex::AutoLock lock(FileSystemLock());
    return std::string(g_CurrentDirectory);
}

std::string SetCurrentDirectory(const std::string& path)
{
    Mutex::AutoLock lock(FileSystemLock());
    std::string previous(g_CurrentDirectory);
    // Refused, not cut: relative names would resolve inside another folder, whose files a write or a
    // delete would then change.
    if (path.size() > kMaxPathLength)
    {
        ReportPathTooLong(path.c_str());
        return previous;
    }
    std::memcpy(g_CurrentDirectory, path.c_str(), path.size() + 1);
    return previous;
}
