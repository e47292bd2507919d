// The GLES device's texture slots: texture ids to GL names, sampler parameters and uploads.
#include <algorithm>

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesTextureUpload.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GLES/GlesTextureRecords.h"
#include "Runtime/Image/TextureFormat.h"

// A recorded name of 0 counts as no name, so a record without one gets a GL texture here. The
// dimension matters only at that first creation; later calls return the recorded name whatever
// dimension they pass.
GLuint GfxDeviceGLES::GetOrCreateTextureName(TextureID texture, int dimension)
{
    if (const GlesTextureRecord* record = FindGlesTextureRecord(texture); record != nullptr && record->name != 0)
        return record->name;
    const GLuint name = m_Api.CreateTextureName(dimension);
    RecordGlesTextureName(texture, name);
    return name;
}

void GfxDeviceGLES::ApplyTextureSamplerParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMips,
                                              int)
{
    const GLuint name = GetOrCreateTextureName(texture, dimension);
    // SetTextureSamplerParams is given a dimension but no name, so the texture has to be bound
    // before the parameters are set.
    m_State.BindTexture(name, dimension, 0, GlesDeviceState::kNoBuiltinSampler);
    m_Api.SetTextureSamplerParams(dimension, filter, wrap, anisoLevel, hasMips);
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                                    int format, int mipCount, uint32_t, int /*lightmapFormat*/, int colorSpace)
{
    // The whole chain is uploaded: textures drop their quality levels before they call the device.
    // The lightmap format picks no different GL format here.
    if (data == nullptr)
        return;
    const GLuint name = GetOrCreateTextureName(texture, 2);
    // The barrier is owed before the upload is issued, so it is already pending when the upload
    // runs.
    OweTextureUpdate(texture);
    // A negative dataSize becomes 0; cast directly to size_t, -1 would turn into a huge length.
    // Dimension 0 is taken as 2.
    UploadTextureGLES(m_Api, m_State, name, dimension == 0 ? 2 : dimension, format, data, static_cast<size_t>(std::max(dataSize, 0)), 0,
                      width, height, 1, mipCount, colorSpace);
}

void GfxDeviceGLES::UpdateTexture2DRegion(TextureID texture, const uint8_t* data, int dataSize, int x, int y, int width, int height,
                                          int format, int colorSpace)
{
    const GLuint name = GetOrCreateTextureName(texture, 2);
    OweTextureUpdate(texture);
    UploadTextureRegionGLES(m_Api, m_State, name, format, data, static_cast<size_t>(std::max(dataSize, 0)), x, y, width, height,
                            colorSpace);
}

void GfxDeviceGLES::UploadCubemap(TextureID texture, const uint8_t* data, int dataSize, int bytesPerFace, int faceSize, int format,
                                  int mipCount, uint32_t, int colorSpace)
{
    const GLuint name = GetOrCreateTextureName(texture, 4);
    OweTextureUpdate(texture);
    // This is the one upload here that passes a per-face byte count; the others pass 0 in that
    // place. The face size serves as both width and height.
    UploadTextureGLES(m_Api, m_State, name, 4, format, data, static_cast<size_t>(std::max(dataSize, 0)),
                      static_cast<size_t>(std::max(bytesPerFace, 0)), faceSize, faceSize, 1, mipCount, colorSpace);
}

void GfxDeviceGLES::UploadVolumeTexture(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                                        int format, int mipCount, uint32_t)
{
    const GLuint name = GetOrCreateTextureName(texture, 3);
    OweTextureUpdate(texture);
    UploadTextureGLES(m_Api, m_State, name, 3, format, data, static_cast<size_t>(std::max(dataSize, 0)), 0, width, height, depth,
                      mipCount, 0);
}

// A texture without a record has no write stamp to wait on, so nothing is owed for it. Each upload
// method calls this before its upload.
void GfxDeviceGLES::OweTextureUpdate(TextureID texture)
{
    // An upload over what a shader wrote through an image unit waits for the texture-update barrier.
    if (const GlesTextureRecord* record = FindGlesTextureRecord(texture))
        AddPendingBarrier(record->writeStamp, kGlesBarrierKindTextureUpdate);
}

void GfxDeviceGLES::BindOutsideTexture(TextureID texture, uintptr_t nativeHandle)
{
    // Only the name is recorded and no GL call is made. From now on GetOrCreateTextureName returns
    // this name instead of creating one.
    RecordGlesTextureName(texture, static_cast<GLuint>(nativeHandle));
}

void GfxDeviceGLES::UnbindOutsideTexture(TextureID texture)
{
    // The GL texture stays its owner's.
    if (const GLuint name = EraseGlesTextureRecord(texture))
        m_State.ForgetTexture(name);
}

int32_t GfxDeviceGLES::GetNativeTextureName(TextureID texture) const { return static_cast<int32_t>(FindGlesTextureName(texture)); }

void* GfxDeviceGLES::GetApiTextureHandle(TextureID texture) const
{
    // The pointer carries the GL name as a number and must not be dereferenced. The step through
    // uintptr_t widens the 32-bit name to pointer size first.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(FindGlesTextureName(texture)));
}

int GfxDeviceGLES::GetPreferredHDRRenderTextureFormat() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Format 2 is preferred when the caps list it as renderable; otherwise the default found by
    // caps detection is used.
    return caps.supportsRenderTextureFormat[2] ? 2 : caps.gles.defaultRenderTextureFormat;
}
