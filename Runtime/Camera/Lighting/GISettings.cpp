/*
 * Sets the defaults the constructor relies on, since the fields have no initializers, and hands
 * out a pointer into the current lightmap settings, not a copy.
 */
#include "Runtime/Camera/Lighting/GISettings.h"

#include "Runtime/Camera/Lighting/LightmapSettings.h"

void GISettings::SetDefaults()
{
    m_BounceScale = 1.0f;
    m_IndirectOutputScale = 1.0f;
    m_AlbedoBoost = 1.0f;
    m_TemporalCoherenceThreshold = 1.0f;
    m_EnvironmentLightingMode = 0;
    m_EnableBakedLightmaps = true;
    m_EnableRealtimeLightmaps = true;
}

GISettings* GetGISettings()
{
    LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? &settings->GetGISettings() : nullptr;
}
