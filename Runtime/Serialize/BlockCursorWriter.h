#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheWriterBase;

// Writes a stream through the writer's block that is currently locked. A value that ends strictly
// before the block end is one comparison and one copy; everything else goes through WriteSlow.
class BlockCursorWriter
{
public:
    void BeginWriting(CacheWriterBase& writer);
    // Unlocks the block and tells the writer the final length; true on success.
    bool EndWriting();
    int64_t GetPosition() const;

    void Write(const void* source, size_t size)
    {
        if (std::ptrdiff_t(size) < m_BlockEnd - m_Current)
        {
            if (size != 0) // constant for single values; empty arrays may pass null
                std::memcpy(m_Current, source, size);
            m_Current += size;
        }
        else
            WriteLong(source, size);
    }
    // A write of at most one block that may end at or cross the block end.
    void WriteSlow(const void* source, size_t size);
    void Align4();

    template<class T>
    void WriteValue(const T& value)
    {
        Write(&value, sizeof(T));
    }
    void WriteByte(uint8_t value) { WriteValue(value); }

private:
    void WriteLong(const void* source, size_t size);

    uint8_t* m_Current = nullptr;
    uint8_t* m_BlockBegin = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    int32_t m_Block = -1;
    CacheWriterBase* m_Writer = nullptr;
};
