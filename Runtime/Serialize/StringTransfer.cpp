#include "Runtime/Serialize/StringTransfer.h"

#include "Runtime/Serialize/BlockCursorReader.h"
#include "Runtime/Serialize/BlockCursorWriter.h"

namespace
{
template<bool Swap>
int32_t ReadInt32(BlockCursorReader& cursor)
{
    int32_t value = cursor.ReadValue<int32_t>();
    return Swap ? SwapBytes(value) : value;
}

template<bool Swap>
void ReadString(std::string& text, BlockCursorReader& cursor)
{
    if (cursor.InResourceImageMode())
    {
        // The characters live in the pending resource image: size, then offset into it.
        int32_t size = ReadInt32<Swap>(cursor);
        int32_t offset = ReadInt32<Swap>(cursor);
        const uint8_t* bytes = cursor.GetResourceImageData(uint32_t(offset), size >= 0 ? uint64_t(size) : UINT64_MAX);
        cursor.LeaveResourceImageMode();
        if (bytes != nullptr)
            text.assign(reinterpret_cast<const char*>(bytes), size_t(size));
        return;
    }
    int32_t length = ReadInt32<Swap>(cursor);
    if (!cursor.CheckCount(length, 1))
    {
        text.clear();
        return;
    }
    text.resize(size_t(length));
    cursor.Read(text.data(), size_t(length));
}
}

void StringTransferWrite(const std::string& text, BlockCursorWriter& cursor, bool swapByteOrder)
{
    int32_t length = int32_t(text.size());
    cursor.WriteValue(swapByteOrder ? SwapBytes(length) : length);
    cursor.Write(text.data(), text.size());
}

void StringTransferRead(std::string& text, BlockCursorReader& cursor) { ReadString<false>(text, cursor); }

void StringTransferReadSwapped(std::string& text, BlockCursorReader& cursor) { ReadString<true>(text, cursor); }
