/*
 * Copies an uncompressed payload in windows to a folder writer, which calls back into this object
 * for the folder and for room for each file. The processed size serves both as the writer's
 * position in the payload and as the progress other threads read.
 */
#include "Runtime/Web/UncompressedFileStream.h"

#include <cstdio>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Web/WebStreamFormat.h"

UncompressedFileStream::UncompressedFileStream(uint64_t expectedSize) : m_ExpectedSize(expectedSize), m_Writer(*this, *this) {}

UncompressedFileStream::~UncompressedFileStream() { m_Writer.DeleteFolder(); }

bool UncompressedFileStream::ProcessData(const uint8_t* bytes, size_t length)
{
    if (m_Aborted)
        return false;
    uint64_t processed = m_ProcessedSize.load(std::memory_order_relaxed);
    if (processed > m_ExpectedSize)
    {
        char text[96];
        std::snprintf(text, sizeof text, "Processing more than expected, %llu < %llu", static_cast<unsigned long long>(processed),
                      static_cast<unsigned long long>(m_ExpectedSize));
        ErrorString(text);
        return true;
    }
    while (length != 0)
    {
        // 600000 bytes go out as 262144, 262144 and 75712.
        const size_t slice = length < kWindowSize ? length : kWindowSize;
        WriteData(bytes, slice);
        processed += slice;
        // Raised only after the write: WriteData reads the old value as the window's start, and a
        // reader of the new value may rely on those bytes having been handed to the writer.
        m_ProcessedSize.store(processed, std::memory_order_release);
        bytes += slice;
        length -= slice;
    }
    return m_Error.empty();
}

void UncompressedFileStream::WriteData(const uint8_t* bytes, size_t length)
{
    m_Writer.Write(bytes, length, m_ProcessedSize.load(std::memory_order_relaxed), m_ExpectedSize);
}

bool UncompressedFileStream::Finish()
{
    if (m_Aborted || !m_Error.empty())
        return false;
    // The CRC comes first, so files are finalised only when it matches or none is expected.
    return CheckCrc() && FinalizeFiles();
}

// The files stay where they were written.
bool UncompressedFileStream::FinalizeFiles() { return true; }

std::string UncompressedFileStream::PrepareFolder()
{
    GetFileSystem().MountMemoryFileSystem();
    std::string folder = CreateWebStreamFolder("mem:/", *this);
    if (folder.empty())
        SetError("Couldn't create cache directory!");
    return folder;
}

bool UncompressedFileStream::CreateMemoryFile(const std::string& path, uint64_t size)
{
    // The size is the directory's word, not bytes that arrived: room for more than this is made
    // as the bytes come.
    constexpr uint64_t kMaximumReservation = 16u << 20;
    // A file listed with 5 MB is reserved in full, one listed with 100 MB starts with 16 MB.
    MemoryFileSystem* memory = GetFileSystem().MountMemoryFileSystem();
    return memory != nullptr && memory->MountMemoryFile(path.c_str(), nullptr, size < kMaximumReservation ? size : kMaximumReservation, true);
}
