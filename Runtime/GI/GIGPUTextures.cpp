/*
 * Makes the kit's dynamic cube maps out of engine Cubemaps. The allocator creates the Cubemap, an
 * updater takes its six face addresses and row pitch, and a texture handle owns the updater. The
 * kit writes through the face pointers and then calls Upload, which hands the pixels to the engine
 * texture. The updater keeps an instance ID instead of a pointer, so the Cubemap is looked up
 * again at each use.
 */
#include "Runtime/GI/GIGPUTextures.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GI/GIAtlasTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
Cubemap* GPUTexturesResolve(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = InstanceIDMapFind(instanceID);
    if (object == nullptr)
        object = LoadObjectForInstanceID(instanceID);
    // The cast also yields null for a null object or one of another type, so callers need only one
    // test.
    return dynamic_cast<Cubemap*>(object);
}
} // namespace

QuarnGPUCubeMapTextureUpdater::QuarnGPUCubeMapTextureUpdater(Cubemap* texture, int32_t kitFormat)
    : m_Cubemap(texture != nullptr ? texture->GetInstanceID() : 0), m_KitFormat(kitFormat)
{
    Cubemap* cubemap = GPUTexturesResolve(m_Cubemap);
    SharedTextureData* data = nullptr;
    for (int face = 0; face < 6; ++face)
    {
        if (cubemap != nullptr)
        {
            // The data pointer is fetched after the unshare call, so the stored addresses belong
            // to the data the cube map holds from then on.
            cubemap->UnshareTextureData();
            data = cubemap->GetTextureData();
        }
        // Faces lie one image size apart: face 2 starts at 2 * GetImageSize().
        m_Faces[face] = data != nullptr ? data->GetPixels() + static_cast<size_t>(face) * data->GetImageSize() : nullptr;
    }
    const int width = cubemap != nullptr ? cubemap->GetSourceWidth() : 0;
    const int height = cubemap != nullptr ? cubemap->GetSourceHeight() : 0;
    m_RowPitch = GetRowBytes(width, data != nullptr ? data->GetFormat() : kTexFormatARGB32);
    m_MipCount = 1;
    if (cubemap != nullptr && cubemap->HasMips())
    {
        // Counts the halvings of the larger side down to 1, plus the base level: 128 takes 7
        // shifts and gives 8 levels, 1 gives 1.
        int largest = width > height ? width : height;
        int highest = 0;
        while (largest > 1)
        {
            largest >>= 1;
            ++highest;
        }
        m_MipCount = highest + 1;
    }
}

QuarnGPUCubeMapTextureUpdater::~QuarnGPUCubeMapTextureUpdater()
{
    if (Cubemap* cubemap = GPUTexturesResolve(m_Cubemap))
        DestroyObjectNow(cubemap);
}

void QuarnGPUCubeMapTextureUpdater::Release() { delete this; }

void* QuarnGPUCubeMapTextureUpdater::GetFaceData(int32_t face) { return face >= 0 && face < 6 ? m_Faces[face] : nullptr; }

void QuarnGPUCubeMapTextureUpdater::Upload()
{
    if (Cubemap* cubemap = GPUTexturesResolve(m_Cubemap))
        cubemap->UploadPixels();
}

QuarnGPUTexture::~QuarnGPUTexture()
{
    // Release deletes the updater, so a pointer obtained from GetUpdater ends with this handle.
    if (m_Updater != nullptr)
        m_Updater->Release();
    m_Updater = nullptr;
}

void QuarnGPUTexture::Release() { delete this; }

Enlighten::IGpuTexture* QuarnGPUTextureAllocator::CreateCubeMapTexture(int32_t resolution, int32_t format)
{
    Cubemap* cubemap = CreateGICubemapTexture(resolution, kTexFormatRGBA32, 2, kTexture2DHasMips);
    if (cubemap == nullptr)
    {
        ErrorString("Error allocating texture for dynamic cubemap.");
        return nullptr;
    }
    // The kit's format does not choose the pixel format, which is RGBA32 here; it is only kept to
    // answer IsFormatSupported.
    return new QuarnGPUTexture(new QuarnGPUCubeMapTextureUpdater(cubemap, format));
}
