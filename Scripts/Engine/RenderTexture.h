#pragma once
#include <cstdint>

#include "Scripts/Engine/Texture.h"

namespace QuarnEngine
{
// Colour formats of render textures; the values are the native render texture's.
enum class RenderTextureFormat : int32_t
{
    ARGB32 = 0,
    Depth = 1,
    ARGBHalf = 2,
    Shadowmap = 3,
    RGB565 = 4,
    ARGB4444 = 5,
    ARGB1555 = 6,
    Default = 7,
    ARGB2101010 = 8,
    DefaultHDR = 9,
    ARGBFloat = 11,
    RGHalf = 13,
    RHalf = 15,
    BGRA32 = 20,
};

// Whether a render texture reads and writes through sRGB conversion.
enum class RenderTextureReadWrite : int32_t
{
    // The project's colour space decides: sRGB when it is linear.
    Default = 0,
    Linear = 1,
    sRGB = 2,
};

// A texture the device draws into. Its device surfaces are made by Create (or first use) and freed
// by Release; its size, depth and format can change only while they do not exist.
//
// The C++ constructor makes the bare script object the native side binds to a render texture it
// already has; script code writes `RenderTexture::New(...)` where it would construct one.
class RenderTexture : public Texture
{
public:
    // A new render texture: depth in bits (0 none, up to 16 a 16-bit buffer, more a 24-bit buffer
    // with stencil).
    static scripting::Ref<RenderTexture> New(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format,
                                             RenderTextureReadWrite readWrite);
    static void Internal_CreateRenderTexture(const scripting::Ref<RenderTexture>& self);
    static void Internal_SetSRGBReadWrite(const scripting::Ref<RenderTexture>& self, bool sRGB);
    // Whether a texture made with the read-write mode converts through sRGB, given the active colour
    // space (1: linear).
    static bool UsesSRGB(RenderTextureReadWrite readWrite, int32_t activeColorSpace);

    // A texture from the pool of temporary render textures, to be given back with ReleaseTemporary.
    static scripting::Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format,
                                                      RenderTextureReadWrite readWrite, int32_t antiAliasing);
    // Read-write Default, no anti-aliasing.
    static scripting::Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format);
    static void ReleaseTemporary(const scripting::Ref<RenderTexture>& temporary);

    static int32_t Internal_GetWidth(const scripting::Ref<RenderTexture>& self);
    static void Internal_SetWidth(const scripting::Ref<RenderTexture>& self, int32_t width);
    static int32_t Internal_GetHeight(const scripting::Ref<RenderTexture>& self);
    static void Internal_SetHeight(const scripting::Ref<RenderTexture>& self, int32_t height);
    int32_t get_width() override;
    void set_width(int32_t value) override;
    int32_t get_height() override;
    void set_height(int32_t value) override;

    void set_depth(int32_t bits);
    void set_format(RenderTextureFormat value);
    void set_generateMips(bool value);

    static bool INTERNAL_CALL_Create(const scripting::Ref<RenderTexture>& self);
    static void INTERNAL_CALL_Release(const scripting::Ref<RenderTexture>& self);
    static bool INTERNAL_CALL_IsCreated(const scripting::Ref<RenderTexture>& self);
    static void INTERNAL_CALL_DiscardContents(const scripting::Ref<RenderTexture>& self);
    // Makes the device surfaces; true when they exist afterwards.
    bool Create();
    // Frees the device surfaces. (Hides the reference count's Release, which references reach
    // through their script object.)
    void Release();
    // True while the colour or depth surface exists.
    bool IsCreated();
    void DiscardContents();

    // The current render target; null is the screen.
    static scripting::Ref<RenderTexture> get_active();
    static void set_active(const scripting::Ref<RenderTexture>& value);
};
} // namespace QuarnEngine
