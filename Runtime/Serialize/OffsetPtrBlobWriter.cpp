/*
 * Builds the blob with a stack of open structures. Push reserves zeroed room at the blob's end and
 * opens a structure, WriteData and WriteOffsetPtr fill its fields in order, and Pop returns to the
 * one around it. A pointer's offset is computed before its data exists, so the next Push must use
 * the same alignment with nothing added in between. ReuseIdenticalData comes after the pointee is
 * complete and while it is still the last thing in the blob.
 */
#include "Runtime/Serialize/OffsetPtrBlobWriter.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/TransferBase.h"

namespace
{
size_t RoundUp(size_t value, size_t alignment)
{
    // 10 aligned to 8 gives 17 / 8 * 8 = 16. Alignments of 0 and 1 leave the value as it is.
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}
}

bool TargetHas64BitPointers(int32_t targetPlatform)
{
    return targetPlatform == -2 || targetPlatform == 19 || targetPlatform == 24 || targetPlatform == 25;
}

OffsetPtrBlobWriter::OffsetPtrBlobWriter(std::vector<uint8_t>& output, uint32_t flags, int32_t targetPlatform)
    : m_Flags(flags), m_Output(output), m_TargetPlatform(targetPlatform),
      m_Target64Bit(::TargetHas64BitPointers(targetPlatform)), m_Swap((flags & kTransferSwapByteOrder) != 0)
{
}

void OffsetPtrBlobWriter::Push(size_t size, const void* source, size_t alignment)
{
    size_t start = RoundUp(m_Output.size(), alignment);
    m_Output.resize(start + size, 0);
    m_Contexts.push_back(Context{start, 0, source, size});
    m_PointeePending = false;
}

void OffsetPtrBlobWriter::Pop()
{
    if (!m_Contexts.empty())
        m_Contexts.pop_back();
}

void OffsetPtrBlobWriter::WriteOffsetPtr(bool nonNull, PointerRecord* record, size_t alignment)
{
    m_PointeePending = nonNull;
    Context& context = m_Contexts.back();
    size_t pointer = context.start + context.fieldPosition;
    size_t target = RoundUp(m_Output.size(), alignment);
    // The offset counts from the pointer field: a field at 8 in a blob of 20 bytes, with alignment
    // 8, has its target at 24 and stores 16. Null stores 0.
    WritePointerValue(pointer, nonNull ? int64_t(target) - int64_t(pointer) : 0);
    if (record != nullptr)
    {
        // The blob size is taken before the alignment padding, so shrinking back to it removes the
        // padding along with the pointee.
        if (nonNull)
            *record = PointerRecord{uint32_t(pointer), uint32_t(target), uint32_t(m_Output.size())};
        else
            *record = PointerRecord{};
    }
    context.fieldPosition += m_Target64Bit ? 8 : 4;
    // For target -2 the field takes up 16 bytes, and the last 8 keep the zeros that Push put
    // there.
    if (IsRunningPlatformTarget())
        context.fieldPosition += 8;
}

void OffsetPtrBlobWriter::WritePointerValue(size_t blobPosition, int64_t value)
{
    size_t width = m_Target64Bit ? 8 : 4;
    if (blobPosition + width > m_Output.size())
    {
        // A pointer field outside its structure would write past the blob.
        ErrorString("Offset pointer written outside the blob");
        return;
    }
    if (m_Target64Bit)
    {
        int64_t stored = m_Swap ? SwapBytes(value) : value;
        std::memcpy(m_Output.data() + blobPosition, &stored, 8);
    }
    else
    {
        int32_t stored = int32_t(value);
        if (m_Swap)
            stored = SwapBytes(stored);
        std::memcpy(m_Output.data() + blobPosition, &stored, 4);
    }
}

void OffsetPtrBlobWriter::WriteData(const void* data, size_t size)
{
    Context& context = m_Contexts.back();
    size_t at = context.start + context.fieldPosition;
    if (at + size > m_Output.size())
    {
        ErrorString("Offset pointer blob data written outside the blob");
        return;
    }
    std::memcpy(m_Output.data() + at, data, size);
    context.fieldPosition += size;
}

void OffsetPtrBlobWriter::ReuseIdenticalData(const PointerRecord& record, size_t stride)
{
    size_t d = record.dataOffset;
    if (!m_ReuseIdenticalData || d == kNoOffset || d == 0 || stride == 0 || d > m_Output.size())
        return;
    size_t length = m_Output.size() - d;
    // Only a copy that ends at or before d is taken, not every offset below d: the blob shrinks back
    // to the record's size (at most d), so a copy reaching past d would be cut off and the pointer would
    // point past the blob's end. A stride of 0 would never move on.
    for (size_t s = 0; s + length <= d; s += stride)
    {
        // With d at 32, a length of 8 and a stride of 8, the offsets tried are 0, 8, 16 and 24.
        if (std::memcmp(m_Output.data() + s, m_Output.data() + d, length) == 0)
        {
            // The copy may lie before the pointer, which makes the offset negative: a pointer at
            // 16 to a copy at 0 stores -16.
            WritePointerValue(record.pointerPosition, int64_t(s) - int64_t(record.pointerPosition));
            m_Output.resize(record.blobSize);
            return;
        }
    }
}
