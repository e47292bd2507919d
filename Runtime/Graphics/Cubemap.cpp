/*
 * Sizes, uploads, serializes and re-mips a texture of six square faces held in one pixel block.
 * ResetSizeAndFormat accepts only equal power-of-two sides, and SendPixelsToDevice and RebuildMips
 * check the face count again before they touch texData. An upload may end by giving up texData, so
 * mips have to be rebuilt before it, not after.
 */
#include "Runtime/Graphics/Cubemap.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Cubemap, kConcreteClass);

namespace
{
constexpr int kCubemapFaceCount = 6;
}

Cubemap::Cubemap(MemoryLabel label, ObjectCreationMode mode) : Texture2D(label, mode), m_SourceTextures(kCubemapFaceCount) {}

Cubemap::~Cubemap() = default;

template<class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(Cubemap)

bool Cubemap::ResetSizeAndFormat(int width, int height, TextureFormat format, uint32_t flags, int, uintptr_t outsideTexture)
{
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 384 & 383 is
    // 256 and is refused.
    if ((width & (width - 1)) != 0 || (height & (height - 1)) != 0)
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    return Texture2D::ResetSizeAndFormat(width, width, format, flags, kCubemapFaceCount, outsideTexture);
}

void Cubemap::SendPixelsToDevice(bool force)
{
    if (GetGpuWidth() != GetGpuHeight() || texData == nullptr || texData->GetImageCount() != kCubemapFaceCount)
    {
        ErrorString("GetGLWidth() != GetGLHeight() || GetImageCount() != 6");
        return;
    }
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    UnshareTextureData();
    // This extra reference pairs with ReleaseSharedTextureData below; the cubemap's own one is
    // dropped separately at the end.
    texData->AddReference();
    // Bit 2 is added on a forced or first upload; isUploaded is set below, so later unforced calls
    // pass 1.
    const uint32_t flags = (force || !isUploaded) ? 3u : 1u;
    const int colorWord = GetColorWordForDevice();
    device->UploadCubemap(texID, texData->GetPixels(), int(texData->GetDataSize()), int(texData->GetImageSize()), GetGpuWidth(),
                          texData->GetFormat(), GetMipCount(), flags, colorWord);
    device->ReleaseSharedTextureData(texData);
    RegisterTextureId(texID, this);
    isUploaded = true;
    ApplySamplerSettings();
    device->SetTextureDebugName(texID, GetName());
    // The pointer is cleared along with the reference, because the null test at the top is what
    // stops a later call.
    if (!m_IsReadable)
    {
        texData->DropReference();
        texData = nullptr;
    }
}

void Cubemap::RebuildMips()
{
    if (!HasMips())
        return;
    if (texData != nullptr && IsCompressedTextureFormat(texData->GetFormat()))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (texData == nullptr || texData->GetImageCount() != kCubemapFaceCount)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    UnshareTextureData();
    // Each face gets its own mip chain; the width doubles as the height because faces are square.
    for (int face = 0; face < kCubemapFaceCount; ++face)
        BuildMipChainInPlace(texData->GetImagePixels(face), texData->GetWidth(), texData->GetWidth(), 1, texData->GetFormat());
}
