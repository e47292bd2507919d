/*
 * Turns lights into the values that shaders and the fixed-function pipeline read. Pixel lights and
 * the forward base pass write built-in vectors, a matrix and global keywords, which stay in force
 * until something overwrites them, so each pass has to set up its lights before it draws.
 * Fixed-function lights go to numbered device slots instead, from a form cached on each light. The
 * scissor pair at the end limits drawing to a light's screen rectangle and then restores the
 * earlier state. Without a device or a global shader state, the part that needs it is skipped.
 */
#include "Runtime/Camera/Lighting/LightShaderSetup.h"

#include <algorithm>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightAttenuation.h"
#include "Runtime/Camera/Lighting/ObjectLightSet.h"
#include "Runtime/Camera/ScreenRects.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

namespace
{
int32_t g_LightTexture0Property = -1;

// Built-in keyword ids: the five light types, then the vertex-light switch.
constexpr int kLightSetupTypeKeywordCount = 5;
constexpr int kLightSetupVertexLightKeyword = 24;
// quarn_4LightPosX0, Y0, Z0 and quarn_4LightAtten0 follow one another.
constexpr int kLightSetupFourLightPosX = 73;
constexpr int kLightSetupFourLightAtten = 76;

Vector4f LightSetupToVector(const ColorRGBAf& c) { return Vector4f(c.r, c.g, c.b, c.a); }

// The direction towards a directional light: its forward axis reversed.
Vector3f LightSetupDirectionToLight(const Light& light) { return -light.GetWorldDirection(); }

void LightSetupComputeFixedFunction(Light& light, FixedFunctionLightData& data)
{
    const int32_t type = light.GetType();
    // Starts from defaults because the switch fills only what the type uses: a point light, for
    // example, never writes spotDirection or spotAngle.
    data = FixedFunctionLightData();
    data.lightType = type;
    const Vector3f forward = light.GetWorldDirection();
    const Vector3f& position = light.GetWorldPosition();
    switch (type)
    {
    case kLightDirectional:
        data.position[0] = forward.x;
        data.position[1] = forward.y;
        data.position[2] = forward.z;
        // A w of 0 marks a direction and 1 a point. The forward axis is stored unreversed here,
        // unlike the vector SetupPixelLight uploads.
        data.position[3] = 0.0f;
        break;
    case kLightSpot:
    case kLightPoint:
        data.position[0] = position.x;
        data.position[1] = position.y;
        data.position[2] = position.z;
        data.position[3] = 1.0f;
        break;
    default:
        // An unsupported type is reported but not abandoned: position keeps its default while
        // colour, range and attenuation are still filled in below.
        ErrorStringObject("Unsupported light type", light.GetInstanceID());
        break;
    }
    if (type == kLightSpot)
    {
        data.spotDirection[0] = forward.x;
        data.spotDirection[1] = forward.y;
        data.spotDirection[2] = forward.z;
        data.spotDirection[3] = 0.0f;
        data.spotAngle = light.GetSpotAngle();
    }
    const ColorRGBAf& color = light.GetFinalColor();
    data.color[0] = color.r;
    data.color[1] = color.g;
    data.color[2] = color.b;
    data.color[3] = 1.0f;
    data.range = light.GetRange();
    // A directional light has no distance falloff, so its range plays no part in the attenuation.
    data.quadraticAttenuation = type == kLightDirectional ? 0.0f : QuadraticAttenuationForRange(light.GetRange());
}
} // namespace

void RegisterLightShaderProperties() { RegisterPropertyName(&g_LightTexture0Property, "_LightTexture0"); }

int32_t GetLightTexturePropertyID() { return g_LightTexture0Property; }

void SetLightKeyword(const Light& light)
{
    GlobalShaderState* state = GetGlobalShaderStatePtr();
    if (state == nullptr)
        return;
    // The type keywords exclude one another, so the previous light's has to go before the new one
    // is set.
    for (int k = 0; k < kLightSetupTypeKeywordCount; ++k)
        state->globalKeywords.Clear(k);
    const int32_t keyword = light.GetLightKeyword();
    // The range check keeps a light without a type keyword from switching on an unrelated one,
    // such as the vertex-light keyword 24.
    if (keyword >= 0 && keyword < kLightSetupTypeKeywordCount)
        state->globalKeywords.Set(keyword);
}

void SetLightColorAndTexture(const Light& light, float fade)
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->GetBuiltinParamValues().SetVector(kShaderVecLightColor0, LightSetupToVector(light.GetFinalColor() * fade));
    Texture* cookie = dynamic_cast<Texture*>(ResolvePPtr(light.GetCookieTextureID()));
    GlobalShaderState* state = GetGlobalShaderStatePtr();
    // The property id is -1 until RegisterLightShaderProperties has run; before that the cookie is
    // not bound.
    if (cookie != nullptr && state != nullptr && g_LightTexture0Property != -1)
        state->globalSheet.SetTexture(g_LightTexture0Property, cookie);
}

// Each product applies from right to left: world to light space first, then the scale by range or
// cookie size, then the projection or the shift.
bool ComputeLightMatrix(const Light& light, const Matrix4x4f& worldToLight, Matrix4x4f& out)
{
    switch (light.GetCookieMode())
    {
    case kLightCookieSpot:
    {
        // The shader divides by w and adds 0.5.
        Matrix4x4f projection = Matrix4x4f::identity;
        projection.Get(3, 0) = 0.0f;
        projection.Get(3, 1) = 0.0f;
        // Makes w = 2 * z / cotangent, so x / w runs from -0.5 to 0.5 across the cone. With a 90
        // degree cone (cotangent 1) and range 10, the light-space point x = 5, z = 5 scales to
        // 0.5, 0.5; w is 1, x / w is 0.5, and the shader's added 0.5 gives 1, the cookie's edge.
        projection.Get(3, 2) = 2.0f / light.GetCotanHalfSpotAngle();
        projection.Get(3, 3) = 0.0f;
        const float inverseRange = 1.0f / light.GetRange();
        Matrix4x4f scale;
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        out = projection * scale * worldToLight;
        return true;
    }
    case kLightCookieCube:
    {
        // After this scale a point at the light's range lies at distance 1 from the origin,
        // whatever the range is.
        const float inverseRange = 1.0f / light.GetRange();
        Matrix4x4f scale;
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        out = scale * worldToLight;
        return true;
    }
    case kLightCookieDirectional:
    {
        // Maps one cookie size around the light's axis to 0..1: with size 10, light-space x = -5
        // gives 0 and x = 5 gives 1. The depth is scaled to 0, as a directional cookie doesn't
        // vary along the light.
        const float inverseSize = 1.0f / light.GetCookieSize();
        Matrix4x4f translation;
        translation.SetTranslation(Vector3f(0.5f, 0.5f, 0.0f));
        Matrix4x4f scale;
        scale.SetScale(Vector3f(inverseSize, inverseSize, 0.0f));
        out = translation * scale * worldToLight;
        return true;
    }
    default:
        return false;
    }
}

void SetupPixelLight(const Light& light, float fade)
{
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        BuiltinParamValues& values = device->GetBuiltinParamValues();
        if (light.GetType() == kLightDirectional)
        {
            const Vector3f direction = LightSetupDirectionToLight(light);
            values.SetVector(kShaderVecWorldSpaceLightPos0, Vector4f(direction.x, direction.y, direction.z, 0.0f));
        }
        else
        {
            const Vector3f& position = light.GetWorldPosition();
            values.SetVector(kShaderVecWorldSpaceLightPos0, Vector4f(position.x, position.y, position.z, 1.0f));
        }
        Matrix4x4f matrix;
        // For a light without a matrix nothing is uploaded, and the matrix of an earlier light
        // stays in place.
        if (ComputeLightMatrix(light, light.GetWorldToLocalMatrix(), matrix))
            values.SetMatrix(kShaderMatLightMatrix, matrix);
    }
    SetLightKeyword(light);
    SetLightColorAndTexture(light, fade);
}

void SetupBasePassLights(const ObjectLightSet& set)
{
    GfxDevice* device = GetGfxDevicePtr();
    GlobalShaderState* state = GetGlobalShaderStatePtr();
    // The shader vectors have four components, one per light, so vertex lights past the fourth are
    // dropped.
    const int32_t vertexCount = std::min(set.vertexLightCount, 4);
    if (vertexCount > 0)
    {
        ActiveLight* const* vertexLights = set.GetVertexLights();
        float x[4] = {0.0f, 0.0f, 0.0f, 0.0f}, y[4] = {0.0f, 0.0f, 0.0f, 0.0f}, z[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Unused slots are still uploaded; their black colour keeps them from adding light left
        // over from an earlier object.
        float attenuation[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        ColorRGBAf colors[4] = {ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f),
                                ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f)};
        for (int32_t i = 0; i < vertexCount; ++i)
        {
            const ActiveLight& light = *vertexLights[i];
            float weight = 1.0f;
            // The first vertex light takes the share the last pixel light gives up: with
            // lastPixelLightFade 0.3 its weight is 0.7. The last one fades by lastVertexLightFade.
            // When a single light is both first and last, the first rule wins and the second is
            // not applied.
            if (i == 0 && set.lastPixelLightFade != 1.0f)
                weight = 1.0f - set.lastPixelLightFade;
            else if (i == vertexCount - 1)
                weight = set.lastVertexLightFade;
            x[i] = light.position.x;
            y[i] = light.position.y;
            z[i] = light.position.z;
            attenuation[i] = QuadraticAttenuationForRange(light.range);
            colors[i] = light.light->GetFinalColor() * weight;
        }
        if (device != nullptr)
        {
            BuiltinParamValues& values = device->GetBuiltinParamValues();
            // The positions are uploaded transposed: one vector holds the x of all four lights,
            // the next their y, then their z.
            values.SetVector(kLightSetupFourLightPosX, Vector4f(x[0], x[1], x[2], x[3]));
            values.SetVector(kLightSetupFourLightPosX + 1, Vector4f(y[0], y[1], y[2], y[3]));
            values.SetVector(kLightSetupFourLightPosX + 2, Vector4f(z[0], z[1], z[2], z[3]));
            values.SetVector(kLightSetupFourLightAtten, Vector4f(attenuation[0], attenuation[1], attenuation[2], attenuation[3]));
            for (int i = 0; i < 4; ++i)
                values.SetVector(kShaderVecLight0Diffuse + i, LightSetupToVector(colors[i]));
        }
        if (state != nullptr)
            state->globalKeywords.Set(kLightSetupVertexLightKeyword);
    }
    else if (state != nullptr)
        state->globalKeywords.Clear(kLightSetupVertexLightKeyword);

    // Only the colour is blacked out without a main light; position, matrix and type keyword keep
    // their earlier values.
    if (set.mainLight == nullptr || set.mainLight->light == nullptr)
    {
        if (device != nullptr)
            device->GetBuiltinParamValues().SetVector(kShaderVecLightColor0, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        return;
    }
    SetupPixelLight(*set.mainLight->light, 1.0f);
}

const FixedFunctionLightData& GetFixedFunctionLightData(Light& light)
{
    // The cached form depends on the light's type, transform, colour, range and spot angle, so a
    // change to one of them must clear the flag or the old values are used again.
    if (!light.m_FixedFunctionDataValid)
    {
        LightSetupComputeFixedFunction(light, light.m_FixedFunctionData);
        light.m_FixedFunctionDataValid = true;
    }
    return light.m_FixedFunctionData;
}

void SetupFixedFunctionLights(int32_t count, ActiveLight* const* lights)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const int32_t limit = std::min(GetGraphicsCaps().maxLights, static_cast<int>(kMaxFixedFunctionLights));
    // A negative count becomes 0. The count is sent even then, so the device is not left with an
    // earlier draw's number of lights.
    const int32_t n = std::max(0, std::min(count, limit));
    for (int32_t i = 0; i < n; ++i)
    {
        const ActiveLight& active = *lights[i];
        const FixedFunctionLightData& data = GetFixedFunctionLightData(*active.light);
        GfxFixedFunctionLight light;
        light.position = Vector4f(data.position[0], data.position[1], data.position[2], data.position[3]);
        light.spotDirection = Vector4f(data.spotDirection[0], data.spotDirection[1], data.spotDirection[2], data.spotDirection[3]);
        // The fade is applied to this copy and not to the cached data: it belongs to the
        // ActiveLight entry, while the cache belongs to the light and may be read again with
        // another fade.
        const float fade = active.visibilityFade;
        light.color = ColorRGBAf(data.color[0] * fade, data.color[1] * fade, data.color[2] * fade, 1.0f);
        light.range = data.range;
        light.quadAtten = data.quadraticAttenuation;
        light.spotAngle = data.spotAngle;
        light.type = data.lightType;
        device->SetFixedFunctionLight(i, light);
    }
    device->SetFixedFunctionLightCount(n);
}

void SetLightScissorRect(const Rectf& screenRect, const RectInt& viewport, bool noOffset, GfxDevice& device)
{
    const float width = static_cast<float>(viewport.width);
    const float height = static_cast<float>(viewport.height);
    // Scales viewport fractions to pixels: in a viewport 800 wide starting at x = 100, a rectangle
    // with x 0.25 and width 0.5 becomes x 200 and width 400, and the offset then moves x to 300.
    Rectf rect(screenRect.x * width, screenRect.y * height, screenRect.width * width, screenRect.height * height);
    if (!noOffset)
    {
        rect.x += static_cast<float>(viewport.x);
        rect.y += static_cast<float>(viewport.y);
    }
    RectInt pixels = RoundRectToPixels(rect);
    // The flip works on whole pixels of the render target, so it comes after the offset and the
    // rounding.
    FlipRectToRenderTarget(device, pixels);
    device.SetScissorRect(pixels);
}

// The caller must read both saved values before SetLightScissorRect, which overwrites the device's
// rectangle and keeps no copy.
void ClearLightScissorRect(bool hadScissor, const RectInt& savedRect, GfxDevice& device)
{
    if (hadScissor)
        device.SetScissorRect(savedRect);
    else
        device.DisableScissor();
}
