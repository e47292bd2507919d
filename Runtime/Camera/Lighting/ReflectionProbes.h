#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/TextureID.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Utilities/dynamic_array.h"

class BaseRenderer;
class Camera;
class ChannelAssigns;
class RenderTexture;
class Texture;
namespace Quarn
{
class Material;
}

// The reflections one renderer gets: two probes blended, slot 0 with weight, slot 1 with 1 - weight.
struct ReflectionProbeBlendData
{
    struct Slot
    {
        AABB bounds;
        // The cubemap's device handle, 0 for none.
        TextureID textureHandle;
        Vector4f hdrDecode;
        // Probe position, w the box-projection flag.
        Vector4f position;

        friend bool operator==(const Slot&, const Slot&) = default;
    };
    Slot probes[2];
    float weight;

    // By value: the record has padding, whose bytes no copy keeps.
    friend bool operator==(const ReflectionProbeBlendData&, const ReflectionProbeBlendData&) = default;
};

// No textures, every vector 0.
void InitBlendData(ReflectionProbeBlendData& data);

struct ProbeRenderResources;

// One registered reflection probe: its settings and the manager's state of it. No component of this
// system makes probes; native code registers them with the manager and keeps them alive while they
// are registered.
struct ReflectionProbe
{
    std::string name = "Reflection Probe";
    // The probe's place: position, the game object it stands for (anchors find probes by it, 0 none),
    // and for planar probes the axes and scale of its transform.
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    int32_t gameObjectID = 0;
    Vector3f forward = Vector3f(0.0f, 0.0f, 1.0f);
    Vector3f up = Vector3f(0.0f, 1.0f, 0.0f);
    Vector3f right = Vector3f(1.0f, 0.0f, 0.0f);
    Vector3f lossyScale = Vector3f(1.0f, 1.0f, 1.0f);

    int32_t probeType = 0;   // 0 box (cube map), 1 planar (2D texture)
    int32_t mode = 1;        // 0 baked, 1 real-time, 2 custom
    int32_t refreshMode = 0; // 1 every frame (real-time only), others on request
    int32_t timeSlicing = 2; // 0 all faces in one frame, 1 one face per frame, 2 none
    int32_t resolution = 128;
    int32_t importance = 1;
    Vector3f boxSize = Vector3f(10.0f, 10.0f, 10.0f);
    Vector3f boxOffset = Vector3f(0.0f, 0.0f, 0.0f);
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float shadowDistance = 100.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    int32_t clearFlags = 1;
    ColorRGBAf backgroundColor = ColorRGBAf(0.192f, 0.301f, 0.474f, 1.0f);
    float intensity = 1.0f;
    bool hdr = false;
    bool boxProjection = false;
    bool useOcclusionCulling = true;
    int32_t bakedTextureID = 0;
    int32_t customTextureID = 0;

    // The manager's state.
    int32_t realtimeTexture = 0; // instance ID of the probe's own texture
    bool realtimeTextureValid = false;
    int32_t targetTextureID = 0;
    bool pending = false;
    int32_t lastRequestFrame = -1;
    int32_t lastRenderedFrame = -1;
    int32_t probeIndex = -1;
    bool needsRefresh = false;
    ProbeRenderResources* renderResources = nullptr;

    // The box around the probe: centred at position + boxOffset with half of |boxSize|.
    AABB GetBounds() const;
};

// One step of a probe refresh: 0 render the masked faces, 1 convolve level 1, 2 convolve the other
// levels and finish, 3 everything in one go.
struct ProbeRenderRequest
{
    ReflectionProbe* probe = nullptr;
    int32_t step = 0;
    int32_t faceMask = 63;
};

// Two pooled textures of one probe type, size and format, reused by key across refreshes.
struct ProbeRenderResources
{
    uint64_t key[2] = {0, 0};
    bool free = true;
    RenderTexture* textureA = nullptr;
    RenderTexture* textureB = nullptr;
    // Their instance IDs: the textures may be destroyed elsewhere (an unload of everything), which
    // only these can tell without touching freed memory.
    int32_t textureAID = 0;
    int32_t textureBID = 0;

    // Whether both textures are still the objects made for the entry.
    bool TexturesAlive() const;
};

// What the shaders get of one box probe.
struct ProbeShaderData
{
    TextureID textureHandle;
    Vector4f hdrDecode;
    Vector4f position;
    int32_t importance = 0;
};

// The reflection-probe manager: every renderer's specular environment (up to two probes around it,
// else the scene's default reflection) and the refreshes of real-time probes, spread over frames,
// rendered by the hidden "Reflection Probes Camera" into pooled textures and convolved into the
// probe's mip chain. Created by the render settings' class start-up and destroyed by their clean-up.
// Main thread only.
class ReflectionProbes
{
public:
    ReflectionProbes();
    ~ReflectionProbes();
    ReflectionProbes(const ReflectionProbes&) = delete;
    ReflectionProbes& operator=(const ReflectionProbes&) = delete;

    // textureID: the cubemap's instance ID, 0 for none.
    void SetDefaultReflection(int32_t textureID, float intensity);
    int32_t GetDefaultReflectionTextureID() const { return m_DefaultReflectionTextureID; }
    float GetDefaultReflectionIntensity() const { return m_DefaultReflectionIntensity; }
    ReflectionProbeBlendData GetDefaultBlendData() const { return m_DefaultBlendData; }

    // Registration from code. A probe taken out loses its queued requests and its pooled textures.
    void AddProbe(ReflectionProbe& probe);
    void RemoveProbe(ReflectionProbe& probe);
    const dynamic_array<ReflectionProbe*>& GetProbes() const { return m_Probes; }

    // The per-frame step after the off-screen cameras: every-frame probes ask for a refresh, the shader
    // arrays are rebuilt and the immediate requests and one time-sliced request run. True when a
    // refresh finished.
    bool Update();
    // Queues a refresh (timeSlicing as the probe's field) that ends in the target texture (0: the probe's
    // own); a pending probe keeps its requests unless forced. The frame number of the request.
    int32_t RequestRender(ReflectionProbe& probe, int32_t timeSlicing, int32_t targetTextureID, bool force);
    // A full refresh in one go, the next frame.
    void MarkForRefresh(ReflectionProbe& probe);
    size_t GetImmediateRequestCount() const { return m_ImmediateRequests.size(); }
    size_t GetTimeSlicedRequestCount() const { return m_TimeSlicedRequests.size(); }

    // The hidden camera the probes render with, made on first use.
    Camera* GetProbeCamera();
    // The probe's texture by its mode; null for none (an unknown mode is reported).
    Texture* GetProbeTexture(const ReflectionProbe& probe) const;
    void RebuildArrays();
    const dynamic_array<AABB>& GetBoxProbeBounds() const { return m_BoxProbeBounds; }
    const dynamic_array<ProbeShaderData>& GetBoxProbeData() const { return m_BoxProbeData; }

    // What the refreshes did, for those that watch them.
    struct Counters
    {
        int facesRendered = 0;
        int convolutions = 0;
        int refreshesFinished = 0;
    };
    const Counters& GetCounters() const { return m_Counters; }
    // The box probe registered for the game object, or null.
    ReflectionProbe* FindBoxProbeOfGameObject(int32_t gameObjectID) const;

private:
    void RunRequest(const ProbeRenderRequest& request);
    void RenderProbeFaces(ReflectionProbe& probe, int32_t faceMask);
    void AcquireResources(ReflectionProbe& probe);
    void ReleaseResources(ReflectionProbe& probe);
    void FinishRefresh(ReflectionProbe& probe);
    void PointProbesAtBlack();
    RenderTexture* CreateProbeTexture(const ReflectionProbe& probe) const;
    bool RealtimeProbesAllowed() const;
    void DropRequestsOf(const ReflectionProbe& probe);

    int32_t m_DefaultReflectionTextureID = 0;
    float m_DefaultReflectionIntensity = 1.0f;
    int32_t m_ProbeCamera = 0;
    dynamic_array<ReflectionProbe*> m_Probes;
    dynamic_array<ProbeRenderResources*> m_ResourcePool;
    dynamic_array<ProbeRenderRequest> m_ImmediateRequests;
    std::deque<ProbeRenderRequest> m_TimeSlicedRequests;
    dynamic_array<AABB> m_BoxProbeBounds;
    dynamic_array<ProbeShaderData> m_BoxProbeData;
    dynamic_array<ReflectionProbe*> m_BoxProbes;
    ReflectionProbeBlendData m_DefaultBlendData;
    Counters m_Counters;
};

void CreateReflectionProbes();
void DestroyReflectionProbes();
// Null before CreateReflectionProbes and after DestroyReflectionProbes.
ReflectionProbes* GetReflectionProbes();

// The renderer's two probes, their weight and box-projection data for its bounds; the default data
// for a renderer that uses no probes.
void GetObjectReflectionProbes(const BaseRenderer& renderer, const AABB& objectBounds, const ReflectionProbeBlendData& defaultData,
                               ReflectionProbeBlendData& out);

// Draws one face's quad over the current target (a face of a cube at some level) with the pass set
// already; its texture coordinates are the cube directions of the face's corners.
void DrawCubeFace(const ChannelAssigns* channels, int face, float depth);
// Blends two cubes into every level and face of the destination; false without the blend shader.
bool CubeBlend(RenderTexture* textureA, RenderTexture* textureB, RenderTexture* destination, float t);
// The blur chain of the rendered level 0 of A over levels first..last, ping-ponging with B, and with
// finish the final mip chain back in A. The faces drawn; -1 without the textures or shaders.
int32_t ConvolveProbe(RenderTexture* textureA, RenderTexture* textureB, int32_t faceMask, uint32_t firstLevel, uint32_t lastLevel, bool finish);

// Raised for as long as a reflection probe renders (nesting counts); the sky and the shadow code
// read it.
void BeginRenderingReflectionProbe();
void EndRenderingReflectionProbe();
bool IsRenderingReflectionProbe();
