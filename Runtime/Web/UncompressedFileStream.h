#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Web/FileStream.h"
#include "Runtime/Web/WebStreamFolderWriter.h"

// The payload of an uncompressed web stream, copied through a 256 KB window into the files of a new
// folder of the in-memory file system.
class UncompressedFileStream : public FileStream, protected WebStreamFolderWriter::Target
{
public:
    static constexpr size_t kWindowSize = 262144;

    explicit UncompressedFileStream(uint64_t expectedSize);
    // Deletes the folder and everything written into it.
    ~UncompressedFileStream() override;

    bool ProcessData(const uint8_t* bytes, size_t length) override;
    bool Finish() override;
    int GetStorageKind() const override { return 2; }
    uint64_t GetTotalSize() const override { return m_ExpectedSize; }
    uint64_t GetProcessedSize() const override { return m_ProcessedSize.load(std::memory_order_acquire); }
    const std::string& GetFolder() const { return m_Writer.GetFolder(); }
    uint64_t GetBytesWritten() const { return m_Writer.GetBytesWritten(); }

protected:
    virtual bool FinalizeFiles();
    std::string PrepareFolder() override;
    virtual void WriteData(const uint8_t* bytes, size_t length);
    // A file of the size in the in-memory file system, written in place afterwards.
    bool CreateMemoryFile(const std::string& path, uint64_t size) override;

    uint64_t m_ExpectedSize;
    std::atomic<uint64_t> m_ProcessedSize{0};
    WebStreamFolderWriter m_Writer;
};
