#include "Runtime/Web/WebStreamFolderWriter.h"

#include <algorithm>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Web/FileStream.h"
#include "Runtime/Web/WebStreamFormat.h"

namespace
{
const char* const kWebStreamLockName = "__lock";
const char* const kWebStreamBadDirectoryError = "Invalid Quarn Web File (Can't read Directory).";
// A directory is a few bytes per file; one still incomplete after this many bytes is not a directory.
constexpr size_t kWebStreamMaximumDirectoryBytes = 16u << 20;

// Files in offset order, none overlapping another or reaching past the payload.
bool WebStreamEntriesAreOrdered(const std::vector<WebStreamFileEntry>& files, uint64_t totalSize)
{
    uint64_t previousEnd = 0;
    for (const WebStreamFileEntry& file : files)
    {
        if (file.begin < previousEnd || file.end < file.begin || file.end > totalSize || file.name.empty())
            return false;
        previousEnd = file.end;
    }
    return true;
}
} // namespace

WebStreamFolderWriter::~WebStreamFolderWriter()
{
    m_DataFile.Close();
    m_LockFile.Close();
}

bool WebStreamFolderWriter::StartFolder(uint64_t totalSize)
{
    {
        Mutex::AutoLock lock(m_Stream.GetMutex());
        if (!WebStreamEntriesAreOrdered(m_Stream.GetFiles(), totalSize))
        {
            m_Stream.GetFiles().clear();
            m_Stream.SetError(kWebStreamBadDirectoryError);
            return false;
        }
    }
    m_Folder = m_Target.PrepareFolder();
    if (m_Folder.empty())
        return false;
    ChangeFileFlags(m_Folder, 3, 3);
    OpenFolderLockFile(m_LockFile, JoinPath(m_Folder, kWebStreamLockName));
    // Files of no bytes are never covered by a window: they are complete as soon as the folder is.
    for (WebStreamFileEntry& file : m_Stream.GetFiles())
    {
        if (file.begin != file.end)
            continue;
        const std::string path = JoinPath(m_Folder, file.name);
        CreateDirectoryAndParents(DirectoryOfPath(path));
        // Made in the folder, never through a link at its name.
        File empty;
        if (!m_Target.CreateMemoryFile(path, 0) || !empty.Open(path, kFileWrite, kFileOpenNoFollow) || !empty.Close())
            m_Stream.SetError("Couldn't open the cache file!");
        else
            file.fullPath = path;
    }
    return true;
}

void WebStreamFolderWriter::Write(const uint8_t* bytes, size_t length, uint64_t position, uint64_t totalSize)
{
    if (!m_DirectoryParsed)
    {
        const bool hadError = !m_Stream.GetError().empty();
        m_Directory.insert(m_Directory.end(), bytes, bytes + length);
        if (!ParseWebStreamDirectory(m_Stream, m_Directory.data(), m_Directory.size()))
        {
            // Not complete yet: the parse's error text stands only for a stream that had none.
            if (!hadError)
                m_Stream.ClearError();
            if (m_Directory.size() > kWebStreamMaximumDirectoryBytes)
            {
                m_Directory = std::vector<uint8_t>();
                m_Stream.SetError(kWebStreamBadDirectoryError);
            }
            return;
        }
        m_DirectoryParsed = true;
        std::vector<uint8_t> gathered;
        gathered.swap(m_Directory);
        if (!StartFolder(totalSize))
            return;
        // Everything gathered so far starts at payload offset 0, the file bytes of earlier windows
        // included.
        WriteEntries(gathered.data(), gathered.size(), 0);
        return;
    }
    if (m_Folder.empty())
        return;
    WriteEntries(bytes, length, position);
}

void WebStreamFolderWriter::WriteEntries(const uint8_t* bytes, size_t length, uint64_t position)
{
    const uint64_t windowEnd = position + length;
    std::vector<WebStreamFileEntry>& files = m_Stream.GetFiles();
    for (size_t i = 0; i < files.size(); ++i)
    {
        WebStreamFileEntry& file = files[i];
        const uint64_t begin = std::max(file.begin, position);
        const uint64_t end = std::min(file.end, windowEnd);
        if (begin >= end)
            continue;
        const std::string path = JoinPath(m_Folder, file.name);
        if (m_OpenEntry != static_cast<int>(i))
        {
            m_DataFile.Close();
            m_OpenEntry = -1;
            CreateDirectoryAndParents(DirectoryOfPath(path));
            if (!m_Target.CreateMemoryFile(path, file.end - file.begin))
            {
                m_Stream.SetError("Couldn't create cache file in memory!");
                continue;
            }
            // The folder is the stream's own and fresh; a link put at a file's name meanwhile is not
            // written through.
            if (!m_DataFile.Open(path, kFileReadWrite, kFileOpenNoFollow))
            {
                m_Stream.SetError("Couldn't open the cache file!");
                continue;
            }
            m_OpenEntry = static_cast<int>(i);
        }
        const uint8_t* from = bytes + (begin - position);
        const uint64_t count = end - begin;
        if (!m_DataFile.WriteAt(begin - file.begin, from, count))
            m_Stream.SetError("Couldn't write to the cache file!");
        m_BytesWritten += count;
        m_Stream.UpdateCrc(from, static_cast<size_t>(count));
        if (end == file.end)
        {
            m_DataFile.Close();
            m_OpenEntry = -1;
            file.fullPath = path;
        }
    }
}

void WebStreamFolderWriter::ReleaseLock()
{
    if (!m_LockFile.IsOpen())
        return;
    m_LockFile.Close();
    DeleteIfExists(JoinPath(m_Folder, kWebStreamLockName), false);
}

void WebStreamFolderWriter::DeleteFolder()
{
    m_DataFile.Close();
    m_OpenEntry = -1;
    if (m_Folder.empty() || !DirectoryExists(m_Folder))
        return;
    ReleaseLock();
    for (const WebStreamFileEntry& file : m_Stream.GetFiles())
        if (!file.fullPath.empty())
            DeleteIfExists(file.fullPath, false);
    DeleteIfExists(m_Folder, true);
}
