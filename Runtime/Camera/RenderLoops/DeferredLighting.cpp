#include "Runtime/Camera/RenderLoops/DeferredLighting.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightRegistry.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Shaders/Material.h"

LightLayerStencilMap LightLayerStencilMap::Build(uint32_t excludedLayers)
{
    LightLayerStencilMap map;
    map.excludedLayers = excludedLayers;
    int32_t nextBit = 3;
    for (int layer = 0; layer < 32; ++layer)
    {
        map.stencilBit[layer] = -1;
        if ((excludedLayers & (1u << layer)) == 0)
            continue;
        ++map.excludedLayerCount;
        if (nextBit >= 0)
            map.stencilBit[layer] = nextBit--;
    }
    return map;
}

uint32_t CollectLightExcludedLayers()
{
    const LightRegistry* registry = GetLightRegistry();
    if (registry == nullptr)
        return 0;
    uint32_t lit = 0xFFFFFFFFu;
    bool any = false;
    for (const Light* light = registry->First(); light != nullptr; light = light->m_RegistryNext)
    {
        const uint32_t mask = light->GetCullingMask();
        if (mask == 0)
            continue;
        lit &= mask;
        any = true;
    }
    return any ? ~lit : 0u;
}

namespace
{
uint32_t DeferredSortBucket(float sortDistance)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &sortDistance, sizeof(bits));
    return bits >> 24;
}
} // namespace

bool DeferredItemLess(bool frontToBack, bool distanceOrderTieBreak, const RenderObjectItem& a, const RenderObjectItem& b)
{
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (frontToBack)
    {
        const uint32_t bucketA = DeferredSortBucket(a.sortDistance);
        const uint32_t bucketB = DeferredSortBucket(b.sortDistance);
        if (bucketA != bucketB)
            return bucketA < bucketB;
    }
    if (a.lightmapIndices != b.lightmapIndices)
        return a.lightmapIndices < b.lightmapIndices;
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex;
    if (a.material != b.material)
    {
        const int32_t idA = a.material != nullptr ? a.material->GetInstanceID() : 0;
        const int32_t idB = b.material != nullptr ? b.material->GetInstanceID() : 0;
        return idA < idB;
    }
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    return distanceOrderTieBreak && a.distanceSortingOrder > b.distanceSortingOrder;
}

bool DeferredInShadowRange(float viewDepth, float shadowDistance, const Matrix4x4f& worldToCamera, const Vector3f& extents)
{
    const float reach = std::fabs(worldToCamera.m_Data[2]) * extents.x + std::fabs(worldToCamera.m_Data[6]) * extents.y +
                        std::fabs(worldToCamera.m_Data[10]) * extents.z;
    return !(viewDepth > shadowDistance && viewDepth - reach > shadowDistance);
}

int32_t DeferredBaseStencilValue(uint32_t lightmapIndices, bool usesLightProbes, bool inShadowRange, const LightLayerStencilMap& map,
                                 uint32_t layer)
{
    const uint32_t baked = lightmapIndices & 0xFFFFu;
    int32_t value = baked < 0xFFFEu || usesLightProbes ? 128 : 192;
    if (!inShadowRange)
        value += 32;
    if (layer < 32 && map.stencilBit[layer] >= 0)
        value += 1 << map.stencilBit[layer];
    return value;
}
