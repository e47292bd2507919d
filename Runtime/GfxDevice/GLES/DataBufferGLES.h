#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GLES/GlesIncludes.h"
#include "Runtime/GfxDevice/GfxBuffer.h"

class BufferManagerGLES;

// One GL buffer object. Vertex, index, constant and compute buffers all get theirs from the
// process-wide BufferManagerGLES, which recycles them instead of deleting them. Render thread only.
class DataBufferGLES
{
public:
    static constexpr int kUsageCount = 9;

    // Usage 0 static vertex, 1 dynamic vertex, 2 GPU-written vertex, 3 static index, 4 dynamic index,
    // 5 unused, 6 constant, 7 compute data, 8 compute counter. No GL call.
    DataBufferGLES(BufferManagerGLES& manager, int size, int usage);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;
    // Counted under the graphics-device memory label.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    void AllocateStorage(int size, const void* data);
    void EnsureStorage(int size);
    void Upload(int offset, int length, const void* data);
    void* Map(int offset, int length, GLbitfield access);
    void FlushMappedRange(int offset, int length);
    void Unmap();
    void CopyFrom(const DataBufferGLES& source, int sourceOffset, int destinationOffset, int length);
    void MarkWritten();
    void MarkUsed();
    // The GPU may still read it: used in one of the last four frames.
    bool IsInFlight() const;
    // Hands the buffer back to its manager; the caller must not touch it afterwards.
    void Release();

    GLuint GetName() const { return m_Name; }
    int GetSize() const { return m_Size; }
    int GetUsage() const { return m_Usage; }
    GLenum GetGLUsage() const { return m_GLUsage; }
    bool IsAllocated() const { return m_Allocated; }
    uint32_t GetAllocatedFrame() const { return m_AllocatedFrame; }
    uint32_t GetWrittenFrame() const { return m_WrittenFrame; }
    uint32_t GetUsedFrame() const { return m_UsedFrame; }

private:
    BufferManagerGLES* m_Manager;
    GLuint m_Name = 0;
    int m_Size;
    int m_Usage;
    GLenum m_GLUsage;
    bool m_Allocated = false;
    bool m_MappedForReadOnly = false;
    uint32_t m_AllocatedFrame = 0;
    uint32_t m_WrittenFrame = 0;
    uint32_t m_UsedFrame = 0;
};

// Recycles GL buffers: buffers released while the GPU may read them wait in a list, then join a
// pool per usage ordered by size; idle pooled buffers are deleted at every tenth frame, large ones
// sooner. One per process, never destroyed; render thread only, no lock.
class BufferManagerGLES
{
public:
    static BufferManagerGLES& Get();

    BufferManagerGLES() = default;
    ~BufferManagerGLES();
    BufferManagerGLES(const BufferManagerGLES&) = delete;
    BufferManagerGLES& operator=(const BufferManagerGLES&) = delete;

    // A pooled buffer of at least size and below twice size, else a new one without a GL store.
    DataBufferGLES* AcquireBuffer(int size, int usage);
    void ReleaseBuffer(DataBufferGLES* buffer);
    // Once per device frame end.
    void AdvanceFrame();
    // Destroys every parked and pooled buffer; buffers held by users stay.
    void ReleaseAll();

    uint32_t GetFrame() const { return m_Frame; }
    size_t GetReleasedCount() const { return m_Released.size(); }
    size_t GetPooledCount(int usage) const;
    bool IsPooled(const DataBufferGLES* buffer) const;

private:
    void Pool(DataBufferGLES* buffer);
    void Trim();

    uint32_t m_Frame = 0;
    std::vector<DataBufferGLES*> m_Released;
    // Equal sizes keep insertion order (multimap insertion goes after equal keys).
    std::multimap<int, DataBufferGLES*> m_Pools[DataBufferGLES::kUsageCount];
};

// The engine usage mode of a vertex or index buffer as a DataBufferGLES usage.
struct VertexBufferUsageMapperGLES
{
    static int Map(int usageMode);
    static constexpr int kInitialUsage = 0;
};
struct IndexBufferUsageMapperGLES
{
    static int Map(int usageMode);
    static constexpr int kInitialUsage = 3;
};

// The GLES device's vertex and index buffers. Writes never touch a data buffer the GPU may still
// read: they take another from the manager. Instantiated for the two pairs below only.
template <class Base, class Mapper>
class DrawBufferGLES : public Base
{
public:
    DrawBufferGLES() = default;
    ~DrawBufferGLES() override;
    // Counted under the graphics-device memory label.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    // Usage mode and aux mode as the device's update slot gets them; null data only makes sure the
    // store exists.
    void Update(int usageMode, int auxMode, uint64_t size, const void* data);
    // A writable pointer to [offset, offset + length) (length 0: the whole buffer), or null when
    // GL cannot map it.
    void* BeginWrite(uint64_t offset, uint64_t length);
    void EndWrite(uint64_t length);

    DataBufferGLES* GetDataBuffer() const { return m_DataBuffer; }
    int GetDataUsage() const { return m_DataUsage; }
    int GetUsageMode() const { return m_UsageMode; }
    int GetAuxMode() const { return m_AuxMode; }
    uint64_t GetSize() const { return m_Size; }
    size_t GetShadowCapacity() const { return m_Shadow.capacity(); }

private:
    // preserve: the bytes outside the coming write must survive a swap to another data buffer.
    void EnsureDataBuffer(uint64_t length, bool preserve);

    int m_UsageMode = 0;
    int m_AuxMode = 0;
    uint64_t m_Size = 0;
    DataBufferGLES* m_DataBuffer = nullptr;
    int m_DataUsage = Mapper::kInitialUsage;
    std::vector<uint8_t> m_Shadow;
    bool m_Mapped = false;
    uint64_t m_WriteOffset = 0;
    uint64_t m_WriteLength = 0;
};

using VertexBufferGLES = DrawBufferGLES<VertexBuffer, VertexBufferUsageMapperGLES>;
using IndexBufferGLES = DrawBufferGLES<IndexBuffer, IndexBufferUsageMapperGLES>;
extern template class DrawBufferGLES<VertexBuffer, VertexBufferUsageMapperGLES>;
extern template class DrawBufferGLES<IndexBuffer, IndexBufferUsageMapperGLES>;

class TFMethod;

// The skin-pose buffer the GLES device hands out: the rounded bone count of its last upload and the
// storage its poses go through, destroyed with the buffer.
class TransformFeedbackSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    TransformFeedbackSkinPoseBuffer() = default;
    static void* operator new(size_t size);
    static void operator delete(void* memory);
    ~TransformFeedbackSkinPoseBuffer() override;
    TransformFeedbackSkinPoseBuffer(const TransformFeedbackSkinPoseBuffer&) = delete;
    TransformFeedbackSkinPoseBuffer& operator=(const TransformFeedbackSkinPoseBuffer&) = delete;

    virtual int GetBoneCount() const { return m_BoneCount; }
    void SetBoneCount(int count) { m_BoneCount = count; }
    TFMethod* GetMethod() const { return m_Method; }
    // Takes the method over, destroying the one held before.
    void SetMethod(TFMethod* method);

private:
    int m_BoneCount = 0;
    TFMethod* m_Method = nullptr;
};
