#pragma once
#include <cstdint>
#include <map>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/StlAllocator.h"

class Light;
class RenderTexture;

// A light's shadow map with the shadow setup it was rendered with, so that later passes of the same
// camera render can sample it without rendering it again.
struct CachedShadowMap
{
    // A temporary render texture of the pool.
    RenderTexture* shadowMap = nullptr;
    // World space to shadow-map space, one matrix per cascade (unused ones zero).
    Matrix4x4f worldToShadow[4] = {};
    int32_t cascadeCount = 1;
    // World distances from the camera where the cascades start and end, and the same as fractions
    // of the shadow range.
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    // Each cascade's culling sphere: centre and squared radius.
    Vector4f splitSpheres[4] = {};
    int32_t resolutionShift = 0;
};

// The shadow maps one camera has rendered in its current render, by light. The camera owns one for
// its lifetime and clears it after every render; a shadow map is therefore reused only between the
// passes of one render. Main thread.
class ShadowMapCache
{
public:
    static ShadowMapCache* Create();
    static void Destroy(ShadowMapCache* cache);

    // Gives every cached shadow map back to the temporary render-texture pool and forgets them.
    void Clear();
    // The light's entry, or null. A null light is looked up under instance ID 0.
    CachedShadowMap* Find(const Light* light);
    // Caches a copy of the entry under the light. A light already cached keeps its first entry: the
    // new one is not stored and false is returned, and its shadow map stays the caller's to release.
    bool Insert(const CachedShadowMap& entry, const Light* light);

    bool IsEmpty() const { return m_Entries.empty(); }
    size_t GetCount() const { return m_Entries.size(); }

private:
    using Entries = std::map<int32_t, CachedShadowMap, std::less<int32_t>, stl_allocator<std::pair<const int32_t, CachedShadowMap>, kMemShadow>>;
    Entries m_Entries;
};
