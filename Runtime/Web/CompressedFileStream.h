#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Web/FileStream.h"
#include "Runtime/Web/WebStreamFolderWriter.h"

struct CompressedStreamDecoder;

// The payload of a compressed web stream: one LZMA stream behind a 13-byte header (five property
// bytes, then the unpacked length as 64 bits, of which the low 32 count). Unpacks through a 256 KB
// window and hands each window to OnDecompressed.
class CompressedFileStream : public FileStream
{
public:
    static constexpr size_t kLzmaHeaderSize = 13;
    static constexpr size_t kWindowSize = 262144;
    // A dictionary of this size shares one block between all streams while the block is free.
    static constexpr size_t kSharedDictionarySize = 8388608;
    // Larger dictionaries than this are refused (after narrowing one to the unpacked length).
    static constexpr uint64_t kMaximumDictionarySize = 64ull << 20;

    CompressedFileStream();
    ~CompressedFileStream() override;

    bool ProcessData(const uint8_t* bytes, size_t length) override;
    bool Finish() override;
    void Abort() override;
    uint64_t GetTotalSize() const override { return m_UnpackedSize; }
    uint64_t GetProcessedSize() const override { return m_UnpackedSoFar.load(std::memory_order_acquire); }

    // Whether the shared dictionary block is handed out now.
    static bool IsSharedDictionaryInUse();

protected:
    // The next k unpacked bytes, in the window.
    virtual void OnDecompressed(const uint8_t* window, size_t length) = 0;
    virtual bool FinalizeFiles() = 0;

private:
    bool StartDecoder(const uint8_t* header, size_t length);
    void FreeDecoder();

    bool m_DecoderActive = false;
    std::unique_ptr<CompressedStreamDecoder> m_Decoder;
    uint64_t m_UnpackedSize = 0;
    std::atomic<uint64_t> m_UnpackedSoFar{0};
    std::vector<uint8_t> m_Window;
};

// Writes the files of a compressed stream into a new folder of the in-memory file system.
class CompressedFileStreamMemory : public CompressedFileStream, private WebStreamFolderWriter::Target
{
public:
    CompressedFileStreamMemory();
    // Deletes the folder and everything written into it.
    ~CompressedFileStreamMemory() override;

    int GetStorageKind() const override { return 0; }
    const std::string& GetFolder() const { return m_Writer.GetFolder(); }
    uint64_t GetBytesWritten() const { return m_Writer.GetBytesWritten(); }

protected:
    void OnDecompressed(const uint8_t* window, size_t length) override;
    bool FinalizeFiles() override;
    std::string PrepareFolder() override;
    bool CreateMemoryFile(const std::string&, uint64_t) override { return true; }

    WebStreamFolderWriter m_Writer;
};
