#pragma once
#include <cstdint>

// Base of the device's vertex and index buffers. Each live buffer made through a device sits in one
// of that device's two lists, so a back end can visit them all (after a context loss, say). Back
// ends derive from VertexBuffer and IndexBuffer and add their API objects.
class GfxBuffer
{
public:
    GfxBuffer() = default;
    GfxBuffer(const GfxBuffer&) = delete;
    GfxBuffer& operator=(const GfxBuffer&) = delete;
    virtual ~GfxBuffer();

    // Usage and mode as given to the last update: usage 0 written once, 1 rewritten often.
    int32_t GetUsage() const { return m_Usage; }
    int32_t GetMode() const { return m_Mode; }
    uint64_t GetBufferSize() const { return m_Size; }
    void SetUpdateInfo(int32_t usage, int32_t mode, uint64_t size)
    {
        m_Usage = usage;
        m_Mode = mode;
        m_Size = size;
    }

    // Fresh storage of the same size, so that the GPU may keep reading what it was given before
    // while new data is written. Buffers without such storage keep theirs.
    virtual void RenewStorage() {}

    bool IsInList() const { return m_PrevLink != nullptr; }
    GfxBuffer* GetNextInList() const { return m_Next; }

private:
    friend class GfxBufferList;
    GfxBuffer* m_Next = nullptr;
    GfxBuffer** m_PrevLink = nullptr; // the link that points at this buffer
    int32_t m_Usage = 0;
    int32_t m_Mode = 0;
    uint64_t m_Size = 0;
};

class VertexBuffer : public GfxBuffer
{
};

class IndexBuffer : public GfxBuffer
{
};

// An intrusive list of buffers; the list never owns them.
class GfxBufferList
{
public:
    GfxBufferList() = default;
    GfxBufferList(const GfxBufferList&) = delete;
    GfxBufferList& operator=(const GfxBufferList&) = delete;
    ~GfxBufferList() { Clear(); }

    // Moves the buffer to the front, out of whatever list held it.
    void PushFront(GfxBuffer& buffer);
    static void Remove(GfxBuffer& buffer);
    // Unlinks every element.
    void Clear();

    GfxBuffer* GetFirst() const { return m_First; }
    bool IsEmpty() const { return m_First == nullptr; }
    int Count() const;

private:
    GfxBuffer* m_First = nullptr;
};

// What AllocateSkinPoseBuffer hands out; callers only pass it back to the device.
class GPUSkinPoseBuffer
{
public:
    virtual ~GPUSkinPoseBuffer() = default;
};

// Base of the back ends' vertex declarations; owned by the back end's declaration cache.
class VertexDeclaration
{
public:
    virtual ~VertexDeclaration() = default;
};
