#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// Lays structures out in one relocatable byte blob for a target platform: every pointer inside is
// stored as an offset relative to the pointer field itself, in the target's pointer width and byte order.
class OffsetPtrBlobWriter
{
public:
    static constexpr uint32_t kNoOffset = 0xFFFFF;

    // Where a pointer was written and where its data went (kNoOffset in all three for a null pointer).
    struct PointerRecord
    {
        uint32_t pointerPosition = kNoOffset;
        uint32_t dataOffset = kNoOffset;
        uint32_t blobSize = kNoOffset;
    };

    OffsetPtrBlobWriter(std::vector<uint8_t>& output, uint32_t flags, int32_t targetPlatform);

    // Starts a structure of size bytes at the next position aligned to alignment.
    void Push(size_t size, const void* source, size_t alignment);
    void Pop();

    // Writes the pointer field at the current field position of the structure in progress. A
    // non-null pointer's data is to be pushed next, at the blob's end rounded up to alignment.
    void WriteOffsetPtr(bool nonNull, PointerRecord* record, size_t alignment);
    void WritePointerValue(size_t blobPosition, int64_t value);
    // After a pointee has been written: when reuse is on and an identical copy already lies below it,
    // points the pointer at that copy and drops the new bytes.
    void ReuseIdenticalData(const PointerRecord& record, size_t stride);

    // Plain data at the current field position of the structure in progress, advancing it.
    void WriteData(const void* data, size_t size);

    bool IsRunningPlatformTarget() const { return m_TargetPlatform == -2; }
    bool TargetHas64BitPointers() const { return m_Target64Bit; }
    bool IsPointeePending() const { return m_PointeePending; }
    void SetReuseIdenticalData(bool reuse) { m_ReuseIdenticalData = reuse; }
    size_t GetFieldPosition() const { return m_Contexts.back().fieldPosition; }

private:
    struct Context
    {
        size_t start;
        size_t fieldPosition;
        const void* source;
        size_t size;
    };

    [[maybe_unused]] uint32_t m_Flags; // the transfer flags the writer was made with, kept in its record
    std::vector<uint8_t>& m_Output;
    int32_t m_TargetPlatform;
    bool m_PointeePending = true;
    bool m_ReuseIdenticalData = false;
    bool m_Target64Bit;
    bool m_Swap;
    std::deque<Context> m_Contexts;
};

bool TargetHas64BitPointers(int32_t targetPlatform);
