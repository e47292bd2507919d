#pragma once
#include <cstdint>

// The global-illumination settings the lightmap settings store as m_GISettings. The GI runtime gives
// the values their meaning; here they are stored, defaulted and serialized.
struct GISettings
{
    float m_BounceScale;
    // Also scales the real-time part of light-probe lighting.
    float m_IndirectOutputScale;
    float m_AlbedoBoost;
    float m_TemporalCoherenceThreshold;
    uint32_t m_EnvironmentLightingMode;
    bool m_EnableBakedLightmaps;
    bool m_EnableRealtimeLightmaps;

    GISettings() { SetDefaults(); }
    void SetDefaults();

    static const char* GetTypeString() { return "GISettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The GI settings of the current lightmap settings; null without them.
GISettings* GetGISettings();
