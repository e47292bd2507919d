/*
 * Draws one light at a time onto the deferred pixels, either into a separate light buffer or
 * straight into the camera's target. DrawDeferredLight runs fixed steps: target, light properties,
 * shadow map, optional stencil mark, then one or two lighting draws. The small functions before it
 * decide which stencil test, geometry and face culling apply, and DrawLightGeometry turns that
 * choice into a mesh or a screen quad. State carries over between lights in DeferredLightPass, the
 * global property sheet and the device, so each light sets again what it depends on.
 */
#include "Runtime/Camera/RenderLoops/DeferredLightDrawing.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightShaderSetup.h"
#include "Runtime/Camera/Lighting/ShadowMapCache.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Camera/Helpers/GraphicsHelper.h"
#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

namespace
{
struct DeferredLightPropertyIDs
{
    int32_t lightPos = -1, lightDir = -1, lightColor = -1, lightTexture0 = -1, lightTextureB0 = -1, lightAsQuad = -1, srcBlend = -1,
            dstBlend = -1;
};
DeferredLightPropertyIDs g_DeferredLightProperties;

const DeferredLightPropertyIDs& DeferredLightProperties()
{
    // lightPos stands for the whole set, since all the IDs are registered together: while it is
    // negative, none of them can be used.
    if (g_DeferredLightProperties.lightPos < 0)
        RegisterDeferredLightProperties();
    return g_DeferredLightProperties;
}

// The volume meshes by instance ID, looked up again whenever they no longer resolve.
int32_t g_LightVolumeMeshes[3] = {0, 0, 0};
} // namespace

// Returns 0 for a light without baked lighting, 1 for a mixed one and 2 for one that is otherwise
// lightmapped. Area lights are tested first and get 2 whatever their lightmapping setting says.
int32_t GetDeferredLightmapMode(const Light& light)
{
    if (light.GetType() == kLightArea)
        return 2;
    if (light.GetActuallyLightmapped())
        return light.GetLightmapping() == kLightmappingMixed ? 1 : 2;
    return 0;
}

// Returns how many entries of draws were filled; with 1, draws[1] is left untouched. Mode 0 tests
// bit 128 alone, so stencil values 128 and 192 both pass. Mode 1 wants bits 128 and 64 together,
// so 192 passes and 128 fails.
int32_t GetDeferredLightDraws(int32_t lightmapMode, DeferredLightDraw draws[2])
{
    switch (lightmapMode)
    {
    case 1:
        draws[0] = DeferredLightDraw{192, 192};
        return 1;
    case 2:
        // Pixels without a baked lightmap first, then every deferred pixel with the baked fade.
        draws[0] = DeferredLightDraw{192, 128};
        draws[1] = DeferredLightDraw{128, 128};
        return 2;
    default:
        draws[0] = DeferredLightDraw{128, 128};
        return 1;
    }
}

// Collects the stencil bits of the layers this light must not reach. If the culling mask lacks
// only layer 8 and stencilBit[8] is 2, the result is 1 << 2 = 4. A layer with a negative entry has
// no stencil bit and adds nothing, so it cannot be excluded here.
uint32_t GetLightStencilBits(const Light& light, const LightLayerStencilMap& map)
{
    const uint32_t mask = light.GetCullingMask();
    if (mask == 0xFFFFFFFFu)
        return 0;
    uint32_t bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((mask & (1u << layer)) == 0 && map.stencilBit[layer] >= 0)
            bits |= 1u << map.stencilBit[layer];
    return bits;
}

// A volume cut by both the near and the far plane has neither its front nor its back faces
// complete on screen, so a quad over the light's screen rectangle replaces it. A directional light
// has no volume at all.
bool DeferredLightAsQuad(const ActiveLight& light)
{
    return (light.intersectsNear && light.intersectsFar) || light.lightType == kLightDirectional;
}

DeferredLightGeometry ChooseDeferredLightGeometry(const ActiveLight& light, bool asQuad)
{
    // The rectangle is in viewport fractions, so the finer sphere is used once the light covers
    // more than a quarter of the height: 0.3 takes the fine mesh, exactly 0.25 still the coarse
    // one.
    if (!asQuad && light.lightType == kLightPoint)
        return light.screenRect.height > 0.25f ? DeferredLightGeometry::kFineSphere : DeferredLightGeometry::kCoarseSphere;
    if (!asQuad && light.lightType == kLightSpot)
        return DeferredLightGeometry::kPyramid;
    return DeferredLightGeometry::kQuad;
}

// The mark counts depth failures of the volume's front and back faces, so it needs a closed volume
// that neither clip plane cuts. It is also limited to mode 0, which has a single lighting draw,
// because that draw erases the mark.
bool DeferredLightMarksVolume(const ActiveLight& light, int32_t lightmapMode)
{
    const bool volume = light.lightType == kLightSpot || light.lightType == kLightPoint;
    return volume && !light.intersectsNear && !light.intersectsFar && lightmapMode == 0;
}

// When the near plane cuts the volume, the camera may be inside it and the front faces may be
// clipped away. The back faces are still there as long as the far plane does not cut them.
bool DeferredLightDrawsInsideOut(const ActiveLight& light)
{
    const bool volume = light.lightType == kLightSpot || light.lightType == kLightPoint;
    return volume && light.intersectsNear && !light.intersectsFar;
}

// Builds the world-to-cookie transform for the light's type. Matrices apply from right to left, so
// the world-to-light step comes first and the shift by 0.5 to the texture's centre last.
Matrix4x4f ComputeDeferredLightMatrix(const Light& light)
{
    const Matrix4x4f& worldToLight = light.GetWorldToLocalMatrix();
    Matrix4x4f toTexture;
    toTexture.SetTranslation(Vector3f(0.5f, 0.5f, 0.0f));
    switch (light.GetType())
    {
    case kLightSpot:
    {
        // Half the cone angle in radians; a 90 degree spot gives a cotangent of 1.
        const float cotangent = 1.0f / std::tan(light.GetSpotAngle() * 0.5f * 3.14159265358979f / 180.0f);
        const float zNear = 0.0f;
        const float zFar = light.GetRange();
        Matrix4x4f projection;
        projection.SetZero();
        projection.Get(0, 0) = cotangent;
        projection.Get(1, 1) = cotangent;
        projection.Get(2, 2) = (zNear + zFar) / (zNear - zFar);
        projection.Get(2, 3) = 2.0f * zNear * zFar / (zNear - zFar);
        // w becomes minus the light-space z, and the negative x and y scale of the flip cancels
        // that sign in the divide. With a cotangent of 1, a point at x = z lands at 0.5 + 0.5 = 1,
        // one at x = 0 at 0.5, and one at x = -z at 0.
        projection.Get(3, 2) = -1.0f;
        Matrix4x4f flip;
        flip.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        return toTexture * projection * flip * worldToLight;
    }
    case kLightDirectional:
    {
        // A cookie size of 0 counts as 1 to avoid dividing by zero. With size 10, light-space x
        // from -5 to 5 maps to 0 to 1; the zero z scale drops the depth along the light.
        const float size = light.GetCookieSize() != 0.0f ? light.GetCookieSize() : 1.0f;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(1.0f / size, 1.0f / size, 0.0f));
        return toTexture * scale * worldToLight;
    }
    case kLightPoint:
        return worldToLight;
    default:
        return Matrix4x4f::identity;
    }
}

void RegisterDeferredLightProperties()
{
    DeferredLightPropertyIDs& ids = g_DeferredLightProperties;
    RegisterPropertyName(&ids.lightPos, "_LightPos");
    RegisterPropertyName(&ids.lightDir, "_LightDir");
    RegisterPropertyName(&ids.lightColor, "_LightColor");
    RegisterPropertyName(&ids.lightTexture0, "_LightTexture0");
    RegisterPropertyName(&ids.lightTextureB0, "_LightTextureB0");
    RegisterPropertyName(&ids.lightAsQuad, "_LightAsQuad");
    RegisterPropertyName(&ids.srcBlend, "_SrcBlend");
    RegisterPropertyName(&ids.dstBlend, "_DstBlend");
}

Mesh* GetLightVolumeMesh(DeferredLightGeometry geometry)
{
    int slot;
    const char* name;
    switch (geometry)
    {
    case DeferredLightGeometry::kCoarseSphere: slot = 0, name = "icosahedron.fbx"; break;
    case DeferredLightGeometry::kFineSphere: slot = 1, name = "icosphere.fbx"; break;
    case DeferredLightGeometry::kPyramid: slot = 2, name = "pyramid.fbx"; break;
    default: return nullptr;
    }
    // Keeping the instance ID and not a pointer means that a destroyed mesh is noticed here and
    // fetched again, where a stored pointer would dangle.
    if (auto* mesh = dynamic_cast<Mesh*>(InstanceIDMapFind(g_LightVolumeMeshes[slot])))
        return mesh;
    auto* mesh = dynamic_cast<Mesh*>(GetDefaultResourceTable().Find(ClassIDs::Mesh, name));
    // A failed lookup puts the slot back to its starting value, so the next call asks the table
    // again.
    g_LightVolumeMeshes[slot] = mesh != nullptr ? mesh->GetInstanceID() : 0;
    return mesh;
}

void SetLightCookie(const Light& light, Quarn::Material& material)
{
    Texture* cookie = dynamic_cast<Texture*>(ResolvePPtr(light.GetCookie()));
    // Only spot lights fall back to the render settings' cookie. For other types without a cookie
    // the material's texture is left as it is.
    if (cookie == nullptr && light.GetType() == kLightSpot)
        if (const RenderSettings* settings = GetRenderSettings())
            cookie = settings->GetSpotCookie();
    if (cookie != nullptr)
        material.SetTexture(DeferredLightProperties().lightTexture0, cookie);
}

// Draws a rectangle given in viewport coordinates. The scope restores the camera's matrices on
// return, so the next volume mesh is not drawn with the full-screen projection.
void DrawLightQuad(const Camera& camera, const ChannelAssigns& channels, float x0, float x1, float y0, float y1, float z)
{
    GfxDevice& device = GetGfxDevice();
    GfxViewProjectionScope scope(device);
    // The corners run round the edge of the rectangle; in another order the quad would cross
    // itself.
    const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    Vector3f points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = camera.ViewportToCameraPoint(Vector3f(corners[i][0], corners[i][1], z));
    LoadFullScreenOrtho(1, device, 0.0f, camera.GetFar());
    device.ImmediateBeginPrimitive(kPrimitiveQuads, &channels);
    for (int i = 0; i < 4; ++i)
    {
        // The normal holds no surface direction here: it carries the corner's camera-space point
        // at depth z, which is interpolated across the quad.
        device.ImmediateSetNormal(points[i].x, points[i].y, points[i].z);
        device.ImmediateAddVertex(corners[i][0], corners[i][1], 0.0f);
    }
    device.ImmediateEndAndDraw();
}

// Returns false when nothing was drawn, so that the caller neither counts a draw nor relies on a
// stencil mark that was never written.
bool DrawLightGeometry(const Camera& camera, const ActiveLight& active, const Matrix4x4f& lightMatrix, bool asQuad, const ChannelAssigns& channels)
{
    const DeferredLightGeometry geometry = ChooseDeferredLightGeometry(active, asQuad);
    if (geometry == DeferredLightGeometry::kQuad)
    {
        const Rectf& r = active.screenRect;
        // The factor puts the corner points slightly beyond the near plane: a near distance of 0.3
        // becomes 0.3003.
        DrawLightQuad(camera, channels, r.x, r.x + r.width, r.y, r.y + r.height, camera.GetProjectionNear() * 1.001f);
        return true;
    }
    Mesh* mesh = GetLightVolumeMesh(geometry);
    if (mesh == nullptr || active.light == nullptr)
        return false;
    const Light& light = *active.light;
    Matrix4x4f matrix;
    if (geometry == DeferredLightGeometry::kPyramid)
    {
        // Range divided by the cotangent is range times the tangent of half the angle, the half
        // width of the cone at its far end. A 60 degree spot with range 10 is scaled by about 5.77
        // across and 10 along.
        const float cotangent = 1.0f / std::tan(light.GetSpotAngle() * 0.5f * 3.14159265358979f / 180.0f);
        matrix = lightMatrix;
        matrix.Scale(Vector3f(light.GetRange() / cotangent, light.GetRange() / cotangent, light.GetRange()));
    }
    else
    {
        // A sphere looks the same from all sides, so position and range are enough and the light's
        // rotation is not needed.
        matrix.SetTranslation(light.GetWorldPosition());
        matrix.Scale(Vector3f(light.GetRange(), light.GetRange(), light.GetRange()));
    }
    DrawMeshWithMatrix(channels, *mesh, matrix, 0);
    return true;
}

// Returns early, without counting the light, when a required pointer is null or the light buffer
// cannot be had. Otherwise lightsDrawn goes up once, while draws goes up for each piece of
// geometry really drawn.
void DrawDeferredLight(DeferredLightPass& pass, const ActiveLight& active)
{
    if (active.light == nullptr || pass.material == nullptr || pass.camera == nullptr || pass.passContext == nullptr)
        return;
    const Light& light = *active.light;
    GfxDevice& device = GetGfxDevice();
    GlobalShaderState& context = *pass.passContext;
    const DeferredLightPropertyIDs& ids = DeferredLightProperties();
    Quarn::Material& material = *pass.material;

    const int32_t lightmapMode = GetDeferredLightmapMode(light);
    Matrix4x4f lightMatrix;
    // A matrix that cannot be inverted, as from a light scaled to zero, is replaced by the
    // identity so that lightMatrix is always defined. Of the geometries, the pyramid alone uses
    // it.
    if (!Matrix4x4f::InvertFull(light.GetWorldToLocalMatrix(), lightMatrix))
        lightMatrix.SetIdentity();
    const Vector3f position = light.GetWorldPosition();
    const Vector3f direction = light.GetWorldDirection();

    if (!pass.deferredShading && pass.lightTarget == nullptr && pass.cameraTarget != nullptr)
    {
        // The light buffer is made at the first light and stays bound for the others.
        TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
        const int format = pass.usingHDR ? device.GetPreferredHDRRenderTextureFormat() : 0;
        RenderTexture* buffer = pool != nullptr ? pool->GetTemporary(pass.cameraTarget->GetWidth(), pass.cameraTarget->GetHeight(), 0, format, 0,
                                                                     kRTReadWriteLinear, 1)
                                                : nullptr;
        if (buffer == nullptr)
            return;
        buffer->SetName("Light Buffer");
        buffer->GetSettings().m_FilterMode = 0;
        buffer->ApplySamplerSettings();
        buffer->Create();
        pass.lightTarget = buffer;
        RenderSurfaceBase* color = buffer->GetColorSurface();
        // The light buffer is paired with the camera target's depth surface, since the lighting
        // draws test the depth and stencil that the scene left there.
        SetRenderTargets(1, &color, pass.cameraTarget->GetDepthSurface(), buffer, 0, -1, 4);
        // The starting value follows usingHDR, as does the choice of shader pass further down; the
        // two have to change together.
        const float clear = pass.usingHDR ? 0.0f : 1.0f;
        ClearCurrentTarget(1u, ColorRGBAf(clear, clear, clear, clear), 1.0f, 0);
    }

    SetLightKeyword(light);
    if (light.GetType() != kLightArea)
        device.GetBuiltinParamValues().SetMatrix(kShaderMatLightMatrix, ComputeDeferredLightMatrix(light));
    SetLightCookie(light, material);

    const bool asQuad = DeferredLightAsQuad(active);
    const float range = light.GetRange();
    context.globalSheet.SetFloat(ids.lightAsQuad, asQuad ? 1.0f : 0.0f);
    // w holds 1 / range squared, so squared distance times w reaches 1 at the edge of the light:
    // with range 10 it is 0.01. A range of 0 gives 0 instead of a division by zero.
    context.globalSheet.SetVector(ids.lightPos, Vector4f(position.x, position.y, position.z, range != 0.0f ? 1.0f / (range * range) : 0.0f));
    context.globalSheet.SetVector(ids.lightDir, Vector4f(direction.x, direction.y, direction.z, 0.0f));
    const ColorRGBAf& color = light.GetFinalColor();
    context.globalSheet.SetVector(ids.lightColor, Vector4f(color.r, color.g, color.b, color.a));
    material.SetTexture(ids.lightTextureB0, GetBuiltinAttenuationTexture());

    // The light's shadow map, rendered now or the one the loop's cache holds.
    RenderTexture* shadowTexture = nullptr;
    bool shadowRenderedNow = false;
    bool shadowStored = false;
    // Starts each light from the clean setup, because the shadow code below overwrites the working
    // copy's cascade fields and one light's cascades must not reach the next.
    if (pass.workingSetup != nullptr && pass.cleanSetup != nullptr)
        *pass.workingSetup = *pass.cleanSetup;
    // Point lights render their map into the six faces of a cube and sample it by direction.
    const bool shadowed = active.shadowedLight != nullptr && pass.receiversExist && pass.shadowsQuality != 0 && pass.workingSetup != nullptr;
    // Both eyes of a stereo camera read one shadow map: it stays in the cache for the second eye, and
    // the screen-space mask gathered from it goes back after the light.
    const bool stereo = pass.camera->IsRenderingStereo();
    RenderTexture* stereoMask = nullptr;
    if (shadowed)
    {
        int32_t shadowType = light.GetShadows();
        // Quality 1 lowers every nonzero shadow type to 1; a type of 0 stays 0.
        if (shadowType != 0 && pass.shadowsQuality == 1)
            shadowType = 1;
        SetLightShadowKeywords(context, active.lightType, shadowType, false, true);
        device.SetViewMatrix(pass.camera->GetWorldToCameraMatrix());
        // The previous light's draw left a stencil test enabled, which must not cut holes into the
        // shadow map.
        if (pass.stencilOff != nullptr)
            device.SetStencilState(pass.stencilOff, 0);
        ShadowMapCache* cache = pass.loop != nullptr ? pass.loop->shadowMapCache : nullptr;
        CachedShadowMap* cached = cache != nullptr ? cache->Find(&light) : nullptr;
        CachedShadowMap record;
        if (cached != nullptr)
        {
            // The cascade values go back into the working setup as well, because
            // SetCascadeShaderParams reads them from there and not from the record.
            record = *cached;
            shadowTexture = record.shadowMap;
            pass.workingSetup->cascadeCount = record.cascadeCount;
            std::copy(record.splitDistances, record.splitDistances + 5, pass.workingSetup->splitDistances);
            std::copy(record.splitFractions, record.splitFractions + 5, pass.workingSetup->splitFractions);
            std::copy(record.splitSpheres, record.splitSpheres + 4, pass.workingSetup->splitSpheres);
        }
        else
        {
            // The matrices are written straight into the record, so they are already in place if
            // it is cached further down.
            shadowTexture = DrawLightShadowMap(*pass.workingSetup, active, pass.receiverBounds, context, record.worldToShadow);
            shadowRenderedNow = shadowTexture != nullptr;
        }
        if (shadowTexture == nullptr)
            ClearShadowKeywords(context);
        else
        {
            DeferredSetBuiltinVector(device, "_LightShadowData", Vector4f(1.0f - light.GetShadowStrength(), 0.0f, 0.0f, 0.0f));
            if (light.GetType() != kLightPoint)
                device.GetBuiltinParamValues().SetMatrix(kShaderMatWorld2Shadow, record.worldToShadow[0]);
            // The texture the light samples: the map, or a directional light's screen-space mask.
            RenderTexture* sampled = shadowTexture;
            if (light.GetType() == kLightDirectional)
            {
                SetCascadeShaderParams(record.worldToShadow, *pass.workingSetup, context);
                // A cached texture outside stereo is already the gathered mask, so gathering again
                // would treat a mask as a shadow map. In stereo the cache holds the map itself,
                // and each eye gathers its own mask from it.
                if (shadowRenderedNow || stereo)
                {
                    sampled = GatherScreenShadows(*pass.camera, active, shadowTexture, shadowType, context);
                    if (stereo)
                        stereoMask = sampled;
                    else
                        shadowTexture = sampled;
                }
                // What the light samples is always a screen-space mask, the cached record's too; with
                // the keywords set above (not screen space) a taken-over mask would be read as the
                // shadow map itself, a wrong shadow. After a gather these are the keywords it left.
                SetLightShadowKeywords(context, active.lightType, shadowType, true, true);
            }
            if (sampled != nullptr)
            {
                if (shadowRenderedNow && shadowTexture != nullptr)
                {
                    // The forward loop that draws the leftovers later reads what is cached.
                    const bool dropped = ((!GetGraphicsCaps().screenSpaceShadowCollection && light.GetType() == kLightDirectional) ||
                                          !pass.anyLeftoverReceiver) &&
                                         !stereo;
                    if (!dropped && cache != nullptr)
                    {
                        record.shadowMap = shadowTexture;
                        record.cascadeCount = pass.workingSetup->cascadeCount;
                        std::copy(pass.workingSetup->splitDistances, pass.workingSetup->splitDistances + 5, record.splitDistances);
                        std::copy(pass.workingSetup->splitFractions, pass.workingSetup->splitFractions + 5, record.splitFractions);
                        std::copy(pass.workingSetup->splitSpheres, pass.workingSetup->splitSpheres + 4, record.splitSpheres);
                        record.resolutionShift = pass.workingSetup->resolutionShift;
                        // A successful insert hands the texture to the cache. If it fails,
                        // shadowStored stays false and the release at the end takes care of the
                        // texture.
                        shadowStored = cache->Insert(record, &light);
                    }
                }
                const float w = float(sampled->GetGpuWidth());
                const float h = float(sampled->GetGpuHeight());
                const char* offsetNames[4] = {"_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3"};
                // Half a texel towards each of the four corners: for a texture 1000 wide, x is
                // -0.0005 or 0.0005.
                const Vector4f offsets[4] = {Vector4f(-0.5f / w, -0.5f / h, 0.0f, 0.0f), Vector4f(0.5f / w, -0.5f / h, 0.0f, 0.0f),
                                             Vector4f(-0.5f / w, 0.5f / h, 0.0f, 0.0f), Vector4f(0.5f / w, 0.5f / h, 0.0f, 0.0f)};
                for (int i = 0; i < 4; ++i)
                    DeferredSetBuiltinVector(device, offsetNames[i], offsets[i]);
                material.SetTexture(GetShadowMapTexturePropertyID(), sampled);
            }
            else
                ClearShadowKeywords(context);
        }
        // Back to the lighting target, which drawing the map or the mask replaced, and the camera's
        // matrices.
        RenderTexture* target = pass.lightTarget != nullptr ? pass.lightTarget : pass.cameraTarget;
        // With a cached texture and no stereo nothing was drawn, so the lighting target is still
        // bound and the switch is spared. The matrices are set in either case, before the clip
        // planes that are derived from them.
        if ((shadowRenderedNow || stereo) && target != nullptr && pass.cameraTarget != nullptr)
        {
            RenderSurfaceBase* color = target->GetColorSurface();
            SetRenderTargets(1, &color, pass.cameraTarget->GetDepthSurface(), target, 0, -1, 0);
        }
        device.SetProjectionMatrix(pass.camera->GetProjectionMatrix());
        device.SetViewMatrix(pass.camera->GetWorldToCameraMatrix());
        SetCameraWorldClipPlanes(device);
        device.SetTransformCullFlip(false);
    }
    else
        ClearShadowKeywords(context);

    DeferredLightDraw draws[2];
    const int32_t drawCount = GetDeferredLightDraws(lightmapMode, draws);
    const uint32_t lightStencilBits = pass.layerMap != nullptr ? GetLightStencilBits(light, *pass.layerMap) : 0u;

    bool marked = false;
    // Marks bit 16 on pixels whose surface lies inside the volume, so the lighting draw can skip
    // the rest. If the default material has no usable pass, marked stays false and the light is
    // drawn with the depth test alone.
    if (DeferredLightMarksVolume(active, lightmapMode))
    {
        Quarn::Material* defaultMaterial = GetDefaultMaterial();
        Shader* defaultShader = defaultMaterial != nullptr ? defaultMaterial->GetShader() : nullptr;
        const ChannelAssigns* channels =
            defaultShader != nullptr ? defaultMaterial->SetPass(0, context, defaultShader->GetActiveSubShaderIndex()) : nullptr;
        if (channels != nullptr)
        {
            // The states are set after SetPass so that these are the ones in force for the draw.
            // Colour and depth writes are off: the mark may change nothing but the stencil.
            GfxBlendState blend;
            blend.renderTargetWriteMask = 0;
            device.SetBlendState(device.CreateBlendState(blend), 0.0f);
            GfxRasterState raster;
            // Both faces must be drawn, as the mark depends on how many of them fail the depth
            // test.
            raster.cullMode = kCullOff;
            device.SetRasterState(device.CreateRasterState(raster));
            GfxDepthState depth;
            depth.depthWrite = 0;
            depth.depthFunc = kFuncLEqual;
            device.SetDepthState(device.CreateDepthState(depth));
            GfxStencilState stencil;
            stencil.stencilEnable = 1;
            stencil.readMask = 255;
            stencil.writeMask = 16;
            stencil.stencilFuncFront = stencil.stencilFuncBack = lightStencilBits != 0 ? kFuncNotEqual : kFuncAlways;
            // Each face behind the scene surface flips bit 16. A surface inside the volume hides
            // just the back face, one flip, and ends up marked. One in front hides both faces, two
            // flips, and one beyond the volume hides none, so both stay unmarked.
            stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = kStencilOpInvert;
            device.SetStencilState(device.CreateStencilState(stencil), int(lightStencilBits | 192u));
            marked = DrawLightGeometry(*pass.camera, active, lightMatrix, false, *channels);
            // Turns colour writes on again so that the mask does not carry over to the lighting
            // draws.
            blend.renderTargetWriteMask = kColorWriteAll;
            device.SetBlendState(device.CreateBlendState(blend), 0.0f);
        }
    }

    const int hdrPass = pass.usingHDR ? 1 : 0;
    for (int32_t i = 0; i < drawCount; ++i)
    {
        // False only for the second draw of mode 2. That draw gets the last two fade values
        // through quarn_LightmapFade and every other draw gets them through _LightShadowData, so
        // the same pair is never in both.
        const bool first = lightmapMode == 0 || i == 0;
        const float* f = pass.shadowFade;
        DeferredSetBuiltinVector(device, "quarn_LightmapFade", Vector4f(f[0], f[1], first ? 0.0f : f[2], first ? 0.0f : f[3]));
        // x is what remains of the light in full shadow: a strength of 0.8 gives 0.2.
        DeferredSetBuiltinVector(device, "_LightShadowData",
                                 Vector4f(1.0f - light.GetShadowStrength(), f[1], first ? f[2] : 0.0f, first ? f[3] : 0.0f));
        // The cookie is sampled at its sharpest level: the entry of the material's own sheet takes a
        // bias of -8 at every draw, since a change of the texture's settings hands it the texture's own.
        const ShaderLang::PropertySheet::TextureEntry* cookie = material.GetPropertySheet().FindTextureEntry(ids.lightTexture0);
        if (cookie != nullptr && cookie->property != nullptr && cookie->property->mipBias != -8.0f)
            cookie->property->SetMipBias(-8.0f);
        int passIndex = hdrPass;
        if (pass.deferredShading)
        {
            material.SetFloat(ids.srcBlend, pass.usingHDR ? 1.0f : 2.0f);
            material.SetFloat(ids.dstBlend, pass.usingHDR ? 1.0f : 0.0f);
            // Deferred shading uses pass 0 with or without HDR and expresses the difference
            // through the blend factors; the light buffer path picks the pass instead.
            passIndex = 0;
        }
        Shader* shader = material.GetShader();
        const ChannelAssigns* channels = material.SetPass(passIndex, context, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
        if (channels == nullptr)
            continue;
        GfxStencilState stencil;
        stencil.stencilEnable = 1;
        // The excluded layers' bits are in the read mask but not in the reference, so a pixel
        // carrying one fails. With bits 4 and a draw of 128, the mask is 132: stencil 128 passes,
        // and 132 does not equal 128 and is rejected.
        stencil.readMask = uint8_t(uint32_t(draws[i].stencilReadMask) | lightStencilBits);
        stencil.writeMask = 255;
        stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncEqual;
        int reference = draws[i].stencilReference;
        // Requires the mark and sets it to zero whatever the test's outcome, so the next light's
        // inversions start from a cleared bit. The write mask of 16 protects the layer and
        // lightmap bits from those zeros.
        if (marked)
        {
            stencil.writeMask = 16;
            stencil.readMask |= 16;
            reference |= 16;
            stencil.stencilPassOpFront = stencil.stencilFailOpFront = stencil.stencilZFailOpFront = kStencilOpZero;
            stencil.stencilPassOpBack = stencil.stencilFailOpBack = stencil.stencilZFailOpBack = kStencilOpZero;
        }
        device.SetStencilState(device.CreateStencilState(stencil), reference);
        GfxRasterState raster;
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = kFuncLEqual;
        // Draws the back faces and accepts pixels where they lie behind the scene surface, which
        // still works with the camera inside the volume.
        if (DeferredLightDrawsInsideOut(active))
        {
            raster.cullMode = kCullFront;
            depth.depthFunc = kFuncGreater;
        }
        device.SetRasterState(device.CreateRasterState(raster));
        device.SetDepthState(device.CreateDepthState(depth));
        if (DrawLightGeometry(*pass.camera, active, lightMatrix, asQuad, *channels))
            ++pass.draws;
    }
    // The textures go back after the last draw that samples them. One taken from the cache, or
    // just stored there, is left alone because the cache's Clear releases it.
    if (TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool())
    {
        if (shadowTexture != nullptr && shadowRenderedNow && !shadowStored)
            pool->ReleaseTemporary(shadowTexture);
        if (stereoMask != nullptr)
            pool->ReleaseTemporary(stereoMask);
    }
    ++pass.lightsDrawn;
}
