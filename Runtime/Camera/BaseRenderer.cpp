#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Core/Log.h"

BaseRenderer::BaseRenderer(uint8_t rendererType)
    : m_LightmapST(1.0f, 1.0f, 0.0f, 0.0f)
    , m_RealtimeLightmapST(1.0f, 1.0f, 0.0f, 0.0f)
    , m_LightmapIndex(kNoLightmap)
    , m_RealtimeLightmapIndex(kNoLightmap)
    , m_RendererType(rendererType)
    , m_CastShadows(1)
    , m_ReceiveShadows(1)
    , m_IsVisible(0)
    , m_ReflectionProbeUsage(0)
    , m_TransformDirty(1)
    , m_BoundsDirty(1)
    , m_CustomProperties(nullptr)
    , m_SortingKey(kDefaultSortingKey)
    , m_LightProbeUsage(0)
    , m_LightProbeHint(-1)
{
}

BaseRenderer::~BaseRenderer() = default;

void BaseRenderer::RefreshTransformInfo()
{
    if (m_TransformDirty != 0 || m_BoundsDirty != 0)
    {
        UpdateTransformInfo();
        m_TransformDirty = 0;
        m_BoundsDirty = 0;
    }
}

void BaseRenderer::ComputeWorldBounds(AABB& out)
{
    RefreshTransformInfo();
    out = m_TransformInfo.worldAABB;
}

int32_t BaseRenderer::GetLightmapIndex(int kind) const
{
    const uint16_t index = kind == 0 ? m_LightmapIndex : m_RealtimeLightmapIndex;
    return index == kNoLightmap ? -1 : static_cast<int32_t>(index);
}

uint32_t BaseRenderer::PackSortingKey(int16_t layerValue, int16_t order)
{
    const uint32_t layer = (static_cast<uint32_t>(static_cast<int32_t>(layerValue) + 0x8000)) & 0xFFFFu;
    const uint32_t ordered = (static_cast<uint32_t>(static_cast<int32_t>(order) + 0x8000)) & 0xFFFFu;
    return layer << 16 | ordered;
}

void BaseRenderer::SetLightmapIndex(int32_t value, int kind)
{
    uint16_t stored = kNoLightmap;
    if (value >= 0 && value < kNoLightmap)
        stored = static_cast<uint16_t>(value);
    else if (value != -1)
        ReportMessage(FormatToString("Lightmap index must be less than %d", 65535).c_str(), 0, "", __LINE__, kLogModeError, 0);
    (kind == 0 ? m_LightmapIndex : m_RealtimeLightmapIndex) = stored;
}
