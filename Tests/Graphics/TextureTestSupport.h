#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Tests/Support/ObjectModelFixture.h"

// One texture upload as the device received it, with a copy of its bytes.
struct RecordedTextureUpload
{
    const char* kind = "";
    TextureID texture;
    std::vector<uint8_t> bytes;
    int width = 0;
    int height = 0;
    int depth = 0;
    int format = 0;
    int mipCount = 0;
    uint32_t flags = 0;
    int lightmapFormat = 0;
    int colorSpace = 0;
    int bytesPerFace = 0;
};

// One sampler application.
struct RecordedSampler
{
    TextureID texture;
    int dimension = 0;
    int filter = 0;
    int wrap = 0;
    int aniso = 0;
    bool hasMips = false;
};

// The null device with the texture calls recorded.
class RecordingTextureDevice : public NullGfxDevice
{
public:
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height, int format,
                         int mipCount, uint32_t uploadFlags, int lightmapFormat, int colorSpace) override;
    void UploadCubemap(TextureID texture, const uint8_t* data, int dataSize, int bytesPerFace, int faceSize, int format,
                       int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadVolumeTexture(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                             int mipCount, uint32_t uploadFlags) override;
    void ApplyTextureSamplerParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMips,
                                   int colorSpace) override;

    std::vector<RecordedTextureUpload> uploads;
    std::vector<RecordedSampler> samplers;
    // Called inside every 2D upload.
    std::function<void()> onUpload2D;
};

void RegisterNativeClass_Texture();
void RegisterNativeClass_Texture2D();
void RegisterNativeClass_Cubemap();
void RegisterNativeClass_Texture3D();
void RegisterNativeClass_RenderTexture();
void RegisterNativeClass_Sprite();

// The texture classes registered, a recording device installed and caps set to a device that takes
// any size (full non-power-of-two support, 16384 texels, volumes, every format); each test changes
// what it needs and every object is destroyed afterwards.
class TextureTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A texture of the given size and format with every byte of the first image set from its index.
    Texture2D* MakeTexture2D(int width, int height, TextureFormat format, bool mips);
    std::vector<RecordedTextureUpload> UploadsOfKind(const char* kind) const;

    std::unique_ptr<RecordingTextureDevice> device;
};
