#include "Runtime/Camera/Lighting/ReflectionProbes.h"

#include <new>

#include "Runtime/Memory/Allocation.h"

namespace
{
ReflectionProbes* g_ReflectionProbes = nullptr;
}

void ReflectionProbes::SetDefaultReflection(int32_t textureID, float intensity)
{
    m_DefaultReflectionTextureID = textureID;
    m_DefaultReflectionIntensity = intensity;
}

void CreateReflectionProbes()
{
    if (g_ReflectionProbes != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(ReflectionProbes), kMemRenderer, alignof(ReflectionProbes), "", __LINE__);
    g_ReflectionProbes = new (memory) ReflectionProbes();
}

void DestroyReflectionProbes()
{
    if (g_ReflectionProbes == nullptr)
        return;
    g_ReflectionProbes->~ReflectionProbes();
    FreeWithLabel(g_ReflectionProbes, kMemRenderer);
    g_ReflectionProbes = nullptr;
}

ReflectionProbes* GetReflectionProbes() { return g_ReflectionProbes; }

void InitBlendData(ReflectionProbeBlendData& data)
{
    for (ReflectionProbeBlendData::Slot& slot : data.probes)
    {
        slot.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        slot.textureHandle = TextureID();
        slot.hdrDecode = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        slot.position = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    }
    data.weight = 0.0f;
}

namespace
{
int32_t g_RenderingReflectionProbeCount = 0;
}

void BeginRenderingReflectionProbe() { ++g_RenderingReflectionProbeCount; }

void EndRenderingReflectionProbe()
{
    if (g_RenderingReflectionProbeCount > 0)
        --g_RenderingReflectionProbeCount;
}

bool IsRenderingReflectionProbe() { return g_RenderingReflectionProbeCount > 0; }
