/*
 * Holds a scene's lightmaps, its GI settings and its link to the light probes, and hands renderers
 * the texture ids and probe lighting they draw with. Loading reads the stored data and upgrades
 * older versions, then PostLoad resolves the lightmaps into a table of texture ids with the same
 * indices. That table is derived, so each change to m_Lightmaps must be followed by a rebuild. A
 * hook that runs after loaded objects awake merges the settings of an additively loaded scene into
 * the open one. Lookups with a bad index or without probes return defaults rather than fail.
 */
#include "Runtime/Camera/Lighting/LightmapSettings.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderTexture.h"

QUARN_IMPLEMENT_OBJECT_CLASS(LightmapSettings, kConcreteClass, .initialize = &LightmapSettings::InitializeClass,
                             .cleanup = &LightmapSettings::CleanupClass);

namespace
{
constexpr int kLightmapSettingsVersion = 5;
constexpr int kGISettingsVersion = 2;
constexpr uint32_t kLightmapSettingsVectorMetaFlags = 0x200000;
constexpr int32_t kLoadAdditive = 1;
constexpr int32_t kLoadAdditiveAsync = 5;

// The lookups return references, so the fallback for a bad index has to be an object that outlives
// the call.
const LightmapTextures kLightmapSettingsDefaultTextures{};
const DynamicLightmapTextures kLightmapSettingsDefaultDynamicTextures{};

// Transfers the array through a std::vector copy. A read replaces the elements and a remap may
// change the ids inside them, so both are copied back; for other passes the array stays untouched.
template<class TransferFunction, class T>
void LightmapSettingsTransferArray(TransferFunction& transfer, dynamic_array<T>& array, const char* name)
{
    std::vector<T> elements(array.begin(), array.end());
    transfer.Transfer(elements, name);
    if (transfer.IsReading() || transfer.IsRemapping())
        array.assign(elements.begin(), elements.end());
}

// Whether the field just read was in the data: only the reader by name can miss one.
template<class TransferFunction>
bool LightmapSettingsFieldFound(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
        return transfer.GetFieldFound();
    else
        return true;
}

// An id of 0, or one that doesn't resolve to a texture, ends up as the built-in black texture.
TextureID LightmapSettingsResolveTextureID(int32_t instanceID)
{
    const auto* texture = instanceID != 0 ? dynamic_cast<Texture*>(ResolvePPtr(instanceID)) : nullptr;
    return GetLightmapTextureID(texture);
}

// A queued item names its object by instance id or, when the id is 0, by pointer. The result can
// be null; the dynamic_casts at the callers turn that into a skipped item.
Object* LightmapSettingsQueuedObject(const AwakeFromLoadQueue::Item& item)
{
    return item.instanceID != 0 ? InstanceIDMapFind(item.instanceID) : item.object;
}

// An additively loaded scene brings its own lightmap settings: its lightmaps are appended to the open
// scene's, both lightmap indices of its renderers (the baked and the real-time) moved past the
// lightmaps already there, and the loaded manager destroyed.
void LightmapSettingsMergeAdditiveLoad(const char*, AwakeFromLoadQueue& loadedObjects, int loadMode)
{
    if (loadMode != kLoadAdditive && loadMode != kLoadAdditiveAsync)
        return;
    LightmapSettings* loaded = nullptr;
    // The outer condition ends the search as soon as one manager is found, since the break leaves
    // only the inner loop.
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount && loaded == nullptr; ++bucket)
        for (const AwakeFromLoadQueue::Item& item : loadedObjects.GetBucket(bucket))
            if ((loaded = dynamic_cast<LightmapSettings*>(LightmapSettingsQueuedObject(item))) != nullptr)
                break;
    if (loaded == nullptr)
        return;
    LightmapSettings* open = GetLightmapSettings();
    // Without another manager to merge into, the loaded one is the scene's.
    if (open == nullptr || open == loaded)
        return;

    const dynamic_array<LightmapData>& added = loaded->GetLightmaps();
    if (!added.empty())
    {
        // Has to be read before the append, while it still equals the index the first added
        // lightmap will get. With 3 lightmaps open, a loaded renderer's index 1 becomes 4, where
        // the append puts the loaded scene's second lightmap. Renderers without a lightmap keep
        // their special index.
        const int32_t offset = static_cast<int32_t>(open->GetLightmaps().size());
        for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
        {
            for (const AwakeFromLoadQueue::Item& item : loadedObjects.GetBucket(bucket))
            {
                auto* renderer = dynamic_cast<BaseRenderer*>(LightmapSettingsQueuedObject(item));
                if (renderer == nullptr)
                    continue;
                // The renderer's setter keeps an index it can store (up to 65534) and stores none with
                // its error for any other. The merge's own account draws that line at 0x10000; the
                // renderer owns its indices, so its rule decides the one value between (0xFFFF).
                for (int kind = 0; kind < 2; ++kind)
                    if (IsLightmappedIndex(renderer->GetLightmapIndexRaw(kind)))
                        renderer->SetLightmapIndex(renderer->GetLightmapIndexRaw(kind) + offset, kind);
            }
        }
        // The added array is a reference into the loaded manager, so the copy must be made before
        // that manager is destroyed.
        open->AppendLightmaps(added.data(), static_cast<int32_t>(added.size()));
    }
    // Reached even when there were no lightmaps to add, so the open scene's manager remains the
    // one in use.
    DestroyObjectChecked(loaded, false);
}
} // namespace

// The order of the transfer calls, here and in the structs below, is part of the data format: a
// pass that doesn't look fields up by name relies on it.
template<class TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Lightmap, "m_Lightmap");
    transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
}

template<class TransferFunction>
void EnlightenRendererInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderer, "renderer");
    transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem", kLightmapSettingsVectorMetaFlags);
    transfer.Transfer(systemId, "systemId");
    transfer.Transfer(instanceHash, "instanceHash");
}

template<class TransferFunction>
void EnlightenSystemInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(rendererIndex, "rendererIndex");
    transfer.Transfer(rendererSize, "rendererSize");
    transfer.Transfer(atlasIndex, "atlasIndex");
    transfer.Transfer(atlasOffsetX, "atlasOffsetX");
    transfer.Transfer(atlasOffsetY, "atlasOffsetY");
    transfer.Transfer(inputSystemHash, "inputSystemHash");
    transfer.Transfer(radiositySystemHash, "radiositySystemHash");
}

template<class TransferFunction>
void EnlightenSystemAtlasInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(atlasSize, "atlasSize");
    transfer.Transfer(atlasHash, "atlasHash");
    transfer.Transfer(firstSystemId, "firstSystemId");
}

template<class TransferFunction>
void EnlightenTerrainChunksInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstSystemId, "firstSystemId");
    transfer.Transfer(numChunksInX, "numChunksInX");
    transfer.Transfer(numChunksInY, "numChunksInY");
}

template<class TransferFunction>
void EnlightenSceneMapping::Transfer(TransferFunction& transfer)
{
    LightmapSettingsTransferArray(transfer, m_Renderers, "m_Renderers");
    LightmapSettingsTransferArray(transfer, m_Systems, "m_Systems");
    LightmapSettingsTransferArray(transfer, m_SystemAtlases, "m_SystemAtlases");
    LightmapSettingsTransferArray(transfer, m_TerrainChunks, "m_TerrainChunks");
}

template<class TransferFunction>
void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(kGISettingsVersion);
    transfer.Transfer(m_BounceScale, "m_BounceScale");
    transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
    transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
    transfer.Transfer(m_EnvironmentLightingMode, "m_EnvironmentLightingMode");
    transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
    transfer.Align();
    // The mode was read above as a newer field, so for older data it is derived here from the old
    // flag.
    if (transfer.IsReading() && transfer.VersionAtMost(1))
    {
        // Older data held whether the environment lighting was dynamic.
        bool dynamicEnvironment = true;
        transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
        // The check must directly follow the read, as it reports on the last field. A missing
        // field or true gives mode 0, and false gives mode 1.
        m_EnvironmentLightingMode = (!LightmapSettingsFieldFound(transfer) || dynamicEnvironment) ? 0 : 1;
    }
}

LightmapSettings::LightmapSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
    m_Lightmaps.set_memory_label(kMemDynamicArray);
}

LightmapSettings::~LightmapSettings() = default;

// Registers the merge once for the class, not per object; CleanupClass must unregister the same
// function.
void LightmapSettings::InitializeClass() { GetEngineHookTable()->afterLoadedObjectsAwake.Register(&LightmapSettingsMergeAdditiveLoad); }

void LightmapSettings::CleanupClass() { GetEngineHookTable()->afterLoadedObjectsAwake.Unregister(&LightmapSettingsMergeAdditiveLoad); }

template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kLightmapSettingsVersion);
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    LightmapSettingsTransferArray(transfer, m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Align();
    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_RuntimeCPUUsage, "m_RuntimeCPUUsage");
    // The upgrades run after the fields are read, since a read would otherwise overwrite them.
    // Version 1 data passes through both: mode 1, baked lightmaps on and real-time ones off.
    // Version 3 data only gets mode 1, and version 4 keeps what it stored.
    if (transfer.IsReading())
    {
        if (transfer.VersionAtMost(3))
            m_LightmapsMode = 1;
        if (transfer.VersionAtMost(1))
        {
            m_GISettings.m_EnableBakedLightmaps = true;
            m_GISettings.m_EnableRealtimeLightmaps = false;
        }
        // The renderer index is derived from the scene mapping, so it has to be built again
        // whenever a read replaces the mapping.
        BuildRendererIndex(m_EnlightenSceneMapping);
    }
    // Runs in each pass, not just when reading. Storing 1 makes the conversion happen once: a
    // later transfer finds 1 and leaves the two GI flags as they are.
    if (m_SecondaryLightmapsMode == 2)
    {
        m_SecondaryLightmapsMode = 1;
        m_GISettings.m_EnableBakedLightmaps = true;
        m_GISettings.m_EnableRealtimeLightmaps = false;
    }
}
IMPLEMENT_TRANSFER_PASSES(LightmapSettings)

void LightmapSettings::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // Transfer fills only m_Lightmaps; until this call the texture id table doesn't match it.
    RebuildLightmapTextures();
}

void LightmapSettings::CheckConsistency() { Super::CheckConsistency(); }

// Resets plain settings only and doesn't touch m_Lightmaps here, so the texture table needs no
// rebuild.
void LightmapSettings::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_LightmapsMode = 1;
    m_RuntimeCPUUsage = 25;
    m_GISettings.SetDefaults();
}

// Adds one entry per lightmap, even for a missing texture, so that a renderer's lightmap index is
// valid in both arrays.
void LightmapSettings::RebuildLightmapTextures()
{
    m_LightmapTextures.clear();
    m_LightmapTextures.reserve(m_Lightmaps.size());
    for (const LightmapData& data : m_Lightmaps)
        m_LightmapTextures.push_back(LightmapTextures{LightmapSettingsResolveTextureID(data.m_Lightmap.GetInstanceID()),
                                                      LightmapSettingsResolveTextureID(data.m_IndirectLightmap.GetInstanceID())});
}

void LightmapSettings::AppendLightmaps(const LightmapData* lightmaps, int32_t count)
{
    const int32_t present = static_cast<int32_t>(m_Lightmaps.size());
    const int32_t offered = std::max(count, 0);
    int32_t taken = offered;
    // The sum is formed in 64 bits because two large 32-bit counts could overflow and slip under
    // the limit.
    if (static_cast<int64_t>(offered) + present > kMaxLightmaps)
    {
        // Takes what still fits: with 10 places left and 15 offered, the first 10 are appended.
        // The clamp covers an array already past the limit, where the difference is negative.
        taken = std::max(kMaxLightmaps - present, 0);
        ReportMessage(FormatToString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. Appending only %i "
                                     "lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps.",
                                     offered, kMaxLightmaps, taken)
                          .c_str(),
                      0, "", __LINE__, kLogModeError, GetInstanceID());
    }
    // Nothing was added, so the table is still right and needs no rebuild. A null array also ends
    // here, after a possible limit error.
    if (taken == 0 || lightmaps == nullptr)
        return;
    // The reserve may move the storage, so the source must not lie in this object's own
    // m_Lightmaps.
    m_Lightmaps.reserve(m_Lightmaps.size() + static_cast<size_t>(taken));
    for (int32_t i = 0; i < taken; ++i)
        m_Lightmaps.push_back(lightmaps[i]);
    RebuildLightmapTextures();
}

const LightmapTextures& LightmapSettings::GetLightmapTextures(int32_t index) const
{
    // Also catches renderers whose index was moved past the end by a merge that the limit cut
    // short; they get the default textures.
    if (index < 0 || static_cast<size_t>(index) >= m_LightmapTextures.size())
        return kLightmapSettingsDefaultTextures;
    return m_LightmapTextures[static_cast<size_t>(index)];
}

// Replaces the whole table instead of appending. A null pointer or a count of 0 or less leaves it
// empty, and lookups then return the defaults.
void LightmapSettings::SetDynamicLightmapTextures(const DynamicLightmapTextures* textures, int32_t count)
{
    m_DynamicLightmapTextures.clear();
    if (textures == nullptr || count <= 0)
        return;
    m_DynamicLightmapTextures.assign(textures, textures + count);
}

const DynamicLightmapTextures& LightmapSettings::GetDynamicLightmapTextures(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_DynamicLightmapTextures.size())
        return kLightmapSettingsDefaultDynamicTextures;
    return m_DynamicLightmapTextures[static_cast<size_t>(index)];
}

bool LightmapSettings::HasLightProbes() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetProbeCount() > 0;
}

// Asked apart from HasLightProbes because interpolation needs cells, while reading a single probe
// by index does not.
bool LightmapSettings::HasLightProbeTetrahedra() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetTetrahedraCount() > 0;
}

void LightmapSettings::InterpolateLightProbe(const Vector3f& position, int32_t& inOutHint, SphericalHarmonicsL2& outSH) const
{
    const LightProbes* probes = GetLightProbes();
    if (probes == nullptr)
    {
        // Gives the same answer as GetInterpolatedSH does with nothing to interpolate, so callers
        // needn't tell the two cases apart.
        outSH.Clear();
        inOutHint = -1;
        return;
    }
    float coords[4];
    float t = 0.0f;
    // The coordinates and hull parameter are required outputs that are dropped here; only the hint
    // is carried to the next call. The scale applies to the real-time part of the probes, not to
    // the baked part.
    probes->GetInterpolatedSH(position, inOutHint, coords, t, outSH, m_GISettings.m_IndirectOutputScale);
}

bool LightmapSettings::GetLightProbeCoefficients(int32_t probeIndex, SphericalHarmonicsL2& outSH) const
{
    const LightProbes* probes = GetLightProbes();
    if (probes == nullptr)
    {
        outSH.Clear();
        return false;
    }
    return probes->GetProbeSH(probeIndex, outSH, m_GISettings.m_IndirectOutputScale);
}

// Lightmap 0 speaks for all of them: one set of decode values is returned, so the others have to
// share its encoding. The texture's own colour space counts only when the active one is 1. Without
// a lightmap, or when the first doesn't resolve, the values for mode 0 are used.
Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    if (!m_Lightmaps.empty())
    {
        const int32_t id = m_Lightmaps[0].m_Lightmap.GetInstanceID();
        if (const auto* texture = id != 0 ? dynamic_cast<Texture*>(ResolvePPtr(id)) : nullptr)
            return ComputeHDRDecodeValues(texture->GetHDRUsageMode(), GetActiveColorSpace() == 1 ? texture->GetColorSpace() : 0, 1.0f);
    }
    return ComputeHDRDecodeValues(0, 0, 1.0f);
}

Vector4f LightmapSettings::GetDynamicLightmapDecodeValues() const
{
    return Vector4f(5.0f, GetActiveColorSpace() == 1 ? 1.0f : 0.45454547f, 0.0f, 0.0f);
}

// The unchecked cast relies on this slot holding nothing but a LightmapSettings; an empty slot
// gives null.
LightmapSettings* GetLightmapSettings() { return static_cast<LightmapSettings*>(GetGlobalManager(kLightmapSettingsSlot)); }

TextureID GetLightmapTextureID(const Texture* texture) { return texture != nullptr ? texture->GetTextureID() : GetBuiltinBlackTextureId(); }

// Computes the barycentric weights of p as ratios of signed areas after dropping one axis. For a
// (0,0,0), b (1,0,0), c (0,1,0) and p (0.25,0.5,0) the normal is (0,0,1), so x and y are kept and
// the weights are 0.25, 0.25 and 0.5. A p off the plane is projected along the dropped axis. The
// triangle must have a non-zero area, since the code divides by it.
void ComputeHullTriangleWeights(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p, float out[4])
{
    const Vector3f n = Cross(b - a, c - a);
    // Dropping the axis with the largest normal component keeps the projected triangle, and so the
    // divisor, as large as possible.
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The two coordinates kept by the projection, ordered so that the doubled area of a, b, c is
    // n.x, -n.y or n.z.
    float Vector3f::*u;
    float Vector3f::*v;
    float denominator;
    if (ax >= ay && ax >= az)
    {
        u = &Vector3f::y;
        v = &Vector3f::z;
        denominator = n.x;
    }
    else if (ay >= ax && ay >= az)
    {
        u = &Vector3f::x;
        v = &Vector3f::z;
        denominator = -n.y;
    }
    else
    {
        u = &Vector3f::x;
        v = &Vector3f::y;
        denominator = n.z;
    }
    // Twice the signed area; the factor of two cancels in the ratio. A point beyond an edge gives
    // the opposite sign, and so a negative weight.
    auto area = [u, v](const Vector3f& p0, const Vector3f& p1, const Vector3f& p2) {
        return (p1.*u - p0.*u) * (p2.*v - p0.*v) - (p1.*v - p0.*v) * (p2.*u - p0.*u);
    };
    const float inverse = 1.0f / denominator;
    const float weightA = area(b, c, p) * inverse;
    const float weightB = area(c, a, p) * inverse;
    out[0] = weightA;
    out[1] = weightB;
    // Taken as the remainder, so the three weights sum to 1 up to rounding.
    out[2] = 1.0f - weightA - weightB;
    // Not a weight: the inverse of the doubled projected area, with its sign, passed on to the
    // caller.
    out[3] = inverse;
}

// A constant that reads no settings, so the stored m_LightmapsMode has no influence on it.
bool QueryDualLightmapsInForward() { return false; }

// Can be called without a LightmapSettings object, as the answer is fixed.
int32_t QueryRenderLightmapsMode() { return 0; }
