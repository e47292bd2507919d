/*
 * Builds the list of lights that affect one camera and the records of those that cast shadows.
 * CullCameraLights drives it: it resets the results, splits the registry's lights into directional
 * and local ones, adds the directional ones, then tests the bounding spheres of the rest in jobs
 * and turns the outcome into entries. The entries end up in a fixed order, directional, on-screen
 * spot, on-screen point, off-screen spot, off-screen point, and the counts in ActiveLights mark
 * the borders between these groups. Shadow records refer to entries by index, so the list must not
 * be reordered once they exist.
 */
#include "Runtime/Camera/Lighting/LightCulling.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CullingPredicates.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightRegistry.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/JobScheduler.h"

namespace
{
constexpr int kLightCullingMinimumPerJob = 16;
constexpr int kLightCullingMaxRanges = 16;

// The verdict on one light, written by CullLightsJob and read back by CullLights once the jobs are
// done. Dropped is also the value the array starts with.
enum LightVisibility : uint8_t
{
    kLightDropped = 0,
    kLightVisible = 1,
    kLightOffscreen = 2,
};

// Shadows outweigh brightness up to a factor of 16: a shadowed light of luminance 1 scores 16 and
// beats an unshadowed one of luminance 15.
float LightImportance(const Light& light)
{
    return light.GetLuminance() * (light.GetShadows() != kShadowNone ? 16.0f : 1.0f);
}

// 0 for a light that is not lightmapped, 1 for a mixed one, 2 for a fully baked one. Area lights
// give 2 whatever their lightmapping state. LightFillSpotOrPoint treats mode 1 specially.
int32_t LightLightmapMode(const Light& light)
{
    if (light.GetType() == kLightArea)
        return 2;
    if (!light.GetActuallyLightmapped())
        return 0;
    return light.GetLightmapping() == kLightmappingMixed ? 1 : 2;
}

Light* LightChooseMain(Light* const* lights, size_t count)
{
    Light* best = nullptr;
    // Starts below zero so that a light of luminance 0 can still be chosen. The strict comparison
    // below keeps the earlier light when scores are equal.
    float bestScore = -1.0f;
    for (size_t i = 0; i < count; ++i)
    {
        if (lights[i]->GetRenderMode() == 2)
            continue;
        const float score = LightImportance(*lights[i]);
        if (score > bestScore)
        {
            bestScore = score;
            best = lights[i];
        }
    }
    return best;
}

// Copies what all light types share. Bounds, screen rectangle, fade and the shadow and screen
// flags are left to the caller.
void LightFillCommon(ActiveLight& entry, Light& light)
{
    entry.light = &light;
    entry.lightmapMode = LightLightmapMode(light);
    entry.cullingMask = light.GetCullingMask();
    entry.hasCookie = light.HasCookie();
    entry.renderMode = light.GetRenderMode();
    entry.lightType = light.GetType();
    entry.luminance = light.GetLuminance();
}

// The light's local axes in world space: right, up, forward.
void LightAxes(const Light& light, Vector3f& right, Vector3f& up, Vector3f& forward)
{
    Matrix4x4f localToWorld;
    // A matrix that cannot be inverted, such as one with a zero scale, falls back to the world
    // axes instead of leaving the result undefined.
    if (!Matrix4x4f::InvertFull(light.GetWorldToLocalMatrix(), localToWorld))
        localToWorld.SetIdentity();
    right = localToWorld.GetAxisX();
    up = localToWorld.GetAxisY();
    forward = localToWorld.GetAxisZ();
}

// Apex then the four far corners of a spot light's pyramid.
void LightSpotPyramid(const Light& light, Vector3f (&points)[5])
{
    Vector3f right, up, forward;
    LightAxes(light, right, up, forward);
    const Vector3f apex = light.GetWorldPosition();
    const float range = light.GetRange();
    // The cotangent is the distance along the axis over the half width, so dividing by it gives
    // the half width at full range: a 90 degree spot with range 10 has cotangent 1 and half width
    // 10. A cotangent of 0 would divide by zero and collapses the pyramid to its axis instead.
    const float half = light.GetCotanHalfSpotAngle() != 0.0f ? range / light.GetCotanHalfSpotAngle() : 0.0f;
    const Vector3f center = apex + forward * range;
    points[0] = apex;
    // The corners run around the base, so neighbours in the array share an edge.
    // ComputeLightScreenRect relies on this to build the side triangles.
    points[1] = center - right * half - up * half;
    points[2] = center + right * half - up * half;
    points[3] = center + right * half + up * half;
    points[4] = center - right * half + up * half;
}

// Gathers the clip-space extent of a volume, one face at a time. The limits start inverted, so if
// every face is clipped away the maximum stays below the minimum and the result can be told apart
// from a real rectangle.
struct LightRectAccumulator
{
    const ShadowCameraData& data;
    float threshold;
    float minX = __builtin_inff(), minY = __builtin_inff(), maxX = -__builtin_inff(), maxY = -__builtin_inff();

    // Clips the polygon to the part in front of the near plane and widens the rectangle by it.
    void AddPolygon(const Vector3f* vertices, int count)
    {
        // Cutting a convex polygon by one plane adds at most one vertex, so the quads and
        // triangles passed in need no more than five places.
        Vector3f clipped[8];
        int kept = 0;
        for (int i = 0; i < count; ++i)
        {
            const Vector3f& a = vertices[i];
            const Vector3f& b = vertices[(i + 1) % count];
            // Signed depths relative to the clipping plane, positive in front of it. Points behind
            // the camera have to go before the divide by w, which would mirror them to the
            // opposite side of the screen.
            const float da = Dot(a, data.viewDirection) - threshold;
            const float db = Dot(b, data.viewDirection) - threshold;
            if (da >= 0.0f && kept < 8)
                clipped[kept++] = a;
            // The edge crosses the plane, and the new vertex sits where the depth reaches zero:
            // with da = 3 and db = -1 that is 3/4 of the way from a to b. The signs differ, so da
            // - db cannot be zero.
            if ((da >= 0.0f) != (db >= 0.0f) && kept < 8)
                clipped[kept++] = a + (b - a) * (da / (da - db));
        }
        for (int i = 0; i < kept; ++i)
        {
            const Matrix4x4f& m = data.cameraWorldToClip;
            const Vector3f& p = clipped[i];
            const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
            if (w == 0.0f)
                continue;
            const float x = (m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3)) / w;
            const float y = (m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3)) / w;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
};

// Shared by all ranges of one cull. The pointers lead to arrays that CullLights and its caller
// keep alive until the fence completes. A range writes only the output elements at its own light
// indices, which is why no locking is needed.
struct LightCullingJobData
{
    Light* const* lights;
    const LightBoundingSphere* bounds;
    const CullingParameters* parameters;
    const ShadowCameraData* shadowData;
    uint8_t* visibility;
    float* fades;
    LightScreenRect* rects;
    JobRange ranges[kLightCullingMaxRanges];
};

void CullLightsJob(void* userData, uint32_t rangeIndex)
{
    const LightCullingJobData& data = *static_cast<LightCullingJobData*>(userData);
    const JobRange& range = data.ranges[rangeIndex];
    for (uintptr_t i = range.start; i < range.start + range.count; ++i)
    {
        const LightBoundingSphere& sphere = data.bounds[i];
        const float d = DistanceBehindPlanes(sphere.center, data.parameters->cullingPlanes, data.parameters->cullingPlaneCount);
        // The sphere's overlap with the planes decides between three zones. With radius 4, a
        // distance below 4 is visible, from 4 up to but excluding 8 is off screen, and 8 or more
        // is dropped.
        if (sphere.radius > d)
        {
            data.visibility[i] = kLightVisible;
            data.rects[i] = ComputeLightScreenRect(*data.lights[i], *data.shadowData);
        }
        else if (d < 2.0f * sphere.radius)
        {
            data.visibility[i] = kLightOffscreen;
            // Falls linearly from 1 where the sphere just leaves the view to 0 one radius further
            // out: radius 4 and distance 5 give 0.75. Reaching this branch implies a radius above
            // zero, so the division is defined.
            data.fades[i] = 1.0f - (d - sphere.radius) / sphere.radius;
        }
        else
            data.visibility[i] = kLightDropped;
    }
}

float LightDepth(const ShadowCameraData& data, const Vector3f& p) { return Dot(p - data.cameraPosition, data.viewDirection); }

// Completes an entry whose onScreen flag and screen rectangle the caller has already set. This
// function may only withdraw them, so setting them after the call would undo its decisions.
void LightFillSpotOrPoint(ActiveLight& entry, Light& light, int32_t index, const ShadowCameraData& data, bool offscreen)
{
    LightFillCommon(entry, light);
    entry.position = light.GetWorldPosition();
    entry.range = light.GetRange();
    entry.visibilityIndex = index;
    entry.isOffscreen = offscreen;
    const float nearClip = data.nearClip;
    const float farClip = data.farClip;
    const float centerDepth = LightDepth(data, entry.position);
    float nearest;
    if (light.GetType() == kLightPoint)
    {
        const Vector3f extent(entry.range, entry.range, entry.range);
        entry.bounds = AABB(entry.position, extent);
        nearest = centerDepth - entry.range;
        // Both tests are widened, the range by 27 percent and the clip distances by 0.1 percent,
        // so a borderline light counts as intersecting. With range 10 at depth 12 the near side is
        // taken as -0.7, which meets any positive near plane.
        entry.intersectsNear = nearClip * 1.001f >= centerDepth - entry.range * 1.27f;
        entry.intersectsFar = farClip * 0.999f <= centerDepth + entry.range * 1.27f;
    }
    else
    {
        Vector3f points[5];
        LightSpotPyramid(light, points);
        AABBMinMax box = AABBMinMax::Empty();
        // The depth extent comes from the five pyramid points rather than from the range, so a
        // spot facing away from the camera is not treated as reaching back towards it.
        float minDepth = __builtin_inff(), maxDepth = -__builtin_inff();
        for (const Vector3f& p : points)
        {
            box.Encapsulate(p);
            minDepth = std::min(minDepth, LightDepth(data, p));
            maxDepth = std::max(maxDepth, LightDepth(data, p));
        }
        entry.bounds = box.ToAABB();
        entry.intersectsNear = nearClip * 1.001f >= minDepth;
        entry.intersectsFar = farClip * 0.999f <= maxDepth;
        // The lit volume lies inside both the range sphere and the pyramid, so the larger of the
        // two lower bounds is the tighter one. A spot at depth 20 with range 10 pointing straight
        // ahead starts at 20, not at 10.
        nearest = std::max(centerDepth - entry.range, minDepth);
        // A spot wholly beyond the far plane loses its place on screen but its entry is still
        // appended and counted in its group, so the group borders hold.
        if (nearest > farClip)
        {
            entry.onScreen = false;
            entry.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
    // From here castsShadows says only whether shadows are within reach. Whether the light has a
    // shadow type at all is checked in LightAddShadowRecords.
    if (nearest >= data.shadowDistance)
        entry.castsShadows = false;
    else
    {
        entry.castsShadows = data.shadowDistance > data.nearClip;
        if (entry.castsShadows && data.useFadeSphere != 0)
        {
            // A sphere against sphere test in squared distances, which saves the root: with range
            // 5 and a fade sphere of radius 40, centres up to 45 apart pass. The light's box must
            // then pass the finer range test too.
            const float reach = entry.range + data.fadeSphereRadius;
            entry.castsShadows = SqrMagnitude(entry.position - data.fadeSphereCenter) <= reach * reach && IsInShadowRange(data, entry.bounds);
        }
    }
    // A mixed light is kept on screen only while its shadows are within reach. This has to follow
    // the shadow decision above, as it reads its result.
    if (entry.lightmapMode == 1 && !entry.castsShadows)
    {
        entry.onScreen = false;
        entry.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

// Appends a shadowed-light record for each light in [first, end) that may cast and has a shadow type.
void LightAddShadowRecords(CullResults& results, size_t first, size_t end)
{
    for (size_t i = first; i < end; ++i)
    {
        // Runs twice in a cull, first for the directional entries and later for the on-screen
        // local ones. The second run appends behind the first and links all the records again,
        // which leaves the earlier links as they were.
        const ActiveLight& entry = results.activeLights.lights[i];
        if (entry.light == nullptr || !entry.castsShadows || entry.light->GetShadows() == kShadowNone)
            continue;
        LightShadowCasters record;
        record.activeLightIndex = static_cast<int32_t>(i);
        results.shadowedLights.push_back(record);
        results.activeLights.hasShadowedLights = true;
    }
    // Linked after the array stopped growing, so the pointers stay valid.
    for (LightShadowCasters& record : results.shadowedLights)
        results.activeLights.lights[static_cast<size_t>(record.activeLightIndex)].shadowedLight = &record;
}
} // namespace

void ActiveLights::ClearCounts()
{
    // Resets the group sizes only. The light list and the two flags are cleared separately in
    // CullCameraLights.
    directionalCount = onScreenSpotCount = onScreenPointCount = offScreenSpotCount = offScreenPointCount = 0;
}

LightCullingOutput::LightCullingOutput()
    : visible(kMemTempAlloc), offscreen(kMemTempAlloc), offscreenFades(kMemTempAlloc), rects(kMemTempAlloc)
{
}

bool IsLightActiveForCamera(const Light& light, uint32_t cameraCullingMask)
{
    const int32_t type = light.GetType();
    if (type == kLightArea)
        return false;
    if (light.GetActuallyLightmapped() && light.GetLightmapping() != kLightmappingMixed)
        return false;
    // An intensity below 0.001 counts as off, which includes negative values.
    if ((light.GetCullingMask() & cameraCullingMask) == 0 || light.GetIntensity() < 0.001f)
        return false;
    // The limits keep a zero range or a closed cone out of the later bounds and projection math.
    // Types other than spot and point, directional among them, have no size to check and pass.
    if (type == kLightSpot)
        return light.GetRange() >= 0.001f && light.GetSpotAngle() >= 0.001f;
    if (type == kLightPoint)
        return light.GetRange() >= 1e-8f;
    return true;
}

Light* FindMainLight(bool onlyActive)
{
    const LightRegistry* registry = GetLightRegistry();
    if (registry == nullptr)
        return nullptr;
    dynamic_array<Light*> directional(kMemTempAlloc);
    // The full mask accepts a light on any layer, but one whose own culling mask is 0 still fails
    // the active test.
    for (Light* light = registry->First(); light != nullptr; light = light->m_RegistryNext)
        if (light->GetType() == kLightDirectional && (!onlyActive || IsLightActiveForCamera(*light, 0xFFFFFFFFu)))
            directional.push_back(light);
    return LightChooseMain(directional.data(), directional.size());
}

// Appends without clearing, so the arrays should arrive empty. The last three grow together: index
// i means the same light in others, lightBounds and shadowFlags, and the later steps address
// lights by that index.
void CollectCameraLights(dynamic_array<Light*>& directional, dynamic_array<Light*>& others, dynamic_array<LightBoundingSphere>& lightBounds,
                         dynamic_array<int32_t>& shadowFlags, uint32_t cameraCullingMask)
{
    const LightRegistry* registry = GetLightRegistry();
    if (registry == nullptr)
        return;
    for (Light* light = registry->First(); light != nullptr; light = light->m_RegistryNext)
    {
        if (!IsLightActiveForCamera(*light, cameraCullingMask))
            continue;
        const int32_t type = light->GetType();
        if (type == kLightDirectional)
            directional.push_back(light);
        else if (type == kLightSpot || type == kLightPoint)
        {
            others.push_back(light);
            // A spot's sphere is centred on its apex and has to reach the rim of the cone's flat
            // end, which is further away than the range: at 90 degrees and range 10 the radius is
            // 10 / cos 45, about 14.1.
            const float radius = type == kLightPoint ? light->GetRange() : light->GetRange() * light->GetInvCosHalfSpotAngle();
            lightBounds.push_back(LightBoundingSphere{light->GetWorldPosition(), radius});
            shadowFlags.push_back(light->GetShadows() != kShadowNone ? 1 : 0);
        }
        else
            ErrorStringObject("Unsupported light type", light->GetInstanceID());
    }
}

// Puts the main light first, so it is entry 0 whenever hasMainLight is set, and the others behind
// it in input order. The list must be empty on entry, because directionalCount is later used as an
// index into it.
void SetupDirectionalLights(Light* const* lights, size_t count, ActiveLights& active)
{
    Light* main = LightChooseMain(lights, count);
    active.hasMainLight = main != nullptr;
    auto add = [&active](Light& light) {
        ActiveLight entry;
        LightFillCommon(entry, light);
        // Set whatever the light's shadow type is. Directional light has no position, so there is
        // no distance to test, and its infinite box and full-screen rectangle below match that.
        entry.castsShadows = true;
        entry.onScreen = true;
        const float inf = __builtin_inff();
        entry.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(inf, inf, inf));
        entry.screenRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        entry.isOffscreen = false;
        entry.visibilityFade = 1.0f;
        active.lights.push_back(entry);
        if (light.GetShadows() != kShadowNone)
            active.hasShadowedLights = true;
    };
    if (main != nullptr)
        add(*main);
    // Without a main light nothing equals null, so the lights marked not important are all added
    // here.
    for (size_t i = 0; i < count; ++i)
        if (lights[i] != main)
            add(*lights[i]);
    active.directionalCount = count;
}

LightScreenRect ComputeLightScreenRect(const Light& light, const ShadowCameraData& data)
{
    // The near plane's depth measured from the world origin. The threshold lies slightly in front
    // of it, by an amount that grows with the range and that depth to stay above rounding error:
    // range 10 and depth 90 give 0.01.
    const float c = Dot(data.cameraPosition + data.viewDirection * data.nearClip, data.viewDirection);
    LightRectAccumulator accumulator{data, c + 1e-4f * (light.GetRange() + std::fabs(c))};
    if (light.GetType() == kLightPoint)
    {
        const Vector3f p = light.GetWorldPosition();
        const float r = light.GetRange();
        Vector3f corner[8];
        // Bits 0, 1 and 2 of the index choose the sign on x, y and z, so corner 5 is (+r, -r, +r).
        // The face table lists its corners around the edge; in plain index order a face would
        // cross itself and the clipping would follow its diagonals.
        for (int i = 0; i < 8; ++i)
            corner[i] = p + Vector3f((i & 1) ? r : -r, (i & 2) ? r : -r, (i & 4) ? r : -r);
        static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (const auto& face : kFaces)
        {
            const Vector3f quad[4] = {corner[face[0]], corner[face[1]], corner[face[2]], corner[face[3]]};
            accumulator.AddPolygon(quad, 4);
        }
    }
    else
    {
        Vector3f points[5];
        LightSpotPyramid(light, points);
        // The base and the four sides are clipped separately, since each has its own crossing
        // points with the near plane.
        const Vector3f base[4] = {points[1], points[2], points[3], points[4]};
        accumulator.AddPolygon(base, 4);
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f side[3] = {points[0], base[i], base[(i + 1) % 4]};
            accumulator.AddPolygon(side, 3);
        }
    }
    LightScreenRect result;
    // Maps clip space from -1..1 to 0..1: limits of -0.5 and 0.5 give position 0.25 and size 0.5.
    // Nothing is clamped, so a volume larger than the view yields a rectangle that extends past
    // the screen.
    result.rect = Rectf((accumulator.minX + 1.0f) / 2.0f, (accumulator.minY + 1.0f) / 2.0f, (accumulator.maxX - accumulator.minX) / 2.0f,
                        (accumulator.maxY - accumulator.minY) / 2.0f);
    // One nonzero side is enough to be valid. SetupSpotAndPointLights sorts out rectangles that
    // are too thin. When nothing survived the clipping, the infinite limits are replaced by an
    // empty rectangle.
    result.valid = accumulator.maxX > accumulator.minX || accumulator.maxY > accumulator.minY;
    if (!result.valid)
        result.rect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    return result;
}

void CullLights(Light* const* lights, const dynamic_array<LightBoundingSphere>& lightBounds, const CullingParameters& parameters,
                const ShadowCameraData& shadowData, LightCullingOutput& output)
{
    const int count = static_cast<int>(lightBounds.size());
    output.visible.clear();
    output.offscreen.clear();
    output.offscreenFades.clear();
    output.rects.clear();
    // Rectangles are stored per light, not per visible light, so they are looked up with the
    // values held in visible.
    output.rects.resize_initialized(static_cast<size_t>(count));
    if (count == 0)
        return;
    dynamic_array<uint8_t> visibility(static_cast<size_t>(count), uint8_t(kLightDropped), kMemTempAlloc);
    dynamic_array<float> fades(static_cast<size_t>(count), 0.0f, kMemTempAlloc);
    LightCullingJobData data{lights, lightBounds.data(), &parameters, &shadowData, visibility.data(), fades.data(), output.rects.data(), {}};
    const int ranges = SplitJobRangeForIterations(data.ranges, count, kLightCullingMinimumPerJob);
    JobFence fence;
    ScheduleJobForEach(fence, &CullLightsJob, &data, ranges, nullptr);
    // The job data and the two scratch arrays are locals, so the function must not return or read
    // the verdicts before this wait.
    CompleteJobFence(fence);
    // Collecting in a serial pass makes the order independent of how the jobs were timed.
    for (int i = 0; i < count; ++i)
        if (visibility[static_cast<size_t>(i)] == kLightVisible)
            output.visible.push_back(i);
    for (int i = 0; i < count; ++i)
        if (visibility[static_cast<size_t>(i)] == kLightOffscreen)
        {
            output.offscreen.push_back(i);
            output.offscreenFades.push_back(fades[static_cast<size_t>(i)]);
        }
}

void SetupSpotAndPointLights(const ShadowCameraData& shadowData, Light* const* lights, const dynamic_array<LightBoundingSphere>& lightBounds,
                             const LightCullingOutput& culled, ActiveLights& active)
{
    (void)lightBounds;
    // The job's off-screen lights, then the visible ones that found no rectangle.
    dynamic_array<int32_t> offscreen(kMemTempAlloc);
    dynamic_array<float> offscreenFades(kMemTempAlloc);
    for (size_t i = 0; i < culled.offscreen.size(); ++i)
    {
        offscreen.push_back(culled.offscreen[i]);
        offscreenFades.push_back(culled.offscreenFades[i]);
    }
    const int32_t types[2] = {kLightSpot, kLightPoint};
    // Parallel to types, so one pass index selects both the type and its counter. The counters are
    // only incremented here and must have been cleared before.
    uint64_t* onScreenCounts[2] = {&active.onScreenSpotCount, &active.onScreenPointCount};
    uint64_t* offScreenCounts[2] = {&active.offScreenSpotCount, &active.offScreenPointCount};

    // Visible lights with a rectangle are on screen; without one they are near it.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const int32_t index : culled.visible)
        {
            Light& light = *lights[index];
            if (light.GetType() != types[pass])
                continue;
            const LightScreenRect& rect = culled.rects[static_cast<size_t>(index)];
            // The volume met the planes but left nothing in front of the near plane. The light
            // joins the off-screen list at full strength, which works only because that list is
            // processed after this loop.
            if (!rect.valid)
            {
                offscreen.push_back(index);
                offscreenFades.push_back(1.0f);
                continue;
            }
            // Too thin to cover anything, about 0.02 pixels on a screen 1920 wide. Such a light
            // gets no entry and is not counted.
            if (rect.rect.width <= 1e-5f || rect.rect.height <= 1e-5f)
                continue;
            ActiveLight entry;
            entry.onScreen = true;
            entry.screenRect = rect.rect;
            entry.visibilityFade = 1.0f;
            LightFillSpotOrPoint(entry, light, index, shadowData, false);
            active.lights.push_back(entry);
            ++*onScreenCounts[pass];
        }
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        for (size_t i = 0; i < offscreen.size(); ++i)
        {
            Light& light = *lights[offscreen[i]];
            if (light.GetType() != types[pass])
                continue;
            ActiveLight entry;
            entry.onScreen = false;
            entry.visibilityFade = offscreenFades[i];
            LightFillSpotOrPoint(entry, light, offscreen[i], shadowData, true);
            active.lights.push_back(entry);
            ++*offScreenCounts[pass];
        }
    }
}

void CullCameraLights(const CullingParameters& parameters, CullResults& results)
{
    ActiveLights& active = results.activeLights;
    // Everything is reset before the early return below, so a cull without lights does not leave
    // the entries of the previous one behind.
    active.lights.clear();
    active.ClearCounts();
    active.hasMainLight = false;
    active.hasShadowedLights = false;
    // Caster jobs of an earlier cull into these results write into the records cleared here.
    CompleteShadowCasterCulling(results);
    results.shadowedLights.clear();
    const LightRegistry* registry = GetLightRegistry();
    if (registry == nullptr || registry->Count() == 0 || results.shadowCameraData == nullptr)
        return;

    const size_t lightCount = registry->Count();
    results.lightBounds.clear();
    results.lightShadowFlags.clear();
    results.lightBounds.reserve(lightCount);
    results.lightShadowFlags.reserve(lightCount);
    dynamic_array<Light*> directional(kMemTempAlloc);
    dynamic_array<Light*> others(kMemTempAlloc);
    CollectCameraLights(directional, others, results.lightBounds, results.lightShadowFlags, parameters.cullingMask);
    active.lights.reserve(directional.size() + others.size());
    // Each light adds at most one record, so this capacity covers both rounds of appending.
    // Without it the second round could move the records while caster jobs and the entries'
    // shadowedLight pointers still refer to them.
    results.shadowedLights.reserve(directional.size() + others.size());
    SetupDirectionalLights(directional.data(), directional.size(), active);
    LightAddShadowRecords(results, 0, static_cast<size_t>(active.directionalCount));
    ScheduleShadowCasterCulling(static_cast<int>(results.shadowedLights.size()), parameters, results);

    const ShadowCameraData& shadowData = *results.shadowCameraData;
    LightCullingOutput culled;
    CullLights(others.data(), results.lightBounds, parameters, shadowData, culled);
    SetupSpotAndPointLights(shadowData, others.data(), results.lightBounds, culled, active);

    const QualitySettings* quality = GetQualitySettings();
    const bool shadowsOn = quality != nullptr && quality->GetCurrent().shadows != 0;
    // This condition covers spot and point lights only; the directional records were added above
    // without it.
    if (shadowsOn && parameters.renderPath != kRenderPathVertexLit)
    {
        // On-screen local entries directly follow the directional ones: with 2 directional, 3 spot
        // and 4 point lights they are entries 2 to 8. Off-screen lights lie behind that and get no
        // record. The value of before separates the records already scheduled from the new ones.
        const size_t first = static_cast<size_t>(active.directionalCount);
        const int before = static_cast<int>(results.shadowedLights.size());
        LightAddShadowRecords(results, first, first + static_cast<size_t>(active.onScreenSpotCount + active.onScreenPointCount));
        ScheduleShadowCasterCullingLate(before, static_cast<int>(results.shadowedLights.size()), results);
    }
}
