/*
 * Fills a buffer with the scene's ambient environment as six square faces of linear RGBA floats,
 * one face after another. CaptureEnvironment chooses the source from the ambient mode: a rendered
 * skybox, three colours spread over the faces, or one colour for all of them. The flat path writes
 * its floats straight to the buffer, while the other two build a face in an image and pass it to
 * StoreEnvironmentFace, which converts and places it. The skybox path draws with the graphics
 * device, so it saves the render state first and puts it back before returning.
 */
#include "Runtime/GI/GIEnvironmentCapture.h"

#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Image/ImageBuffer.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderTexture.h"

namespace
{
// Rows of each face's view rotation; the camera sits at the origin.
constexpr float kEnvironmentFaceRows[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// The buffer must hold resolution * resolution * 6 texels of four floats. The count is worked out
// in size_t so that a large resolution doesn't overflow 32 bits.
void EnvironmentFill(float* buffer, int32_t resolution, const float colour[4])
{
    const size_t texels = static_cast<size_t>(resolution) * static_cast<size_t>(resolution) * 6;
    for (size_t i = 0; i < texels; ++i)
        std::memcpy(buffer + i * 4, colour, sizeof(float) * 4);
}

ColorRGBAf EnvironmentScaled(const ColorRGBAf& colour, float scale)
{
    return ColorRGBAf(colour.r * scale, colour.g * scale, colour.b * scale, colour.a * scale);
}

// The intensity scales the colour before the gamma conversion, so it acts on gamma values. Alpha
// is scaled too but not converted.
bool EnvironmentFlat(const RenderSettings& settings, int32_t resolution, float* buffer)
{
    const ColorRGBAf sky = EnvironmentScaled(settings.GetAmbientSkyColor(), settings.GetAmbientIntensity());
    const float colour[4] = {GammaToLinearSpace(sky.r), GammaToLinearSpace(sky.g), GammaToLinearSpace(sky.b), sky.a};
    EnvironmentFill(buffer, resolution, colour);
    return true;
}

bool EnvironmentTrilight(const RenderSettings& settings, int32_t resolution, float* buffer)
{
    const float intensity = settings.GetAmbientIntensity();
    const ColorRGBAf sky = EnvironmentScaled(settings.GetAmbientSkyColor(), intensity);
    const ColorRGBAf equator = EnvironmentScaled(settings.GetAmbientEquatorColor(), intensity);
    const ColorRGBAf ground = EnvironmentScaled(settings.GetAmbientGroundColor(), intensity);
    // Indexed by face: 2 looks up and gets the sky, 3 looks down and gets the ground, and the four
    // sides share the equator colour. This order has to agree with kEnvironmentFaceRows, or the
    // skybox and trilight results would be oriented differently.
    const ColorRGBAf* faces[6] = {&equator, &equator, &sky, &ground, &equator, &equator};
    ImageBuffer image(resolution, resolution, kTexFormatARGB32);
    if (!image.HasData())
        return false;
    for (int32_t face = 0; face < 6; ++face)
    {
        const ColorRGBA32 packed = PackColorRGBA32(*faces[face]);
        for (int32_t y = 0; y < resolution; ++y)
        {
            uint8_t* row = image.GetData() + static_cast<size_t>(y) * static_cast<size_t>(image.GetRowBytes());
            for (int32_t x = 0; x < resolution; ++x)
            {
                // Bytes go in as A, R, G, B because StoreEnvironmentFace reads the colour from
                // offsets 1 to 3.
                row[x * 4 + 0] = packed.a;
                row[x * 4 + 1] = packed.r;
                row[x * 4 + 2] = packed.g;
                row[x * 4 + 3] = packed.b;
            }
        }
        // The intensity is already in the colours, so 1 is passed here; the real value would apply
        // it twice.
        StoreEnvironmentFace(buffer, 1.0f, image, face);
    }
    return true;
}

// (0, 0, -1) turned by the sun's transform, the sun being the render settings' or their fallback.
Vector3f EnvironmentSunDirection(const RenderSettings& settings)
{
    // This default stays when there is no sun, or when it lacks a game object or transform.
    Vector3f direction(0.0f, 0.0f, -1.0f);
    if (Light* sun = settings.GetSun())
        if (const GameObject* gameObject = sun->GetGameObjectPtr())
            if (const Transform* transform = QueryTransform(*gameObject))
                direction = transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f));
    return direction;
}

// Renders the skybox six times into one temporary target and reads each face back before the next
// one overwrites it. Returns false without a device, render texture support, a valid context or a
// target.
bool EnvironmentSkybox(const RenderSettings& settings, Quarn::Material& skybox, int32_t resolution, float* buffer)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || !GetGraphicsCaps().hasRenderTextures)
        return false;
    // A frame is begun only when none is open, and each later exit ends it only in that case, so a
    // caller's own frame stays open.
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
    {
        device->BeginFrame();
        if (!device->IsContextValid())
        {
            device->EndFrame();
            return false;
        }
    }
    // A half-float target keeps sky values above 1, which the 8-bit fallback can't hold. The image
    // read back has to match: full floats for the first, bytes for the second.
    const bool half = GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf];
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    RenderTexture* target =
        pool != nullptr ? pool->GetTemporary(resolution, resolution, 1, half ? kRTFormatARGBHalf : kRTFormatARGB32, 0, 0, 1) : nullptr;
    if (target == nullptr)
    {
        if (beganFrame)
            device->EndFrame();
        return false;
    }
    ImageBuffer image(resolution, resolution, half ? kTexFormatARGBFloat : kTexFormatARGB32);

    // Saved before the target is made active, so that the restore at the end covers the state from
    // before the capture.
    RenderStateScope saved;
    SaveRenderState(saved);
    RenderTexture::SetActive(target);
    // The flip goes back to what it was, not simply off: a capture reached while the frame renders
    // mirrored would otherwise leave the rest of that frame culling its front faces.
    const bool flip = device->GetGlobalCullFlip();
    device->SetGlobalCullFlip(true);
    Matrix4x4f projection;
    // A square 90 degree view covers exactly one cube face, so the six together close around the
    // origin without gaps or overlap.
    projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
    device->SetProjectionMatrix(projection);
    const Vector3f sun = EnvironmentSunDirection(settings);
    BuiltinParamValues& builtins = device->GetBuiltinParamValues();
    // With w at 0 the vector is a direction, not a position.
    builtins.SetVector(kShaderVecWorldSpaceLightPos0, Vector4f(sun.x, sun.y, sun.z, 0.0f));
    builtins.SetVector(kShaderVecLightColor0, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));

    // A material with one pass per face is drawn as a cube, one pass for each view; any other pass
    // count is drawn as a sphere.
    const bool sixSided = skybox.GetPassCount() == kSkyboxFaceCount;
    Matrix4x4f identity;
    identity.SetIdentity();
    for (int32_t face = 0; face < 6; ++face)
    {
        Matrix4x4f view;
        view.SetIdentity();
        // Only the rotation is filled in, so the translation stays zero. For a view looking along
        // its negative z, the third row is the opposite of the look direction: face 2 has (0, -1,
        // 0) and so looks along +y.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                view.Get(r, c) = kEnvironmentFaceRows[face][r][c];
        device->SetViewMatrix(view);
        device->SetWorldMatrix(identity);
        device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
        if (sixSided)
            DrawSkyboxCubeFace(skybox, kGIEnvironmentFacePass[face]);
        else
            DrawSkySphere(skybox);
        if (image.HasData() && device->ReadPixels(image, 0, 0, resolution, resolution, 0, 0))
            StoreEnvironmentFace(buffer, settings.GetAmbientIntensity(), image, face);
    }

    device->SetGlobalCullFlip(flip);
    RestoreRenderState(saved, GetGlobalShaderState());
    // Handed back only after the render state is restored. The pool can't be null here, because
    // the target came from it.
    pool->ReleaseTemporary(target);
    if (beganFrame)
        device->EndFrame();
    return true;
}
} // namespace

// Converts one image into its face of the buffer. The image's width serves as the face size, so it
// must equal the resolution the buffer was laid out for. Null data or a format other than the two
// handled leaves the buffer untouched.
void StoreEnvironmentFace(float* buffer, float intensity, const ImageView& image, int32_t face)
{
    const TextureFormat format = image.GetFormat();
    if (buffer == nullptr || image.GetData() == nullptr || (format != kTexFormatARGB32 && format != kTexFormatARGBFloat))
        return;
    // The intensity is treated as a gamma value and converted like the colours; 1 stays 1 and
    // leaves them unscaled.
    const float k = GammaToLinearSpace(intensity);
    const int32_t resolution = image.GetWidth();
    // Faces lie back to back with four floats per texel: at resolution 64, face 2 starts at float
    // 2 * 64 * 64 * 4 = 32768.
    float* target = buffer + static_cast<size_t>(face) * static_cast<size_t>(resolution) * static_cast<size_t>(resolution) * 4;
    const bool linear = GetActiveColorSpace() == 1;
    for (int32_t y = 0; y < image.GetHeight() && y < resolution; ++y)
    {
        // Steps by the image's row bytes, not by width times texel size, so padded rows are read
        // correctly.
        const uint8_t* row = image.GetData() + static_cast<size_t>(y) * static_cast<size_t>(image.GetRowBytes());
        for (int32_t x = 0; x < resolution; ++x)
        {
            float* texel = target + (static_cast<size_t>(y) * static_cast<size_t>(resolution) + static_cast<size_t>(x)) * 4;
            float r, g, b;
            if (format == kTexFormatARGBFloat)
            {
                float argb[4];
                // Copied out, since the row is a byte pointer; a texel is four floats, 16 bytes,
                // with alpha first.
                std::memcpy(argb, row + static_cast<size_t>(x) * 16, sizeof(argb));
                r = argb[1];
                g = argb[2];
                b = argb[3];
                // Float texels are already linear when the active colour space is linear, and
                // converting them again would darken the result. The byte texels below are
                // converted in either case.
                if (!linear)
                {
                    r = GammaToLinearSpace(r);
                    g = GammaToLinearSpace(g);
                    b = GammaToLinearSpace(b);
                }
            }
            else
            {
                const uint8_t* argb = row + static_cast<size_t>(x) * 4;
                r = GammaToLinearSpace(argb[1] / 255.0f);
                g = GammaToLinearSpace(argb[2] / 255.0f);
                b = GammaToLinearSpace(argb[3] / 255.0f);
            }
            texel[0] = k * r;
            texel[1] = k * g;
            texel[2] = k * b;
            // The source alpha is dropped, and the intensity doesn't touch this channel.
            texel[3] = 1.0f;
        }
    }
}

// The buffer needs resolution * resolution * 24 floats, for example 98304 at resolution 64.
// Returns false for a null buffer, missing render settings or a resolution below 1.
bool CaptureEnvironment(int32_t resolution, float* buffer)
{
    const RenderSettings* settings = GetRenderSettings();
    if (buffer == nullptr || settings == nullptr || resolution <= 0)
        return false;
    const int32_t mode = settings->GetAmbientMode();
    // Mode 0 without a usable skybox material doesn't fail: it drops past the mode 1 test to the
    // flat sky colour, as does any other mode. The cast also gives null when the ID resolves to an
    // object that isn't a material.
    if (mode == 0)
        if (auto* skybox = dynamic_cast<Quarn::Material*>(ResolvePPtr(settings->GetSkyboxMaterialID())))
            return EnvironmentSkybox(*settings, *skybox, resolution, buffer);
    if (mode == 1)
        return EnvironmentTrilight(*settings, resolution, buffer);
    return EnvironmentFlat(*settings, resolution, buffer);
}
