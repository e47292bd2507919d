#include "Runtime/Files/AssetBundleFileSystem.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Files/PathString.h"

namespace
{
LabelledStatic<AssetBundleFileSystem> g_ArchiveFileSystem(kMemFile, "Files", "ArchiveFileSystem", kCreateOnFirstUse);

Mutex& ArchiveCreationLock()
{
    static Mutex lock;
    return lock;
}
}

AssetBundleFileSystem& GetArchiveFileSystem()
{
    Mutex::AutoLock lock(ArchiveCreationLock());
    return g_ArchiveFileSystem.GetOrCreate();
}

AssetBundleFileSystem::AssetBundleFileSystem() : m_Prefix("archive:/") {}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    // The file system outlives this handler; it must not keep asking a destroyed one.
    if (m_Mounted && IsFileSystemCreated())
        GetFileSystem().Unmount(this);
}

std::string AssetBundleFileSystem::NameOfPath(const char* path) const
{
    return SkipPathPrefix(path, m_Prefix.c_str(), m_Prefix.size(), true);
}

void AssetBundleFileSystem::AddRedirect(const std::string& archivePath, const std::string& targetPath)
{
    // A target cut to the longest path an entry holds would name another file, and the archive name
    // would then read that file's bytes: such a target is refused.
    if (targetPath.size() > kMaxPathLength)
    {
        ErrorString(FormatToString("The target of the archive name '%s' is too long (%zu bytes, at most %zu).",
                                   EscapeStoredText(archivePath).c_str(), targetPath.size(), kMaxPathLength));
        return;
    }
    // Archive names come from data. A target inside the archive space would be resolved by this
    // handler again, and a cycle of such redirects would never end.
    if (IsHandled(targetPath.c_str()))
    {
        ErrorString(FormatToString("The archive name '%s' cannot be redirected to the archive path '%s'.",
                                   EscapeStoredText(archivePath).c_str(), EscapeStoredText(targetPath).c_str()));
        return;
    }
    bool mount = false;
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Redirects[NameOfPath(archivePath.c_str())] = targetPath;
        mount = !m_Mounted;
        m_Mounted = true;
    }
    if (mount && IsFileSystemCreated())
        GetFileSystem().Mount(this);
}

bool AssetBundleFileSystem::IsHandled(const char* path) { return std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0; }

bool AssetBundleFileSystem::IsAbsolutePath(const char* path) { return IsHandled(path); }

std::string AssetBundleFileSystem::ToAbsolutePath(const char* path)
{
    return IsHandled(path) ? std::string(path) : JoinPath(m_Prefix, path);
}

void AssetBundleFileSystem::InitEntry(FileEntry& entry)
{
    std::string target;
    bool found = false;
    {
        Mutex::AutoLock lock(m_Mutex);
        auto it = m_Redirects.find(NameOfPath(entry.m_Path));
        if (it != m_Redirects.end())
        {
            target = it->second;
            found = true;
        }
    }
    FileSystemHandler* handler = nullptr;
    if (found)
    {
        // Like every resolved path, the target is absolute; its backslashes stay as registered.
        if (!GetFileSystem().IsAbsolutePath(target.c_str()))
            target = GetFileSystem().ToAbsolutePath(target.c_str());
        if (!entry.SetPathText(target.c_str()))
            return;
        handler = GetFileSystem().HandlerForPath(entry.m_Path);
        if (handler == this)
        {
            // Only a handler mounted over this one could lead back here; never resolve in a loop.
            ErrorString(FormatToString("The archive redirect to '%s' leads back into the archive space.", EscapeStoredText(entry.m_Path).c_str()));
            handler = GetFileSystem().GetLocalFileSystem();
        }
    }
    else
    {
        handler = GetFileSystem().GetLocalFileSystem();
    }
    entry.m_Owner = handler;
    handler->InitEntry(entry);
}
