#include "Runtime/GfxDevice/GLES/VertexDeclarationGLES.h"

#include <new>

#include "Runtime/Memory/Allocation.h"

VertexDeclaration* VertexDeclarationCacheGLES::CreateDeclaration(const VertexChannelsLayout& layout)
{
    void* memory = AllocateWithLabel(sizeof(VertexDeclarationGLES), kMemGfxDevice, alignof(VertexDeclarationGLES), "", __LINE__);
    return new (memory) VertexDeclarationGLES(layout);
}

void VertexDeclarationCacheGLES::DestroyDeclaration(VertexDeclaration* declaration)
{
    if (declaration == nullptr)
        return;
    declaration->~VertexDeclaration();
    FreeWithLabel(declaration, kMemGfxDevice);
}
