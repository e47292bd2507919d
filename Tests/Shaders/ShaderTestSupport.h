/*
 * Gives shader tests a texture that answers from plain fields and keeps a list of its users, and a
 * scope that installs a null graphics device for as long as it lives.
 */
#pragma once
#include <algorithm>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/ShaderTexture.h"

// A texture as the shader properties see it, with its users recorded.
class StubShaderTexture final : public ShaderTexture
{
public:
    StubShaderTexture(uint64_t id, int dimension, int width = 64, int height = 32) : m_ID(id), m_Dimension(dimension), m_Width(width), m_Height(height) {}

    int GetDimension() const override { return m_Dimension; }
    TextureID GetTextureID() const override { return TextureID(m_ID); }
    int GetGpuWidth() const override { return m_Width; }
    int GetGpuHeight() const override { return m_Height; }
    // One texel in UV units: the default width 64 gives 0.015625 and the default height 32 gives
    // 0.03125. A texture made with size 0 would answer infinity.
    float GetTexelSizeX() const override { return 1.0f / static_cast<float>(m_Width); }
    float GetTexelSizeY() const override { return 1.0f / static_cast<float>(m_Height); }
    float GetUVScaleX() const override { return uvScaleX; }
    float GetUVScaleY() const override { return uvScaleY; }
    float GetMipBias() const override { return mipBias; }
    int GetHDRUsageMode() const override { return hdrMode; }
    int GetColorSpace() const override { return colorSpace; }
    void AddTextureUser(ShaderLang::TextureProperty* user) override { users.push_back(user); }
    void RemoveTextureUser(ShaderLang::TextureProperty* user) override
    {
        // Takes out each entry equal to the pointer, so a user added twice is gone after one call,
        // and an unknown user changes nothing.
        users.erase(std::remove(users.begin(), users.end(), user), users.end());
    }

    float uvScaleX = 1.0f;
    float uvScaleY = 1.0f;
    float mipBias = 0.0f;
    int hdrMode = 0;
    int colorSpace = 0;
    std::vector<ShaderLang::TextureProperty*> users;

private:
    uint64_t m_ID;
    int m_Dimension;
    int m_Width;
    int m_Height;
};

// A device for the built-in values while the test runs.
class ScopedShaderTestDevice
{
public:
    ScopedShaderTestDevice() : m_Device(std::make_unique<NullGfxDevice>(kGfxRendererOpenGLES3x)) { SetGfxDevice(m_Device.get()); }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while the device still exists. It is set to null, not to a device installed earlier.
    ~ScopedShaderTestDevice() { SetGfxDevice(nullptr); }
    NullGfxDevice& Get() { return *m_Device; }

private:
    std::unique_ptr<NullGfxDevice> m_Device;
};
