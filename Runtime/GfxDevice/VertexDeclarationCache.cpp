/*
 * Looks up a vertex declaration by the raw bytes of its layout and asks the back end for one on a
 * miss, so equal layouts share one object until Clear.
 */
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

static_assert(sizeof(VertexChannelsLayout) == sizeof(VertexDeclarationCache::LayoutKey), "the key is the whole layout");

VertexDeclaration* VertexDeclarationCache::GetDeclaration(const VertexChannelsLayout& layout)
{
    LayoutKey key;
    std::memcpy(key.data(), &layout, key.size());
    const auto found = m_Declarations.find(key);
    if (found != m_Declarations.end())
        return found->second;
    VertexDeclaration* declaration = CreateDeclaration(layout);
    m_Declarations.emplace(key, declaration);
    return declaration;
}

void VertexDeclarationCache::Clear()
{
    for (auto& entry : m_Declarations)
        DestroyDeclaration(entry.second);
    // Until this runs the map still points at destroyed declarations.
    m_Declarations.clear();
}
