#pragma once
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/Internal/CacherFileAccess.h"

// Reads a file through two cache blocks on the asynchronous reader, reading the block after the one in
// use ahead of time. A read that fails gives zeros and the corrupted-file report, never stale bytes.
// While the whole file is held (HoldWholeStream), it is one block read with a single request.
class FileCacherRead : public CacheReaderBase
{
public:
    // The persistent manager reads with this block size.
    static constexpr int32_t kDefaultBlockSize = 7168;

    FileCacherRead(const std::string& path, int32_t blockSize);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    bool DirectRead(void* destination, int64_t position, size_t size) override;
    bool LockCacheBlock(int32_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int32_t block) override;
    int32_t GetCacheSize() const override { return m_Whole != nullptr ? m_WholeBlockSize : m_BlockSize; }
    bool HoldWholeStream(int64_t limit) override;
    const uint8_t* ReadAheadOfWholeStream(int64_t limit, int64_t end) override;
    void ReleaseWholeStream() override;
    std::string GetPathName() const override { return m_Path; }
    int64_t GetFileLength() const override { return int64_t(m_FileSize); }

private:
    struct Slot
    {
        uint8_t* buffer = nullptr;
        int32_t block = -1;
        bool locked = false;
        bool failed = false;
        AsyncReadCommand request;
    };

    int FindOrLoadBlock(int32_t block);
    // Whether the file can be held whole within the limit.
    bool FitsWholeRead(int64_t limit) const;
    // Reads the file's bytes [from, to) into the buffer at their places; false when the read fails.
    bool ReadIntoWhole(uint8_t* buffer, uint64_t from, uint64_t to);
    void LoadBlock(int32_t block, int slot);
    bool IsInProgress(int slot) const { return IsCacherReadInProgress(m_Slots[slot].request); }

    std::string m_Path;
    int32_t m_BlockSize;
    uint64_t m_FileSize = 0;
    Slot m_Slots[2];
    AsyncReadCommand m_DirectRequest;
    uint8_t* m_Whole = nullptr;      // the whole file while it is held
    int32_t m_WholeBlockSize = 0;    // the file's length rounded up to a multiple of 4
    // The buffer of a whole read begun by ReadAheadOfWholeStream and not held yet, and how many of the
    // file's first bytes it has.
    uint8_t* m_Ahead = nullptr;
    uint64_t m_AheadSize = 0;
};
