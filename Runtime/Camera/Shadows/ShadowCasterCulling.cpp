/*
 * Finds, on job workers, the renderers that may cast each shadowed light's shadow into the view.
 * Scheduling copies the culling parameters per light, derives caster planes from the camera's
 * shadow frustum, and starts a parallel-for for each non-empty renderer list. Ranges write to
 * separate slices of one index array; a completion job then packs the slices and frees the job
 * data. The jobs point into the shadowed light entries of CullResults, so those must stay in
 * place, and the lists unread, until the light's fence completes.
 */
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"

#include <cmath>
#include <new>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CullingPredicates.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Geometry/FrustumUtility.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
// The job system splits a parallel-for into at most this many ranges.
constexpr int kCasterCullingMaxRanges = 16;
// The four side planes in the order their edges are walked.
constexpr int kCasterSideCycle[4] = {0, 2, 1, 3};

// One light's culling of one renderer list: made when the group is scheduled, freed by the completion.
struct CasterCullingJobData
{
    // Points at the light's own copy in its LightShadowCasters entry; the job data does not own
    // it.
    const CullingParameters* parameters;
    // Held by value, so one list's completion can free its data while the light's other lists are
    // still being culled.
    ShadowCasterFilter filter;
    RendererCullData list;
    IndexList* output;
    int32_t lightType;
    bool late;
    int rangeCount;
    JobRange ranges[kCasterCullingMaxRanges];
    // Survivors of each range, written by the range's job and read by the completion.
    int32_t rangeCounts[kCasterCullingMaxRanges];
};

// One clip-space axis per frustum plane, in the planes' order left, right, bottom, top, near, far.
// Adding three that meet gives a corner: left, bottom and far make (-1, -1, 1).
const Vector3f kCasterClipAxes[6] = {Vector3f(-1.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f),
                                     Vector3f(0.0f, 1.0f, 0.0f),  Vector3f(0.0f, 0.0f, -1.0f), Vector3f(0.0f, 0.0f, 1.0f)};

// Unprojects a clip-space point with the divide by w. A w of zero has no finite point and gives
// the origin.
Vector3f CasterClipToWorld(const Matrix4x4f& clipToWorld, const Vector3f& clip)
{
    const float x = clip.x, y = clip.y, z = clip.z;
    const float w = clipToWorld.Get(3, 0) * x + clipToWorld.Get(3, 1) * y + clipToWorld.Get(3, 2) * z + clipToWorld.Get(3, 3);
    if (w == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f p = clipToWorld.MultiplyPoint3(clip);
    return p / w;
}

// The comparison is strict, so even a minimum of 0 keeps a zero vector from being divided by its
// length.
Vector3f CasterNormalizeOrZero(const Vector3f& v, float minimum)
{
    const float length = Magnitude(v);
    return length > minimum ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// Narrows one range in stages, each working on what the last left in the slice: planes, then node
// and layer distance, then the light's filter. The custom callback runs on the main path, not on
// the late one.
void CasterCullingJob(void* userData, uint32_t rangeIndex)
{
    CasterCullingJobData& data = *static_cast<CasterCullingJobData*>(userData);
    const JobRange& range = data.ranges[rangeIndex];
    const CullingParameters& parameters = *data.parameters;
    const int32_t first = static_cast<int32_t>(range.start);
    const int32_t end = first + static_cast<int32_t>(range.count);
    IndexList slice;
    // The slice starts at the range's own offset, so concurrent ranges write to disjoint parts of
    // the array and need no lock. A range starting at node 4096 writes from index 4096.
    slice.indices = data.output->indices + first;
    slice.capacity = static_cast<int32_t>(range.count);
    // No occlusion provider exists on this platform: the chunk is tested against the caster planes.
    CullBoundsRange(slice, parameters, data.list.bounds, first, end);
    FilterByNodeAndLayerDistance(parameters, data.list.nodes, data.list.bounds, slice);
    if (!data.late)
    {
        FilterShadowCasters(slice, data.list.nodes, data.list.bounds, data.filter);
        if (parameters.customCull != nullptr)
        {
            const int32_t before = slice.count;
            parameters.customCull(data.list.nodes, data.list.bounds, slice, parameters.customCullUserData);
            // The callback may only shorten the slice. A negative or larger count is replaced by
            // the count before the call, which keeps the combine step inside the range.
            if (slice.count < 0 || slice.count > before)
                slice.count = before;
        }
    }
    else if (data.lightType == kLightPoint)
        FilterPointLightShadowCasters(slice, data.list.nodes, data.list.bounds, data.filter);
    else if (data.lightType == kLightSpot)
        FilterSpotLightShadowCasters(slice, data.list.nodes, data.list.bounds, data.filter);
    else
        FilterShadowCasters(slice, data.list.nodes, data.list.bounds, data.filter);
    data.rangeCounts[rangeIndex] = slice.count;
}

// Packs the chunks' survivors into the front of the list, in chunk order.
void CombineCasterChunksJob(void* userData)
{
    CasterCullingJobData* data = static_cast<CasterCullingJobData*>(userData);
    int32_t* indices = data->output->indices;
    int32_t total = 0;
    for (int i = 0; i < data->rangeCount; ++i)
    {
        const int32_t start = static_cast<int32_t>(data->ranges[i].start);
        // Copying forward in place works because total cannot pass start: no range has more
        // survivors than nodes. With ranges at 0 and 4096 keeping 100 and 50, the second moves to
        // 100..149 and the count becomes 150.
        for (int32_t k = 0; k < data->rangeCounts[i]; ++k)
            indices[total + k] = indices[start + k];
        total += data->rangeCounts[i];
    }
    data->output->count = total;
    // The data was built with placement new, so it is destroyed by hand and freed under the label
    // it was allocated with. Nothing may use it afterwards.
    data->~CasterCullingJobData();
    FreeWithLabel(data, kMemTempJobAlloc);
}

// What the light's caster filter needs, copied on the main thread so that the jobs never read the light.
ShadowCasterFilter MakeCasterFilter(const ActiveLight& active, const CullResults& results)
{
    const Light& light = *active.light;
    ShadowCasterFilter filter;
    filter.shadowCameraData = results.shadowCameraData;
    filter.excludeLightmapped = light.GetType() != kLightArea && light.GetActuallyLightmapped() &&
                                light.GetLightmapping() == kLightmappingMixed && results.cullingParameters.forwardWithoutDualLightmaps;
    // A layer has to be in both the light's mask and the camera's for its renderers to cast.
    filter.cullingMask = light.GetCullingMask() & results.cullingParameters.cullingMask;
    filter.lightPosition = active.position;
    filter.lightRange = active.range;
    // A light with a valid visibility index takes its position and range from the computed bounds;
    // a negative or too large index keeps the active light's own values.
    if (active.visibilityIndex >= 0 && size_t(active.visibilityIndex) < results.lightBounds.size())
    {
        filter.lightPosition = results.lightBounds[size_t(active.visibilityIndex)].center;
        filter.lightRange = results.lightBounds[size_t(active.visibilityIndex)].radius;
    }
    if (light.GetType() == kLightSpot)
    {
        Matrix4x4f flip;
        // The light shines along its positive z axis while view space here looks along negative z,
        // so z is negated before the projection is applied.
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        filter.lightView = flip * light.GetWorldToLocalMatrix();
        filter.lightProjection.SetPerspectiveFromCotangent(light.GetCotanHalfSpotAngle(), 0.0001f, light.GetRange());
        ExtractProjectionPlanes(filter.lightProjection * filter.lightView, filter.lightFrustumPlanes);
    }
    return filter;
}

// Starts one job group for the light. Its parameters must already hold the caster planes and its
// lists their storage, so PrepareLightCasterCulling runs first.
void ScheduleLightCasterJobs(LightShadowCasters& casters, const ActiveLight& active, CullResults& results, bool late)
{
    const CullingParameters& parameters = casters.cullingParameters;
    const int lists = CountNonEmptyRendererLists(parameters.rendererLists);
    if (lists == 0)
        return;
    const ShadowCasterFilter filter = MakeCasterFilter(active, results);
    // Sized for the non-empty lists, the same ones the loop adds. With nothing to cull the
    // function has already returned and the fence is left as it was.
    CreateJobFenceList(casters.cullFence, lists);
    for (int j = 0; j < kRendererListCount; ++j)
    {
        const RendererCullData& list = parameters.rendererLists[j];
        if (list.count == 0)
            continue;
        void* memory = AllocateWithLabel(sizeof(CasterCullingJobData), kMemTempJobAlloc, alignof(CasterCullingJobData), "", __LINE__);
        CasterCullingJobData* data = new (memory) CasterCullingJobData();
        data->parameters = &parameters;
        data->filter = filter;
        data->list = list;
        data->output = &casters.casterLists[j];
        data->lightType = active.lightType;
        data->late = late;
        data->rangeCount = SplitJobRangeForIterations(data->ranges, static_cast<int>(list.count), kShadowCasterCullingChunk);
        for (int& count : data->rangeCounts)
            count = 0;
        // From here the completion owns the data and may free it at any moment, so it must not be
        // touched after this call.
        AddForEachToFenceList(casters.cullFence, &CasterCullingJob, data, data->rangeCount, JobFence(), &CombineCasterChunksJob);
    }
    ScheduleFenceListCompletion(casters.cullFence);
}

// Shared by the main and the late path. The end is clamped to the shadowed lights present: a range
// of 0 to 4 with three lights schedules 0, 1 and 2.
void ScheduleCasterCullingRange(int first, int end, CullResults& results, bool late)
{
    if (results.shadowCameraData == nullptr)
        return;
    for (int i = first; i < end && i < static_cast<int>(results.shadowedLights.size()); ++i)
    {
        LightShadowCasters& casters = results.shadowedLights[size_t(i)];
        const ActiveLight& active = results.activeLights.lights[size_t(casters.activeLightIndex)];
        if (active.light == nullptr)
            continue;
        // Each light starts from a fresh copy because the next call replaces the planes in it, and
        // the jobs read that copy rather than the camera's parameters.
        casters.cullingParameters = results.cullingParameters;
        PrepareLightCasterCulling(active, *results.shadowCameraData, casters.cullingParameters, casters);
        ScheduleLightCasterJobs(casters, active, results, late);
    }
}
} // namespace

// Finds the two ends of the edge as clip-space corners, brings them to world space and spans a
// plane over the edge and the light. For a = left, b = bottom and c = far the ends are (-1, -1,
// -1) and (-1, -1, 1).
bool ComputeSilhouettePlane(int a, int b, int c, const Plane frustum[6], bool directional, const Vector3f& light, const Matrix4x4f& clipToWorld,
                            const Vector3f& cameraPosition, bool orthographic, float nearFraction, float farFraction, Plane& out)
{
    const Vector3f clipEnds[2] = {kCasterClipAxes[a] + kCasterClipAxes[b] - kCasterClipAxes[c],
                                  kCasterClipAxes[a] + kCasterClipAxes[b] + kCasterClipAxes[c]};
    Vector3f ends[2];
    for (int e = 0; e < 2; ++e)
    {
        ends[e] = CasterClipToWorld(clipToWorld, clipEnds[e]);
        // Perspective corners slide along their ray from the camera: a far fraction of 0.25 brings
        // a corner 200 away to 50. Orthographic edges do not meet at the camera, so their ends
        // stay.
        if (!orthographic)
            ends[e] = cameraPosition + (ends[e] - cameraPosition) * (clipEnds[e].z < 0.0f ? nearFraction : farFraction);
    }
    Vector3f normal;
    if (directional)
    {
        const Vector3f direction = CasterNormalizeOrZero(ends[1] - ends[0], 1e-5f);
        normal = Cross(direction, light);
        const float length = Magnitude(normal);
        // With both inputs of unit length this is the sine of the angle between edge and light.
        // Near zero the two are parallel and fix no plane.
        if (length < 0.001f)
            return false;
        normal = normal / length;
    }
    else
        normal = CasterNormalizeOrZero(Cross(ends[1] - ends[0], light - ends[0]), 0.0f);
    Plane plane(normal, -Dot(normal, ends[0]));
    // The cross product's sign depends on the order of the ends. Negating normal and distance
    // together keeps the same plane and turns its inner side towards the frustum.
    if (Dot(normal, frustum[a].normal + frustum[b].normal) < 0.0f)
        plane = Plane(-plane.normal, -plane.distance);
    out = plane;
    return true;
}

// Sorts the frustum planes by which side of them the light is on, then adds a plane for each edge
// between a kept and a dropped neighbour, the frustum's outline as the light sees it.
int ComputeCasterCullingPlanes(const Plane frustum[6], const bool excluded[6], bool directional, const Vector3f& light,
                               const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, bool orthographic, float nearFraction,
                               float farFraction, Plane outPlanes[kMaxCasterCullingPlanes])
{
    Plane planes[6];
    bool faces[6];
    bool usable[6];
    int count = 0;
    for (int i = 0; i < 6; ++i)
    {
        planes[i] = frustum[i];
        if (directional)
        {
            // Normals point inwards, so a negative dot means the light leaves through this plane
            // and casters beyond it cannot reach the view. Light going straight down keeps the
            // bottom plane and drops the top one, as casters above still matter.
            faces[i] = Dot(planes[i].normal, light) < 0.0f;
            usable[i] = true;
            if (faces[i] && !excluded[i] && count < kMaxCasterCullingPlanes)
                outPlanes[count++] = planes[i];
            continue;
        }
        // Signed distance from the plane to the light, positive inside. A light clearly outside
        // drops the plane, because casters between it and the view lie out there.
        const float s = Dot(planes[i].normal, light) + planes[i].distance;
        if (s <= -0.01f)
        {
            faces[i] = false;
            usable[i] = true;
            continue;
        }
        faces[i] = true;
        // Within 0.01 of the light the plane is output but forms no silhouette edge, since the
        // light practically lies in it.
        usable[i] = s >= 0.01f;
        // A light just outside the plane keeps it, moved to pass through the light.
        if (s < 0.0f)
            planes[i].distance -= s;
        if (!excluded[i] && count < kMaxCasterCullingPlanes)
            outPlanes[count++] = planes[i];
    }
    // The cycle left, bottom, right, top puts planes that share an edge next to each other, and
    // the modulo closes the loop from top back to left. The far plane as third plane makes the
    // ends the near and far corners.
    for (int k = 0; k < 4 && count < kMaxCasterCullingPlanes; ++k)
    {
        const int a = kCasterSideCycle[k];
        const int b = kCasterSideCycle[(k + 1) % 4];
        if (excluded[a] || faces[a] == faces[b] || !usable[a] || !usable[b])
            continue;
        // The slot is written only on success, so a rejected edge leaves it for the next one. The
        // loop's count test keeps the slot inside the array.
        if (ComputeSilhouettePlane(a, b, 5, planes, directional, light, clipToWorld, cameraPosition, orthographic, nearFraction, farFraction,
                                   outPlanes[count]))
            ++count;
    }
    for (int edge : {4, 5})
    {
        if (excluded[edge])
            continue;
        for (int k = 0; k < 4 && count < kMaxCasterCullingPlanes; ++k)
        {
            const int side = kCasterSideCycle[k];
            if (faces[edge] == faces[side] || !usable[edge] || !usable[side])
                continue;
            // The next side in the cycle spans the edge: for near and left it is bottom, giving
            // ends at y = 1 and y = -1.
            if (ComputeSilhouettePlane(edge, side, kCasterSideCycle[(k + 1) % 4], planes, directional, light, clipToWorld, cameraPosition,
                                       orthographic, nearFraction, farFraction, outPlanes[count]))
                ++count;
        }
    }
    return count;
}

int ComputeLightCasterCullingPlanes(bool orthographic, const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                                    int32_t lightType, const Matrix4x4f& lightWorldToLocal, Plane outPlanes[kMaxCasterCullingPlanes],
                                    float nearFraction, float farFraction)
{
    Matrix4x4f localToWorld;
    // A light matrix without an inverse falls back to identity, which places the light at the
    // origin facing along z.
    if (!Matrix4x4f::InvertFull(lightWorldToLocal, localToWorld))
        localToWorld.SetIdentity();
    const bool directional = lightType == kLightDirectional;
    const Vector3f light = directional ? CasterNormalizeOrZero(localToWorld.GetAxisZ(), 0.0f) : localToWorld.GetPosition();
    const bool none[6] = {false, false, false, false, false, false};
    return ComputeCasterCullingPlanes(frustum, none, directional, light, clipToWorld, cameraPosition, orthographic, nearFraction, farFraction,
                                      outPlanes);
}

void PrepareLightCasterCulling(const ActiveLight& light, const ShadowCameraData& cameraData, CullingParameters& parameters,
                               LightShadowCasters& casters)
{
    size_t total = 0;
    for (const RendererCullData& list : parameters.rendererLists)
        total += list.count;
    // One allocation serves every list and must be sized before pointers into it are taken. Counts
    // of 100, 0 and 50 give starts of 0, null and 100.
    casters.casterStorage.resize_uninitialized(total);
    size_t offset = 0;
    for (int j = 0; j < kRendererListCount; ++j)
    {
        const size_t count = parameters.rendererLists[j].count;
        IndexList& list = casters.casterLists[j];
        list.indices = count != 0 ? casters.casterStorage.data() + offset : nullptr;
        // A list without nodes gets no job, so this zero is its final count.
        list.count = 0;
        list.capacity = static_cast<int32_t>(count);
        offset += count;
    }
    Plane planes[kMaxCasterCullingPlanes];
    const Camera& camera = *cameraData.camera;
    // The near fraction of 1 leaves near corners alone; the far fraction shortens the frustum's
    // edges to the shadow distance.
    const int planeCount = ComputeLightCasterCullingPlanes(camera.GetOrthographic(), cameraData.shadowCullPlanes, cameraData.clipToWorld,
                                                           cameraData.cameraPosition, light.lightType, light.light->GetWorldToLocalMatrix(),
                                                           planes, 1.0f, cameraData.shadowDistanceOverFar);
    camera.SetupCullingParameters(parameters, planes, planeCount);
}

void ScheduleShadowCasterCulling(int count, const CullingParameters& cameraParameters, CullResults& results)
{
    if (count <= 0 || cameraParameters.renderPath == kRenderPathVertexLit)
        return;
    ScheduleCasterCullingRange(0, count, results, false);
}

// The late flag selects the filter by light type and skips the custom callback.
void ScheduleShadowCasterCullingLate(int first, int end, CullResults& results) { ScheduleCasterCullingRange(first, end, results, true); }

void CompleteShadowCasterCulling(CullResults& results)
{
    for (LightShadowCasters& casters : results.shadowedLights)
        CompleteJobFence(casters.cullFence);
}

void GatherStaticCasterBounds(const RendererCullData rendererLists[kRendererListCount], const IndexList visibleLists[kRendererListCount],
                              dynamic_array<int32_t>& outIndices, dynamic_array<AABBMinMax>& outBounds)
{
    outIndices.clear();
    outBounds.clear();
    int32_t offset = 0;
    // Starts at 1, so list 0 adds neither indices nor bounds and the offset does not count it.
    for (int j = 1; j < kRendererListCount; ++j)
    {
        for (int32_t i = 0; i < visibleLists[j].count; ++i)
            outIndices.push_back(visibleLists[j].indices[i] + offset);
        for (size_t n = 0; n < rendererLists[j].count; ++n)
        {
            const AABB& bounds = rendererLists[j].bounds[n];
            outBounds.push_back(AABBMinMax(bounds.center - bounds.extent, bounds.center + bounds.extent));
        }
        // Advances by the list's node count, not its visible count, to match outBounds. With 100
        // nodes in list 1, index 7 of list 2 becomes 107 and finds its box at outBounds[107].
        offset += static_cast<int32_t>(rendererLists[j].count);
    }
}
