/*
 * Builds, for the visible objects, lists of the lights that reach them, highest score first,
 * stored as one flat candidate array plus an offsets array. ScheduleObjectLightCulling prepares a
 * shared context on the calling thread, splits the objects into ranges and schedules one job per
 * range. Each job tests its objects against the active lights and appends to its own array, so the
 * jobs need no locks. CombineObjectLightLists then joins those arrays in job order, rebases the
 * offsets and destroys the context. The context points into the caller's arrays, so these must
 * stay alive and must not be resized until the combine step has run.
 */
#include "Runtime/Camera/Lighting/ObjectLightCulling.h"

#include <algorithm>
#include <new>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightAttenuation.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Geometry/FrustumUtility.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Sets the initial capacity of a job's array, not a limit: an object reached by more lights makes
// the array grow.
constexpr int kObjectLightCandidatesPerObject = 5;
// Materials in a queue above this are drawn by the forward loop even on the deferred paths.
constexpr int32_t kObjectLightTransparentQueue = 2500;
} // namespace

// A run of consecutive objects for one job, from firstObject up to but not including firstObject +
// objectCount.
struct ObjectLightCullingRange
{
    int32_t firstObject = 0;
    int32_t objectCount = 0;
    int32_t jobCount = 0;
};

// Everything the jobs share. It is filled before scheduling; after that a job writes only to its
// own candidate array, to the start offsets of its own objects and to their visible nodes. The
// combine step owns it at the end and frees it.
struct ObjectLightCullingContext
{
    MemoryLabel label = kMemTempJobAlloc;
    // One bit per visible object, 32 to a word.
    dynamic_array<uint32_t> needsForwardLighting = dynamic_array<uint32_t>(kMemTempJobAlloc);
    VisibleNode* visibleNodes = nullptr;
    const ActiveLights* activeLights = nullptr;
    int32_t renderPath = 0;
    // True when QueryRenderLightmapsMode answers 1; the jobs then leave out no light on account of
    // baked or probe lighting.
    bool lightmapModeQuery = false;
    // The blended probes need the tetrahedra; the single-probe usage needs only the probes.
    bool lightProbesExist = false;
    bool realtimeLightProbesExist = false;
    // The caller's arrays, written only by the combine step.
    dynamic_array<LightCandidate>* outCandidates = nullptr;
    dynamic_array<int32_t>* outOffsets = nullptr;
    int32_t objectCount = 0;
    int32_t jobCount = 0;
    ObjectLightCullingRange ranges[kObjectLightMaxJobs];
    // Kept apart per job so that appending needs no synchronisation; the combine step joins them.
    dynamic_array<LightCandidate> jobCandidates[kObjectLightMaxJobs];
    // Per object: the start of its candidates in its job's array.
    dynamic_array<int32_t> startOffsets = dynamic_array<int32_t>(kMemTempJobAlloc);
    // Per active light: its cone projection times its world-to-light matrix (read for spot lights).
    dynamic_array<Matrix4x4f> spotMatrices = dynamic_array<Matrix4x4f>(kMemTempJobAlloc);
};

namespace
{
bool ObjectLightNeedsBit(const ObjectLightCullingContext& context, int32_t object)
{
    // Object 37, for example, is bit 5 of word 1.
    return (context.needsForwardLighting[static_cast<size_t>(object) >> 5] >> (object & 31)) & 1u;
}

// Whether the shader's subshader for the given shader path has a pass in that light mode.
bool ObjectLightShaderHasPass(const Shader* shader, int shaderPath, int lightMode)
{
    const ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return false;
    // The index is checked against the subshader count, and an index outside it counts as having
    // no pass.
    const int32_t index = runtime->bestSubShader[shaderPath];
    if (index < 0 || static_cast<size_t>(index) >= runtime->subShaders.size())
        return false;
    for (const ShaderLang::Pass* pass : runtime->subShaders[static_cast<size_t>(index)]->passes)
        if (pass != nullptr && pass->lightMode == lightMode)
            return true;
    return false;
}

// On the deferred paths only objects the forward loop draws need light lists: those with a
// transparent material or a material whose shader lacks the path's deferred base pass.
bool ObjectLightNeedsForwardLighting(const BaseRenderer& renderer, int32_t renderPath)
{
    // The shader path and the light mode have to change together: 3 goes with the prepass base
    // pass, 4 with the deferred pass.
    const int shaderPath = renderPath == kRenderPathDeferredLighting ? 3 : 4;
    const int lightMode = renderPath == kRenderPathDeferredLighting ? ShaderLang::kLightModePrepassBase : ShaderLang::kLightModeDeferred;
    const int32_t count = renderer.GetMaterialCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Material* material = dynamic_cast<Material*>(ResolvePPtr(renderer.GetMaterial(i)));
        // An empty material slot is judged by the default material; if there is none either, the
        // object is kept for forward lighting.
        if (material == nullptr)
            material = GetDefaultMaterial();
        if (material == nullptr)
            return true;
        // The comparison is strict, so a queue of exactly 2500 still goes on to the pass check and
        // 2501 does not.
        if (material->GetRenderQueue() > kObjectLightTransparentQueue)
            return true;
        if (!ObjectLightShaderHasPass(material->GetShader(), shaderPath, lightMode))
            return true;
    }
    return false;
}

// The spot light's cone as a projection: the frustum whose planes bound what the light reaches.
Matrix4x4f ObjectLightSpotProjection(const ActiveLight& active)
{
    const Light& light = *active.light;
    const float range = light.GetRange();
    // The near distance follows the range but does not drop below 0.0001: a range of 50 gives
    // 0.0005, a range of 1 gives 0.0001.
    const float n = std::max(range * 0.00001f, 0.0001f);
    const float f = range;
    const float cot = light.GetCotanHalfSpotAngle();
    Matrix4x4f projection;
    for (float& value : projection.m_Data)
        value = 0.0f;
    // The same cotangent on both axes makes a square frustum around the cone, so objects in its
    // corners, outside the cone itself, can still be accepted.
    projection.Get(0, 0) = cot;
    projection.Get(1, 1) = cot;
    projection.Get(2, 2) = (n + f) / (n - f);
    projection.Get(2, 3) = 2.0f * n * f / (n - f);
    projection.Get(3, 2) = -1.0f;
    Matrix4x4f flip;
    // The projection looks down negative z while the light's local space looks down positive z, so
    // z is mirrored between the two matrices.
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    return projection * flip * light.GetWorldToLocalMatrix();
}

bool ObjectLightSpotReaches(const ActiveLight& active, const Matrix4x4f& spotMatrix, const RendererTransformInfo& info)
{
    // The cheap box test comes first and saves the plane extraction for objects well away from the
    // light.
    if (!AABBOverlapsInclusive(info.worldAABB, active.bounds))
        return false;
    Plane planes[6];
    // With the object's world matrix multiplied in, the planes come out in the object's local
    // space. They can then be tested against the local box, which is tighter than the world box of
    // a rotated object.
    ExtractProjectionPlanes(spotMatrix * info.worldMatrix, planes);
    return AABBInFrontOfSixPlanes(info.localAABB, planes);
}

bool ObjectLightPointReaches(const ActiveLight& active, const RendererTransformInfo& info)
{
    const Sphere sphere(active.position, active.range);
    if (!SphereOverlapsAABB(info.worldAABB, sphere))
        return false;
    // The world box can be much larger than a rotated object, so what passes the first test is
    // checked again with the local box and its transform.
    return SphereOverlapsTransformedAABB(info.localAABB, info.worldMatrix, info.transformType, sphere);
}

// Ranks a light for one object. Directional lights keep their luminance, times 16 with shadows, so
// 0.5 becomes 8; other lights are attenuated by the squared distance to the centre of the object's
// world box. The render mode's constant is added last and is therefore not scaled by either
// factor.
float ObjectLightScore(const ActiveLight& active, const RendererTransformInfo& info)
{
    float score = active.luminance;
    if (active.lightType == kLightDirectional)
    {
        if (active.light->GetShadows() != kShadowNone)
            score *= 16.0f;
    }
    else
        score *= LightAttenuationAtDistance(*active.light, SqrMagnitude(info.worldAABB.center - active.position));
    return score + GetLightConstant(active.renderMode);
}

void ObjectLightJobThunk(void* userData, uint32_t index) { ObjectLightCullingJob(static_cast<ObjectLightCullingContext*>(userData), index); }
void ObjectLightCombineThunk(void* userData) { CombineObjectLightLists(static_cast<ObjectLightCullingContext*>(userData)); }
} // namespace

// Chooses how many objects a job should take at least, so that its object-light pairs come near
// kObjectLightPairsPerJob. The pairs are rounded up to whole chunks: 100 objects whose pairs fill
// two and a half chunks give 3 chunks and 33 objects per job. No pairs, or more chunks than
// objects, give 1. The product is formed in 64 bits so that large counts do not overflow.
int ObjectLightMinimumObjectsPerJob(int objectCount, int lightCount)
{
    const int64_t pairs = static_cast<int64_t>(lightCount) * objectCount;
    const int64_t chunks = (pairs + kObjectLightPairsPerJob - 1) / kObjectLightPairsPerJob;
    const int64_t perJob = chunks == 0 ? 1 : objectCount / chunks;
    return perJob < 1 ? 1 : static_cast<int>(perJob);
}

void ScheduleObjectLightCulling(JobFence& fence, int32_t renderPath, dynamic_array<VisibleNode>& visibleNodes,
                                const ActiveLights& activeLights, dynamic_array<LightCandidate>& candidates,
                                dynamic_array<int32_t>& offsets)
{
    const int objectCount = static_cast<int>(visibleNodes.size());
    const int lightCount = static_cast<int>(activeLights.lights.size());
    // Returns before the fence, the output arrays or the nodes are touched, so they keep whatever
    // they held.
    if (objectCount == 0 || lightCount == 0)
        return;

    // The context has to outlive this call, so it is allocated here and freed by the combine step
    // rather than placed on the stack.
    void* memory = AllocateWithLabel(sizeof(ObjectLightCullingContext), kMemTempJobAlloc, alignof(ObjectLightCullingContext), "", __LINE__);
    auto* context = new (memory) ObjectLightCullingContext();
    context->visibleNodes = visibleNodes.data();
    context->activeLights = &activeLights;
    context->renderPath = renderPath;
    context->lightmapModeQuery = QueryRenderLightmapsMode() == 1;
    if (const LightmapSettings* settings = GetLightmapSettings())
    {
        context->lightProbesExist = settings->HasLightProbeTetrahedra();
        context->realtimeLightProbesExist = settings->HasLightProbes();
    }
    context->outCandidates = &candidates;
    context->outOffsets = &offsets;
    context->objectCount = objectCount;

    JobRange ranges[kObjectLightMaxJobs];
    const int jobCount = SplitJobRangeForIterations(ranges, objectCount, ObjectLightMinimumObjectsPerJob(objectCount, lightCount));
    context->jobCount = jobCount;
    for (int j = 0; j < jobCount; ++j)
    {
        context->ranges[j] = ObjectLightCullingRange{static_cast<int32_t>(ranges[j].start), static_cast<int32_t>(ranges[j].count),
                                                     static_cast<int32_t>(ranges[j].rangeCount)};
        context->jobCandidates[j].set_memory_label(kMemTempJobAlloc);
        context->jobCandidates[j].reserve(static_cast<size_t>(ranges[j].count) * kObjectLightCandidatesPerObject);
    }
    // One slot per object, sized up front so that jobs can write their own slots without the array
    // moving.
    context->startOffsets.resize_initialized(static_cast<size_t>(objectCount), 0);
    context->spotMatrices.resize_uninitialized(static_cast<size_t>(lightCount));
    for (int l = 0; l < lightCount; ++l)
    {
        const ActiveLight& light = activeLights.lights[static_cast<size_t>(l)];
        // The matrices are indexed like the lights, so an entry without a light still needs one.
        // Its identity matrix is not read, since the job skips such lights before the spot test.
        context->spotMatrices[static_cast<size_t>(l)] = light.light != nullptr ? ObjectLightSpotProjection(light) : Matrix4x4f::identity;
    }

    // Rounds up to whole words: 33 objects need 2.
    const size_t words = (static_cast<size_t>(objectCount) + 31) / 32;
    // Below the deferred paths all objects need lists. The set bits past the last object do no
    // harm, as only bits of existing objects are read.
    if (renderPath < kRenderPathDeferredLighting)
        context->needsForwardLighting.resize_initialized(words, 0xFFFFFFFFu);
    else
    {
        context->needsForwardLighting.resize_initialized(words, 0u);
        // Materials and shaders are resolved here, before scheduling, so the jobs only have to
        // read a bit.
        for (int i = 0; i < objectCount; ++i)
        {
            const BaseRenderer* renderer = visibleNodes[static_cast<size_t>(i)].renderer;
            if (renderer != nullptr && ObjectLightNeedsForwardLighting(*renderer, renderPath))
                context->needsForwardLighting[static_cast<size_t>(i) >> 5] |= 1u << (i & 31);
        }
    }

    ScheduleJobForEach(fence, &ObjectLightJobThunk, context, jobCount, &ObjectLightCombineThunk);
}

// Tests one range of objects against the lights. It relies on the lights being ordered as
// directional, on-screen spot, on-screen point, off-screen spot, off-screen point, since a light's
// position alone decides which test it gets.
void ObjectLightCullingJob(ObjectLightCullingContext* context, uint32_t jobIndex)
{
    const ObjectLightCullingRange& range = context->ranges[jobIndex];
    dynamic_array<LightCandidate>& out = context->jobCandidates[jobIndex];
    const ActiveLights& active = *context->activeLights;
    const ActiveLight* lights = active.lights.data();
    const size_t offscreenBegin =
        static_cast<size_t>(active.directionalCount + active.onScreenSpotCount + active.onScreenPointCount);
    // Running ends of the five groups: counts of 1, 2, 3, 1 and 2 give 1, 3, 6, 7 and 9.
    const size_t categoryEnds[5] = {
        static_cast<size_t>(active.directionalCount),
        static_cast<size_t>(active.directionalCount + active.onScreenSpotCount),
        offscreenBegin,
        offscreenBegin + static_cast<size_t>(active.offScreenSpotCount),
        offscreenBegin + static_cast<size_t>(active.offScreenSpotCount + active.offScreenPointCount),
    };

    for (int32_t object = range.firstObject; object < range.firstObject + range.objectCount; ++object)
    {
        // Recorded before the object can be skipped, so a skipped object gets an empty list rather
        // than a stale start.
        context->startOffsets[static_cast<size_t>(object)] = static_cast<int32_t>(out.size());
        VisibleNode& node = context->visibleNodes[object];
        if (!ObjectLightNeedsBit(*context, object) || node.renderer == nullptr)
        {
            node.hasOffscreenLights = false;
            continue;
        }
        const BaseRenderer& renderer = *node.renderer;
        const RendererTransformInfo& info = node.transformInfo;
        const uint32_t layerBit = 1u << (renderer.GetLayer() & 31);
        // Such an object leaves out lights whose lightmapMode is 1. Probe lighting counts here
        // only outside the vertex-lit path, while a baked lightmap counts on all paths.
        const bool bakedOrProbeLit =
            IsLightmappedIndex(renderer.GetLightmapIndexRaw(0)) ||
            (ObjectUsesLightProbes(renderer, context->lightProbesExist, context->realtimeLightProbesExist) && !context->lightmapModeQuery &&
             context->renderPath != kRenderPathVertexLit);
        const size_t first = out.size();
        size_t beforeOffscreen = first;

        // Not reset between groups: each group continues where the one before ended.
        size_t index = 0;
        for (int category = 0; category < 5; ++category)
        {
            // Off-screen lights start with group 3, so the size at this point separates them from
            // the on-screen ones.
            if (category == 3)
                beforeOffscreen = out.size();
            const size_t end = std::min(categoryEnds[category], active.lights.size());
            for (; index < end; ++index)
            {
                const ActiveLight& light = lights[index];
                if (bakedOrProbeLit && light.lightmapMode == 1 && !context->lightmapModeQuery)
                    continue;
                // The null check has to come before the spot test and the score, which both rely
                // on a real light.
                if ((light.cullingMask & layerBit) == 0 || light.light == nullptr)
                    continue;
                const bool spot = category == 1 || category == 3;
                const bool point = category == 2 || category == 4;
                if (spot && !ObjectLightSpotReaches(light, context->spotMatrices[index], info))
                    continue;
                if (point && !ObjectLightPointReaches(light, info))
                    continue;
                out.push_back(LightCandidate{static_cast<uint32_t>(index), ObjectLightScore(light, info)});
            }
        }
        // Sorts only this object's part of the array. Lights with equal scores may end up in
        // either order.
        std::sort(out.begin() + first, out.end(), [](const LightCandidate& a, const LightCandidate& b) { return a.score > b.score; });
        // Compares counts only, so it still holds after the sort has mixed on-screen and
        // off-screen lights.
        node.hasOffscreenLights = out.size() > beforeOffscreen;
    }
}

// Joins the job arrays into the caller's two arrays. The candidates of object i run from
// offsets[i] up to but not including offsets[i + 1].
void CombineObjectLightLists(ObjectLightCullingContext* context)
{
    size_t total = 0;
    for (int j = 0; j < context->jobCount; ++j)
        total += context->jobCandidates[j].size();
    dynamic_array<LightCandidate>& candidates = *context->outCandidates;
    dynamic_array<int32_t>& offsets = *context->outOffsets;
    candidates.clear();
    candidates.reserve(total);
    offsets.resize_uninitialized(static_cast<size_t>(context->objectCount) + 1);
    for (int j = 0; j < context->jobCount; ++j)
    {
        const ObjectLightCullingRange& range = context->ranges[j];
        // The candidates of earlier jobs come first, so this job's local starts move up by their
        // number: after a job with 3 candidates, a local start of 2 becomes 5.
        const int32_t base = static_cast<int32_t>(candidates.size());
        for (int32_t object = range.firstObject; object < range.firstObject + range.objectCount; ++object)
            offsets[static_cast<size_t>(object)] = context->startOffsets[static_cast<size_t>(object)] + base;
        const dynamic_array<LightCandidate>& job = context->jobCandidates[j];
        for (const LightCandidate& candidate : job)
            candidates.push_back(candidate);
    }
    // The extra last entry closes the list of the last object, so readers need no special case for
    // it.
    offsets[static_cast<size_t>(context->objectCount)] = static_cast<int32_t>(total);
    // The memory came from placement new, so the destructor is called by hand to release the
    // arrays inside before the block is freed. The context must not be used after this.
    context->~ObjectLightCullingContext();
    FreeWithLabel(context, kMemTempJobAlloc);
}
