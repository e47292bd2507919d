#pragma once
#include <cstddef>
#include <cstdint>

#include "Platform/GIKit/GeoCore.h"

class FileAccessor;

// The kit's data stream over an open file of the virtual file system, with a window of 4096 bytes: a
// read of at most 4096 bytes inside one aligned block costs one file read for the whole block, which
// turns the parsers' many small field reads into block reads. Larger reads, and reads that straddle a
// block boundary, go to the file directly. The stream never reports: a failed read or write clears its
// ok flag for good and returns a short count. Built on the reader's stack, one per file; the file stays
// its owner's.
class QuarnGeoStream : public Geo::IGeoStream
{
public:
    static constexpr size_t kWindowSize = 4096;

    explicit QuarnGeoStream(FileAccessor* file);
    // Bytes written but still in the window go to the file first.
    ~QuarnGeoStream() override;

    // The element count on success, 0 on failure.
    size_t Write(const void* source, size_t elementSize, size_t elementCount) override;
    // The number of whole elements read.
    size_t Read(void* destination, size_t elementSize, size_t elementCount) override;
    int64_t GetPosition() const override { return static_cast<int64_t>(m_Position); }
    // Stores the position; nothing is read or flushed. A negative position is refused.
    bool SetPosition(int64_t position) override;
    bool IsByteSwapped() const override { return m_SecondFlag; }
    bool IsOk() const override { return m_Ok; }

    // Writes what the window holds to the file; false (and ok cleared) when that fails.
    bool FlushWindow();
    uint64_t GetWindowStart() const { return m_WindowStart; }
    uint64_t GetWindowLength() const { return m_WindowLength; }

private:
    FileAccessor* m_File;
    bool m_Ok = true;
    bool m_SecondFlag = false;
    // Whether the window holds bytes waiting to be written (after writes) rather than bytes read.
    bool m_WindowHoldsWrites = false;
    uint64_t m_Position = 0;
    uint64_t m_WindowStart = 0;
    uint64_t m_WindowLength = 0;
    uint8_t m_Window[kWindowSize];
};
