#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/TextureID.h"

// The sampler settings every texture carries, stored as the record "GLTextureSettings".
struct GLTextureSettings
{
    int32_t m_FilterMode = 1; // 0 nearest, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;      // requested anisotropy; 0 or a nearest filter means none
    float m_MipBias = 0.0f;
    int32_t m_WrapMode = 0; // 0 repeat, 1 clamp

    static const char* GetTypeString() { return "GLTextureSettings"; }

    void Reset() { *this = GLTextureSettings(); }
    // Brings the filter mode into 0..2 and the wrap mode into 0..1.
    void CheckConsistency();
    // The anisotropy the device samples with under the current user limits.
    int GetEffectiveAnisotropy() const;
    // Hands the settings to the current device for one device texture.
    void Apply(TextureID texture, int dimension, bool hasMips, int colorSpace) const;

    // Instantiated in the .cpp for the six transfer kinds.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
