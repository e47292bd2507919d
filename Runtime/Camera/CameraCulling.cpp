/*
 * Works out what one camera sees and leaves the answer in a CullResults. Cull and StandaloneCull
 * build a request; CustomCull runs the pre-cull callbacks, fills the parameters, picks the
 * replacement shader and calls CullScene. There a scene job fills index lists and a dependent
 * gather job turns them into visible nodes while the calling thread culls lights. Once both jobs
 * are done the will-render callbacks run, and nodes they removed are dropped before the per-object
 * light lists are scheduled. That last job may still be running on return, so its fence must
 * complete before the light lists are read or rebuilt.
 */
#include <cmath>
#include <new>
#include <vector>

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/Lighting/ObjectLightCulling.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Geometry/FrustumUtility.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Shaders/Parser/ShaderLangTree.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
// Dual lightmaps are never drawn in the forward path on this platform.
bool CullingQueryDualLightmapsInForward() { return false; }

// An empty tag gives -1 without a name lookup. CustomCull stores the same -1 when there is no
// replacement shader, so both cases read as "no tag".
int32_t CullingTagID(const std::string& tag) { return tag.empty() ? -1 : ShaderTagNameToID(tag); }

float CullingLODFade(const SceneNode& node, const CullingParameters& parameters)
{
    // The node's data index picks a manager's record and its group index picks the entry inside
    // it. When no LOD manager was found the array count is 0, so a node with a mask still ends
    // here with a fade of 0.
    if (node.lodMask == 0 || parameters.lodDataArrays == nullptr || node.lodDataIndex >= parameters.lodDataArrayCount)
        return 0.0f;
    const LODDataArray& data = parameters.lodDataArrays[node.lodDataIndex];
    // Slots without a manager hold a default-built record, so the record's own arrays and count
    // are tested before the group index is used.
    if (data.fades == nullptr || data.masks == nullptr || node.lodGroupIndex >= data.count)
        return 0.0f;
    return CalculateLODFade(node.lodGroupIndex, node.lodMask, data.masks, data.fades);
}

// Turns the visible indices into visible nodes and will-render entries, list by list in index order.
void CullingGatherJob(void* userData)
{
    CullResults& results = *static_cast<CullResults*>(userData);
    const CullingParameters& parameters = results.cullingParameters;
    // The exact total is reserved up front, so the two node lists do not have to grow inside the
    // loop. The will-render lists get no reservation because only nodes that ask for the callback
    // go there.
    size_t total = 0;
    for (const IndexList& list : results.visibleIndexLists)
        total += static_cast<size_t>(list.count);
    results.visibleNodes.reserve(total);
    results.visibleNodeSources.reserve(total);
    for (int b = 0; b < kRendererListCount; ++b)
    {
        // The indices are relative to the node array of the same list: index 4 in list 1 and index
        // 4 in list 2 are different nodes, so both must be read with the same b.
        const IndexList& visible = results.visibleIndexLists[b];
        const SceneNode* nodes = parameters.rendererLists[b].nodes;
        for (int32_t i = 0; i < visible.count; ++i)
        {
            const SceneNode& node = nodes[visible.indices[i]];
            if (node.needsWillRenderCallback)
            {
                // The renderer and its node are pushed as a pair, so entry i of one list describes
                // entry i of the other. CullScene looks at the node to learn whether the renderer
                // pointer may still be used.
                results.willRenderRenderers.push_back(node.renderer);
                results.willRenderNodes.push_back(&node);
            }
            VisibleNode visibleNode;
            visibleNode.renderer = node.renderer;
            visibleNode.lodFade = CullingLODFade(node, parameters);
            // These two lists run in parallel as well. The transform info is not filled here,
            // because the will-render callbacks can still move the renderer; CullScene sets it
            // afterwards.
            results.visibleNodes.push_back(visibleNode);
            results.visibleNodeSources.push_back(&node);
        }
    }
}

// A renderer whose node left the scene during the will-render pass (destroyed or disabled by a
// callback) may be gone already: it is neither told nor drawn.
bool CullingNodeStillListed(const SceneNode* node) { return node != nullptr && !node->removalPending && node->renderer != nullptr; }

// Holds the flag true for the life of the scope, so each return from CustomCull clears it,
// including the one for an inactive camera. The destructor writes false rather than the earlier
// value, so scopes on the same flag must not nest; CustomCull tests the flag before it opens one.
struct CullingFlagScope
{
    bool& flag;
    explicit CullingFlagScope(bool& f) : flag(f) { flag = true; }
    ~CullingFlagScope() { flag = false; }
};
} // namespace

// ---- results -----------------------------------------------------------------------------------

void CullingParameters::SetCullingPlanes(const Plane* planes, int count)
{
    // The count is clamped to 0..kMaxCullingPlanes before the copy, so surplus planes are dropped
    // from the end and a negative count copies nothing.
    if (count < 0)
        count = 0;
    if (count > kMaxCullingPlanes)
        count = kMaxCullingPlanes;
    for (int i = 0; i < count; ++i)
        cullingPlanes[i] = planes[i];
    cullingPlaneCount = count;
    // The blocks of four hold the same planes in another layout. They are rebuilt with each
    // change, since a new plane in one form only would make the two disagree.
    PlanesToBlocksOfFour(cullingPlanes, count, optimizedPlanes);
}

// The lists the gather job and the per-object light lists' combining job fill grow on a worker thread
// and are freed on the main thread: they take their memory from the allocator that serves jobs, which
// any thread may free into (a thread's temporary allocator is its own).
CullResults::CullResults()
    : visibleNodes(kMemTempJobAlloc)
    , willRenderRenderers(kMemTempJobAlloc)
    , willRenderNodes(kMemTempJobAlloc)
    , visibleNodeSources(kMemTempJobAlloc)
    , lightBounds(kMemTempAlloc)
    , lightShadowFlags(kMemTempAlloc)
    , objectLightCandidates(kMemTempJobAlloc)
    , objectLightOffsets(kMemTempJobAlloc)
    , shadowedLights(kMemTempAlloc)
    , lodFadeData(kMemTempAlloc)
    , m_IndexStorage(kMemTempAlloc)
{
}

CullResults::~CullResults()
{
    // The jobs hold a pointer to these results and write into their lists, so they must finish
    // before a member is destroyed.
    SyncJobs();
    if (shadowCameraData != nullptr)
    {
        // CustomCull builds this object with placement new in labelled memory, so the destructor
        // call and the free are separate steps, and the free uses the label of the allocation.
        shadowCameraData->~ShadowCameraData();
        FreeWithLabel(shadowCameraData, kMemTempAlloc);
        shadowCameraData = nullptr;
    }
}

void CullResults::SyncJobs()
{
    // Completes whatever is outstanding, in the order the work feeds forward: gathering waits on
    // scene culling, and the object light lists read the gathered nodes.
    CompleteJobFence(occlusionFence);
    CompleteJobFence(sceneCullFence);
    CompleteJobFence(gatherFence);
    CompleteJobFence(objectLightsFence);
    CompleteShadowCasterCulling(*this);
}

void CullResults::PrepareVisibleIndexLists()
{
    // All index lists share one block, cut into a slice per renderer list that is large enough for
    // each of its nodes to be visible. With counts 3, 0 and 5 at the front, the first list starts
    // at offset 0, the second gets a null pointer and the third starts at offset 3. The renderer
    // lists must be filled in before this runs, and a later resize of the storage would invalidate
    // the slices.
    size_t total = 0;
    for (const RendererCullData& list : cullingParameters.rendererLists)
        total += list.count;
    m_IndexStorage.resize_uninitialized(total);
    size_t offset = 0;
    for (int b = 0; b < kRendererListCount; ++b)
    {
        IndexList& visible = visibleIndexLists[b];
        const size_t count = cullingParameters.rendererLists[b].count;
        visible.indices = count != 0 ? m_IndexStorage.data() + offset : nullptr;
        visible.count = 0;
        visible.capacity = static_cast<int32_t>(count);
        offset += count;
    }
}

// ---- camera ------------------------------------------------------------------------------------

void Camera::Cull(CullResults& results)
{
    // A normal cull carries no force flag, so CustomCull stops after the pre-cull callbacks if the
    // camera is disabled or its object is inactive.
    CullRequest request;
    request.camera = this;
    request.cullFlags = kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
    CustomCull(request, results);
}

void Camera::StandaloneCull(Shader* replacement, const std::string& replacementTag, CullResults& results)
{
    // The force flag lets a disabled camera cull. A null replacement shader does not mean "none":
    // CustomCull then falls back to the camera's own replacement shader and tag.
    CullRequest request;
    request.camera = this;
    request.replacementShader = replacement;
    request.replacementTag = CullingTagID(replacementTag);
    request.cullFlags =
        kCullFlagNeedsLighting | kCullFlagForceEvenIfCameraIsNotActive | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
    CustomCull(request, results);
}

void Camera::CustomCull(const CullRequest& request, CullResults& results)
{
    if (m_IsCulling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.", GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;
    // Set before OnPreCull: a cull requested from that message is the re-entry refused above, not an
    // endless descent through the message again.
    CullingFlagScope culling(m_IsCulling);

    MessagePayload payload;
    SendMessageToGameObject(EngineMessages::OnPreCull, payload);
    if (ScriptingManager* scripting = GetScriptingManager(); scripting != nullptr && scripting::GetScriptDomain() != nullptr)
    {
        // The script-side event follows the message to the camera's own object, and is skipped
        // when no script domain is loaded or the method was not found.
        if (const scripting::ScriptMethod* fire = scripting->GetCommonClasses().fireOnPreCull)
            InvokeWithObjectArgument(fire, this);
    }

    // The active state is read after the callbacks, so a script that enables or disables the
    // camera in OnPreCull affects this very cull. On this return isCulled keeps the value the
    // caller passed in.
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy() && GetEnabled();
    if (!active && (request.cullFlags & kCullFlagForceEvenIfCameraIsNotActive) == 0)
        return;

    // The callbacks may have moved renderers, so dirty bounds are brought up to date before
    // PrepareCullingParameters fetches the lists that hold them.
    RenderScene* scene = GetRenderScene();
    if (scene != nullptr)
        scene->UpdateDirtyBounds();

    PrepareCullingParameters(request, GetRenderingPath(), results);

    // A shader in the request wins, and its tag comes with it, so the request's shader is never
    // paired with the camera's own tag.
    if (request.replacementShader != nullptr)
    {
        results.replacementShader = request.replacementShader;
        results.replacementTag = request.replacementTag;
    }
    else
    {
        results.replacementShader = dynamic_cast<Shader*>(ResolvePPtr(GetReplacementShader()));
        results.replacementTag = results.replacementShader != nullptr ? CullingTagID(m_ReplacementTag) : -1;
    }

    if (results.cullingParameters.cullLights)
    {
        // The block is allocated on first use and kept when the same results are culled again; the
        // CullResults destructor frees it.
        if (results.shadowCameraData == nullptr)
        {
            void* memory = AllocateWithLabel(sizeof(ShadowCameraData), kMemTempAlloc, alignof(ShadowCameraData), "", __LINE__);
            results.shadowCameraData = new (memory) ShadowCameraData();
        }
        // Takes the replacement shader and tag as input, so it has to follow the choice made
        // above.
        BuildShadowCameraData(*this, GetPosition(), results.replacementShader, results.replacementTag, results.cullingParameters,
                              *results.shadowCameraData);
    }

    CullScene(results.cullingParameters, results);
    results.isCulled = true;
}

void Camera::PrepareCullingParameters(const CullRequest& request, int32_t renderPath, CullResults& results)
{
    // The light-list jobs of an earlier cull into these results read the lights and nodes rebuilt here.
    CompleteJobFence(results.objectLightsFence);
    CullingParameters& parameters = results.cullingParameters;
    // The lists are reset first, so without a render scene they stay empty instead of keeping
    // pointers from an earlier cull.
    for (RendererCullData& list : parameters.rendererLists)
        list = RendererCullData();
    RenderScene* scene = GetRenderScene();
    if (scene != nullptr)
        scene->GetCullData(parameters.rendererLists);
    // Written after GetCullData, which is handed the whole array, so the camera's own intermediate
    // renderers are what ends up in this slot.
    parameters.rendererLists[kCameraIntermediateRendererList] =
        RendererCullData{m_IntermediateRenderers.GetBounds(), m_IntermediateRenderers.GetNodes(), m_IntermediateRenderers.GetCount()};
    // No optional module contributes renderers on this platform: list 4 stays empty.

    const void* occlusionData =
        (request.cullFlags & kCullFlagOcclusionCull) != 0 && scene != nullptr ? scene->GetOcclusionData() : nullptr;
    // Needs the final list counts, and must come before the output pointer below is used by a job.
    results.PrepareVisibleIndexLists();
    results.activeLights.ClearCounts();

    CalculateCullingParameters(parameters);
    parameters.output = results.visibleIndexLists;
    parameters.occlusionQueryContext = request.occlusionQueryContext;
    parameters.occlusionQueryValue = request.occlusionQueryValue;
    parameters.occlusionData = occlusionData;
    parameters.sceneCullingExtra = nullptr;
    parameters.customCull = results.customCull;
    parameters.customCullUserData = results.customCullUserData;
    parameters.cullLights = (request.cullFlags & kCullFlagNeedsLighting) != 0;
    parameters.forwardWithoutDualLightmaps = renderPath == kRenderPathForward && !CullingQueryDualLightmapsInForward();
    parameters.renderPath = renderPath;
    // Records whether occlusion data was really found, not whether it was asked for: a request
    // with the flag set but no baked data counts as no occlusion culling.
    results.usesOcclusionCulling = occlusionData != nullptr;

    // One record per LOD group manager slot: the levels each group shows this camera.
    results.lodFadeData.clear();
    std::vector<LODGroupManager*> lodManagers;
    CollectLODGroupManagers(*this, lodManagers, 0);
    // Slot 0 is read without a size test, so the collector has to deliver at least one slot, which
    // may be null. A single null slot means no LOD groups, and lodFadeData then stays empty.
    if (lodManagers.size() > 1 || lodManagers[0] != nullptr)
    {
        LODParameters lod;
        lod.orthographic = GetOrthographic();
        lod.cameraPosition = GetPosition();
        lod.fieldOfView = GetFov();
        lod.orthographicSize = GetOrthographicSize();
        const TimeManager* time = GetTimeManager();
        const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
        // Sized once before the loop, with a default record for null slots, so slot i keeps
        // matching the lodDataIndex stored in the nodes.
        results.lodFadeData.resize_initialized(lodManagers.size(), LODDataArray());
        for (size_t i = 0; i < lodManagers.size(); ++i)
            if (LODGroupManager* manager = lodManagers[i])
            {
                results.lodFadeData[i] = manager->UpdateCamera(lod, this, deltaTime);
                manager->RemoveStaleCameras();
            }
    }
    // Taken after the last resize, since growing the list could move its storage. The pointer
    // stays good only while lodFadeData is left alone, and the gather job reads through it.
    parameters.lodDataArrays = results.lodFadeData.data();
    parameters.lodDataArrayCount = results.lodFadeData.size();
}

void Camera::CalculateCullingParameters(CullingParameters& parameters) const
{
    const Matrix4x4f& worldToClip = GetWorldToClipMatrix();
    const Vector3f position = GetPosition();
    parameters.worldToClipMatrix = worldToClip;
    parameters.position = position;

    Plane planes[6];
    ExtractProjectionPlanes(worldToClip, planes);
    const float nearClip = m_NearClip;
    const float farClip = m_FarClip;
    float farBase;
    // With an automatic view matrix, the near and far planes are rebuilt from the camera axis and
    // clip distances instead of being taken from the matrix. With a custom one the extracted far
    // plane stays, and farBase is chosen so that farBase + farClip gives its distance back.
    if (m_AutomaticWorldToCamera)
    {
        Vector3f axis = GetCameraToWorldMatrix().GetAxisZ();
        const float length = Magnitude(axis);
        // A near-zero axis, as from a zero scale, becomes the zero vector instead of being divided
        // by a tiny length.
        axis = length > 1e-5f ? axis / length : Vector3f(0.0f, 0.0f, 0.0f);
        // The camera looks down its negative z axis. With axis (0,0,1), position z = 10, near 0.3
        // and far 1000, along is 10, the near plane gets distance 9.7 (z at most 9.7) and the far
        // plane 990 (z at least -990).
        const float along = Dot(axis, position);
        planes[4] = Plane(-axis, along - nearClip);
        planes[5] = Plane(axis, -along + farClip);
        farBase = -along;
    }
    else
        farBase = planes[5].distance - farClip;

    // Must run before the layer setup below, because it resets the layer cull mode to none.
    SetupCullingParameters(parameters, planes, 6);

    if (m_LayerCullSpherical)
    {
        // Spherical distances are radii from the camera and are copied unchanged, zeros included.
        for (int layer = 0; layer < 32; ++layer)
            parameters.layerFarCullDistances[layer] = m_LayerCullDistances[layer];
        parameters.layerCullMode = kLayerCullSpherical;
    }
    else
    {
        for (int layer = 0; layer < 32; ++layer)
        {
            // Planar distances become plane distances along the far plane's normal. Continuing
            // with farBase = -10, a layer distance of 50 gives 40, which is z at least -40 or 50
            // units ahead; a distance of 0 falls back to farClip and gives 990, the far plane
            // itself.
            const float distance = m_LayerCullDistances[layer];
            parameters.layerFarCullDistances[layer] = farBase + (distance != 0.0f ? distance : farClip);
        }
        parameters.layerCullMode = kLayerCullPlanar;
    }
}

void Camera::SetupCullingParameters(CullingParameters& parameters, const Plane* planes, int planeCount) const
{
    parameters.isOrthographic = m_Orthographic;
    parameters.lodPosition = GetPosition();
    parameters.lodFieldOfView = m_FieldOfView;
    parameters.orthographicSize = m_OrthographicSize;
    parameters.cameraPixelHeight = static_cast<int32_t>(GetPixelRect().height);
    parameters.SetCullingPlanes(planes, planeCount);
    parameters.layerCullMode = kLayerCullNone;
    parameters.cullingMask = m_CullingMask;
    parameters.worldToClipMatrix = GetWorldToClipMatrix();
    parameters.position = GetPosition();
}

// ---- the job orchestration ---------------------------------------------------------------------

void CullScene(CullingParameters& input, CullResults& results)
{
    // CullScene can also be called without PrepareCullingParameters, so it waits for the earlier
    // light-list job itself.
    CompleteJobFence(results.objectLightsFence);
    // The jobs read the parameters through the results, which outlive them.
    if (&input != &results.cullingParameters)
        results.cullingParameters = input;
    const CullingParameters& parameters = results.cullingParameters;
    ScheduleSceneCulling(results, results.sceneCullFence, parameters, results.visibleIndexLists);
    JobFence sceneCulled = results.sceneCullFence;
    ScheduleJobDepends(results.gatherFence, &CullingGatherJob, &results, sceneCulled);

    // Runs on this thread while the two jobs above are in flight, so it must not change the
    // parameters they read.
    if (parameters.cullLights)
        CullCameraLights(parameters, results);

    CompleteJobFence(results.sceneCullFence);
    // Handlers need finished index lists, hence the fence above. They get const pointers because
    // the gather job may still be reading the same lists.
    GetEngineHookTable()->sceneCullingFinished.Invoke(static_cast<const IndexList*>(results.visibleIndexLists),
                                                      static_cast<const RendererCullData*>(parameters.rendererLists));
    CompleteJobFence(results.gatherFence);
    // The will-render callbacks below may change renderers and lights, and the transforms are brought
    // up to date after them: the caster jobs, which read both, finish first.
    CompleteShadowCasterCulling(results);

    RenderScene* scene = GetRenderScene();
    if (scene != nullptr)
        scene->SetLocked(true);
    MessagePayload payload;
    for (size_t i = 0; i < results.willRenderRenderers.size(); ++i)
    {
        // Tested anew for each entry, because a callback earlier in this loop may have removed a
        // renderer that comes later.
        if (!CullingNodeStillListed(results.willRenderNodes[i]))
            continue;
        if (Component* component = results.willRenderRenderers[i]->GetOwnerComponent())
            component->SendMessageToGameObject(EngineMessages::OnWillRenderObject, payload);
    }
    if (scene != nullptr)
        scene->SetLocked(false);

    // Compacts both node lists in place. kept never passes i, so no unread entry is overwritten:
    // with A, B, C and B removed, A stays in slot 0, C moves to slot 1 and kept ends at 2.
    size_t kept = 0;
    for (size_t i = 0; i < results.visibleNodes.size(); ++i)
    {
        if (!CullingNodeStillListed(results.visibleNodeSources[i]))
            continue;
        VisibleNode& node = results.visibleNodes[kept];
        node = results.visibleNodes[i];
        results.visibleNodeSources[kept] = results.visibleNodeSources[i];
        // Refreshed after the callbacks and before the copy, so the node carries the transform the
        // callbacks left behind.
        node.renderer->RefreshTransformInfo();
        node.transformInfo = node.renderer->GetTransformInfo();
        ++kept;
    }
    results.visibleNodes.resize_uninitialized(kept);
    results.visibleNodeSources.resize_uninitialized(kept);
    // Lists left from an earlier cull of these results would describe other objects and lights.
    results.objectLightCandidates.clear();
    results.objectLightOffsets.clear();
    // Scheduled last, since the job reads the compacted nodes and their indices must not shift any
    // more. Its fence stays open on return.
    if (parameters.cullLights)
        ScheduleObjectLightCulling(results.objectLightsFence, parameters.renderPath, results.visibleNodes, results.activeLights,
                                   results.objectLightCandidates, results.objectLightOffsets);
}
