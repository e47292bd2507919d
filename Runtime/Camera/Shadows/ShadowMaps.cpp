#include "Runtime/Camera/Shadows/ShadowMaps.h"

#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/GlobalShaderState.h"

namespace
{
// Built-in keyword ids of the shadow keywords.
enum ShadowMapsKeyword : int
{
    kShadowMapsKeywordOff = 5,
    kShadowMapsKeywordDepth = 6,
    kShadowMapsKeywordScreen = 7,
    kShadowMapsKeywordCube = 8,
    kShadowMapsKeywordSoft = 9,
    kShadowMapsKeywordSplitSpheres = 10,
    kShadowMapsKeywordNative = 11,
    kShadowMapsKeywordSingleCascade = 12,
};

const QualitySetting* ShadowMapsCurrentQuality()
{
    const QualitySettings* quality = GetQualitySettings();
    return quality != nullptr ? &quality->GetCurrent() : nullptr;
}
} // namespace

bool ShadowsEnabled(bool)
{
    return false;
}

bool SoftShadowsEnabled()
{
    const QualitySetting* level = ShadowMapsCurrentQuality();
    return level != nullptr && level->shadows == 2 && level->shadowDistance > 0.0f;
}

RenderTexture* DrawLightShadowMap(ShadowMapSetup&, const ActiveLight&, const AABB&, GlobalShaderState&, Matrix4x4f*)
{
    return nullptr;
}

RenderTexture* GatherScreenShadows(Camera&, const ActiveLight&, RenderTexture*, int32_t, GlobalShaderState&)
{
    return nullptr;
}

void SetCascadeShaderParams(const Matrix4x4f*, const ShadowMapSetup&, GlobalShaderState&) {}

void ComputeLightShadowData(const Camera& camera, Vector4f& out, float strength, float distance, float fade)
{
    out.x = 1.0f - strength;
    if (fade > 0.0f)
    {
        out.y = camera.GetFar() / distance;
        const float start = fade - 0.2f * distance;
        out.z = 1.0f / (fade - start);
        out.w = -start * out.z;
    }
    else
    {
        out.y = std::numeric_limits<float>::infinity();
        out.z = 0.0f;
        out.w = 1.0f;
    }
}

bool ComputeShadowFadeCenterAndType(const Camera& camera, Vector4f& out, float& outDistance, float& outFade)
{
    // The stable-fit fade sphere comes with shadow-map rendering; until then the fade is centred on
    // the camera.
    outDistance = camera.GetShadowDistance();
    outFade = outDistance;
    const Vector3f position = camera.GetPosition();
    out = Vector4f(position.x, position.y, position.z, 0.0f);
    return false;
}

void SetLightShadowKeywords(GlobalShaderState& context, int32_t lightType, int32_t shadowType, bool screenSpace, bool softPass)
{
    ShaderKeywordMask& keywords = context.globalKeywords;
    keywords.Clear(kShadowMapsKeywordOff);
    keywords.Clear(kShadowMapsKeywordSoft);
    keywords.Clear(kShadowMapsKeywordNative);
    if (shadowType == 2 && softPass)
        keywords.Set(kShadowMapsKeywordSoft);
    const QualitySetting* level = ShadowMapsCurrentQuality();
    if (level != nullptr && level->shadowProjection == 1 && shadowType != 0 && lightType == kLightDirectional)
        keywords.Set(kShadowMapsKeywordSplitSpheres);
    else
        keywords.Clear(kShadowMapsKeywordSplitSpheres);
    keywords.Clear(kShadowMapsKeywordOff);
    keywords.Clear(kShadowMapsKeywordDepth);
    keywords.Clear(kShadowMapsKeywordScreen);
    keywords.Clear(kShadowMapsKeywordCube);
    keywords.Clear(kShadowMapsKeywordNative);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (screenSpace)
    {
        keywords.Set(kShadowMapsKeywordScreen);
        if (caps.hasNativeShadowMap && !caps.screenSpaceShadowCollection)
            keywords.Set(kShadowMapsKeywordNative);
    }
    else if (lightType == kLightPoint)
        keywords.Set(kShadowMapsKeywordCube);
    else
    {
        keywords.Set(kShadowMapsKeywordDepth);
        if (caps.hasNativeShadowMap)
            keywords.Set(kShadowMapsKeywordNative);
    }
}

void ClearShadowKeywords(GlobalShaderState& context)
{
    for (int keyword = kShadowMapsKeywordOff; keyword <= kShadowMapsKeywordSingleCascade; ++keyword)
        context.globalKeywords.Clear(keyword);
    context.globalKeywords.Set(kShadowMapsKeywordOff);
}
