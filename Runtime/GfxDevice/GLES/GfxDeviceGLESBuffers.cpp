// The GLES device's vertex-buffer, index-buffer and skin-pose slots: they only forward to the
// buffer classes.
#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesSkinning.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// Hands out vertex, index and skin-pose buffers as base pointers and casts them back to the GLES
// classes when they are used, so a buffer of another class must not be passed in. Creating a
// vertex or index buffer also registers it with the device, and the matching delete unregisters it
// before freeing it. A null buffer is ignored, and a begin call answers it with null. Skinning
// requests may wait in a queue that refers to these buffers, so freeing a vertex or pose buffer
// first drops its queued requests.
IndexBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    IndexBufferGLES* buffer = new IndexBufferGLES();
    RegisterIndexBuffer(*buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t)
{
    if (buffer != nullptr)
        static_cast<IndexBufferGLES*>(buffer)->Update(usage, mode, size, data);
}

void* GfxDeviceGLES::BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size)
{
    return buffer != nullptr ? static_cast<IndexBufferGLES*>(buffer)->BeginWrite(offset, size) : nullptr;
}

void GfxDeviceGLES::EndIndexBufferWrite(IndexBuffer* buffer, size_t bytesWritten)
{
    if (buffer != nullptr)
        static_cast<IndexBufferGLES*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteIndexBuffer(IndexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unregistering takes a reference to the buffer, so it has to come before the delete.
    UnregisterIndexBuffer(*buffer);
    delete static_cast<IndexBufferGLES*>(buffer);
}

VertexBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    VertexBufferGLES* buffer = new VertexBufferGLES();
    RegisterVertexBuffer(*buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t)
{
    if (buffer != nullptr)
        static_cast<VertexBufferGLES*>(buffer)->Update(usage, mode, size, data);
}

void* GfxDeviceGLES::BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size)
{
    return buffer != nullptr ? static_cast<VertexBufferGLES*>(buffer)->BeginWrite(offset, size) : nullptr;
}

void GfxDeviceGLES::EndVertexBufferWrite(VertexBuffer* buffer, size_t bytesWritten)
{
    if (buffer != nullptr)
        static_cast<VertexBufferGLES*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteVertexBuffer(VertexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnregisterVertexBuffer(*buffer);
    // A skinning request still queued must not reach a deleted buffer.
    ForgetQueuedGpuSkinning(buffer);
    delete static_cast<VertexBufferGLES*>(buffer);
}

GPUSkinPoseBuffer* GfxDeviceGLES::AllocateSkinPoseBuffer()
{
    // Without GPU skinning the caller gets null, which the free, upload and run methods below
    // accept.
    if (!GetGraphicsCaps().hasGPUSkinning)
        return nullptr;
    return new TransformFeedbackSkinPoseBuffer();
}

void GfxDeviceGLES::FreeSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    ForgetQueuedGpuSkinning(buffer);
    delete buffer;
}

void GfxDeviceGLES::UploadSkinPoses(GPUSkinPoseBuffer* buffer, const Matrix4x4f* boneMatrices, int boneCount)
{
    if (buffer != nullptr && GetGraphicsCaps().hasGPUSkinning)
        SkinPoseUpload(*this, *static_cast<TransformFeedbackSkinPoseBuffer*>(buffer), boneMatrices, boneCount);
}

// Hands one skinning request to the queue, which may run it later unless runNow is set. The
// buffers therefore have to outlive this call; deleting one of them removes the request instead.
void GfxDeviceGLES::RunGpuSkinning(const VertexStreamSource* streams, int streamCount, VertexBuffer* influences, GPUSkinPoseBuffer* poses,
                                   VertexBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelMask, bool runNow)
{
    if (poses == nullptr || streams == nullptr || streamCount <= 0 || !GetGraphicsCaps().hasGPUSkinning)
    {
        // The request itself is dropped here, but runNow still promises that earlier queued
        // requests have run on return, so the queue is flushed.
        if (runNow)
            RunQueuedGpuSkinning(*this);
        return;
    }
    // The first stream is the one passed on; any further streams are not looked at.
    QueueGpuSkinning(*this, streams[0], influences, *static_cast<TransformFeedbackSkinPoseBuffer*>(poses), destination, vertexCount,
                     bonesPerVertex, channelMask, runNow);
}
