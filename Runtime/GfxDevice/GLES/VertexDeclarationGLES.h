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
