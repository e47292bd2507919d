#include "Runtime/Graphics/Texture3D.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TexturePixelTransfer.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Texture3D, kConcreteClass);

namespace
{
constexpr int kTexture3DMaxSize = 2048;

bool Texture3DSideIsPowerOfTwo(int value) { return (value & (value - 1)) == 0; }
bool Texture3DFormatAllowed(TextureFormat format) { return format <= kTexFormatLumAlpha16 && IsTextureFormatValid(format); }
bool Texture3DSidesInRange(int width, int height, int depth)
{
    return uint32_t(width) <= uint32_t(kTexture3DMaxSize) && height >= 0 && height <= kTexture3DMaxSize && depth >= 0 &&
           depth <= kTexture3DMaxSize;
}
// A side of 0 would make the texel size infinite, and every shader offset scaled by it inf or NaN;
// it counts as one texel here, as it does in the size sum.
float Texture3DReciprocal(int size) { return 1.0f / float(std::max(size, 1)); }

uint8_t* AllocateVolumeBuffer(uint64_t bytes)
{
    if (bytes > SIZE_MAX / 2)
        return nullptr;
    return static_cast<uint8_t*>(
        AllocateAlignedWithLabel(size_t(bytes), 32, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
}
} // namespace

uint64_t ComputeVolumeTextureBytes(int width, int height, int depth, TextureFormat format, int mipCount)
{
    const uint64_t pixelBytes = uint64_t(std::max(TextureFormatPixelBytes(format), 0));
    uint64_t total = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        const uint64_t w = uint64_t(std::max(level < 31 ? width >> level : 0, 1));
        const uint64_t h = uint64_t(std::max(level < 31 ? height >> level : 0, 1));
        const uint64_t d = uint64_t(std::max(level < 31 ? depth >> level : 0, 1));
        total += pixelBytes * w * h * d;
    }
    return total;
}

Texture3D::Texture3D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

Texture3D::~Texture3D()
{
    FreeData();
    DestroyGpuTexture();
}

void Texture3D::FreeData()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemTexture);
    m_Data = nullptr;
    m_DataSize = 0;
}

void Texture3D::ReleaseBeforeDestroy()
{
    DestroyGpuTexture();
    Texture::ReleaseBeforeDestroy();
}

void Texture3D::PostLoad(int32_t loadMode)
{
    if (m_Data != nullptr || (loadMode & ~0x04) != 0)
        UploadToDevice(false);
}

void Texture3D::ResetToDefaults()
{
    Texture::ResetToDefaults();
    m_TextureSettings.Reset();
}

int Texture3D::GetMipCount() const { return m_HasVolumeMips ? ComputeMipLevelCount(m_Width, m_Height, m_Depth) : 1; }

bool Texture3D::ReadImage(const ImageView& image, int)
{
    if (m_Data == nullptr)
        return false;
    ImageView slice(m_Width, m_Height, m_Width * TextureFormatPixelBytes(m_Format), m_Format, m_Data);
    ConvertImagePixels(image, slice, 2);
    return true;
}

bool Texture3D::InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps)
{
    if (!Texture3DSideIsPowerOfTwo(width) || !Texture3DSideIsPowerOfTwo(height) || !Texture3DSideIsPowerOfTwo(depth))
    {
        ErrorStringObject("Texture3D has non-power of two size", GetInstanceID());
        return false;
    }
    if (!Texture3DFormatAllowed(format))
    {
        ErrorStringObject("Invalid texture format for Texture3D", GetInstanceID());
        return false;
    }
    if (!Texture3DSidesInRange(width, height, depth))
    {
        ErrorStringObject("Texture3D has out of range width / height / depth", GetInstanceID());
        return false;
    }
    const int mipCount = mipmaps ? ComputeMipLevelCount(width, height, depth) : 1;
    const uint64_t dataSize = ComputeVolumeTextureBytes(width, height, depth, format, mipCount);
    const uint64_t pixelBytes = uint64_t(TextureFormatPixelBytes(format));
    if (dataSize + pixelBytes > UINT32_MAX)
        return false;
    uint8_t* buffer = AllocateVolumeBuffer(dataSize + pixelBytes);
    if (buffer == nullptr)
        return false;
    std::memset(buffer, 0xCD, size_t(dataSize + pixelBytes));
    FreeData();
    DestroyGpuTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_HasVolumeMips = mipmaps;
    m_Data = buffer;
    m_DataSize = uint32_t(dataSize);
    texelSizeX = Texture3DReciprocal(width);
    texelSizeY = Texture3DReciprocal(height);
    return true;
}

void Texture3D::Apply(bool updateMips)
{
    if (updateMips)
        RebuildMips();
    UploadToDevice(false);
}

void Texture3D::RebuildMips()
{
    if (!m_HasVolumeMips || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    BuildMipChainInPlace(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

void Texture3D::UploadToDevice(bool force)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || !GetGraphicsCaps().has3DTextures)
        return;
    const uint32_t flags = (force || !m_IsUploaded) ? 2u : 0u;
    device->UploadVolumeTexture(texID, m_Data, int(m_DataSize), m_Width, m_Height, m_Depth, m_Format, GetMipCount(), flags);
    RegisterTextureId(texID, this);
    ApplySamplerSettings();
    device->SetTextureDebugName(texID, GetName());
    m_IsUploaded = true;
}

void Texture3D::DestroyGpuTexture()
{
    if (!m_IsUploaded)
        return;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DeleteTexture(texID);
    m_IsUploaded = false;
}

template<class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    int32_t width = m_Width;
    int32_t height = m_Height;
    int32_t depth = m_Depth;
    int32_t format = m_Format;
    bool mipMap = m_HasVolumeMips;
    uint32_t dataSize = m_DataSize;
    transfer.Transfer(width, "m_Width");
    transfer.Transfer(height, "m_Height");
    transfer.Transfer(depth, "m_Depth");
    transfer.Transfer(format, "m_Format");
    transfer.Transfer(mipMap, "m_MipMap");
    transfer.Align();
    transfer.Transfer(dataSize, "m_DataSize");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if constexpr (!std::is_same_v<TransferFunction, SerializedReader> && !std::is_same_v<TransferFunction, SerializedSwapReader> &&
                  !std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        TransferTexturePixels(transfer, m_Data, m_DataSize, m_Format);
    }
    else
    {
        TexturePixelReadScope read(transfer, "image data");
        FreeData();
        DestroyGpuTexture();
        // An empty volume, as a texture never initialised writes it: no bytes, and the one texel its
        // upload may read is the spare one.
        const bool emptyVolume = dataSize == 0 && width == 0 && height == 0 && depth == 0;
        // A buffer shorter than the stored size and format need would be read past its end on upload.
        const bool shapeValid = Texture3DSidesInRange(width, height, depth) && Texture3DFormatAllowed(format);
        const uint64_t needed = shapeValid ? ComputeVolumeTextureBytes(width, height, depth, format,
                                                                       mipMap ? ComputeMipLevelCount(width, height, depth) : 1)
                                           : 0;
        const uint64_t pixelBytes = shapeValid ? uint64_t(TextureFormatPixelBytes(format)) : 0;
        uint8_t* buffer = nullptr;
        if (shapeValid && (dataSize >= needed || emptyVolume) && read.GetByteCount() == dataSize &&
            uint64_t(dataSize) + pixelBytes <= UINT32_MAX)
            buffer = AllocateVolumeBuffer(uint64_t(dataSize) + pixelBytes);
        if (buffer == nullptr)
        {
            read.RefuseCorrupted();
            m_Width = m_Height = m_Depth = 0;
            m_HasVolumeMips = false;
            return;
        }
        std::memset(buffer + dataSize, 0, size_t(pixelBytes));
        m_Width = width;
        m_Height = height;
        m_Depth = depth;
        m_Format = format;
        m_HasVolumeMips = mipMap;
        m_Data = buffer;
        m_DataSize = dataSize;
        texelSizeX = Texture3DReciprocal(width);
        texelSizeY = Texture3DReciprocal(height);
        read.ReadInto(m_Data, m_DataSize, m_Format);
    }
}
IMPLEMENT_TRANSFER_PASSES(Texture3D)
