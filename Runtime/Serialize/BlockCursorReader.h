#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Serialize/ByteSwap.h"

class CacheReaderBase;
class ResourceImage;

// Walks a window of a cacher's stream through the block that is currently locked. A value that lies
// wholly inside the block costs one comparison and one copy; block switches, bounds checks and the
// corrupted-file report go through the out-of-line slow paths. Once a read fails, every further read
// through the cursor yields zeros.
class BlockCursorReader
{
public:
    enum { kResourceImageCount = 3 };

    void Init(CacheReaderBase& cacher, int64_t start, int64_t size);
    // Init for a cacher that serves its whole stream as block 0, [begin, end), which the caller holds
    // locked for the cursor's whole life: the cursor starts in it without locking it and leaves it
    // without unlocking it. blockSize is the cacher's block size while it serves the whole stream.
    void InitInHeldBlock(CacheReaderBase& cacher, int32_t blockSize, int64_t start, int64_t size, uint8_t* begin, uint8_t* end)
    {
        BeginWindow(cacher, blockSize, start, size);
        // As LockBlock(0) sets it up.
        m_Block = 0;
        m_HeldBlock = true;
        m_BlockBegin = begin;
        // Clipped to the window, as LockBlock clips every block.
        const int64_t windowLeft = m_WindowEnd > 0 ? m_WindowEnd : 0;
        m_BlockEnd = begin + (end - begin < windowLeft ? end - begin : windowLeft);
        m_Current = start >= 0 && start <= m_BlockEnd - m_BlockBegin ? m_BlockBegin + start : m_BlockEnd;
    }
    void SetPosition(int64_t position);
    int64_t GetPosition() const { return int64_t(m_Current - m_BlockBegin) + int64_t(m_Block) * m_BlockSize; }
    // Ends the window: the position reached, the range check of a position outside it, and the block's
    // unlock.
    int64_t EndReading()
    {
        if (m_HeldBlock && m_BlockBegin != nullptr)
        {
            // Block 0 starts at stream position 0; a position inside the window needs no check.
            const int64_t position = m_Current - m_BlockBegin;
            if (position >= m_WindowStart && position <= m_WindowEnd)
            {
                m_Block = -1;
                m_HeldBlock = false;
                return position;
            }
        }
        return EndReadingChecked();
    }

    bool HasError() const { return m_Error; }
    CacheReaderBase* GetCacher() const { return m_Cacher; }
    int64_t GetWindowStart() const { return m_WindowStart; }
    int64_t GetWindowEnd() const { return m_WindowEnd; }

    // Reads size bytes; zeros on failure.
    void Read(void* destination, size_t size)
    {
        if (std::ptrdiff_t(size) <= m_BlockEnd - m_Current)
        {
            if (size != 0) // constant for single values; empty arrays may pass null
                std::memcpy(destination, m_Current, size);
            m_Current += size;
        }
        else
            ReadLong(destination, size);
    }
    // Read of bytes that lie wholly in the current block; reads nothing and answers false otherwise.
    bool ReadInBlock(void* destination, size_t size)
    {
        if (std::ptrdiff_t(size) > m_BlockEnd - m_Current)
            return false;
        std::memcpy(destination, m_Current, size);
        m_Current += size;
        return true;
    }
    // The next size bytes when they lie wholly in the current block, without reading them; else null.
    const uint8_t* PeekInBlock(size_t size) const
    {
        return std::ptrdiff_t(size) <= m_BlockEnd - m_Current ? m_Current : nullptr;
    }
    // Passes over bytes that PeekInBlock has just given.
    void SkipPeeked(size_t size) { m_Current += size; }
    // The rest of the current block, [CurrentInBlock(), BlockEnd()): it ends at the window's end or
    // before. A reader that takes a run of fields from it at once passes over them with SkipPeeked.
    const uint8_t* CurrentInBlock() const { return m_Current; }
    const uint8_t* BlockEnd() const { return m_BlockEnd; }
    // Where Align4 would move a cursor standing at a position of the current block.
    const uint8_t* Aligned4InBlock(const uint8_t* at) const
    {
        return m_BlockBegin + ((uint32_t(at - m_BlockBegin) + 3) & ~3u);
    }
    // A read that may cross one block end; size is at most one block.
    void ReadSlow(void* destination, size_t size);
    void Skip(int64_t size);
    // Moves to the next multiple of 4 from the block's start (blocks start at multiples of 4).
    void Align4()
    {
        const uint32_t offset = uint32_t(m_Current - m_BlockBegin);
        m_Current = m_BlockBegin + ((offset + 3) & ~3u);
    }
    // Sets the error flag and reports the corrupted file when [position, position + size) leaves the window.
    void CheckRange(int64_t position, int64_t size);

    // Checks a count read from the stream against the bytes left: count x minimum element size (taken
    // as at least 1) must fit in the window. A refused count reports the corrupted file and sets the
    // error flag.
    bool CheckCount(int32_t count, size_t minimumElementSize)
    {
        // The rest of the current block lies inside the window and the stream (a block ends at both): a
        // count whose elements fit there fits. Every element takes at least one byte, even one of a
        // class without stored fields: a count of such elements is otherwise bounded by nothing.
        const std::ptrdiff_t left = m_BlockEnd - m_Current;
        const uint64_t minimum = minimumElementSize > 1 ? minimumElementSize : 1;
        if (!m_Error && count >= 0 && left >= 0 && uint64_t(count) * minimum <= uint64_t(left))
            return true;
        return CheckCountPastBlock(count, minimum);
    }

    template<class T>
    T ReadValue()
    {
        T value;
        Read(&value, sizeof(T));
        return value;
    }
    uint8_t ReadByte() { return ReadValue<uint8_t>(); }
    uint16_t ReadSwapped16() { return SwapBytes(ReadValue<uint16_t>()); }
    uint32_t ReadSwapped32() { return SwapBytes(ReadValue<uint32_t>()); }
    uint64_t ReadSwapped64() { return SwapBytes(ReadValue<uint64_t>()); }

    // Values at an absolute position (the caller byte-reverses when it needs to).
    uint8_t ReadAt8(int64_t position) { return ReadAt<uint8_t>(position); }
    uint16_t ReadAt16(int64_t position) { return ReadAt<uint16_t>(position); }
    uint32_t ReadAt32(int64_t position) { return ReadAt<uint32_t>(position); }
    uint64_t ReadAt64(int64_t position) { return ReadAt<uint64_t>(position); }

    // Resource images: the file's three records and the one a transfer has marked as pending.
    void SetResourceImages(ResourceImage* const images[kResourceImageCount])
    {
        for (int i = 0; i < kResourceImageCount; ++i)
            m_ResourceImages[i] = images != nullptr ? images[i] : nullptr;
    }
    ResourceImage* GetResourceImage(int index) const { return m_ResourceImages[index]; }
    void SetPendingResourceImage(ResourceImage* image)
    {
        m_PendingResourceImage = image;
        m_ResourceImageMode = image != nullptr;
    }
    ResourceImage* GetPendingResourceImage() const { return m_PendingResourceImage; }
    // Resource-image mode: the next string or array stores (size, offset) into the image of the slot
    // instead of its bytes. A slot the file has no image for leaves the mode off.
    void EnterResourceImageMode(int slot);
    bool InResourceImageMode() const { return m_ResourceImageMode; }
    void LeaveResourceImageMode() { SetPendingResourceImage(nullptr); }
    // Bytes [offset, offset + size) of the pending image; null (and an error report) when there is no
    // pending image or the range does not lie inside it.
    const uint8_t* GetResourceImageData(uint32_t offset, uint64_t size);

private:
    template<class T>
    T ReadAt(int64_t position)
    {
        T value;
        int64_t inBlock = position - int64_t(m_Block) * m_BlockSize;
        if (position >= m_WindowStart && inBlock >= 0 && inBlock + int64_t(sizeof(T)) <= m_BlockEnd - m_BlockBegin)
        {
            std::memcpy(&value, m_BlockBegin + inBlock, sizeof(T));
            return value;
        }
        SetPosition(position);
        ReadSlow(&value, sizeof(T));
        return value;
    }

    // The window and its state, as every Init starts them.
    void BeginWindow(CacheReaderBase& cacher, int32_t blockSize, int64_t start, int64_t size)
    {
        m_Cacher = &cacher;
        m_BlockSize = blockSize;
        m_WindowStart = start;
        m_WindowEnd = start + size;
        m_Error = false;
        m_PendingResourceImage = nullptr;
        m_ResourceImageMode = false;
    }
    int64_t EndReadingChecked();
    void ReadLong(void* destination, size_t size);
    // CheckCount for a count that does not fit in the rest of the current block (or a cursor in error).
    bool CheckCountPastBlock(int32_t count, uint64_t minimum);
    void LockBlock(int32_t block);
    void UnlockBlock();
    void Fail(void* destination, size_t size);

    uint8_t* m_Current = nullptr;
    uint8_t* m_BlockBegin = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    CacheReaderBase* m_Cacher = nullptr;
    int32_t m_Block = -1;
    int32_t m_BlockSize = 0;
    int64_t m_WindowStart = 0;
    int64_t m_WindowEnd = 0;
    bool m_Error = false;
    bool m_HeldBlock = false; // the current block is the caller's (InitInHeldBlock): not unlocked here
    ResourceImage* m_PendingResourceImage = nullptr;
    bool m_ResourceImageMode = false;
    ResourceImage* m_ResourceImages[kResourceImageCount] = {};
};
