// The screen-space mask of a directional light: its cascaded shadow map resolved once into a camera-size
// texture that the receivers then sample.
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Helpers/GraphicsHelper.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Parser/ShaderLangTree.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

using Quarn::Material;

namespace
{
constexpr int kScreenShadowsSingleCascadeKeyword = 12;
constexpr uint32_t kScreenShadowsHiddenFlags = 61;

// The collection material, made once per process and resolved by instance ID.
int32_t g_ScreenShadowsMaterial = 0;

Material* ScreenShadowsMaterial()
{
    if (auto* existing = dynamic_cast<Material*>(InstanceIDMapFind(g_ScreenShadowsMaterial)))
        return existing;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->LookupShaderByName("Hidden/Internal-PrePassCollectShadows") : nullptr;
    Material* material = Material::NewForShader(shader, kScreenShadowsHiddenFlags);
    g_ScreenShadowsMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

void ScreenShadowsSetVector(BuiltinParamValues& values, const char* name, const Vector4f& value)
{
    int slot = -1;
    if (FindBuiltinVectorParam(name, &slot))
        values.SetVector(slot, value);
}

void ScreenShadowsSetMatrix(BuiltinParamValues& values, const char* name, const Matrix4x4f& value)
{
    int slot = -1;
    if (FindBuiltinMatrixParam(name, &slot))
        values.SetMatrix(slot, value);
}

float ScreenShadowsColumnLength(const Matrix4x4f& m) { return std::sqrt(m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) + m.Get(2, 0) * m.Get(2, 0)); }
} // namespace

void SetCascadeShaderParams(const Matrix4x4f worldToShadow[4], const ShadowMapSetup& setup, GlobalShaderState& context)
{
    BuiltinParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    ScreenShadowsSetMatrix(values, "quarn_World2Shadow1", worldToShadow[1]);
    ScreenShadowsSetMatrix(values, "quarn_World2Shadow2", worldToShadow[2]);
    ScreenShadowsSetMatrix(values, "quarn_World2Shadow3", worldToShadow[3]);
    const float* d = setup.splitDistances;
    ScreenShadowsSetVector(values, "_LightSplitsNear", Vector4f(d[0], d[1], d[2], d[3]));
    ScreenShadowsSetVector(values, "_LightSplitsFar", Vector4f(d[1], d[2], d[3], d[4]));
    const char* const sphereNames[4] = {"quarn_ShadowSplitSpheres0", "quarn_ShadowSplitSpheres1", "quarn_ShadowSplitSpheres2",
                                        "quarn_ShadowSplitSpheres3"};
    for (int i = 0; i < 4; ++i)
        ScreenShadowsSetVector(values, sphereNames[i], setup.splitSpheres[i]);
    ScreenShadowsSetVector(values, "quarn_ShadowSplitSqRadii",
                           Vector4f(setup.splitSpheres[0].w, setup.splitSpheres[1].w, setup.splitSpheres[2].w, setup.splitSpheres[3].w));
    float scales[4];
    const float first = ScreenShadowsColumnLength(worldToShadow[0]) + 1e-6f;
    for (int k = 0; k < 4; ++k)
        scales[k] = k == 0 ? 1.0f : first / (ScreenShadowsColumnLength(worldToShadow[k]) + 1e-6f);
    ScreenShadowsSetVector(values, "quarn_ShadowCascadeScales", Vector4f(scales[0], scales[1], scales[2], scales[3]));
    if (setup.cascadeCount < 2)
        context.globalKeywords.Set(kScreenShadowsSingleCascadeKeyword);
    else
        context.globalKeywords.Clear(kScreenShadowsSingleCascadeKeyword);
}

RenderTexture* GatherScreenShadows(Camera& camera, const ActiveLight& light, RenderTexture* shadowMap, int32_t shadowType,
                                   GlobalShaderState& context)
{
    GfxDevice* device = GetGfxDevicePtr();
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (device == nullptr || pool == nullptr || light.light == nullptr)
        return nullptr;
    Material* material = ScreenShadowsMaterial();
    SetLightShadowKeywords(context, kLightDirectional, shadowType, false, false);

    const RectInt pixels = camera.GetRoundedPixelRect();
    RenderTexture* mask = pool->GetTemporary(pixels.width, pixels.height, kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    if (mask == nullptr)
        return nullptr;
    mask->SetName("Screenspace ShadowMap");
    if (!mask->Create())
    {
        pool->ReleaseTemporary(mask);
        return nullptr;
    }
    RenderSurfaceBase* color = mask->GetColorSurface();
    SetRenderTargets(1, &color, nullptr, mask, 0, -1, 0);
    ClearCurrentTarget(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 1.0f, 0.0f), 1.0f, 0);

    // The full-screen ortho stays loaded: both loops set the camera's matrices again before they draw
    // the light's receivers.
    LoadFullScreenOrtho(0, *device, -1.0f, 100.0f);
    if (material != nullptr)
        material->SetTexture(PropertyIDForName("_ShadowMapTexture"), shadowMap);
    light.light->GetCommandBuffers().ExecuteEvent(kLightEventBeforeScreenspaceMask, context);

    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    int subShader = 0;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (shader != nullptr && shadowType == kShadowSoft && SoftShadowsEnabled() && caps.shaderCaps >= 30)
    {
        const int filtered = shader->FindSubShaderWithTag(ShaderTagNameToID("ShadowmapFilter"), ShaderTagNameToID("PCF_5x5"));
        if (filtered > 0)
            subShader = filtered;
    }
    const ChannelAssigns* channels = material != nullptr ? material->SetPass(0, context, subShader) : nullptr;

    // A view-space ray to the far plane per corner (z pointing forward), in the quad's normals.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    const Matrix4x4f toView = flip * camera.GetWorldToCameraMatrix();
    const float corners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    device->ImmediateBeginPrimitive(kPrimitiveQuads, channels);
    for (const auto& corner : corners)
    {
        const Vector3f ray = toView.MultiplyPoint3(camera.ViewportToWorldPoint(Vector3f(corner[0], corner[1], camera.GetFar())));
        device->ImmediateSetTexCoord(0, corner[0], corner[1], 0.0f);
        device->ImmediateSetNormal(ray.x, ray.y, ray.z);
        device->ImmediateAddVertex(corner[0], corner[1], 0.1f);
    }
    device->ImmediateEndAndDraw();

    if (!camera.IsRenderingStereo())
        pool->ReleaseTemporary(shadowMap);
    SetLightShadowKeywords(context, kLightDirectional, shadowType, true, true);
    light.light->GetCommandBuffers().ExecuteEvent(kLightEventAfterScreenspaceMask, context);
    return mask;
}
