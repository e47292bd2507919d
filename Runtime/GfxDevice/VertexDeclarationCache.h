#pragma once
#include <array>
#include <cstdint>
#include <map>

#include "Runtime/Memory/StlAllocator.h"

class VertexDeclaration;
struct VertexChannelsLayout;

// One declaration per vertex layout for a device's lifetime. Layouts are keyed by their 32 bytes,
// so layouts that differ in any byte get separate declarations. The back end makes and destroys
// the declarations; the owner calls Clear before destroying the cache, which itself frees only its
// map. Used on the thread that executes device commands; no lock.
class VertexDeclarationCache
{
public:
    using LayoutKey = std::array<uint8_t, 32>;

    VertexDeclarationCache() = default;
    virtual ~VertexDeclarationCache() = default;
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;

    // The cached declaration, made on the first request. A null result from CreateDeclaration is
    // cached and returned as well.
    VertexDeclaration* GetDeclaration(const VertexChannelsLayout& layout);
    // Destroys every declaration once, in key order, and empties the cache.
    void Clear();
    size_t GetCount() const { return m_Declarations.size(); }

protected:
    virtual VertexDeclaration* CreateDeclaration(const VertexChannelsLayout& layout) = 0;
    virtual void DestroyDeclaration(VertexDeclaration* declaration) = 0;

private:
    using DeclarationMap = std::map<LayoutKey, VertexDeclaration*, std::less<LayoutKey>,
                                    stl_allocator<std::pair<const LayoutKey, VertexDeclaration*>, kMemVertexData>>;
    DeclarationMap m_Declarations;
};
