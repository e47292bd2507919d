/*
 * Keeps the registered reflection probes, refreshes the realtime ones and picks up to two probes
 * for an object. RequestRender fills two queues; Update runs the immediate one in full and takes a
 * single step from the time-sliced one. A refresh renders the faces into a pooled texture, blurs
 * its mip chain in two steps and copies the result to the probe's own or target texture.
 * RebuildArrays then republishes bounds and shader data in arrays that share one index, which
 * GetObjectReflectionProbes reads. CreateReflectionProbes has to run before the manager can be
 * used.
 */
#include "Runtime/Camera/Lighting/ReflectionProbes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/SpookyHash.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Shaders/ShaderTexture.h"
#include "Runtime/Time/TimeManager.h"

using Quarn::Material;

namespace
{
// The one manager: null before CreateReflectionProbes and after DestroyReflectionProbes, so
// callers of GetReflectionProbes must check for null.
ReflectionProbes* g_ReflectionProbes = nullptr;
// A count rather than a flag, so that begin and end pairs can nest; the end call stops at 0.
int32_t g_RenderingReflectionProbeCount = 0;

constexpr uint32_t kProbeHiddenFlags = 61;
constexpr float kProbeFirstDepth = 0.99998474f;
constexpr float kProbeDepthStep = 1.5258789e-5f;
constexpr float kProbeInfinity = std::numeric_limits<float>::infinity();

// The three materials of the convolution, by instance ID, made on first use.
struct ProbeMaterials
{
    int32_t blend = 0;
    int32_t copy = 0;
    int32_t blur = 0;
};
ProbeMaterials g_ProbeMaterials;

struct ProbePropertyIDs
{
    int32_t mainTex = -1, texel = -1, level = -1, scale = -1, radius = -1, texA = -1, texB = -1, value = -1;
};
ProbePropertyIDs g_ProbeProperties;

const ProbePropertyIDs& ProbeProperties()
{
    // mainTex stands for the whole set: while it is below 0 the eight names are registered
    // together, and once it has an ID later calls return at once.
    if (g_ProbeProperties.mainTex < 0)
    {
        RegisterPropertyName(&g_ProbeProperties.mainTex, "_MainTex");
        RegisterPropertyName(&g_ProbeProperties.texel, "_Texel");
        RegisterPropertyName(&g_ProbeProperties.level, "_Level");
        RegisterPropertyName(&g_ProbeProperties.scale, "_Scale");
        RegisterPropertyName(&g_ProbeProperties.radius, "_Radius");
        RegisterPropertyName(&g_ProbeProperties.texA, "_TexA");
        RegisterPropertyName(&g_ProbeProperties.texB, "_TexB");
        RegisterPropertyName(&g_ProbeProperties.value, "_value");
    }
    return g_ProbeProperties;
}

Material* ProbeMaterial(int32_t& instanceID, const char* shaderName)
{
    // The material is remembered by instance ID, not by pointer, so one destroyed elsewhere is
    // noticed and made again. A missing shader resets the ID to 0, and the next call tries afresh.
    if (auto* existing = dynamic_cast<Material*>(InstanceIDMapFind(instanceID)))
        return existing;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->LookupShaderByName(shaderName) : nullptr;
    Material* material = shader != nullptr ? Material::NewForShader(shader, kProbeHiddenFlags) : nullptr;
    instanceID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

int32_t ProbeCurrentFrame()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

Vector4f ProbeDecodeValues(const Texture* texture, float intensity)
{
    if (texture == nullptr)
        return ComputeHDRDecodeValues(0, 0, 1.0f);
    // The texture's own colour space counts only when the active one is 1; otherwise 0 is passed
    // on.
    const int srgb = GetActiveColorSpace() == 1 ? texture->GetColorSpace() : 0;
    return ComputeHDRDecodeValues(texture->GetHDRUsageMode(), srgb, intensity);
}

// Extents are half sizes, hence the 8: extents 1, 2 and 3 give 48, the same as 2 * 4 * 6.
float ProbeVolume(const AABB& box) { return 8.0f * box.extent.x * box.extent.y * box.extent.z; }

// The volume both boxes share, or -1 when they do not overlap. Boxes that only touch, or a flat box
// (a sprite's) inside another, overlap with no volume.
float ProbeOverlapVolume(const AABB& a, const AABB& b)
{
    float volume = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float low = std::max(a.center[axis] - a.extent[axis], b.center[axis] - b.extent[axis]);
        const float high = std::min(a.center[axis] + a.extent[axis], b.center[axis] + b.extent[axis]);
        // Strictly less, so touching spans pass with length 0. Spans 0 to 4 and 3 to 5 on all
        // three axes share a volume of 1, spans 0 to 4 and 4 to 5 share 0, and one separated axis
        // is enough for -1.
        if (high < low)
            return -1.0f;
        volume *= high - low;
    }
    return volume;
}

bool ProbeBoxInside(const AABB& inner, const AABB& outer) { return AABBInsideAABB(inner, outer); }

AABB ProbeGrowToContain(const AABB& box, const AABB& other)
{
    AABBMinMax merged(box.center - box.extent, box.center + box.extent);
    // Two opposite corners are enough to take in a whole axis-aligned box.
    merged.Encapsulate(other.center - other.extent);
    merged.Encapsulate(other.center + other.extent);
    return merged.ToAABB();
}

// A face's quad: the cube directions at its corners (0, 0), (0, 1), (1, 1) and (1, 0).
constexpr float kProbeFaceCorners[6][4][3] = {
    {{1, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}},     {{-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}},
    {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},     {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}},
    {{-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}},     {{1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}},
};

void ProbeSetFilter(RenderTexture& texture, int mode)
{
    texture.GetSettings().m_FilterMode = mode;
    texture.ApplySamplerSettings();
}

// The index of the last mip level, not the number of levels: 128 gives 7, 1 gives 0, and 100 is
// rounded down to 6. A caller that needs the count adds 1.
int ProbeLevelCount(int size)
{
    int levels = 0;
    while ((size >> levels) > 1)
        ++levels;
    return levels;
}

// Draws the material's pass into every masked face of the level, each face depthStep nearer than the
// one before.
int ProbeDrawFaces(Material& material, RenderTexture* destination, int level, int32_t faceMask, float& depth, float depthStep = kProbeDepthStep)
{
    Shader* shader = material.GetShader();
    int drawn = 0;
    for (int face = 0; face < 6; ++face)
    {
        if ((faceMask & (1 << face)) == 0)
            continue;
        RenderSurfaceBase* color = destination->GetColorSurface();
        SetRenderTargets(1, &color, nullptr, destination, level, face, 0);
        GfxDevice& device = GetGfxDevice();
        LoadFullScreenOrtho(0, device, -1.0f, 100.0f);
        // Null channels leave the face undrawn and out of the returned count.
        const ChannelAssigns* channels = material.SetPass(0, GetGlobalShaderState(), shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
        if (channels != nullptr)
        {
            DrawCubeFace(channels, face, depth);
            ++drawn;
        }
        // depth belongs to the caller and runs on across calls, so a whole convolution gets
        // steadily falling depths. Faces outside the mask take no step.
        depth -= depthStep;
    }
    return drawn;
}

// sourceLevel is a float because the last stage of ConvolveProbe reads between two mip levels,
// while level names the single mip drawn to.
int ProbeCopyLevel(Material& copy, RenderTexture* source, RenderTexture* destination, int level, float sourceLevel, int32_t faceMask, float& depth)
{
    const ProbePropertyIDs& ids = ProbeProperties();
    copy.SetTexture(ids.mainTex, source);
    copy.SetFloat(ids.level, sourceLevel);
    return ProbeDrawFaces(copy, destination, level, faceMask, depth);
}
} // namespace

bool ProbeRenderResources::TexturesAlive() const
{
    // The pool keeps raw pointers to textures that other code may destroy. The map is asked by ID
    // and its answer merely compared, so a stale pointer is never followed.
    return textureA != nullptr && textureB != nullptr && InstanceIDMapFind(textureAID) == textureA && InstanceIDMapFind(textureBID) == textureB;
}

AABB ReflectionProbe::GetBounds() const
{
    // A negative box size still gives a valid box: size (-4, 2, 6) has the half extents (2, 1, 3).
    const Vector3f half(std::fabs(boxSize.x) * 0.5f, std::fabs(boxSize.y) * 0.5f, std::fabs(boxSize.z) * 0.5f);
    return AABB(position + boxOffset, half);
}

void InitBlendData(ReflectionProbeBlendData& data)
{
    for (ReflectionProbeBlendData::Slot& slot : data.probes)
    {
        slot.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        slot.textureHandle = TextureID();
        slot.hdrDecode = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        slot.position = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    }
    data.weight = 0.0f;
}

ReflectionProbes::ReflectionProbes()
    : m_Probes(kMemRenderer)
    , m_ResourcePool(kMemRenderer)
    , m_ImmediateRequests(kMemRenderer)
    , m_BoxProbeBounds(kMemRenderer)
    , m_BoxProbeData(kMemRenderer)
    , m_BoxProbes(kMemRenderer)
{
    InitBlendData(m_DefaultBlendData);
    // The default slots reach everywhere from the start, before the render settings name a cubemap.
    RebuildArrays();
}

ReflectionProbes::~ReflectionProbes()
{
    // The two textures are checked separately, as one may be gone while the other still has to be
    // destroyed. The entries come from placement new, so they are destructed by hand and freed
    // under the label they were allocated with.
    for (ProbeRenderResources* resources : m_ResourcePool)
    {
        if (resources->textureA != nullptr && InstanceIDMapFind(resources->textureAID) == resources->textureA)
            DestroyObjectNow(resources->textureA);
        if (resources->textureB != nullptr && InstanceIDMapFind(resources->textureBID) == resources->textureB)
            DestroyObjectNow(resources->textureB);
        resources->~ProbeRenderResources();
        FreeWithLabel(resources, kMemRenderer);
    }
}

void ReflectionProbes::SetDefaultReflection(int32_t textureID, float intensity)
{
    m_DefaultReflectionTextureID = textureID;
    m_DefaultReflectionIntensity = intensity;
    // The default slots hold copies of the texture handle and decode values, so they must be
    // rebuilt to show the change.
    RebuildArrays();
}

void ReflectionProbes::AddProbe(ReflectionProbe& probe)
{
    // The list holds plain pointers and does not own the probes: a probe must go through
    // RemoveProbe before it is destroyed, or Update would follow a dangling pointer. Adding one
    // twice keeps a single entry but still rebuilds the arrays.
    if (std::find(m_Probes.begin(), m_Probes.end(), &probe) == m_Probes.end())
        m_Probes.push_back(&probe);
    RebuildArrays();
}

void ReflectionProbes::RemoveProbe(ReflectionProbe& probe)
{
    // The queued requests point at the probe as well, so they have to go with it. The rebuild at
    // the end gives the probes behind it new indices.
    DropRequestsOf(probe);
    ReleaseResources(probe);
    probe.pending = false;
    probe.probeIndex = -1;
    m_Probes.erase(std::remove(m_Probes.begin(), m_Probes.end(), &probe), m_Probes.end());
    RebuildArrays();
}

void ReflectionProbes::DropRequestsOf(const ReflectionProbe& probe)
{
    m_ImmediateRequests.erase(std::remove_if(m_ImmediateRequests.begin(), m_ImmediateRequests.end(),
                                             [&probe](const ProbeRenderRequest& request) { return request.probe == &probe; }),
                              m_ImmediateRequests.end());
    m_TimeSlicedRequests.erase(std::remove_if(m_TimeSlicedRequests.begin(), m_TimeSlicedRequests.end(),
                                              [&probe](const ProbeRenderRequest& request) { return request.probe == &probe; }),
                               m_TimeSlicedRequests.end());
}

ReflectionProbe* ReflectionProbes::FindBoxProbeOfGameObject(int32_t gameObjectID) const
{
    // ID 0 is refused up front so that it cannot match a probe whose own gameObjectID is 0.
    if (gameObjectID == 0)
        return nullptr;
    for (ReflectionProbe* probe : m_Probes)
        if (probe->probeType == 0 && probe->gameObjectID == gameObjectID)
            return probe;
    return nullptr;
}

Texture* ReflectionProbes::GetProbeTexture(const ReflectionProbe& probe) const
{
    switch (probe.mode)
    {
    case 2:
        return dynamic_cast<Texture*>(ResolvePPtr(probe.customTextureID));
    case 1:
        // Until its first refresh ends, or when its texture was destroyed, a realtime probe shows
        // the black cube. The other modes can return null, which RebuildArrays turns into black
        // too.
        if (probe.realtimeTextureValid)
            if (auto* texture = dynamic_cast<Texture*>(ResolvePPtr(probe.realtimeTexture)))
                return texture;
        return GetBuiltinBlackCube();
    case 0:
        return dynamic_cast<Texture*>(ResolvePPtr(probe.bakedTextureID));
    default:
        ErrorString(FormatToString("Unknown probe mode: %d", probe.mode));
        return nullptr;
    }
}

void ReflectionProbes::RebuildArrays()
{
    // The three arrays are filled together and share one index, which the probe keeps as
    // probeIndex. They are a snapshot: a change to a probe's position, intensity or texture shows
    // after the next rebuild.
    m_BoxProbeBounds.clear();
    m_BoxProbeData.clear();
    m_BoxProbes.clear();
    m_BoxProbeBounds.reserve(m_Probes.size());
    m_BoxProbeData.reserve(m_Probes.size());

    const Texture* defaultTexture = dynamic_cast<Texture*>(ResolvePPtr(m_DefaultReflectionTextureID));
    const TextureID black = GetBuiltinBlackCubeId();
    for (ReflectionProbeBlendData::Slot& slot : m_DefaultBlendData.probes)
    {
        slot.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(kProbeInfinity, kProbeInfinity, kProbeInfinity));
        slot.textureHandle = defaultTexture != nullptr ? defaultTexture->GetTextureID() : black;
        slot.hdrDecode = ProbeDecodeValues(defaultTexture, m_DefaultReflectionIntensity);
        slot.position = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    }
    m_DefaultBlendData.weight = 0.0f;

    for (ReflectionProbe* probe : m_Probes)
    {
        // Other probe types get no entry, so the overlap search for an object cannot find them; -1
        // keeps an old index from being used.
        if (probe->probeType != 0)
        {
            probe->probeIndex = -1;
            continue;
        }
        const Texture* texture = GetProbeTexture(*probe);
        ProbeShaderData data;
        data.textureHandle = texture != nullptr ? texture->GetTextureID() : black;
        data.hdrDecode = ProbeDecodeValues(texture, probe->intensity);
        // w carries the box projection switch; GetObjectReflectionProbes tests it to decide
        // whether to grow the bounds.
        data.position = Vector4f(probe->position.x, probe->position.y, probe->position.z, probe->boxProjection ? 1.0f : 0.0f);
        data.importance = probe->importance;
        probe->probeIndex = int32_t(m_BoxProbeBounds.size());
        m_BoxProbeBounds.push_back(probe->GetBounds());
        m_BoxProbeData.push_back(data);
        m_BoxProbes.push_back(probe);
    }
}

void ReflectionProbes::PointProbesAtBlack()
{
    const TextureID black = GetBuiltinBlackCubeId();
    // Changes the published copies, not the probes, so RebuildArrays undoes it. The default slots
    // keep their cubemap.
    for (ProbeShaderData& data : m_BoxProbeData)
    {
        data.textureHandle = black;
        data.hdrDecode = ComputeHDRDecodeValues(0, 0, 1.0f);
    }
}

bool ReflectionProbes::RealtimeProbesAllowed() const
{
    const QualitySettings* quality = GetQualitySettings();
    return quality != nullptr && quality->GetCurrent().realtimeReflectionProbes;
}

int32_t ReflectionProbes::RequestRender(ReflectionProbe& probe, int32_t timeSlicing, int32_t targetTextureID, bool force)
{
    // A refresh under way is left to finish, and the frame of its request is returned. Without
    // this, a probe that asks on every update would restart before it got to the end.
    if (probe.pending && !force)
        return probe.lastRequestFrame;
    probe.pending = false;
    // Steps left over from an earlier refresh would mix with the new ones, so the old textures are
    // handed back and the old requests dropped before anything is queued.
    ReleaseResources(probe);
    probe.targetTextureID = targetTextureID;
    const bool registered = std::find(m_Probes.begin(), m_Probes.end(), &probe) != m_Probes.end();
    if (registered)
        DropRequestsOf(probe);
    if (timeSlicing == 2)
        MarkForRefresh(probe);
    else if (registered)
    {
        // Value 1 queues six single-face steps and two convolution steps. Update takes one per
        // call, so a probe alone in the queue needs eight updates; the other values that get here
        // queue three steps.
        if (timeSlicing == 1)
            for (int face = 0; face < 6; ++face)
                m_TimeSlicedRequests.push_back(ProbeRenderRequest{&probe, 0, 1 << face});
        else
            m_TimeSlicedRequests.push_back(ProbeRenderRequest{&probe, 0, 63});
        m_TimeSlicedRequests.push_back(ProbeRenderRequest{&probe, 1, 63});
        m_TimeSlicedRequests.push_back(ProbeRenderRequest{&probe, 2, 63});
    }
    probe.pending = true;
    probe.lastRequestFrame = ProbeCurrentFrame();
    return probe.lastRequestFrame;
}

void ReflectionProbes::MarkForRefresh(ReflectionProbe& probe)
{
    probe.needsRefresh = true;
    // needsRefresh is set on any probe, but only a registered one in mode 1 is queued.
    if (probe.mode != 1 || std::find(m_Probes.begin(), m_Probes.end(), &probe) == m_Probes.end())
        return;
    // One immediate request does the whole refresh, so a second one for the same probe would
    // repeat the work.
    const bool queued = std::any_of(m_ImmediateRequests.begin(), m_ImmediateRequests.end(),
                                    [&probe](const ProbeRenderRequest& request) { return request.probe == &probe; });
    if (!queued)
        m_ImmediateRequests.push_back(ProbeRenderRequest{&probe, 3, 63});
    probe.pending = true;
}

bool ReflectionProbes::Update()
{
    // Copied: a request may register or remove nothing, but RequestRender changes the queues.
    const dynamic_array<ReflectionProbe*> probes(m_Probes);
    // Probes with refresh mode 1 ask again on each update; while one is pending, the unforced
    // request changes nothing.
    for (ReflectionProbe* probe : probes)
        if (probe->mode == 1 && probe->refreshMode == 1)
            RequestRender(*probe, probe->timeSlicing, 0, false);
    // Probes may have moved or changed since the last update, so the arrays are renewed even when
    // realtime probes are switched off.
    RebuildArrays();
    // Queued requests stay where they are and run once the quality level allows them again.
    if (!RealtimeProbesAllowed())
        return false;
    // Compared at the end: a true result means at least one refresh finished in this call,
    // whichever queue it came from.
    const int finishedBefore = m_Counters.refreshesFinished;
    // Copied and cleared before running, so the list does not change under the loop, and a request
    // queued meanwhile waits for the next update.
    const dynamic_array<ProbeRenderRequest> immediate(m_ImmediateRequests);
    m_ImmediateRequests.clear();
    for (const ProbeRenderRequest& request : immediate)
        RunRequest(request);
    if (!m_TimeSlicedRequests.empty())
    {
        // Copied before the pop, which destroys the queue's element. One step per call spreads the
        // cost of a refresh over several updates.
        const ProbeRenderRequest request = m_TimeSlicedRequests.front();
        m_TimeSlicedRequests.pop_front();
        RunRequest(request);
    }
    return m_Counters.refreshesFinished != finishedBefore;
}

void ReflectionProbes::RunRequest(const ProbeRenderRequest& request)
{
    ReflectionProbe& probe = *request.probe;
    const RenderSettings* settings = GetRenderSettings();
    // At least one bounce, or step 3 would render nothing and the probe would stay pending.
    const int bounces = settings != nullptr ? std::max(settings->GetReflectionBounces(), 1) : 1;
    // Asked afresh at each step, because the textures can be destroyed between the updates of a
    // sliced refresh. Without mips there is nothing to blur, yet step 2 still finishes the
    // refresh.
    auto hasMips = [&probe]() {
        return probe.renderResources != nullptr && probe.renderResources->TexturesAlive() && probe.renderResources->textureA->GetMipMap();
    };
    switch (request.step)
    {
    case 0:
        // With one bounce the box probes show black while the faces are drawn, so their cubemaps
        // do not appear inside the new one; the rebuild afterwards brings them back. With more
        // bounces the latest results stay visible and feed the next render.
        if (bounces == 1)
            PointProbesAtBlack();
        // Does nothing when the probe already holds textures, so six single-face steps draw into
        // the same pair.
        AcquireResources(probe);
        RenderProbeFaces(probe, request.faceMask);
        if (bounces == 1)
            RebuildArrays();
        break;
    case 1:
        if (hasMips())
        {
            // Blurs level 1 alone and copies it back into A, so A and B both hold it when step 2
            // goes on from level 2.
            ConvolveProbe(probe.renderResources->textureA, probe.renderResources->textureB, request.faceMask, 1, 1, false);
            ++m_Counters.convolutions;
        }
        break;
    case 2:
        if (hasMips())
        {
            // The largest uint32_t as the last level means down to the smallest mip, whatever the
            // resolution.
            ConvolveProbe(probe.renderResources->textureA, probe.renderResources->textureB, request.faceMask, 2,
                          std::numeric_limits<uint32_t>::max(), true);
            ++m_Counters.convolutions;
        }
        FinishRefresh(probe);
        break;
    case 3:
        // Each round ends in FinishRefresh, which rebuilds the arrays, so a probe with its own
        // texture is seen with this round's result in the next. Three bounces thus add 3 to
        // refreshesFinished.
        for (int bounce = 0; bounce < bounces; ++bounce)
        {
            RunRequest(ProbeRenderRequest{&probe, 0, 63});
            RunRequest(ProbeRenderRequest{&probe, 1, 63});
            RunRequest(ProbeRenderRequest{&probe, 2, 63});
        }
        break;
    default:
        break;
    }
}

RenderTexture* ReflectionProbes::CreateProbeTexture(const ReflectionProbe& probe) const
{
    auto* texture = dynamic_cast<RenderTexture*>(ProduceObject(ClassIDs::RenderTexture, 0, kMemTexture, kCreateObjectDefault));
    GfxDevice* device = GetGfxDevicePtr();
    if (texture == nullptr || device == nullptr)
        return texture;
    texture->ResetToDefaults();
    texture->SetHideFlags(kProbeHiddenFlags);
    texture->SetName(probe.name.c_str());
    texture->SetWidth(probe.resolution);
    texture->SetHeight(probe.resolution);
    texture->SetColorFormat(probe.hdr ? device->GetPreferredHDRRenderTextureFormat() : device->GetPreferredRenderTextureFormat());
    texture->SetDepthFormat(kDepthFormatNone);
    texture->SetDimension(probe.probeType == 0 ? 4 : 2);
    texture->SetSRGBReadWrite(GetActiveColorSpace() == 1 && !probe.hdr);
    texture->SetMipMap(GetGraphicsCaps().shaderCaps > 20);
    // ConvolveProbe draws the mip levels itself, so automatic generation stays off.
    texture->SetGenerateMips(false);
    texture->PostLoad(kPostLoadCreated);
    texture->Create();
    return texture;
}

void ReflectionProbes::AcquireResources(ReflectionProbe& probe)
{
    if (probe.renderResources != nullptr)
        return;
    struct
    {
        uint64_t deviceKey;
        int32_t probeType;
        int32_t resolution;
        uint8_t hdr;
        int32_t colorSpace;
        uint8_t linearLDR;
    } fields{};
    // The raw bytes of the struct are hashed, so its padding must be zero too, or equal settings
    // could give different keys.
    std::memset(&fields, 0, sizeof(fields));
    // No device of this platform reports a key of its own: the base device's 0.
    fields.deviceKey = 0;
    // Whatever CreateProbeTexture derives from the probe's settings must be part of the key, or a
    // probe could be handed a texture of the wrong kind. The name is not in it, so a reused
    // texture keeps the name of the probe it was made for.
    fields.probeType = probe.probeType;
    fields.resolution = probe.resolution;
    fields.hdr = probe.hdr ? 1 : 0;
    fields.colorSpace = GetActiveColorSpace();
    fields.linearLDR = fields.colorSpace == 1 && !probe.hdr ? 1 : 0;
    uint64_t key[2] = {0, 0};
    SpookyHash128(&fields, sizeof(fields), &key[0], &key[1]);
    for (ProbeRenderResources* resources : m_ResourcePool)
    {
        if (!resources->free || resources->key[0] != key[0] || resources->key[1] != key[1])
            continue;
        // Textures destroyed elsewhere (a scene unload of everything) are not used again.
        if (!resources->TexturesAlive())
            continue;
        resources->free = false;
        probe.renderResources = resources;
        return;
    }
    void* memory = AllocateWithLabel(sizeof(ProbeRenderResources), kMemRenderer, alignof(ProbeRenderResources), "", __LINE__);
    auto* resources = new (memory) ProbeRenderResources();
    resources->key[0] = key[0];
    resources->key[1] = key[1];
    resources->free = false;
    resources->textureA = CreateProbeTexture(probe);
    resources->textureB = CreateProbeTexture(probe);
    resources->textureAID = resources->textureA != nullptr ? resources->textureA->GetInstanceID() : 0;
    resources->textureBID = resources->textureB != nullptr ? resources->textureB->GetInstanceID() : 0;
    // The pool owns the entry until the manager is destroyed; the probe just borrows it.
    m_ResourcePool.push_back(resources);
    probe.renderResources = resources;
}

void ReflectionProbes::ReleaseResources(ReflectionProbe& probe)
{
    // Frees the pair for any probe with the same key; the textures themselves live on in the pool.
    if (probe.renderResources != nullptr)
        probe.renderResources->free = true;
    probe.renderResources = nullptr;
}

Camera* ReflectionProbes::GetProbeCamera()
{
    // Looked up by ID, so a camera destroyed elsewhere is made again.
    if (auto* camera = dynamic_cast<Camera*>(InstanceIDMapFind(m_ProbeCamera)))
        return camera;
    GameObject* gameObject = CreateGameObjectWithHideFlags("Reflection Probes Camera", true, kProbeHiddenFlags, "Transform", "Camera", nullptr);
    auto* camera = gameObject != nullptr ? dynamic_cast<Camera*>(gameObject->FindComponentOfClass(ClassIDs::Camera)) : nullptr;
    if (camera == nullptr)
        return nullptr;
    camera->SetHideFlags(kProbeHiddenFlags);
    // Disabled, because it is to draw when RenderProbeFaces calls it and not along with the
    // scene's cameras.
    camera->SetEnabled(false);
    m_ProbeCamera = camera->GetInstanceID();
    return camera;
}

void ReflectionProbes::RenderProbeFaces(ReflectionProbe& probe, int32_t faceMask)
{
    ProbeRenderResources* resources = probe.renderResources;
    Camera* camera = GetProbeCamera();
    // Nothing shared has been changed yet, so leaving here needs no restoring. From
    // BeginRenderingReflectionProbe on, the function has to run to its end.
    if (resources == nullptr || !resources->TexturesAlive() || camera == nullptr)
        return;
    RenderTexture& target = *resources->textureA;
    // 63 has all six face bits set. With fewer faces the old contents must survive, as they hold
    // the faces drawn by earlier steps.
    target.DiscardContents(faceMask == 63, true);
    BeginRenderingReflectionProbe();
    QualitySettings* quality = GetQualitySettings();
    // The shadow distance is a shared quality setting, borrowed for this render and put back at
    // the end.
    const float savedShadowDistance = quality != nullptr ? quality->GetShadowDistance() : 0.0f;
    if (quality != nullptr)
        quality->SetShadowDistance(probe.shadowDistance);
    if (Transform* transform = QueryTransform(camera->GetGameObject()))
    {
        transform->SetRotation(Quaternionf::identity);
        transform->SetPosition(probe.position);
    }
    camera->SetOrthographic(false);
    ColorRGBAf background = probe.backgroundColor;
    background.a = 1.0f;
    // Rounds each channel to a whole step of 1/255: 0.5 becomes 128 / 255, about 0.502.
    background = ColorRGBAf(std::round(background.r * 255.0f) / 255.0f, std::round(background.g * 255.0f) / 255.0f,
                            std::round(background.b * 255.0f) / 255.0f, 1.0f);
    camera->SetBackgroundColor(background);
    camera->SetNear(probe.nearClip);
    camera->SetFar(probe.farClip);
    camera->SetClearFlags(uint32_t(probe.clearFlags));
    camera->SetCullingMask(probe.cullingMask);
    camera->SetAspect(1.0f);
    camera->SetUseOcclusionCulling(probe.useOcclusionCulling);
    if (probe.probeType == 0)
    {
        camera->RenderToCubemap(&target, faceMask, nullptr, nullptr);
        for (int face = 0; face < 6; ++face)
            if ((faceMask & (1 << face)) != 0)
                ++m_Counters.facesRendered;
    }
    else
    {
        // A planar probe looks back along its forward axis from just in front of it.
        if (Transform* transform = QueryTransform(camera->GetGameObject()))
        {
            Quaternionf rotation;
            // If no rotation can be built from the two axes, the identity set above stays.
            if (LookRotationToQuaternion(-probe.forward, -probe.up, rotation))
                transform->SetRotation(rotation);
            transform->SetPosition(probe.position + probe.forward * probe.nearClip);
        }
        camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
        camera->SetOrthographic(true);
        // The floor keeps a zero or negative scale from giving a zero size and a division by zero.
        // Scale (4, 2) gives size 2 and aspect 2.
        const float sy = std::max(probe.lossyScale.y, 0.01f);
        camera->SetOrthographicSize(sy);
        camera->SetAspect(std::max(probe.lossyScale.x, 0.01f) / sy);
        camera->SetTargetTexture(&target);
        camera->StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());
        // The camera is shared by all probes, so it must not go on pointing at this one's pooled
        // texture.
        camera->SetTargetTexture(nullptr);
    }
    if (quality != nullptr)
        quality->SetShadowDistance(savedShadowDistance);
    EndRenderingReflectionProbe();
}

void ReflectionProbes::FinishRefresh(ReflectionProbe& probe)
{
    ProbeRenderResources* resources = probe.renderResources;
    // Null when the textures are gone; CubeBlend then draws nothing, and the refresh is still
    // closed below.
    RenderTexture* a = resources != nullptr && resources->TexturesAlive() ? resources->textureA : nullptr;
    if (auto* target = dynamic_cast<RenderTexture*>(ResolvePPtr(probe.targetTextureID)))
    {
        // Blending a texture with itself makes a plain copy, mip levels included.
        CubeBlend(a, a, target, 1.0f);
        // The result lives in the target, so the probe's own texture is destroyed and its
        // reference cleared. GetProbeTexture then answers with the black cube until a refresh runs
        // without a target.
        if (auto* own = dynamic_cast<RenderTexture*>(InstanceIDMapFind(probe.realtimeTexture)))
            DestroyObjectNow(own);
        probe.realtimeTexture = 0;
        probe.realtimeTextureValid = false;
    }
    else
    {
        auto* own = dynamic_cast<RenderTexture*>(InstanceIDMapFind(probe.realtimeTexture));
        // Made on the first refresh and kept for later ones, so the texture stays the same object
        // from one refresh to the next.
        if (own == nullptr)
        {
            own = CreateProbeTexture(probe);
            probe.realtimeTexture = own != nullptr ? own->GetInstanceID() : 0;
        }
        CubeBlend(a, a, own, 1.0f);
        probe.realtimeTextureValid = own != nullptr;
        probe.lastRenderedFrame = ProbeCurrentFrame();
    }
    // A refresh that ends in a target texture is over too: a probe left pending would refuse every
    // later request that is not forced.
    probe.pending = false;
    probe.needsRefresh = false;
    // The pair goes back only after the copy, since another probe may draw over it from then on.
    // The rebuild then publishes the new texture.
    ReleaseResources(probe);
    RebuildArrays();
    ++m_Counters.refreshesFinished;
}

void CreateReflectionProbes()
{
    if (g_ReflectionProbes != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(ReflectionProbes), kMemRenderer, alignof(ReflectionProbes), "", __LINE__);
    g_ReflectionProbes = new (memory) ReflectionProbes();
}

void DestroyReflectionProbes()
{
    if (g_ReflectionProbes == nullptr)
        return;
    g_ReflectionProbes->~ReflectionProbes();
    FreeWithLabel(g_ReflectionProbes, kMemRenderer);
    g_ReflectionProbes = nullptr;
}

ReflectionProbes* GetReflectionProbes() { return g_ReflectionProbes; }

void GetObjectReflectionProbes(const BaseRenderer& renderer, const AABB& objectBounds, const ReflectionProbeBlendData& defaultData,
                               ReflectionProbeBlendData& out)
{
    const ReflectionProbes* manager = GetReflectionProbes();
    if (renderer.GetReflectionProbeUsage() <= 0 || manager == nullptr)
    {
        out = defaultData;
        return;
    }
    AABB bounds = objectBounds;
    const ReflectionProbe* anchorProbe = nullptr;
    if (const auto* anchor = dynamic_cast<Transform*>(ResolvePPtr(renderer.GetProbeAnchor())))
    {
        // An anchor on a box probe's own game object selects that probe alone. Any other anchor
        // just moves the tested box to its position and keeps the object's size.
        const GameObject* gameObject = anchor->GetGameObjectPtr();
        anchorProbe = gameObject != nullptr ? manager->FindBoxProbeOfGameObject(gameObject->GetInstanceID()) : nullptr;
        if (anchorProbe == nullptr)
            bounds.center = anchor->GetPosition();
    }

    struct Candidate
    {
        int index;
        float weight;
    };
    const dynamic_array<AABB>& boxes = manager->GetBoxProbeBounds();
    const dynamic_array<ProbeShaderData>& data = manager->GetBoxProbeData();
    dynamic_array<Candidate> candidates(kMemTempAlloc);
    if (anchorProbe != nullptr && anchorProbe->probeIndex >= 0)
        candidates.push_back(Candidate{anchorProbe->probeIndex, 1.0f});
    else
    {
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const float overlap = ProbeOverlapVolume(boxes[i], bounds);
            // A zero overlap still counts as contact. The floor of 0.00001 keeps its weight above
            // zero, and with it the sum w0 + w1 used as a divisor below.
            if (overlap >= 0.0f)
                candidates.push_back(Candidate{int(i), std::max(overlap, 1e-5f)});
        }
        std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
            if (data[size_t(a.index)].importance != data[size_t(b.index)].importance)
                return data[size_t(a.index)].importance > data[size_t(b.index)].importance;
            const float difference = a.weight - b.weight;
            // Overlaps less than about 0.0032 apart count as equal, because the squared difference
            // is compared with 0.00001. Overlaps of 2.000 and 2.002 are therefore decided by the
            // nearer box centre.
            if (difference * difference > 1e-5f)
                return a.weight > b.weight;
            return SqrMagnitude(boxes[size_t(a.index)].center - bounds.center) < SqrMagnitude(boxes[size_t(b.index)].center - bounds.center);
        });
    }
    if (candidates.empty())
    {
        out = defaultData;
        out.weight = 1.0f;
        return;
    }
    for (int slot = 0; slot < 2; ++slot)
    {
        // A missing second probe is replaced by the default reflection, which the weight below can
        // then blend in.
        if (size_t(slot) >= candidates.size())
        {
            out.probes[slot] = defaultData.probes[slot];
            continue;
        }
        const size_t index = size_t(candidates[size_t(slot)].index);
        out.probes[slot].bounds = boxes[index];
        out.probes[slot].textureHandle = data[index].textureHandle;
        out.probes[slot].hdrDecode = data[index].hdrDecode;
        out.probes[slot].position = data[index].position;
    }
    if (anchorProbe != nullptr)
        out.weight = 1.0f;
    else
    {
        // A flat object has volume 0; the floor avoids dividing by it.
        const float volume = std::max(ProbeVolume(bounds), 1e-5f);
        const float w0 = candidates[0].weight;
        // weight is the first slot's share. Take an object of volume 8: a more important first
        // probe covering 2 of it gets 0.25. With equal importance, a second box nested in the
        // first and covering 6 also leaves 0.25, while two boxes covering 3 and 1, neither inside
        // the other, give 0.75. A single probe gets 1, or under usage 2 its covered share, with
        // the default taking the rest.
        if (candidates.size() >= 2)
        {
            const float w1 = candidates[1].weight;
            const int32_t i0 = data[size_t(candidates[0].index)].importance;
            const int32_t i1 = data[size_t(candidates[1].index)].importance;
            const AABB& box0 = boxes[size_t(candidates[0].index)];
            const AABB& box1 = boxes[size_t(candidates[1].index)];
            if (i0 > i1)
                out.weight = w0 / volume;
            else if (i1 > i0)
                out.weight = 1.0f - w1 / volume;
            else if (ProbeBoxInside(box0, box1))
                out.weight = w0 / volume;
            else if (ProbeBoxInside(box1, box0))
                out.weight = 1.0f - w1 / volume;
            else
                out.weight = w0 / (w0 + w1);
        }
        else
            out.weight = renderer.GetReflectionProbeUsage() == 2 ? std::clamp(w0 / volume, 0.0f, 1.0f) : 1.0f;
    }
    // Grown in the caller's copy, not in the shared arrays, so that the box of a box-projected
    // probe encloses the tested bounds whole.
    for (ReflectionProbeBlendData::Slot& slot : out.probes)
        if (slot.position.w != 0.0f)
            slot.bounds = ProbeGrowToContain(slot.bounds, bounds);
}

void DrawCubeFace(const ChannelAssigns* channels, int face, float depth)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || face < 0 || face > 5)
        return;
    // The corners run in the same order as a row of kProbeFaceCorners; changing one order without
    // the other would turn or mirror the face.
    const float positions[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    device->ImmediateBeginPrimitive(kPrimitiveQuads, channels);
    for (int corner = 0; corner < 4; ++corner)
    {
        const float* direction = kProbeFaceCorners[face][corner];
        // In immediate mode a vertex takes the coordinates set before it, so this has to come
        // first.
        device->ImmediateSetTexCoordAllUnits(direction[0], direction[1], direction[2]);
        device->ImmediateAddVertex(positions[corner][0], positions[corner][1], depth);
    }
    device->ImmediateEndAndDraw();
}

bool CubeBlend(RenderTexture* textureA, RenderTexture* textureB, RenderTexture* destination, float t)
{
    Material* blend = ProbeMaterial(g_ProbeMaterials.blend, "Hidden/CubeBlend");
    GfxDevice* device = GetGfxDevicePtr();
    if (blend == nullptr || device == nullptr || textureA == nullptr || textureB == nullptr || destination == nullptr)
        return false;
    const ProbePropertyIDs& ids = ProbeProperties();
    blend->SetTexture(ids.texA, textureA);
    blend->SetTexture(ids.texB, textureB);
    blend->SetFloat(ids.value, std::clamp(t, 0.0f, 1.0f));
    GfxMatrixScope matrices(*device);
    // The last index plus 1: a width of 128 gives 8 levels. Without mips just level 0 is drawn.
    const int levels = destination->GetMipMap() ? ProbeLevelCount(destination->GetWidth()) + 1 : 1;
    float depth = kProbeFirstDepth;
    for (int level = 0; level < levels; ++level)
    {
        blend->SetFloat(ids.level, float(level));
        // A step of 0 keeps all draws at one depth, which works because each goes to its own face
        // and level.
        ProbeDrawFaces(*blend, destination, level, 63, depth, 0.0f);
    }
    RenderTexture::SetActive(nullptr);
    return true;
}

int32_t ConvolveProbe(RenderTexture* textureA, RenderTexture* textureB, int32_t faceMask, uint32_t firstLevel, uint32_t lastLevel, bool finish)
{
    Material* blur = ProbeMaterial(g_ProbeMaterials.blur, "Hidden/CubeBlur");
    Material* copy = ProbeMaterial(g_ProbeMaterials.copy, "Hidden/CubeCopy");
    GfxDevice* device = GetGfxDevicePtr();
    // A missing texture, material or device returns -1 before anything is changed; a result of 0
    // or more is the number of faces drawn.
    if (textureA == nullptr || textureB == nullptr || blur == nullptr || copy == nullptr || device == nullptr)
        return -1;
    const ProbePropertyIDs& ids = ProbeProperties();
    ProbeSetFilter(*textureA, 0);
    ProbeSetFilter(*textureB, 0);
    GfxMatrixScope matrices(*device);
    // A frame that is already open belongs to the caller, so just one begun here is ended here.
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();

    const int size = textureA->GetWidth();
    const uint32_t maxLevel = uint32_t(ProbeLevelCount(size));
    float depth = kProbeFirstDepth;
    int32_t drawn = 0;
    // The blur chain, each level from the one above it in the other texture.
    for (uint32_t i = std::max(firstLevel, 1u); i <= maxLevel && i <= lastLevel; ++i)
    {
        const bool odd = (i & 1u) != 0;
        blur->SetFloat(ids.texel, 1.0f / float(size >> i));
        blur->SetFloat(ids.scale, 1.0f);
        blur->SetFloat(ids.radius, 3.0f);
        blur->SetFloat(ids.level, float(i - 1));
        blur->SetTexture(ids.mainTex, odd ? textureA : textureB);
        drawn += ProbeDrawFaces(*blur, odd ? textureB : textureA, int(i), faceMask, depth);
    }
    const bool reachedEnd = lastLevel >= maxLevel;
    // A call that does not finish must leave its odd levels in A too. The finishing call copies
    // the levels before its firstLevel from A to B, and would otherwise replace B's blurred level
    // 1 with whatever A held there.
    if ((!finish || !reachedEnd) && textureA != textureB && size >= 2)
    {
        // A holds the whole chain so far: the odd levels went to B.
        for (uint32_t i = std::max(firstLevel, 1u); i <= maxLevel && i <= lastLevel; ++i)
            if ((i & 1u) != 0)
                drawn += ProbeCopyLevel(*copy, textureB, textureA, int(i), float(i), faceMask, depth);
    }
    if (finish && reachedEnd)
    {
        // Gathers the chain in B. With firstLevel 2 and size 128, levels 0 and 1 and the even ones
        // come from A, while 3, 5 and 7 were blurred into B directly. The next loop redraws A and
        // needs the whole chain to read from.
        for (uint32_t j = 0; j <= maxLevel; ++j)
            if (j < firstLevel || (j & 1u) == 0)
                drawn += ProbeCopyLevel(*copy, textureA, textureB, int(j), float(j), faceMask, depth);
        // B is read at fractional levels from here on, so its filter is changed first.
        ProbeSetFilter(*textureB, 2);
        for (uint32_t o = 1; o <= maxLevel; ++o)
        {
            float sourceLevel = 7.0f;
            if (o < maxLevel)
            {
                // 2^k is the largest power of two not above u, with k at most 8, and the rest is
                // placed linearly between k - 1 and k. For size 128, level 1 gives u = 13.8, k = 3
                // and source level 2 + 5.8 / 8, about 2.73; level 6 gives u = 203 and about 6.59.
                const float u = 2.0f * float(size) * std::pow(float(o) / float(maxLevel), 1.5f);
                int k = 0;
                while (k < 8 && std::ldexp(1.0f, k + 1) <= u)
                    ++k;
                const float power = std::ldexp(1.0f, k);
                sourceLevel = float(k - 1) + (u - power) / power;
            }
            // Starts at level 1, so level 0 of A stays as it was rendered.
            drawn += ProbeCopyLevel(*copy, textureB, textureA, int(o), sourceLevel, faceMask, depth);
        }
        // The mask may cover a part of the faces, so A's filter changes with the call that
        // includes the last one.
        if ((faceMask & (1 << 5)) != 0)
            ProbeSetFilter(*textureA, 2);
    }
    if (beganFrame)
        device->EndFrame();
    return drawn;
}

void BeginRenderingReflectionProbe() { ++g_RenderingReflectionProbeCount; }

void EndRenderingReflectionProbe()
{
    if (g_RenderingReflectionProbeCount > 0)
        --g_RenderingReflectionProbeCount;
}

bool IsRenderingReflectionProbe() { return g_RenderingReflectionProbeCount > 0; }
