#include "Runtime/GfxDevice/Threaded/ThreadedResources.h"

#include <cstring>

#include "Runtime/Memory/Allocation.h"

void* GfxThreadAllocated::operator new(size_t size) { return AllocateWithLabel(size, kMemGfxThread, 16, "", __LINE__); }

void GfxThreadAllocated::operator delete(void* memory) noexcept { FreeWithLabelRecord(memory, kMemGfxThread); }

VertexDeclaration* ThreadedVertexDeclarationCache::CreateDeclaration(const VertexChannelsLayout&)
{
    return new ThreadedVertexDeclaration();
}

void ThreadedVertexDeclarationCache::DestroyDeclaration(VertexDeclaration* declaration) { delete declaration; }

TextureCombinerBlock::TextureCombinerBlock(int stageCount, const TextureCombinerStage* source) : TextureCombiners(stageCount)
{
    stages = new TextureCombinerStage[static_cast<size_t>(stageCount > 0 ? stageCount : 0)];
    if (stageCount > 0 && source != nullptr)
        std::memcpy(stages, source, sizeof(TextureCombinerStage) * static_cast<size_t>(stageCount));
}

TextureCombinerBlock::~TextureCombinerBlock() { delete[] stages; }
