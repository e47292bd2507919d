#pragma once
#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/TextureID.h"
#include "Runtime/Math/Vector4f.h"

// The reflection-probe manager. So far it holds the scene's default reflection, which the render
// settings hand it whenever theirs changes; renderers without probes fall back to it. Created by the
// render settings' class start-up and destroyed by their clean-up. Main thread only.
class ReflectionProbes
{
public:
    // textureID: the cubemap's instance ID, 0 for none.
    void SetDefaultReflection(int32_t textureID, float intensity);
    int32_t GetDefaultReflectionTextureID() const { return m_DefaultReflectionTextureID; }
    float GetDefaultReflectionIntensity() const { return m_DefaultReflectionIntensity; }

private:
    int32_t m_DefaultReflectionTextureID = 0;
    float m_DefaultReflectionIntensity = 1.0f;
};

// The reflections one renderer gets: two probes blended, slot 0 with weight, slot 1 with 1 - weight.
struct ReflectionProbeBlendData
{
    struct Slot
    {
        AABB bounds;
        // The cubemap's device handle, 0 for none.
        TextureID textureHandle;
        Vector4f hdrDecode;
        // Probe position, w the box-projection flag.
        Vector4f position;
    };
    Slot probes[2];
    float weight;
};

// No textures, every vector 0.
void InitBlendData(ReflectionProbeBlendData& data);

void CreateReflectionProbes();
void DestroyReflectionProbes();
// Null before CreateReflectionProbes and after DestroyReflectionProbes.
ReflectionProbes* GetReflectionProbes();

// Raised for as long as a reflection probe renders (nesting counts); the sky and the shadow code
// read it.
void BeginRenderingReflectionProbe();
void EndRenderingReflectionProbe();
bool IsRenderingReflectionProbe();
