/*
 * Builds GLES vertex declarations in labelled memory and turns them into attribute state at draw
 * time. SetupVertexAttributesGLES follows each shader target through its source channel to a
 * record in the declaration's layout, then to a vertex stream, and enables the GL location found
 * by VertexTargetLocation. Locations it did not use are disabled at the end, so arrays from an
 * earlier draw do not stay on.
 */
#include "Runtime/GfxDevice/GLES/VertexDeclarationGLES.h"

#include <algorithm>
#include <new>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Runtime/Memory/Allocation.h"

VertexDeclaration* VertexDeclarationCacheGLES::CreateDeclaration(const VertexChannelsLayout& layout)
{
    // The object is constructed in place in kMemGfxDevice memory, so it must be released through
    // DestroyDeclaration and not with plain delete.
    void* memory = AllocateWithLabel(sizeof(VertexDeclarationGLES), kMemGfxDevice, alignof(VertexDeclarationGLES), "", __LINE__);
    return new (memory) VertexDeclarationGLES(layout);
}

void VertexDeclarationCacheGLES::DestroyDeclaration(VertexDeclaration* declaration)
{
    if (declaration == nullptr)
        return;
    // The virtual destructor runs first, while the memory is still held; the label must match the
    // one used in CreateDeclaration.
    declaration->~VertexDeclaration();
    FreeWithLabel(declaration, kMemGfxDevice);
}

namespace
{
// The GL location of a shader-input target, or -1 for none; kind is the attribute kind it reads with.
int VertexTargetLocation(int target, int& kind)
{
    kind = 0;
    if (target == 0 || target == 2)
        return target;
    if (target == 1)
    {
        kind = 1;
        return 1;
    }
    // Targets 4 to 11 give locations 3 to 10.
    if (target >= 4 && target <= 11)
        return target - 1;
    // Targets 12 to 27 give locations 0 to 15, sharing numbers with the ranges above: targets 2
    // and 14 both give location 2, but with kinds 0 and 1.
    if (target >= 12 && target <= 27)
    {
        kind = 1;
        return target - 12;
    }
    return -1;
}
} // namespace

void SetupVertexAttributesGLES(GfxDevice& device, const ChannelAssigns& channels, const VertexDeclaration* declaration,
                               const VertexStreamSource* streams, int streamCount, bool allowDefaultStream, int vertexCount)
{
    GlesApi* api = GetCurrentGlesApi();
    if (api == nullptr || declaration == nullptr)
        return;
    // The cast is unchecked, so the declaration must be a VertexDeclarationGLES.
    const VertexChannelsLayout& layout = static_cast<const VertexDeclarationGLES*>(declaration)->layout;
    const int limit = std::clamp(GetGraphicsCaps().gles.maxVertexAttribs, 0, GlesApi::kMaxVertexAttributes);
    uint32_t used = 0;
    const uint32_t mask = channels.GetTargetMask();
    // Stops once no higher target bit is set: mask 5 visits targets 0, 1 and 2.
    for (int target = 0; target < ChannelAssigns::kSlotCount && (mask >> target) != 0; ++target)
    {
        if (((mask >> target) & 1u) == 0)
            continue;
        const int channel = channels.GetSourceForTarget(target);
        if (channel < 0 || channel >= kShaderChannelCount)
            continue;
        const VertexChannelLayout& record = layout.channels[channel];
        if (record.dimension == 0)
            continue;
        VertexStreamSource stream;
        if (record.stream > streamCount)
            continue;
        // With two streams, indices 0 and 1 are the caller's, 2 is the default stream, and 3 was
        // skipped above.
        if (record.stream == streamCount)
        {
            if (!allowDefaultStream)
                continue;
            const int kind = channel == kShaderChannelNormal || channel == kShaderChannelTangent ? 1 : 0;
            stream = device.GetDefaultVertexStream(kind, vertexCount);
        }
        else if (streams != nullptr)
            stream = streams[record.stream];
        if (stream.buffer == nullptr)
            continue;
        int kind = 0;
        const int location = VertexTargetLocation(target, kind);
        if (location < 0)
        {
            LogPrintf("Warning: unspecified texcoord bound\n");
            continue;
        }
        if (location >= limit)
        {
            LogPrintf("Warning: Exceeds maximum vertex attributes.\n");
            continue;
        }
        if (record.format == kChannelFormatUInt32)
            kind = 2;
        // A colour is read as four components whatever dimension the record gives.
        const int count = record.format == kChannelFormatColor ? 4 : record.dimension;
        DataBufferGLES* data = static_cast<VertexBufferGLES*>(stream.buffer)->GetDataBuffer();
        const GLuint name = data != nullptr ? data->GetName() : 0;
        if (data != nullptr)
            data->MarkUsed();
        api->EnableVertexAttribute(location, name, kind, count, record.format, stream.stride, record.offset);
        used |= 1u << location;
    }
    // With limit 4 and locations 0 and 3 used, this disables 1 and 2.
    for (int location = 1; location < limit; ++location)
        if (((used >> location) & 1u) == 0)
            api->DisableVertexAttribute(location);
}
