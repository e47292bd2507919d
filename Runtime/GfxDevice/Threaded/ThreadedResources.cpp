#include "Runtime/GfxDevice/Threaded/ThreadedResources.h"

#include <cstring>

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
