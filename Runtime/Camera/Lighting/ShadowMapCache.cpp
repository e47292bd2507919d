/*
 * Stores shadow maps by the light's instance ID and holds their textures until Clear returns them
 * to the pool in one go.
 */
#include "Runtime/Camera/Lighting/ShadowMapCache.h"

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"

namespace
{
int32_t ShadowMapCacheKey(const Light* light) { return light != nullptr ? light->GetInstanceID() : 0; }
}

ShadowMapCache* ShadowMapCache::Create() { return new ShadowMapCache(); }

void ShadowMapCache::Destroy(ShadowMapCache* cache) { delete cache; }

void ShadowMapCache::Clear()
{
    if (m_Entries.empty())
        return;
    // Without the pool (at shutdown) the textures went with it.
    if (TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool())
        for (auto& [instanceID, entry] : m_Entries)
            if (entry.shadowMap != nullptr)
                pool->ReleaseTemporary(entry.shadowMap);
    m_Entries.clear();
}

CachedShadowMap* ShadowMapCache::Find(const Light* light)
{
    auto it = m_Entries.find(ShadowMapCacheKey(light));
    // Points into the map's own node, so later inserts leave it valid and Clear ends it.
    return it != m_Entries.end() ? &it->second : nullptr;
}

bool ShadowMapCache::Insert(const CachedShadowMap& entry, const Light* light)
{
    // emplace leaves an existing entry alone and reports false, which Insert passes on.
    return m_Entries.emplace(ShadowMapCacheKey(light), entry).second;
}
