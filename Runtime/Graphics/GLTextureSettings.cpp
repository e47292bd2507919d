/*
 * Limits, serializes and applies a texture's sampler settings. CheckConsistency corrects the
 * stored modes in place, and Apply passes them on as they stand. Anisotropy stays stored as
 * requested and is fitted to the limits anew at each Apply, so changed limits need no edit to the
 * settings.
 */
#include "Runtime/Graphics/GLTextureSettings.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/TransferFunctions.h"

void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, 0, 2);
    m_WrapMode = std::clamp(m_WrapMode, 0, 1);
}

int GLTextureSettings::GetEffectiveAnisotropy() const
{
    if (m_Aniso == 0 || m_FilterMode == 0)
        return 1;
    int minimum = 1;
    int maximum = 16;
    GetAnisotropyLimits(minimum, maximum);
    // With limits 4 and 8, a request of 2 gives 4, 6 stays 6 and 16 gives 8.
    if (m_Aniso < minimum)
        return minimum;
    return std::min(m_Aniso, maximum);
}

void GLTextureSettings::Apply(TextureID texture, int dimension, bool hasMips, int colorSpace) const
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->ApplyTextureSamplerParams(texture, dimension, m_FilterMode, m_WrapMode, GetEffectiveAnisotropy(), hasMips,
                                          colorSpace);
}

template<class TransferFunction>
void GLTextureSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
}

// The template's body is visible only here, so a further transfer kind needs its own line or its
// callers fail to link.
template void GLTextureSettings::Transfer(SerializedWriter& transfer);
template void GLTextureSettings::Transfer(SerializedReader& transfer);
template void GLTextureSettings::Transfer(SerializedSwapReader& transfer);
template void GLTextureSettings::Transfer(PPtrRemapper& transfer);
template void GLTextureSettings::Transfer(TypeTreeBuilder& transfer);
template void GLTextureSettings::Transfer(TypeTreeReader& transfer);
