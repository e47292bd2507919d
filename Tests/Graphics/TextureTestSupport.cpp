/*
 * Records what the texture code sends to the graphics device and puts each test on a device with
 * known abilities. The upload overrides pass the call to the null device, then append a record
 * with its own copy of the bytes to one list, in call order; the sampler override keeps a separate
 * list. SetUp sets the caps and installs the device, MakeTexture2D supplies pixels with
 * predictable bytes, and UploadsOfKind picks records from the list by kind. TearDown destroys the
 * objects while the device is still installed, then detaches it before freeing it.
 */
#include "TextureTestSupport.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Tests/Support/ObjectModelFixture.h"

void RecordingTextureDevice::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                                             int height, int format, int mipCount, uint32_t uploadFlags, int lightmapFormat,
                                             int colorSpace)
{
    // HasTexture is inherited from the null device, so that class has to see the upload too.
    NullGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, lightmapFormat,
                                   colorSpace);
    RecordedTextureUpload upload;
    upload.kind = "2D";
    upload.texture = texture;
    // The bytes are copied because the caller may change or free its pixels before the test looks
    // at them; a size of 0 gives an empty record.
    upload.bytes.assign(data, data + dataSize);
    upload.width = width;
    upload.height = height;
    upload.format = format;
    upload.mipCount = mipCount;
    upload.flags = uploadFlags;
    upload.lightmapFormat = lightmapFormat;
    upload.colorSpace = colorSpace;
    uploads.push_back(upload);
    // Runs after the record is stored, so the callback finds its own upload at the end of the
    // list. The condition is needed because calling an empty std::function throws.
    if (onUpload2D)
        onUpload2D();
}

void RecordingTextureDevice::UploadCubemap(TextureID texture, const uint8_t* data, int dataSize, int bytesPerFace, int faceSize,
                                           int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    NullGfxDevice::UploadCubemap(texture, data, dataSize, bytesPerFace, faceSize, format, mipCount, uploadFlags, colorSpace);
    RecordedTextureUpload upload;
    upload.kind = "Cube";
    upload.texture = texture;
    upload.bytes.assign(data, data + dataSize);
    upload.width = upload.height = faceSize;
    upload.format = format;
    upload.mipCount = mipCount;
    upload.flags = uploadFlags;
    upload.colorSpace = colorSpace;
    upload.bytesPerFace = bytesPerFace;
    uploads.push_back(upload);
}

void RecordingTextureDevice::UploadVolumeTexture(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                                 int depth, int format, int mipCount, uint32_t uploadFlags)
{
    NullGfxDevice::UploadVolumeTexture(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
    RecordedTextureUpload upload;
    upload.kind = "3D";
    upload.texture = texture;
    upload.bytes.assign(data, data + dataSize);
    upload.width = width;
    upload.height = height;
    upload.depth = depth;
    upload.format = format;
    upload.mipCount = mipCount;
    upload.flags = uploadFlags;
    uploads.push_back(upload);
}

void RecordingTextureDevice::ApplyTextureSamplerParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                                                       bool hasMips, int)
{
    samplers.push_back({texture, dimension, filter, wrap, anisoLevel, hasMips});
}

void TextureTest::SetUp()
{
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_Texture,
                            &RegisterNativeClass_Texture2D, &RegisterNativeClass_Cubemap, &RegisterNativeClass_Texture3D,
                            &RegisterNativeClass_RenderTexture, &RegisterNativeClass_Sprite});
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.Reset();
    caps.npotSupport = 2;
    caps.maxTextureSize = 16384;
    caps.has3DTextures = true;
    for (bool& supported : caps.supportsTextureFormat)
        supported = true;
    device = std::make_unique<RecordingTextureDevice>();
    // SetGfxDevice gets a plain pointer while the fixture keeps ownership, which is why TearDown
    // passes null before the reset.
    SetGfxDevice(device.get());
    SetTextureQualityLevel(0, false);
    ApplyAnisotropicFilteringMode(1, true);
    ForgetBuiltinTextures();
}

void TextureTest::TearDown()
{
    DestroyAllLiveObjects();
    ForgetBuiltinTextures();
    SetGfxDevice(nullptr);
    device.reset();
    GetGraphicsCaps().Reset();
}

Texture2D* TextureTest::MakeTexture2D(int width, int height, TextureFormat format, bool mips)
{
    Texture2D* texture = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    // An ASSERT macro would not compile in a function that returns a value, hence the expectation
    // followed by an early return.
    EXPECT_NE(texture, nullptr);
    if (texture == nullptr)
        return nullptr;
    EXPECT_TRUE(texture->ResetSizeAndFormat(width, height, format, mips ? kTexture2DHasMips : 0u, 1));
    SharedTextureData* data = texture->GetTextureData();
    // Byte i becomes i * 7 + 1 modulo 256: byte 36 is 253 and byte 37 is 4. As 7 is odd, any 256
    // bytes in a row are all different. When there is no data the loop is skipped.
    for (size_t i = 0; data != nullptr && i < data->GetImageSize(); ++i)
        data->GetPixels()[i] = uint8_t(i * 7 + 1);
    return texture;
}

std::vector<RecordedTextureUpload> TextureTest::UploadsOfKind(const char* kind) const
{
    std::vector<RecordedTextureUpload> result;
    for (const RecordedTextureUpload& upload : device->uploads)
    {
        if (std::strcmp(upload.kind, kind) == 0)
            result.push_back(upload);
    }
    return result;
}
