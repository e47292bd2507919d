#pragma once
#include <cstdint>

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

void CreateReflectionProbes();
void DestroyReflectionProbes();
// Null before CreateReflectionProbes and after DestroyReflectionProbes.
ReflectionProbes* GetReflectionProbes();
