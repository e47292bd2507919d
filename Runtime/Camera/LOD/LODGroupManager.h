#pragma once
// The level-of-detail group manager: once per camera and frame it picks the detail level each LOD
// group shows that camera (an 8-bit level mask, two adjacent bits while two levels blend) and how far
// a transition has gone (a fade value). Cameras hand its per-camera arrays to culling; culling and the
// shadow code read a renderer's fade from them with CalculateLODFade. Main thread, except
// CalculateLODFade, which only reads and runs in the culling jobs.
#include <cstdint>
#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;

// One group as the manager selects it. Record 0 of a manager is reserved and all zero.
struct LODGroupData
{
    Vector3f referencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    // Where level 0's span starts, for the percentage fade of perspective cameras.
    float levelZeroSpanStart = 0.0f;
    // A perspective camera whose scaled squared distance exceeds it sees the group culled.
    float squaredFarLimit = 0.0f;
    int32_t levelCount = 0;
    // Level i is chosen while the camera's measure is below thresholds[i].
    float thresholds[8] = {};
    // Per level, read as a float or a bit pattern: a positive fade width, 0x80000000 percentage fade,
    // 0x80000001 (optionally | 2) animated cross-fade, anything else a hard switch.
    uint32_t fadeWords[8] = {};
    // Not 0: its low 8 bits are the mask and no selection is made.
    uint32_t forcedMask = 0;
};

// The view a camera's selection is made from.
struct LODParameters
{
    bool orthographic = false;
    Vector3f cameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
    // Vertical, in degrees.
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
};

// One camera's cache: its masks and fades, one per group record, and when they were last computed.
struct CameraLODData
{
    const Camera* camera = nullptr;
    double lastUpdateTime = 0.0;
    dynamic_array<uint8_t> masks;
    dynamic_array<float> fades;

    CameraLODData(const Camera* owner, size_t recordCount, MemoryLabel label);
    LODDataArray Acquire() const;
};

class LODGroupManager
{
public:
    explicit LODGroupManager(MemoryLabel label);
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    int32_t GetManagerID() const { return m_ManagerID; }
    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int32_t GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int32_t level) { m_MaximumLODLevel = level; }
    float GetCrossFadeDuration() const { return m_CrossFadeDuration; }

    // Groups: a new record's index. Existing camera caches grow to the new count.
    uint32_t AddGroup(const LODGroupData& data);
    LODGroupData& GetGroup(uint32_t index) { return m_Groups[index]; }
    size_t GetGroupRecordCount() const { return m_Groups.size(); }

    // The camera's arrays, recomputed unless they were less than a millisecond ago (now: seconds of
    // the monotonic clock).
    LODDataArray UpdateCamera(const LODParameters& parameters, const Camera* camera, float deltaTime);
    LODDataArray UpdateCameraAt(const LODParameters& parameters, const Camera* camera, float deltaTime, double now);
    // Drops the caches of cameras not updated for longer than the cross-fade duration.
    void RemoveStaleCameras();
    void RemoveStaleCamerasAt(double now);
    void RemoveCamera(const Camera* camera);
    void RemoveCameraAt(size_t index);
    size_t GetCameraCacheCount() const { return m_Cameras.size(); }

    // The selection into masks and fades, one per record.
    void CalculateLODMasks(const LODParameters& parameters, uint8_t* masks, float* fades, float deltaTime) const;

private:
    MemoryLabel m_Label;
    int32_t m_ManagerID = 0;
    dynamic_array<LODGroupData> m_Groups;
    float m_LODBias = 1.0f;
    int32_t m_MaximumLODLevel = 0;
    float m_CrossFadeDuration = 0.5f;
    dynamic_array<CameraLODData*> m_Cameras;
};

// The global manager's lifetime (start-up table order 0).
void CreateLODGroupManager();
void DestroyLODGroupManager();
LODGroupManager* GetLODGroupManager();
// Slots in use of the manager-ID allocator, its reserved slot included; 0 once DestroyLODGroupManager
// has cleared it.
size_t GetLODGroupManagerSlotCount();

// The managers a camera selects with, by manager ID + 1 ... slot 0 the global one; the list has one
// slot per allocator entry (null where no manager is), and slot 0 even when the allocator is cleared.
void CollectLODGroupManagers(const Camera& camera, std::vector<LODGroupManager*>& managers, int32_t flags);

// The fade a renderer of the levels in rendererMask shows for group groupIndex: 0 without levels or
// when it is in every shown level; minus the fade for a single level; else the share of its level of
// the pair, kept inside (0, 1) and off 0.5.
float CalculateLODFade(uint32_t groupIndex, uint32_t rendererMask, const uint8_t* masks, const float* fades);

// A LOD group as renderers see it: its index in its manager and the renderer instance IDs of each level.
struct LODGroupMembership
{
    uint32_t groupIndex = 0;
    std::vector<std::vector<int32_t>> levelRenderers;
    std::vector<int32_t> renderers;
};
// The levels holding the renderer (an absent renderer counts as instance ID 0) and the group's index.
void LODGroupGetRendererMask(const LODGroupMembership& group, int32_t rendererInstanceID, uint32_t& groupIndex, uint32_t& mask);
// Takes the first entry of the renderer out of the group's renderer list (the last entry moves in).
void LODGroupRemoveRenderer(LODGroupMembership& group, int32_t rendererInstanceID);
