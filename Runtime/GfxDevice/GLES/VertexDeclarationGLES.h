#pragma once
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

// GL has no declaration object: the declaration keeps a copy of its layout, from which the
// attributes are set up at draw time.
class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelsLayout& inLayout) : layout(inLayout) {}

    VertexChannelsLayout layout;
};

class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
protected:
    VertexDeclaration* CreateDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyDeclaration(VertexDeclaration* declaration) override;
};

class ChannelAssigns;
class GfxDevice;
struct VertexStreamSource;

// Points every GL vertex attribute the program reads (by the channel assignments' targets) at its
// stream, offset and format, and disables the other locations above 0. A stream index equal to the
// stream count reads the device's constant default stream when allowed, made to hold vertexCount
// vertices: the draw reads that many of it.
void SetupVertexAttributesGLES(GfxDevice& device, const ChannelAssigns& channels, const VertexDeclaration* declaration,
                               const VertexStreamSource* streams, int streamCount, bool allowDefaultStream, int vertexCount = 1);
