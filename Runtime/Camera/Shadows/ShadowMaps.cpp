/*
 * Draws one light's casters into a pooled render texture and works out the matrices, spheres, fade
 * terms and keywords that go with it. DrawLightShadowMap runs the whole path: it picks cascades,
 * size and format, takes a texture, gathers the casters, then branches by light type to set
 * matrices and draw. For a directional light, every cascade is fitted first, then each caster gets
 * its cascade mask, and only then does drawing start. Results go back through the setup struct,
 * the matrix array and global shader state. The quality level is looked up afresh by each function
 * that needs it, with a fallback when there is none.
 */
#include "Runtime/Camera/Shadows/ShadowMaps.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Helpers/GraphicsHelper.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/PassSelection.h"
#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Camera/Shadows/ShadowCasterDrawing.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Geometry/BoundsUtility.h"
#include "Runtime/Geometry/FrustumUtility.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/PolygonClipping.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

using Quarn::Material;

namespace
{
// Built-in keyword ids of the shadow keywords.
enum ShadowMapsKeyword : int
{
    // The ids must stay contiguous with this one first and the single-cascade one last, because
    // ClearShadowKeywords loops over the range between them.
    kShadowMapsKeywordOff = 5,
    kShadowMapsKeywordDepth = 6,
    kShadowMapsKeywordScreen = 7,
    kShadowMapsKeywordCube = 8,
    kShadowMapsKeywordSoft = 9,
    kShadowMapsKeywordSplitSpheres = 10,
    kShadowMapsKeywordNative = 11,
    kShadowMapsKeywordSingleCascade = 12,
};

// The shadow map is made the target with neither colour nor depth contents needed.
constexpr int kShadowMapTargetFlags = kRTFlagColorDontCare | kRTFlagDepthDontCare;
// Serves as the starting value of min/max searches, and with a minus sign as the w of split
// spheres that hold nothing.
constexpr float kShadowMapInfinity = std::numeric_limits<float>::infinity();

// -1 means not registered yet. RegisterShadowPropertyNames fills both ids, and
// ShadowMapsSetProjectionParams registers this one itself if it is used earlier.
int32_t g_ShadowProjectionParamsProperty = -1;
int32_t g_ShadowMapsMapTextureProperty = -1;

// Returns null when there are no quality settings, so each caller has to check it and choose its
// own default.
const QualitySetting* ShadowMapsCurrentQuality()
{
    const QualitySettings* quality = GetQualitySettings();
    return quality != nullptr ? &quality->GetCurrent() : nullptr;
}

// Gives -1 for a name that is not a built-in vector, which lets the setter below skip it without
// an error.
int ShadowMapsBuiltinVector(const char* name)
{
    int slot = -1;
    return FindBuiltinVectorParam(name, &slot) ? slot : -1;
}

void ShadowMapsSetBuiltinVector(const char* name, const Vector4f& value)
{
    const int slot = ShadowMapsBuiltinVector(name);
    if (slot >= 0)
        GetGfxDevice().GetBuiltinParamValues().SetVector(slot, value);
}

// Near goes into y and far into z, with x and w zero. The values sit in the global sheet, so they
// have to be set again for each cascade or face whose planes differ.
void ShadowMapsSetProjectionParams(GlobalShaderState& context, float nearPlane, float farPlane)
{
    if (g_ShadowProjectionParamsProperty < 0)
        RegisterPropertyName(&g_ShadowProjectionParamsProperty, "_ShadowProjectionParams");
    context.globalSheet.SetVector(g_ShadowProjectionParamsProperty, Vector4f(0.0f, nearPlane, farPlane, 0.0f));
}

// Maps clip space [-1, 1] onto texture space [0, 1].
Matrix4x4f ShadowMapsTextureScaleBias()
{
    Matrix4x4f m;
    m.SetIdentity();
    // Scaling by 0.5 and then adding 0.5 takes -1 to 0, 0 to 0.5 and 1 to 1. Depth is remapped
    // together with x and y.
    m.Get(0, 0) = m.Get(1, 1) = m.Get(2, 2) = 0.5f;
    m.Get(0, 3) = m.Get(1, 3) = m.Get(2, 3) = 0.5f;
    return m;
}

// Tells whether a box is unusable for fitting. A box of zero extent still counts as usable, since
// it is a valid point.
bool ShadowMapsBoundsEmpty(const AABB& bounds)
{
    const Vector3f& e = bounds.extent;
    const Vector3f& c = bounds.center;
    // The comparison is written as a negated >= so that a NaN extent, for which every comparison
    // is false, also counts as empty.
    return !(e.x >= 0.0f && e.y >= 0.0f && e.z >= 0.0f) || !std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z) ||
           !std::isfinite(e.x) || !std::isfinite(e.y) || !std::isfinite(e.z);
}

AABBMinMax ShadowMapsMinMax(const AABB& bounds) { return AABBMinMax(bounds.center - bounds.extent, bounds.center + bounds.extent); }

// Rounds up and keeps exact powers: 1000 gives 1024, 1024 stays 1024. Zero and negative values
// give 1, which also keeps them away from the unsigned cast.
int ShadowMapsNextPowerOfTwo(int value) { return value <= 1 ? 1 : int(std::bit_ceil(uint32_t(value))); }

// One cascade's fit while a directional map is drawn.
struct CascadeSetup
{
    // Stays false when ShadowMapsFitCascade returns early. The mask and draw loops skip such a
    // cascade.
    bool enabled = false;
    Matrix4x4f lightMatrix = Matrix4x4f::identity;
    Matrix4x4f viewMatrix = Matrix4x4f::identity;
    Matrix4x4f projectionMatrix = Matrix4x4f::identity;
    Matrix4x4f worldToShadow = Matrix4x4f::identity;
    // World-space sphere around the slice. The stable fit alone fills it, so the close fit leaves
    // the negative default radius in place.
    Vector3f sphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
    float sphereRadius = -1e9f;
    // World size of one shadow texel along the light's right and up axes, used for snapping and
    // for scaling the normal bias.
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    // View depths at which the cascade starts and ends, measured from the camera, whereas the
    // planes below are measured from the light's eye point.
    float splitNear = 0.0f;
    float splitFar = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
};

// The light's world axes and position.
struct ShadowLightFrame
{
    Vector3f right, up, forward, position;
};

// The axes are normalised so that dot products with them measure world distances even if the
// light's transform is scaled.
ShadowLightFrame ShadowMapsLightFrame(const Light& light)
{
    Matrix4x4f localToWorld;
    // A matrix that cannot be inverted falls back to the world axes instead of leaving the frame
    // undefined.
    if (!Matrix4x4f::InvertFull(light.GetWorldToLocalMatrix(), localToWorld))
        localToWorld.SetIdentity();
    ShadowLightFrame frame;
    frame.right = NormalizeSafe(localToWorld.GetAxisX());
    frame.up = NormalizeSafe(localToWorld.GetAxisY());
    frame.forward = NormalizeSafe(localToWorld.GetAxisZ());
    frame.position = light.GetWorldPosition();
    return frame;
}

// The eight corners of the view and the depth factor of the fade sphere: stable fit in camera space,
// close fit in world space with factor 1.
void ShadowMapsCascadeCorners(const ShadowCameraData& data, bool stableFit, Vector3f corners[8], float& depthFactor)
{
    // The stable fit works in camera space because the slice's shape there does not change when
    // the camera turns, so its bounding sphere keeps the same radius and the map keeps its scale.
    const Camera& camera = *data.camera;
    if (!stableFit)
    {
        depthFactor = 1.0f;
        GetFrustumCorners(data.clipToWorld, corners);
        return;
    }
    Matrix4x4f projection;
    camera.CalculateProjectionWithNearFar(projection, data.nearClip, data.farClip);
    Matrix4x4f inverse;
    if (!Matrix4x4f::InvertFull(projection, inverse))
        inverse.SetIdentity();
    // Unprojects the far corner of clip space. The divide by w is done by hand, and a w near zero
    // gives the origin, which makes s zero and the depth factor 1.
    const float x = 1.0f, y = 1.0f, z = 1.0f;
    const float w = inverse.Get(3, 0) * x + inverse.Get(3, 1) * y + inverse.Get(3, 2) * z + inverse.Get(3, 3);
    Vector3f corner = std::fabs(w) > 1e-7f ? inverse.MultiplyPoint3(Vector3f(x, y, z)) / w : Vector3f(0.0f, 0.0f, 0.0f);
    const float s = data.farClip != 0.0f ? SqrMagnitude(corner) / (data.farClip * data.farClip) : 1.0f;
    const float b = ShadowSphereOffset(camera);
    // Solves s*d*d - 2*b*d + b*b = (1-b)*(1-b) for d. For a perspective view this is the depth, as
    // a fraction of the shadow distance, where the ray to the frustum corner leaves a sphere of
    // radius 1-b centred b along the view. With b = 0.5 and s = 1.25 the result is (0.5 + 0.5) /
    // 1.25 = 0.8.
    depthFactor = s > 0.0f ? (b + std::sqrt(b * b + s * ((1.0f - b) * (1.0f - b) - b * b))) / s : 1.0f;
    GetFrustumCorners(inverse, corners);
}

// Fits an orthographic light volume to one cascade: its slice of the view sets the width and
// height, while casters and receivers together set the depth. On success it writes entry k of both
// output arrays; on an early return it leaves them alone and enabled stays false.
void ShadowMapsFitCascade(CascadeSetup& cascade, int k, const ShadowMapSetup& setup, bool stableFit, const ShadowLightFrame& frame,
                          const AABBMinMax& casterBounds, const AABBMinMax& receiverBounds, int tileWidth, int tileHeight,
                          Matrix4x4f outWorldToShadow[4], Vector4f splitSpheres[4])
{
    cascade = CascadeSetup();
    const ShadowCameraData& data = setup.cameraData;
    const float nearClip = data.nearClip;
    const float farClip = data.farClip;
    const float distance = data.shadowDistance;
    Vector3f corners[8];
    float depthFactor = 1.0f;
    ShadowMapsCascadeCorners(data, stableFit, corners, depthFactor);
    // Converts fractions of the shadow distance into fractions of the camera's depth range. With
    // near 1, far 101, distance 51 and factor 1, f is 0.5, so a split fraction of 0.2 ends the
    // slice at view depth 1 + 100 * 0.5 * 0.2 = 11.
    const float f = farClip > nearClip ? (distance * depthFactor - nearClip) / (farClip - nearClip) : 0.0f;
    // Covers a shadow distance that does not reach past the near plane, and a camera whose far
    // plane is not beyond its near plane.
    if (f <= 1e-5f)
        return;
    Vector3f slice[8];
    GetFrustumSlice(corners, slice, f * setup.splitFractions[k], f * setup.splitFractions[k + 1]);
    cascade.splitNear = nearClip + (farClip - nearClip) * f * setup.splitFractions[k];
    cascade.splitFar = nearClip + (farClip - nearClip) * f * setup.splitFractions[k + 1];

    dynamic_array<Vector3f> points(kMemTempAlloc);
    if (!stableFit)
    {
        // The close fit is sized by the part of the slice that matters for the receivers, so it
        // wastes fewer texels than the sphere but changes size as the camera moves.
        ClipFrustumToBoxAndExtrude(slice, frame.forward, receiverBounds, points);
        // With no points there is nothing to bound, and the infinite min/max values below would
        // turn into NaN matrices. The cascade therefore stays disabled.
        if (points.empty())
        {
            cascade.lightMatrix.SetIdentity();
            cascade.projectionMatrix.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
            return;
        }
    }

    // The light's frame around the casters.
    const Vector3f casterCenter = (casterBounds.min + casterBounds.max) * 0.5f;
    const float casterRadius = Magnitude(casterBounds.max - casterBounds.min) * 0.5f;
    // A provisional eye point that just serves as the origin for the measurements below. The final
    // eye is placed once the depth range is known.
    Vector3f eye = casterCenter - frame.forward * (casterRadius * 1.2f);
    // Receivers are included as well as casters, so a receiver behind the last caster still falls
    // within the map's depth range.
    AABBMinMax all = receiverBounds;
    all.Encapsulate(casterBounds.min);
    all.Encapsulate(casterBounds.max);
    Vector3f boxCorners[8];
    GetAABBMinMaxCorners(all, boxCorners);
    float minDepth = kShadowMapInfinity, maxDepth = -kShadowMapInfinity;
    // Projecting all eight corners is needed because, for a tilted light, any of them can be the
    // nearest or the farthest.
    for (const Vector3f& corner : boxCorners)
    {
        const float d = Dot(corner - eye, frame.forward);
        minDepth = std::min(minDepth, d);
        maxDepth = std::max(maxDepth, d);
    }
    const float halfDepth = (maxDepth - minDepth) * 0.5f;
    const float midDepth = (maxDepth + minDepth) * 0.5f;

    float minX, maxX, minY, maxY;
    if (stableFit)
    {
        Vector3f center;
        float radius;
        GetFrustumSliceBoundingSphere(slice, center, radius);
        // Has to come before the transform below, while center.z is still a camera-space depth.
        // The sphere reaches past the slice, so the split end follows it, capped at the shadow
        // distance.
        cascade.splitFar = std::min(distance, std::fabs(center.z) + radius);
        center = data.camera->GetCameraToWorldMatrix().MultiplyPoint3(center);
        cascade.sphereCenter = center;
        cascade.sphereRadius = radius;
        // The sphere projects to a square with sides of twice its radius whichever way the light
        // points, so the texel size does not depend on the light's direction.
        const float cx = Dot(center - eye, frame.right);
        const float cy = Dot(center - eye, frame.up);
        minX = cx - radius, maxX = cx + radius;
        minY = cy - radius, maxY = cy + radius;
    }
    else
    {
        minX = minY = kShadowMapInfinity;
        maxX = maxY = -kShadowMapInfinity;
        for (const Vector3f& p : points)
        {
            const float x = Dot(p - eye, frame.right);
            const float y = Dot(p - eye, frame.up);
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    float extentX = maxX - minX;
    float extentY = maxY - minY;
    // With several cascades the volume gains about five texels on each side as a margin towards
    // the neighbouring tiles. An extent of 100 over 1000 texels grows by 100 / 1000 * 10 = 1 to
    // 101.
    if (setup.cascadeCount > 1)
    {
        extentX += extentX / float(tileWidth) * 10.0f;
        extentY += extentY / float(tileHeight) * 10.0f;
    }
    // Taken after widening, because this is the size of the texels that really get drawn and that
    // the snap must step by.
    cascade.texelSizeX = extentX / float(tileWidth);
    cascade.texelSizeY = extentY / float(tileHeight);

    // Snapped to whole texels so that the map does not shimmer as the camera moves.
    Vector3f centre = eye + frame.right * ((minX + maxX) * 0.5f) + frame.up * ((minY + maxY) * 0.5f) + frame.forward * midDepth;
    // A zero extent would make fmod divide by zero and put NaN into the eye position, so a
    // degenerate fit is left unsnapped.
    if (cascade.texelSizeX > 0.0f && cascade.texelSizeY > 0.0f)
    {
        // The remainder is the offset from the last texel boundary. With texels of 0.25 and a
        // centre at 10.37 the remainder is 0.12, and the centre moves back to 10.25.
        const double sx = std::fmod(double(Dot(centre, frame.right)), double(cascade.texelSizeX));
        const double sy = std::fmod(double(Dot(centre, frame.up)), double(cascade.texelSizeY));
        centre = centre - frame.right * float(sx) - frame.up * float(sy);
    }
    // The three factors belong together. With halfDepth 10 the eye stands 11 before the centre,
    // near is 1 and far is 22, so the planes lie 10 before and 11 behind the centre. The near
    // plane thus touches the front of the box and the far plane leaves a tenth of halfDepth spare.
    eye = centre - frame.forward * (halfDepth * 1.1f);
    cascade.nearPlane = 0.1f * halfDepth;
    cascade.farPlane = 2.2f * halfDepth;

    cascade.lightMatrix.SetIdentity();
    cascade.lightMatrix.SetPositionAndBasis(eye, frame.right, frame.up, frame.forward);
    // The view space used here looks down negative z, so the forward column is negated before
    // inverting. lightMatrix itself keeps forward as positive z.
    Matrix4x4f lookBack = cascade.lightMatrix;
    lookBack.Get(0, 2) = -frame.forward.x;
    lookBack.Get(1, 2) = -frame.forward.y;
    lookBack.Get(2, 2) = -frame.forward.z;
    if (!Matrix4x4f::InvertFull(lookBack, cascade.viewMatrix))
        cascade.viewMatrix.SetIdentity();
    cascade.projectionMatrix.SetOrtho(-extentX * 0.5f, extentX * 0.5f, -extentY * 0.5f, extentY * 0.5f, cascade.nearPlane, cascade.farPlane);
    // Read from right to left: world to light view, to clip space, to [0, 1]. This covers the
    // cascade alone; the move into its tile of the shared map is added when it is drawn.
    cascade.worldToShadow = ShadowMapsTextureScaleBias() * cascade.projectionMatrix * cascade.viewMatrix;
    cascade.enabled = true;
    outWorldToShadow[k] = cascade.worldToShadow;
    // w holds the squared radius, to be compared with a squared distance. The close fit has no
    // sphere, so it stores a radius large enough to take in practically any point.
    if (stableFit)
        splitSpheres[k] = Vector4f(cascade.sphereCenter.x, cascade.sphereCenter.y, cascade.sphereCenter.z, cascade.sphereRadius * cascade.sphereRadius);
    else
        splitSpheres[k] = Vector4f(0.0f, 0.0f, 0.0f, 1e18f);
}

// Starts with every caster in every cascade and then clears bits, so a caster is left out only
// where a test shows it is not needed. A mask may end up zero, in which case the caster stays in
// the list but is drawn nowhere.
void ShadowMapsComputeCasterCascadeMasks(dynamic_array<ShadowCasterEntry>& casters, const CascadeSetup* cascades, int count, bool stableFit,
                                         const ShadowLightFrame& frame, const ShadowCameraData& data)
{
    // A lone close-fit cascade needs no tests, because gathering has already given each caster
    // mask 1.
    if (!stableFit && count == 1)
        return;
    // Sets one bit per cascade: four cascades give binary 1111, or 15.
    const uint32_t all = (1u << count) - 1u;
    for (ShadowCasterEntry& caster : casters)
        caster.visibleMask = all;
    for (int k = 0; k < count; ++k)
    {
        const CascadeSetup& cascade = cascades[k];
        if (!cascade.enabled)
            continue;
        if (stableFit)
        {
            for (ShadowCasterEntry& caster : casters)
            {
                // Only the distance across the light's direction counts. A caster far up the
                // light's path can still throw its shadow into the sphere, so depth is ignored.
                // The extent's length is the radius of a sphere around the caster's box.
                const Vector3f delta = caster.worldBounds->center - cascade.sphereCenter;
                const float x = Dot(delta, frame.right);
                const float y = Dot(delta, frame.up);
                if (std::sqrt(x * x + y * y) > Magnitude(caster.worldBounds->extent) + cascade.sphereRadius)
                    caster.visibleMask &= ~(1u << k);
            }
        }
        if (count == 1)
            continue;
        Plane frustum[6];
        // A fresh copy for each cascade, because the plane distances are shifted below and the
        // shifts must not add up from one cascade to the next.
        for (int i = 0; i < 6; ++i)
            frustum[i] = data.shadowCullPlanes[i];
        frustum[4].distance += cascade.splitNear - data.nearClip;
        frustum[5].distance += cascade.splitFar - data.shadowDistance;
        const bool excluded[6] = {true, true, true, true, k == 0, k == count - 1};
        Plane planes[kMaxCasterCullingPlanes];
        const int planeCount = ComputeCasterCullingPlanes(frustum, excluded, true, frame.forward, data.clipToWorld, data.cameraPosition,
                                                          data.camera->GetOrthographic(), 1.0f, data.shadowDistanceOverFar, planes);
        for (ShadowCasterEntry& caster : casters)
            if (!AABBInFrontOfPlanes(*caster.worldBounds, planes, planeCount))
                caster.visibleMask &= ~(1u << k);
    }
}

// The casters of the light with a shadow-caster pass, and the box around those of a directional
// light in the camera's view.
void ShadowMapsGatherCasters(const ActiveLight& active, const ShadowCameraData& data, dynamic_array<ShadowCasterEntry>& casters,
                             dynamic_array<CasterPassDraw>& draws, AABBMinMax& casterBounds)
{
    LightShadowCasters& lists = *active.shadowedLight;
    // The caster lists are results of culling jobs, so neither the hook nor the loops below may
    // read them before this fence completes.
    CompleteJobFence(lists.cullFence);
    const CullingParameters& parameters = data.cullingParameters;
    GetEngineHookTable()->sceneCullingFinished.Invoke(static_cast<const IndexList*>(lists.casterLists),
                                                      static_cast<const RendererCullData*>(parameters.rendererLists));
    const bool directional = active.lightType == kLightDirectional;
    Shader* replacement = data.replacementShader;
    for (int l = 0; l < kRendererListCount; ++l)
    {
        const IndexList& list = lists.casterLists[l];
        const RendererCullData& renderers = parameters.rendererLists[l];
        for (int32_t i = 0; i < list.count; ++i)
        {
            // The list holds indices into the renderer list with the same l, so the two arrays
            // must be walked in step.
            const int32_t index = list.indices[i];
            if (index < 0 || size_t(index) >= renderers.count)
                continue;
            const SceneNode& node = renderers.nodes[index];
            const AABB& bounds = renderers.bounds[index];
            BaseRenderer* renderer = node.renderer;
            if (renderer == nullptr)
                continue;
            // A directional caster outside the view is still gathered, since its shadow may fall
            // into view, but it does not enlarge casterBounds. For the other light types the box
            // stays empty.
            const bool inRange = directional && AABBInFrontOfPlanes(bounds, data.viewCullPlanes, 6);
            const uint64_t drawBegin = draws.size();
            const int32_t materials = renderer->GetMaterialCount();
            for (int32_t m = 0; m < materials; ++m)
            {
                // An unset material, or an object that is not a Material, gives null here and is
                // skipped along with materials that have no shader.
                auto* material = dynamic_cast<Material*>(ResolvePPtr(renderer->GetMaterial(m)));
                Shader* shader = material != nullptr ? material->GetShader() : nullptr;
                if (shader == nullptr)
                    continue;
                const int32_t subshader =
                    GetReplacementSubShaderIndex(*shader, replacement, data.replacementTag, material->GetTag(data.replacementTag));
                if (subshader < 0)
                    continue;
                // The pass has to be looked up in the same shader that the draw will use, which is
                // the camera's replacement shader if there is one.
                Shader* passShader = replacement != nullptr ? replacement : shader;
                int passIndex = 0;
                if (passShader->GetShadowCasterPass(subshader, passIndex) == nullptr)
                    continue;
                CasterPassDraw& draw = draws.emplace_back();
                draw.subsetIndex = renderer->GetSubsetIndex(m);
                draw.subshaderIndex = subshader;
                draw.shader = passShader;
                draw.material = material;
            }
            // Renderers without a usable pass get no entry, so an empty caster list reliably means
            // that there is nothing to draw.
            if (draws.size() == drawBegin)
                continue;
            ShadowCasterEntry& entry = casters.emplace_back();
            entry.node = &node;
            entry.worldBounds = &bounds;
            // Stored as indices rather than pointers because the draw array may move as it grows.
            // The node and bounds pointers refer to the culling data, which must outlive the
            // entries.
            entry.drawBegin = drawBegin;
            entry.drawEnd = draws.size();
            entry.visibleMask = 1;
            entry.lodFade = 0.0f;
            // Each index is checked against its array before use. A renderer without LOD data
            // keeps a fade of 0.
            if (node.lodMask != 0 && parameters.lodDataArrays != nullptr && node.lodDataIndex < parameters.lodDataArrayCount)
            {
                const LODDataArray& lod = parameters.lodDataArrays[node.lodDataIndex];
                if (lod.fades != nullptr && node.lodGroupIndex < lod.count)
                    entry.lodFade = lod.fades[node.lodGroupIndex];
            }
            // Must run before the transform is read below, otherwise the entry could carry the one
            // from before the renderer last moved.
            renderer->RefreshTransformInfo();
            entry.visible.renderer = renderer;
            entry.visible.lodFade = entry.lodFade;
            entry.visible.transformInfo = renderer->GetTransformInfo();
            if (inRange)
            {
                casterBounds.Encapsulate(bounds.center - bounds.extent);
                casterBounds.Encapsulate(bounds.center + bounds.extent);
            }
        }
    }
}

// A face of -1 is passed for a map that is not a cube. The clear is essential: the target flags
// declare the old contents unwanted, so they are undefined until then.
void ShadowMapsMakeTarget(RenderTexture& texture, int face)
{
    RenderSurfaceBase* color = texture.GetColorSurface();
    SetRenderTargets(1, &color, texture.GetDepthSurface(), &texture, 0, face, kShadowMapTargetFlags);
    ClearCurrentTarget(kGfxClearAll, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
}

// The clip planes are set last because they have to match the matrices the device has just been
// given.
void ShadowMapsSetMatrices(GfxDevice& device, const Matrix4x4f& projection, const Matrix4x4f& view)
{
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    SetCameraWorldClipPlanes(device);
}
} // namespace

// All four capabilities are required together, so a device without cube map rendering gets no
// shadows for directional and spot lights either.
bool DeviceSupportsShadows()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderTextures && caps.hasRenderToCubemap && caps.shadowMapsSupported && caps.npotRenderTextureSupport != 0;
}

// Passing false for requireDistance asks whether the quality level has shadows on, even if its
// shadow distance is zero.
bool ShadowsEnabled(bool requireDistance)
{
    if (!DeviceSupportsShadows())
        return false;
    const QualitySetting* level = ShadowMapsCurrentQuality();
    if (level == nullptr || level->shadows == 0)
        return false;
    return !requireDistance || level->shadowDistance > 0.0f;
}

// Requires shadow setting 2 exactly, as well as a positive distance. Without a quality level the
// answer is false.
bool SoftShadowsEnabled()
{
    const QualitySetting* level = ShadowMapsCurrentQuality();
    return !GetGraphicsCaps().softShadowsUnsupported && level != nullptr && level->shadows == 2 && level->shadowDistance > 0.0f;
}

void ResetShadowSettings(ShadowSettings& settings) { settings = ShadowSettings(); }

void RegisterShadowPropertyNames()
{
    RegisterPropertyName(&g_ShadowMapsMapTextureProperty, "_ShadowMapTexture");
    RegisterPropertyName(&g_ShadowProjectionParamsProperty, "_ShadowProjectionParams");
}

// Gives -1 until the name has been registered, either at startup or by the first use.
int32_t GetShadowProjectionParamsPropertyID() { return g_ShadowProjectionParamsProperty; }

// Writes count + 1 entries to each array, from the near plane to the shadow distance, and leaves
// the rest alone for the caller to fill. Count must be between 1 and 4 to fit the arrays.
void ComputeCascadeSplits(int count, float splitDistances[5], float splitFractions[5], float nearClip, float shadowDistance)
{
    splitDistances[0] = nearClip;
    splitDistances[count] = shadowDistance;
    splitFractions[0] = 0.0f;
    splitFractions[count] = 1.0f;
    const QualitySetting* level = ShadowMapsCurrentQuality();
    if (count == 4)
    {
        // With near 0 and distance 150, the fallback fractions put the inner splits at 10, 30 and
        // 70.
        const Vector3f split = level != nullptr ? level->shadowCascade4Split : Vector3f(1.0f / 15.0f, 0.2f, 7.0f / 15.0f);
        splitFractions[1] = split.x;
        splitFractions[2] = split.y;
        splitFractions[3] = split.z;
    }
    else if (count == 2)
        splitFractions[1] = level != nullptr ? level->shadowCascade2Split : 1.0f / 3.0f;
    for (int i = 1; i < count; ++i)
        splitDistances[i] = nearClip + (shadowDistance - nearClip) * splitFractions[i];
}

// Turns the light's resolution setting into a number of halvings: 3 gives full size, 0 gives an
// eighth. Values outside that range are clamped.
int32_t ShadowResolutionShift(const Light& light) { return 3 - std::clamp(light.GetShadowResolution(), 0, 3); }

// Picks a wanted size from the viewport or from the light's area on screen, rounds it up to a
// power of two, halves it by the resolution shift and clamps it to the limits for the light type.
void ComputeShadowMapSize(const ShadowMapSizeInput& input, int& width, int& height)
{
    const bool bigMemory = input.videoMemoryMegabytes >= 480.0f;
    int upper = 0, base = 128, lower = 0;
    // The larger side of the light's screen rectangle in pixels, with the rectangle given as
    // fractions of the viewport.
    const float screen = std::max(input.screenWidth * input.viewportWidth, input.screenHeight * input.viewportHeight);
    switch (input.lightType)
    {
    case kLightDirectional:
        upper = std::min(bigMemory ? 4096 : 2048, input.maximumTextureSize);
        // A viewport 1920 wide gives 7296, which rounds up to 8192. A shift of 2 brings that to
        // 2048, while a shift of 0 is cut back to the upper limit, at most 4096.
        base = int(3.8f * float(int(std::max(input.viewportWidth, input.viewportHeight))));
        lower = 32;
        break;
    case kLightSpot:
        upper = std::min(bigMemory ? 2048 : 1024, input.maximumTextureSize);
        base = int(2.0f * screen);
        lower = 16;
        break;
    case kLightPoint:
        upper = std::min(bigMemory ? 1024 : 512, input.maximumCubemapSize);
        base = int(screen);
        lower = 16;
        break;
    default:
        break;
    }
    // Rounding comes before the shift, so each resolution step is exactly half of the one above
    // it. A spot base of 1000 with shift 1 becomes 1024 and then 512.
    int size = ShadowMapsNextPowerOfTwo(base) >> std::clamp(input.resolutionShift, 0, 3);
    if (input.lightType == kLightDirectional || input.lightType == kLightSpot || input.lightType == kLightPoint)
        size = size < lower ? lower : std::min(size, upper);
    width = size;
    // Two cascades lie side by side, so halving the height keeps their tiles square: a 4096 by
    // 2048 map holds two tiles of 2048.
    height = input.lightType != kLightPoint && input.cascadeCount == 2 ? size / 2 : size;
}

// Grants 30 percent of the video memory not yet in use. With 1024 MB in total and 256 MB used,
// that is 0.3 * 786432, or 235929 KB. The result is negative when more is in use than the total,
// and then no size fits.
int ShadowMapMemoryBudgetKB(float videoMemoryMegabytes, int64_t bytesInUse)
{
    return int(0.3 * double(int(videoMemoryMegabytes * 1024.0f) - int(bytesInUse / 1024)));
}

// Halves both sides until the estimate drops below the budget, changing width and height even when
// it fails. At 6 bytes a texel, 2048 by 2048 needs 24576 KB; with a budget of 10000 it is halved
// once, to 6144 KB.
bool FitShadowMapToMemory(int& width, int& height, int format, bool cube, int budgetKB)
{
    const auto estimateKB = [&]() {
        // Colour and depth are counted together, and in 64 bits, since the byte count of a large
        // cube map could overflow an int.
        const int64_t texel = int64_t(RenderTextureFormatBytes(format)) + int64_t(DepthBufferFormatBytes(kDepthFormat16));
        return int64_t(width) * int64_t(height) * texel * (cube ? 6 : 1) / 1024;
    };
    while (estimateKB() >= budgetKB)
    {
        // Tested before halving, so a side below 10 is halved one last time, ends below 5 and
        // makes the function return false. This also ends the loop for a zero or negative budget.
        const bool last = width < 10 || height < 10;
        width /= 2;
        height /= 2;
        if (last || width == 0 || height == 0)
            break;
    }
    return width >= 5 && height >= 5;
}

// Returns -1 when a point light has no usable format, which makes DrawLightShadowMap give up
// before it takes a texture.
int ChooseShadowMapFormat(int32_t lightType)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (lightType == kLightPoint)
    {
        if (!caps.hasRenderToCubemap)
            return -1;
        if (caps.isES)
            return caps.supportsRenderTextureFormat[kRTFormatARGB32] ? kRTFormatARGB32 : -1;
        // The order is the preference: the first format the device supports wins.
        for (int format : {14, 12, 15})
            if (caps.supportsRenderTextureFormat[format])
                return format;
        return -1;
    }
    return caps.hasNativeShadowMap ? kRTFormatShadowMap : kRTFormatDepth;
}

// Returns null when there is nothing to draw or a resource is missing, and by then setup may
// already be partly rewritten. On success the texture is still checked out of the temporary pool,
// so releasing it falls to the caller.
RenderTexture* DrawLightShadowMap(ShadowMapSetup& setup, const ActiveLight& active, const AABB& receiverBounds, GlobalShaderState& context,
                                  Matrix4x4f outWorldToShadow[4])
{
    if (ShadowMapsBoundsEmpty(receiverBounds) || active.light == nullptr || active.shadowedLight == nullptr || setup.cameraData.camera == nullptr)
        return nullptr;
    GfxDevice* devicePtr = GetGfxDevicePtr();
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (devicePtr == nullptr || pool == nullptr)
        return nullptr;
    GfxDevice& device = *devicePtr;
    Light& light = *active.light;
    const ShadowCameraData& data = setup.cameraData;
    const Camera& camera = *data.camera;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const QualitySetting* level = ShadowMapsCurrentQuality();
    const bool stableFit = level != nullptr && level->shadowProjection == 1;
    const int32_t lightType = active.lightType;

    // Resolution and cascades.
    setup.resolutionShift = ShadowResolutionShift(light);
    // Only a directional light seen by a perspective camera can have several cascades. Everything
    // else uses one split from the near plane to the shadow distance.
    if (lightType == kLightDirectional && !camera.GetOrthographic())
    {
        setup.cascadeCount = caps.screenSpaceShadowCollection && level != nullptr ? std::clamp(level->shadowCascades, 1, 4) : 1;
        ComputeCascadeSplits(setup.cascadeCount, setup.splitDistances, setup.splitFractions, data.nearClip, data.shadowDistance);
    }
    else
    {
        setup.cascadeCount = 1;
        setup.splitDistances[0] = data.nearClip;
        setup.splitDistances[1] = data.shadowDistance;
        setup.splitFractions[0] = 0.0f;
        setup.splitFractions[1] = 1.0f;
    }
    const int cascades = setup.cascadeCount;
    // Unused entries continue just past the last split, so the sequence keeps rising. One cascade
    // ending at 100 is followed by 101, 102.01 and about 103.03.
    for (int i = cascades + 1; i < 5; ++i)
    {
        setup.splitDistances[i] = setup.splitDistances[i - 1] * 1.01f;
        setup.splitFractions[i] = setup.splitFractions[i - 1] * 1.01f;
    }
    // No squared distance is below minus infinity, so a sphere that is never fitted contains no
    // point. Fitting a cascade overwrites its entry.
    for (Vector4f& sphere : setup.splitSpheres)
        sphere = Vector4f(0.0f, 0.0f, 0.0f, -kShadowMapInfinity);
    for (int i = cascades; i < 4; ++i)
        outWorldToShadow[i].SetZero();

    // Size, format and memory.
    ShadowMapSizeInput size;
    size.lightType = lightType;
    size.cascadeCount = cascades;
    size.viewportWidth = data.viewportWidth;
    size.viewportHeight = data.viewportHeight;
    size.screenWidth = active.screenRect.width;
    size.screenHeight = active.screenRect.height;
    size.resolutionShift = setup.resolutionShift;
    size.videoMemoryMegabytes = caps.videoMemoryMB;
    size.maximumTextureSize = caps.maxTextureSize;
    size.maximumCubemapSize = caps.maxCubeMapSize;
    int width = 0, height = 0;
    ComputeShadowMapSize(size, width, height);
    const int format = ChooseShadowMapFormat(lightType);
    if (format < 0)
        return nullptr;
    const bool cube = lightType == kLightPoint;
    // The shadow map's own description budgets against the device's texture and render-texture bytes;
    // the device's statistics record, which owns these figures, keeps no texture bytes and says the
    // shadow code compares screen plus render-texture memory. The record's figures hold.
    const GfxDeviceStats& stats = device.GetFrameStats();
    const int64_t bytesInUse = int64_t(stats.GetScreenParams().screenBytes) + stats.GetRenderTextureBytes();
    if (!FitShadowMapToMemory(width, height, format, cube, ShadowMapMemoryBudgetKB(caps.videoMemoryMB, bytesInUse)))
        return nullptr;

    RenderTexture* texture = pool->GetTemporary(width, height, kDepthFormat16, format, cube ? kTempRTCubemap : 0, kRTReadWriteLinear, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Shadowmap");
    // Filtering applies to the native shadow format alone. The force capability wins over
    // everything else, including the one that rules bilinear sampling out.
    const bool bilinear = format == kRTFormatShadowMap &&
                          (caps.forceShadowMapBilinear || ((caps.screenSpaceShadowCollection || light.GetShadows() == kShadowSoft) && !caps.noShadowMapBilinear));
    texture->GetSettings().m_FilterMode = bilinear ? 1 : 0;
    texture->ApplySamplerSettings();
    if (!texture->Create())
    {
        pool->ReleaseTemporary(texture);
        return nullptr;
    }

    // Casters.
    dynamic_array<ShadowCasterEntry> casters(kMemTempAlloc);
    dynamic_array<CasterPassDraw> draws(kMemTempAlloc);
    casters.reserve(64);
    draws.reserve(64);
    AABBMinMax casterBounds = AABBMinMax::Empty();
    ShadowMapsGatherCasters(active, data, casters, draws, casterBounds);
    // The texture has already been taken from the pool at this point, so this exit has to hand it
    // back, just like the failed creation above.
    if (casters.empty())
    {
        pool->ReleaseTemporary(texture);
        return nullptr;
    }

    // Wireframe and cull flip are saved here and restored after the light-type branches. An early
    // return added in between would leak the shadow state into later drawing.
    const bool wireframe = device.IsWireframeDrawing();
    device.SetWireframeDrawing(false);
    const bool cullFlip = device.GetGlobalCullFlip();
    // The cube face matrices are pure rotations, while the directional and spot views also negate
    // z. Triangle winding therefore comes out mirrored for point lights, and culling has to be
    // flipped to match.
    device.SetGlobalCullFlip(lightType == kLightPoint);
    const ShadowLightFrame frame = ShadowMapsLightFrame(light);
    const AABBMinMax receivers = ShadowMapsMinMax(receiverBounds);
    // Happens for a directional light when no caster box is in view. Using the receivers keeps the
    // fit's centre and radius finite.
    if (casterBounds.IsEmpty())
        casterBounds = receivers;
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    const Matrix4x4f textureScaleBias = ShadowMapsTextureScaleBias();
    CommandBufferEventLists& lightBuffers = light.GetCommandBuffers();

    if (lightType == kLightDirectional)
    {
        // w is 0 because this is a direction. The point and spot branches store a position with w
        // 1.
        builtins.SetVector(kShaderVecWorldSpaceLightPos0, Vector4f(frame.forward.x, frame.forward.y, frame.forward.z, 0.0f));
        ShadowMapsMakeTarget(*texture, -1);
        // Runs after the target is bound and cleared, so the commands act on the shadow map and
        // are not wiped by the clear.
        lightBuffers.ExecuteEvent(kLightEventBeforeShadowMap, context);
        const int columns = cascades == 2 || cascades == 4 ? 2 : 1;
        const int rows = cascades == 4 ? 2 : 1;
        const int tileWidth = width / columns;
        const int tileHeight = height / rows;
        // All cascades are fitted before the first is drawn, because the caster masks are computed
        // for all of them at once.
        CascadeSetup fitted[4];
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
            {
                const int k = row * columns + column;
                ShadowMapsFitCascade(fitted[k], k, setup, stableFit, frame, casterBounds, receivers, tileWidth, tileHeight, outWorldToShadow,
                                     setup.splitSpheres);
            }
        ShadowMapsComputeCasterCascadeMasks(casters, fitted, cascades, stableFit, frame, data);
        bool drawn[4] = {false, false, false, false};
        const float normalBiasScale = light.GetShadows() == kShadowSoft && caps.shaderCaps >= 30 && caps.screenSpaceShadowCollection && SoftShadowsEnabled()
                                          ? 2.5f
                                          : 1.0f;
        for (int k = 0; k < cascades; ++k)
        {
            const CascadeSetup& cascade = fitted[k];
            if (!cascade.enabled)
            {
                outWorldToShadow[k].SetIdentity();
                continue;
            }
            const int column = k % columns;
            const int row = k / columns;
            ShadowMapsSetMatrices(device, cascade.projectionMatrix, cascade.viewMatrix);
            // Read after the matrices are set, since it is the device's own form of this cascade's
            // projection. Its depth entry turns a bias in world units into clip depth: an entry of
            // -0.1 makes a bias of 0.05 into 0.005. The normal bias follows the texel size
            // instead, so coarser cascades get more.
            const Matrix4x4f& api = device.GetApiProjectionMatrix();
            ShadowMapsSetBuiltinVector("quarn_LightShadowBias",
                                       Vector4f(-light.GetShadowBias() * api.Get(2, 2), 1.0f,
                                                light.GetShadowNormalBias() * normalBiasScale * std::max(cascade.texelSizeX, cascade.texelSizeY),
                                                0.0f));
            ShadowMapsSetProjectionParams(context, cascade.nearPlane, cascade.farPlane);
            Matrix4x4f tile;
            tile.SetIdentity();
            // Shrinks [0, 1] to the cascade's tile and moves it there. Cascade 3 of four sits in
            // column 1, row 1, so a coordinate of 0.2 becomes 0.2 * 0.5 + 0.5 = 0.6.
            tile.Get(0, 0) = 1.0f / float(columns);
            tile.Get(1, 1) = 1.0f / float(rows);
            tile.Get(0, 3) = float(column) / float(columns);
            tile.Get(1, 3) = float(row) / float(rows);
            outWorldToShadow[k] = tile * cascade.worldToShadow;
            drawn[k] = true;
            // A single cascade leaves a rim one texel wide at its cleared value around the map.
            // Several cascades fill their tiles completely and have the widened fit as their
            // margin.
            if (cascades == 1)
                device.SetViewport(RectInt{column * tileWidth + 1, row * tileHeight + 1, tileWidth - 2, tileHeight - 2});
            else
                device.SetViewport(RectInt{column * tileWidth, row * tileHeight, tileWidth, tileHeight});
            DrawShadowCasters(k, casters, draws, data, context);
        }
        int lowest = -1;
        for (int k = 0; k < cascades && lowest < 0; ++k)
            if (drawn[k])
                lowest = k;
        // Cascades that were not drawn borrow the matrix of the first drawn one. If cascade 0 of
        // two is disabled, entries 0, 2 and 3 all take the matrix of cascade 1. If none was drawn,
        // they all take entry 3.
        for (int j = 0; j < 4; ++j)
            if (j >= cascades || !drawn[j])
                outWorldToShadow[j] = outWorldToShadow[lowest >= 0 ? lowest : 3];
    }
    else if (lightType == kLightPoint)
    {
        const float range = light.GetRange();
        ShadowMapsSetBuiltinVector("_LightPositionRange", Vector4f(frame.position.x, frame.position.y, frame.position.z, 1.0f / range));
        builtins.SetVector(kShaderVecWorldSpaceLightPos0, Vector4f(frame.position.x, frame.position.y, frame.position.z, 1.0f));
        // Rows of each face's rotation.
        static const float kFaceRows[6][3][3] = {
            {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
            {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        };
        // The near plane is 1 percent of the range but at most 0.01: range 0.5 gives 0.005 and
        // range 10 gives 0.01. The far plane lies slightly beyond the range, so geometry right at
        // its edge is not clipped.
        const float nearPlane = std::min(0.01f * range, 0.01f);
        const float farPlane = 1.01f * range;
        Matrix4x4f projection;
        projection.SetPerspective(90.0f, 1.0f, nearPlane, farPlane);
        for (int face = 0; face < 6; ++face)
        {
            ShadowMapsMakeTarget(*texture, face);
            // The event fires once per light, on the first face, not once for each of the six.
            if (face == 0)
                lightBuffers.ExecuteEvent(kLightEventBeforeShadowMap, context);
            Matrix4x4f rotation;
            rotation.SetIdentity();
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    rotation.Get(r, c) = kFaceRows[face][r][c];
            Matrix4x4f translation;
            translation.SetTranslation(-frame.position);
            // The translation applies first, so the rotation turns the world around the light.
            const Matrix4x4f view = rotation * translation;
            ShadowMapsSetMatrices(device, projection, view);
            ShadowMapsSetProjectionParams(context, nearPlane, farPlane);
            Plane planes[6];
            ExtractProjectionPlanes(projection * view, planes);
            // The masks are rebuilt for each face, with bit 0 meaning the current face. Just the
            // first four of the six extracted planes are tested.
            for (ShadowCasterEntry& caster : casters)
                caster.visibleMask = AABBInFrontOfPlanes(*caster.worldBounds, planes, 4) ? 1u : 0u;
            DrawShadowCasters(0, casters, draws, data, context);
        }
    }
    else
    {
        const float range = light.GetRange();
        builtins.SetVector(kShaderVecWorldSpaceLightPos0, Vector4f(frame.position.x, frame.position.y, frame.position.z, 1.0f));
        ShadowMapsMakeTarget(*texture, -1);
        lightBuffers.ExecuteEvent(kLightEventBeforeShadowMap, context);
        Matrix4x4f flip;
        // The light's local space looks along positive z and the projection expects negative z,
        // hence the mirrored axis.
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        const Matrix4x4f view = flip * light.GetWorldToLocalMatrix();
        Matrix4x4f projection;
        projection.SetPerspectiveFromCotangent(light.GetCotanHalfSpotAngle(), 0.04f * range, range);
        ShadowMapsSetMatrices(device, projection, view);
        // OpenGL-style clip depth runs from -1 to 1, twice the length of a 0 to 1 range, so the
        // same bias needs twice the value.
        const float bias = light.GetShadowBias() * (device.UsesOpenGLStyleClipDepth() ? 2.0f : 1.0f);
        ShadowMapsSetBuiltinVector("quarn_LightShadowBias", Vector4f(bias, 0.0f, 0.0f, 0.0f));
        // Built from the same projection and view as the drawing, so lookups land on the texels
        // that were written. A spot map has a single tile and needs no further offset.
        outWorldToShadow[0] = textureScaleBias * projection * view;
        ShadowMapsSetProjectionParams(context, 0.04f * range, range);
        for (ShadowCasterEntry& caster : casters)
            caster.visibleMask = 1;
        DrawShadowCasters(0, casters, draws, data, context);
    }

    // Device state is put back before the closing event, so its commands run with the caller's
    // wireframe and culling settings.
    device.SetGlobalCullFlip(cullFlip);
    device.SetWireframeDrawing(wireframe);
    lightBuffers.ExecuteEvent(kLightEventAfterShadowMap, context);
    return texture;
}

// x is the light left in full shadow. z and w form a ramp, depth * z + w, that goes from 0 to 1
// over the last fifth of the distance before fade. With distance and fade both 100 it starts at
// 80, z is 0.05 and w is -4, so depth 90 gives 0.5. Distance must not be zero when fade is
// positive.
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
        // Without a fade the ramp is the constant 1 at every depth.
        out.y = kShadowMapInfinity;
        out.z = 0.0f;
        out.w = 1.0f;
    }
}

// Fills in the fade centre, with w set to 1 for a sphere and 0 otherwise. Without a sphere, the
// centre is the camera position and the fade equals the shadow distance.
bool ComputeShadowFadeCenterAndType(const Camera& camera, Vector4f& out, float& outDistance, float& outFade)
{
    outDistance = camera.GetShadowDistance();
    outFade = outDistance;
    Vector3f center = camera.GetPosition();
    float radius = outDistance;
    const QualitySetting* level = ShadowMapsCurrentQuality();
    // The sphere is computed for the stable fit alone, and a result of 0 from it also selects the
    // plain distance fade.
    const bool sphere = level != nullptr && level->shadowProjection == 1 && ComputeShadowFadeSphere(camera, center, radius) != 0;
    if (sphere)
        outFade = radius;
    out = Vector4f(center.x, center.y, center.z, sphere ? 1.0f : 0.0f);
    return sphere;
}

// Leaves exactly one of the screen, cube and depth keywords set, with screen space taking priority
// over the light type. The others are cleared first, so nothing remains from the previous light.
// The single-cascade keyword is not touched here.
void SetLightShadowKeywords(GlobalShaderState& context, int32_t lightType, int32_t shadowType, bool screenSpace, bool softPass)
{
    ShaderKeywordMask& keywords = context.globalKeywords;
    keywords.Clear(kShadowMapsKeywordOff);
    keywords.Clear(kShadowMapsKeywordSoft);
    keywords.Clear(kShadowMapsKeywordNative);
    // Soft filtering needs both a light that asks for it and a pass that supports it.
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
    // Clears the whole id range, including the off keyword itself, so setting that one has to come
    // after the loop.
    for (int keyword = kShadowMapsKeywordOff; keyword <= kShadowMapsKeywordSingleCascade; ++keyword)
        context.globalKeywords.Clear(keyword);
    context.globalKeywords.Set(kShadowMapsKeywordOff);
}
