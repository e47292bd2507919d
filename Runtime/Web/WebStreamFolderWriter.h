#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Files/File.h"

class FileStream;

// Writes the unpacked payload of a web stream into the files of its folder: gathers the directory
// at the payload's start, checks it against the stream's total size, prepares the folder, then
// writes each window of payload bytes into the files whose ranges it covers. The bytes of files
// that arrived together with the directory are written from the gathered directory bytes once the
// directory is complete. One file is open at a time; a file's entry gets its full path once it is
// complete. Used on the stream's thread only.
class WebStreamFolderWriter
{
public:
    // What the stream supplies: the folder for its files (empty on failure, with the stream's error
    // set), and whether a file needs to exist in memory at its size before it is opened.
    struct Target
    {
        virtual std::string PrepareFolder() = 0;
        virtual bool CreateMemoryFile(const std::string& path, uint64_t size) = 0;

    protected:
        ~Target() = default;
    };

    WebStreamFolderWriter(FileStream& stream, Target& target) : m_Stream(stream), m_Target(target) {}
    ~WebStreamFolderWriter();
    WebStreamFolderWriter(const WebStreamFolderWriter&) = delete;
    WebStreamFolderWriter& operator=(const WebStreamFolderWriter&) = delete;

    // The payload bytes [position, position + length); totalSize bounds every file of the directory.
    void Write(const uint8_t* bytes, size_t length, uint64_t position, uint64_t totalSize);

    // Closes the "__lock" file and deletes it (the stream is complete).
    void ReleaseLock();
    // Closes both files, deletes the lock, every complete file and the folder.
    void DeleteFolder();

    bool IsDirectoryParsed() const { return m_DirectoryParsed; }
    const std::string& GetFolder() const { return m_Folder; }
    uint64_t GetBytesWritten() const { return m_BytesWritten; }

private:
    bool StartFolder(uint64_t totalSize);
    void WriteEntries(const uint8_t* bytes, size_t length, uint64_t position);

    FileStream& m_Stream;
    Target& m_Target;
    std::vector<uint8_t> m_Directory;
    bool m_DirectoryParsed = false;
    std::string m_Folder;
    File m_DataFile;
    File m_LockFile;
    int m_OpenEntry = -1;
    uint64_t m_BytesWritten = 0;
};
