/*
 * Turns each camera's view into one scaled measure and walks every group's thresholds with it to
 * fill that camera's mask and fade arrays. UpdateCamera finds or makes the camera's cache,
 * CalculateLODMasks runs a perspective or orthographic selector over the group records, and each
 * selector ends in a forced mask, a fade rule or a culled result. The arrays are output and state
 * at once: an animated fade reads its previous mask and fade to continue, so a cache has to
 * outlive the frame. CalculateLODFade later reduces a group's pair to one renderer's value. The
 * global manager lives between two start-up table callbacks, and its ID slot goes back before the
 * slot table is cleared.
 */
#include "Runtime/Camera/LOD/LODGroupManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Core/StartupTable.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Time/ElapsedTime.h"

namespace
{
// Null before CreateLODGroupManager and again after DestroyLODGroupManager; whoever reads it
// through GetLODGroupManager has to allow for that.
LODGroupManager* g_LODGroupManager = nullptr;

// The manager-ID allocator: slot 0 is reserved, a manager takes the lowest free slot above it and
// its ID is that slot minus 1. Cleared, it holds no slots at all (the reserved one comes back with the
// next manager). Never destroyed: a camera released in the exit path, after the static objects are
// torn down, still finds it.
std::vector<bool>& LODManagerSlots()
{
    static std::vector<bool>* const s_Slots = new std::vector<bool>{true};
    return *s_Slots;
}

size_t LODAllocateManagerSlot()
{
    std::vector<bool>& slots = LODManagerSlots();
    // After a clear the reserved entry has to return first, or the first manager would get slot 0
    // and the ID -1.
    if (slots.empty())
        slots.push_back(true);
    for (size_t slot = 1; slot < slots.size(); ++slot)
        if (!slots[slot])
        {
            slots[slot] = true;
            return slot;
        }
    slots.push_back(true);
    return slots.size() - 1;
}

// Trailing free slots are trimmed, so the slot count follows the highest slot in use: with slots 1
// and 3 taken, releasing 3 drops 3 and 2 and leaves a size of 2. A free slot below a used one
// stays as a hole for the next manager.
void LODReleaseManagerSlot(size_t slot)
{
    std::vector<bool>& slots = LODManagerSlots();
    // The reserved slot can't be released, and a release after the table was cleared does nothing.
    if (slot == 0 || slot >= slots.size())
        return;
    slots[slot] = false;
    while (slots.size() > 1 && !slots.back())
        slots.pop_back();
}

// Gives the storage back too: at shutdown this is the allocator's last use.
void LODClearManagerSlots() { std::vector<bool>().swap(LODManagerSlots()); }

struct LODGroupManagerStatics
{
    // Runs during static initialisation and only registers the callbacks; the manager itself is
    // made when the start-up table runs them.
    LODGroupManagerStatics() { RegisterStartupCleanupCallbacks([](void*) { CreateLODGroupManager(); }, [](void*) { DestroyLODGroupManager(); }, 0, nullptr); }
};
LODGroupManagerStatics g_LODGroupManagerStatics;

constexpr uint32_t kLODPercentageFadeWord = 0x80000000u;

// Accepts exactly 0x80000001 and 0x80000003; bit 1 is the option that also animates the change to
// a coarser level.
bool LODIsCrossFadeWord(uint32_t word) { return (word & ~2u) == 0x80000001u; }

// Copies the bits, because reading a uint32_t through a float pointer would break the aliasing
// rules.
float LODWordAsFloat(uint32_t word)
{
    float value = 0.0f;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

uint8_t LODByte(uint32_t bits) { return uint8_t(bits & 0xFFu); }

// The cross-fade state machine of an animated transition into the level of bit b; false when it
// does not apply to the group's current state.
bool LODUpdateAnimatedCrossFade(uint32_t word, uint32_t b, uint8_t& mask, float& fade, float step)
{
    if (!(step > 0.0f))
        return false;
    // Coming from the finer neighbour, for words with bit 1 set. With b = 4 and a mask of 2, the
    // mask becomes 6 with fade 1, then the fade drops by step per update until the mask is 4.
    if ((word & 2u) != 0)
    {
        const uint32_t finer = b >> 1;
        if (finer != 0 && mask == finer)
        {
            mask = LODByte(b | finer);
            fade = 1.0f;
            return true;
        }
        if (finer != 0 && mask == LODByte(b | finer))
        {
            fade -= step;
            if (!(fade > 0.0f))
            {
                mask = LODByte(b);
                fade = 0.0f;
            }
            return true;
        }
    }
    // Coming from the coarser neighbour. The 0xFF cut leaves no such neighbour for bit 7, since
    // the masks hold 8 bits.
    const uint32_t coarser = (b << 1) & 0xFFu;
    if (coarser != 0 && mask == coarser)
    {
        mask = LODByte(b | coarser);
        fade = 0.0f;
        return true;
    }
    if (coarser != 0 && mask == LODByte(b | coarser))
    {
        fade += step;
        if (fade >= 1.0f)
        {
            mask = LODByte(b);
            fade = 0.0f;
        }
        return true;
    }
    return false;
}

// The last level fades out before the group is culled.
void LODFadeOutTowardCulled(uint32_t culled, uint8_t& mask, float& fade, float step)
{
    const uint32_t last = ((culled & 0xFFu) & ~1u) >> 1;
    const uint8_t pair = LODByte(culled | last);
    if (last != 0 && mask == last)
    {
        mask = pair;
        fade = 1.0f;
    }
    else if (last != 0 && mask == pair)
    {
        fade -= step;
        if (!(fade > 0.0f))
        {
            mask = LODByte(culled);
            fade = 0.0f;
        }
    }
    else
    {
        mask = LODByte(culled);
        fade = 0.0f;
    }
}

// The last level's fade word decides whether culling is animated; without a positive step the cull
// is immediate.
void LODCulled(const LODGroupData& group, uint32_t culled, float step, uint8_t& mask, float& fade)
{
    if (group.levelCount >= 1 && LODIsCrossFadeWord(group.fadeWords[group.levelCount - 1]) && step > 0.0f)
        LODFadeOutTowardCulled(culled, mask, fade, step);
    else
    {
        mask = LODByte(culled);
        fade = 0.0f;
    }
}

// Order matters here: a positive width is tested first, and the special words can't pass that
// test, because as floats 0x80000000 is negative zero and the cross-fade words are negative.
void LODApplyFadeRule(const LODGroupData& group, int level, uint32_t bit, float measure, bool perspective, float step, uint8_t& mask,
                      float& fade)
{
    const float threshold = group.thresholds[level];
    const uint32_t word = group.fadeWords[level];
    const float width = LODWordAsFloat(word);
    if (width > 0.0f)
    {
        const float remaining = threshold - measure;
        // Blends with the next coarser level inside the last stretch before the threshold.
        // Threshold 10, width 2 and measure 9 leave 1, so the fade is 0.5 and both bits are set.
        if (remaining < width)
        {
            mask = LODByte(bit | (bit << 1));
            fade = remaining / width;
        }
        else
        {
            mask = LODByte(bit);
            fade = 0.0f;
        }
        return;
    }
    if (word == kLODPercentageFadeWord)
    {
        // The fade is the way through the level's own span: from 10 to 30, a measure of 15 gives
        // 0.25. The mask keeps a single bit, which makes CalculateLODFade return it negated.
        const float start = level > 0 ? group.thresholds[level - 1] : (perspective ? group.levelZeroSpanStart : 0.0f);
        mask = LODByte(bit);
        // A span of no length has no way through it.
        fade = threshold != start ? (measure - start) / (threshold - start) : 0.0f;
        return;
    }
    // A finished or inapplicable transition falls through to the hard switch below.
    if (LODIsCrossFadeWord(word) && LODUpdateAnimatedCrossFade(word, bit, mask, fade, step))
        return;
    mask = LODByte(bit);
    fade = 0.0f;
}

// The group's levels from the maximum level on: the first whose limit passes, with its bit; -1 and
// the bit past the last level when none does.
template<class Passes>
int LODWalkLevels(const LODGroupData& group, int32_t maximumLevel, uint32_t startBit, uint32_t& bit, Passes passes)
{
    // The bit moves in step with the level, so a failed walk leaves it on the culled position the
    // caller may need. Levels finer than the maximum level are never tried.
    bit = startBit;
    const int32_t count = std::min(group.levelCount, 8);
    for (int32_t level = maximumLevel; level < count; ++level, bit <<= 1)
        if (passes(group.thresholds[level]))
            return level;
    return -1;
}

void LODSelectPerspective(const LODGroupData& group, const Vector3f& position, int32_t maximumLevel, uint32_t startBit, float squaredFactor,
                          float step, uint8_t& mask, float& fade)
{
    if (group.forcedMask != 0)
    {
        mask = LODByte(group.forcedMask);
        fade = 0.0f;
        return;
    }
    // Compares squares to spare a square root per group; the root is taken only once a level is
    // chosen and its fade rule needs the plain measure.
    const float s = SqrMagnitude(group.referencePoint - position) * squaredFactor;
    if (s > group.squaredFarLimit)
    {
        // Reaches the bit of index levelCount without walking: maximum level 1 and three levels
        // give 2 << 2 = 8. The range check keeps the shift defined when the maximum level exceeds
        // the level count.
        const int32_t shift = group.levelCount - maximumLevel;
        const uint32_t culled = shift >= 0 && shift < 32 ? startBit << shift : 0u;
        LODCulled(group, culled, step, mask, fade);
        return;
    }
    uint32_t bit = 0;
    const int level = LODWalkLevels(group, maximumLevel, startBit, bit, [s](float threshold) { return threshold * threshold > s; });
    if (level < 0)
    {
        mask = 0;
        fade = 0.0f;
        return;
    }
    LODApplyFadeRule(group, level, bit, std::sqrt(s), true, step, mask, fade);
}

// Distance plays no part here, so the same factor serves as the measure of every group, and
// running out of levels is what culls.
void LODSelectOrthographic(const LODGroupData& group, int32_t maximumLevel, uint32_t startBit, float factor, float step, uint8_t& mask,
                           float& fade)
{
    if (group.forcedMask != 0)
    {
        mask = LODByte(group.forcedMask);
        fade = 0.0f;
        return;
    }
    uint32_t bit = 0;
    const int level = LODWalkLevels(group, maximumLevel, startBit, bit, [factor](float threshold) { return threshold > factor; });
    if (level < 0)
    {
        LODCulled(group, bit, step, mask, fade);
        return;
    }
    LODApplyFadeRule(group, level, bit, factor, false, step, mask, fade);
}
} // namespace

CameraLODData::CameraLODData(const Camera* owner, size_t recordCount, MemoryLabel label) : camera(owner), masks(label), fades(label)
{
    masks.resize_initialized(recordCount, 0);
    fades.resize_initialized(recordCount, 0.0f);
}

// The result points into the cache and isn't a copy. It shows later updates, and ends with the
// cache or when the arrays grow.
LODDataArray CameraLODData::Acquire() const
{
    LODDataArray data;
    data.masks = masks.data();
    data.fades = fades.data();
    data.count = masks.size();
    return data;
}

LODGroupManager::LODGroupManager(MemoryLabel label) : m_Label(label), m_Groups(label), m_Cameras(label)
{
    m_ManagerID = int32_t(LODAllocateManagerSlot()) - 1;
    // Fills the reserved record, so AddGroup's first index is 1.
    m_Groups.push_back(LODGroupData());
}

LODGroupManager::~LODGroupManager()
{
    while (!m_Cameras.empty())
        RemoveCameraAt(m_Cameras.size() - 1);
    LODReleaseManagerSlot(size_t(m_ManagerID + 1));
}

uint32_t LODGroupManager::AddGroup(const LODGroupData& data)
{
    m_Groups.push_back(data);
    // The arrays must match the record count, because CalculateLODMasks writes an entry for each
    // record. Growing may move them, so arrays acquired earlier must be fetched again.
    for (CameraLODData* cache : m_Cameras)
    {
        cache->masks.resize_initialized(m_Groups.size(), 0);
        cache->fades.resize_initialized(m_Groups.size(), 0.0f);
    }
    return uint32_t(m_Groups.size() - 1);
}

LODDataArray LODGroupManager::UpdateCamera(const LODParameters& parameters, const Camera* camera, float deltaTime)
{
    return UpdateCameraAt(parameters, camera, deltaTime, ElapsedTimeSeconds());
}

LODDataArray LODGroupManager::UpdateCameraAt(const LODParameters& parameters, const Camera* camera, float deltaTime, double now)
{
    CameraLODData* cache = nullptr;
    for (CameraLODData* candidate : m_Cameras)
        if (candidate->camera == camera)
        {
            cache = candidate;
            break;
        }
    if (cache == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(CameraLODData), m_Label, alignof(CameraLODData), "", __LINE__);
        cache = new (memory) CameraLODData(camera, m_Groups.size(), m_Label);
        m_Cameras.push_back(cache);
    }
    const LODDataArray data = cache->Acquire();
    // A second call for the same camera within a millisecond gets the stored result; recomputing
    // would advance the animated fades by another step.
    if (now - cache->lastUpdateTime > 0.001)
    {
        cache->lastUpdateTime = now;
        CalculateLODMasks(parameters, cache->masks.data(), cache->fades.data(), deltaTime);
    }
    return data;
}

void LODGroupManager::CalculateLODMasks(const LODParameters& parameters, uint8_t* masks, float* fades, float deltaTime) const
{
    float size;
    if (parameters.orthographic)
        size = parameters.orthographicSize;
    else
    {
        const float halfAngle = parameters.fieldOfView / 360.0f * 2.0f * 3.1415927f * 0.5f;
        size = float(std::tan(double(halfAngle)));
    }
    // Twice the half-height of the view, at distance 1 for perspective, divided by the bias. A 60
    // degree view with bias 1 gives about 1.155, so a group 10 units away measures about 11.5;
    // bias 2 halves that and keeps finer levels longer.
    const float factor = (size + size) / m_LODBias;
    fades[0] = 0.0f;
    // Keeps the shift below defined whatever level was set.
    const int32_t maximumLevel = std::clamp(m_MaximumLODLevel, 0, 31);
    const uint32_t startBit = 1u << maximumLevel;
    // The share of a transition that this update covers: 0.05 s of a 0.5 s duration is 0.1, or
    // about ten updates. A zero deltaTime turns animated changes into hard switches.
    const float step = deltaTime / m_CrossFadeDuration;
    for (size_t i = 1; i < m_Groups.size(); ++i)
    {
        if (parameters.orthographic)
            LODSelectOrthographic(m_Groups[i], maximumLevel, startBit, factor, step, masks[i], fades[i]);
        else
            LODSelectPerspective(m_Groups[i], parameters.cameraPosition, maximumLevel, startBit, factor * factor, step, masks[i], fades[i]);
    }
}

void LODGroupManager::RemoveStaleCameras() { RemoveStaleCamerasAt(ElapsedTimeSeconds()); }

void LODGroupManager::RemoveStaleCamerasAt(double now)
{
    size_t i = 0;
    while (i < m_Cameras.size())
    {
        // The index stays put after a removal, because RemoveCameraAt moves the last cache into
        // the freed place.
        if (float(now - m_Cameras[i]->lastUpdateTime) > m_CrossFadeDuration)
            RemoveCameraAt(i);
        else
            ++i;
    }
}

void LODGroupManager::RemoveCamera(const Camera* camera)
{
    for (size_t i = 0; i < m_Cameras.size(); ++i)
        if (m_Cameras[i]->camera == camera)
        {
            RemoveCameraAt(i);
            return;
        }
}

void LODGroupManager::RemoveCameraAt(size_t index)
{
    if (index >= m_Cameras.size())
        return;
    CameraLODData* cache = m_Cameras[index];
    // The cache was built with placement new on labelled memory, so it's destroyed by hand and
    // freed with the same label. The order of the caches isn't kept.
    cache->~CameraLODData();
    FreeWithLabel(cache, m_Label);
    m_Cameras[index] = m_Cameras.back();
    m_Cameras.pop_back();
}

void CreateLODGroupManager()
{
    if (g_LODGroupManager != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(LODGroupManager), kMemRenderer, alignof(LODGroupManager), "", __LINE__);
    g_LODGroupManager = new (memory) LODGroupManager(kMemRenderer);
}

void DestroyLODGroupManager()
{
    if (g_LODGroupManager != nullptr)
    {
        g_LODGroupManager->~LODGroupManager();
        FreeWithLabel(g_LODGroupManager, kMemRenderer);
        g_LODGroupManager = nullptr;
    }
    // Must follow the destructor, which still returns the manager's slot to this table.
    LODClearManagerSlots();
}

LODGroupManager* GetLODGroupManager() { return g_LODGroupManager; }

size_t GetLODGroupManagerSlotCount() { return LODManagerSlots().size(); }

void CollectLODGroupManagers(const Camera& camera, std::vector<LODGroupManager*>& managers, int32_t flags)
{
    // No culling extension registers further managers on this platform: slot 0 is the global one. It
    // is there even when the allocator was cleared (the global manager destroyed), and null then.
    managers.assign(std::max<size_t>(LODManagerSlots().size(), 1), nullptr);
    managers[0] = g_LODGroupManager;
}

// For shown bits 2 and 4 with fade 0.3, a renderer of the finer level gets 0.3 and one of the
// coarser gets 0.7, so the two shares add up to 1.
float CalculateLODFade(uint32_t groupIndex, uint32_t rendererMask, const uint8_t* masks, const float* fades)
{
    if (rendererMask == 0)
        return 0.0f;
    const uint32_t shown = masks[groupIndex];
    if (std::popcount(shown) == 1)
        return -std::fabs(fades[groupIndex]);
    // A shown mask of 0 leaves here too, which keeps the shift below from getting a negative
    // count.
    if ((rendererMask & shown) == shown)
        return 0.0f;
    const uint32_t highest = 1u << (31 - std::countl_zero(shown));
    const uint32_t lower = highest >> 1;
    const float f = (rendererMask & lower) != 0 ? fades[groupIndex] : 1.0f - fades[groupIndex];
    // An exact 0 would read as no fade, so a blend that has just begun yields 0.0001 or 0.9999.
    return f <= 0.5f ? std::clamp(f, 0.0001f, 0.4999f) : std::clamp(f, 0.5001f, 0.9999f);
}

// A renderer listed in levels 0 and 2 gets mask 5, and one in no level gets 0. Levels past the
// eighth are ignored, as masks have 8 bits.
void LODGroupGetRendererMask(const LODGroupMembership& group, int32_t rendererInstanceID, uint32_t& groupIndex, uint32_t& mask)
{
    mask = 0;
    for (size_t level = 0; level < group.levelRenderers.size() && level < 8; ++level)
        if (std::find(group.levelRenderers[level].begin(), group.levelRenderers[level].end(), rendererInstanceID) !=
            group.levelRenderers[level].end())
            mask |= 1u << level;
    groupIndex = group.groupIndex;
}

// Only the flat list changes; the per-level lists that LODGroupGetRendererMask searches stay as
// they are.
void LODGroupRemoveRenderer(LODGroupMembership& group, int32_t rendererInstanceID)
{
    auto it = std::find(group.renderers.begin(), group.renderers.end(), rendererInstanceID);
    if (it == group.renderers.end())
        return;
    *it = group.renderers.back();
    group.renderers.pop_back();
}
