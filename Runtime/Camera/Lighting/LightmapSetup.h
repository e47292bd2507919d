#pragma once
#include <cstdint>

class LightmapSettings;

// Binding an object's lightmaps for its passes: the lightmap keywords of the global keyword set and
// the built-in lightmap textures of the shader layer and the device. Main thread.

// An object's two lightmap indices in one word, as the render loops keep them per item: the baked
// index in the low 16 bits, the real-time index in the high 16 bits; 0xFFFF means none, and only
// indices below 0xFFFE name a lightmap.
constexpr uint32_t PackLightmapIndices(uint16_t baked, uint16_t realtime)
{
    return static_cast<uint32_t>(baked) | static_cast<uint32_t>(realtime) << 16;
}

// The keywords LIGHTMAP_OFF/ON, DIRLIGHTMAP_OFF/COMBINED/SEPARATE and DYNAMICLIGHTMAP_OFF/ON for the
// object, and its baked and real-time lightmap textures: quarn_Lightmap and quarn_LightmapInd, then
// quarn_DynamicLightmap with, in the directional modes, quarn_DynamicDirectionality (and, separate,
// quarn_DynamicNormal). An index beyond the settings' tables binds the empty default set; without
// settings (no scene) every index is beyond them and the lightmaps are not directional.
void SetupLightmaps(const LightmapSettings* settings, uint32_t lightmapIndices);
// The built-in vectors quarn_Lightmap_HDR and quarn_DynamicLightmap_HDR from the settings' decode values.
void SetLightmapDecodeValues(const LightmapSettings& settings);
