/*
 * Keeps a list of quality levels with a current index and pushes the level in force into the LOD,
 * texture and screen services. Transfer converts older data into the same list, so the other
 * methods deal with one form only. PostLoad then repairs the list, lets the stored preference
 * override the index and applies the result, in that order. Code that indexes the list clamps or
 * checks the index first, because SetCurrentIndexRaw stores whatever it is given. Two hooks
 * connect the settings to level loading and frame pacing.
 */
#include "Runtime/Camera/Settings/QualitySettings.h"

#include <algorithm>

#include "Platform/Defaults/PlayerPrefs.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(QualitySettings, kConcreteClass, .initialize = &QualitySettings::InitializeClass,
                             .cleanup = &QualitySettings::CleanupClass);

namespace
{
constexpr uint32_t kQualityHiddenFlag = 0x800;
constexpr int kQualitySettingsVersion = 5;
constexpr int kQualityLevelVersion = 2;
constexpr int kQualityGoodLevel = 3;
constexpr const char* kQualityPreferenceKey = "QuarnGraphicsQuality";
constexpr const char* kQualityLevelNames[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};

// Passing -1 and false refreshes the LOD and texture services without asking for a new rendering
// surface.
void QualityApplyLevelHook()
{
    if (QualitySettings* settings = GetQualitySettings())
        settings->ApplyCurrentLevel(-1, false);
}

// Looks the manager up on each call, so a changed level is seen at once; without a manager the
// count is 0.
int QualityVSyncCountHook()
{
    const QualitySettings* settings = GetQualitySettings();
    return settings != nullptr ? settings->GetCurrent().vSyncCount : 0;
}

// The low bound is applied first, so when high is below low the result is high: clamping to 0 and
// -1 gives -1. Callers using a list size minus one must therefore rule out an empty list
// beforehand.
int32_t QualityClamp(int32_t value, int32_t low, int32_t high) { return std::min(std::max(value, low), high); }

// Rounds down to a supported sample count: 3 gives 2, 6 gives 4, 16 gives 8, and 1 or a negative
// count gives 0.
int32_t QualityAntiAliasingBand(int32_t samples)
{
    if (samples <= 1)
        return 0;
    if (samples < 4)
        return 2;
    if (samples < 8)
        return 4;
    return 8;
}

// The level any read or repair falls back to when the list is empty: the built-in "Good".
const QualitySetting& QualityFallbackLevel()
{
    // Built once on first use and never changed, so callers may keep the returned reference,
    // unlike one into the level list.
    static const QualitySetting good = BuildDefaultQualityLevels()[kQualityGoodLevel];
    return good;
}
} // namespace

template<class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(kQualityLevelVersion);
    transfer.Transfer(name, "name", kQualityHiddenFlag);
    // The name can end at any byte, so the stream is aligned again before the integers; the same
    // is done after the run of bools.
    transfer.Align();
    transfer.Transfer(pixelLightCount, "pixelLightCount", kQualityHiddenFlag);
    transfer.Transfer(shadows, "shadows", kQualityHiddenFlag);
    transfer.Transfer(shadowResolution, "shadowResolution", kQualityHiddenFlag);
    transfer.Transfer(shadowProjection, "shadowProjection", kQualityHiddenFlag);
    transfer.Transfer(shadowCascades, "shadowCascades", kQualityHiddenFlag);
    transfer.Transfer(shadowDistance, "shadowDistance", kQualityHiddenFlag);
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split", kQualityHiddenFlag);
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split", kQualityHiddenFlag);
    transfer.Transfer(blendWeights, "blendWeights", kQualityHiddenFlag);
    transfer.Transfer(textureQuality, "textureQuality", kQualityHiddenFlag);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kQualityHiddenFlag);
    transfer.Transfer(antiAliasing, "antiAliasing", kQualityHiddenFlag);
    transfer.Transfer(softParticles, "softParticles", kQualityHiddenFlag);
    transfer.Transfer(softVegetation, "softVegetation", kQualityHiddenFlag | 1);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes", kQualityHiddenFlag);
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition", kQualityHiddenFlag);
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kQualityHiddenFlag);
    transfer.Transfer(lodBias, "lodBias", kQualityHiddenFlag);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kQualityHiddenFlag);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kQualityHiddenFlag);
    transfer.Align();
    // Version 1 kept vertical sync as an on/off flag; without the flag the count stays as it is.
    if (transfer.IsReading() && transfer.VersionAtMost(1))
    {
        // Starting the flag from the count is what makes a missing flag harmless: 0 becomes false
        // and then 0 again, 1 becomes true and then 1 again.
        bool syncToVBL = vSyncCount != 0;
        transfer.Transfer(syncToVBL, "syncToVBL");
        vSyncCount = syncToVBL ? 1 : 0;
    }
}

std::vector<QualitySetting> BuildDefaultQualityLevels()
{
    // The rows are filled by position, and neighbouring columns share a type, so a swapped pair
    // would still compile. The fourth row, for example, reads as 2 pixel lights, shadows 2, shadow
    // resolution 1, 2 cascades and a shadow distance of 40.
    struct Row
    {
        int32_t pixelLights, shadows, shadowResolution, cascades;
        float shadowDistance;
        int32_t blendWeights, textureQuality, aniso, antiAliasing;
        bool softParticles, softVegetation, reflectionProbes, billboards;
        int32_t vSync;
        float lodBias;
        int32_t raycastBudget;
    };
    // Rows follow the order of kQualityLevelNames, and kQualityGoodLevel indexes the same order;
    // reordering one means changing the others.
    static constexpr Row kRows[6] = {
        {0, 0, 0, 1, 15.0f, 1, 1, 0, 0, false, false, false, false, 0, 0.3f, 4},
        {0, 0, 0, 1, 20.0f, 2, 0, 0, 0, false, false, false, false, 0, 0.4f, 16},
        {1, 1, 0, 1, 20.0f, 2, 0, 1, 0, false, false, false, false, 0, 0.7f, 64},
        {2, 2, 1, 2, 40.0f, 2, 0, 1, 0, false, true, true, true, 1, 1.0f, 256},
        {3, 2, 2, 2, 70.0f, 4, 0, 2, 2, true, true, true, true, 1, 1.5f, 1024},
        {4, 2, 2, 4, 150.0f, 4, 0, 2, 2, true, true, true, true, 1, 2.0f, 4096},
    };
    std::vector<QualitySetting> levels(6);
    for (size_t i = 0; i < levels.size(); ++i)
    {
        // Values without a column are either the same for all six levels, as with shadowProjection
        // and maximumLODLevel, or keep their member initialisers, as with the cascade splits.
        const Row& row = kRows[i];
        QualitySetting& level = levels[i];
        level.name = kQualityLevelNames[i];
        level.pixelLightCount = row.pixelLights;
        level.shadows = row.shadows;
        level.shadowResolution = row.shadowResolution;
        level.shadowProjection = 1;
        level.shadowCascades = row.cascades;
        level.shadowDistance = row.shadowDistance;
        level.blendWeights = row.blendWeights;
        level.textureQuality = row.textureQuality;
        level.anisotropicTextures = row.aniso;
        level.antiAliasing = row.antiAliasing;
        level.softParticles = row.softParticles;
        level.softVegetation = row.softVegetation;
        level.realtimeReflectionProbes = row.reflectionProbes;
        level.billboardsFaceCameraPosition = row.billboards;
        level.vSyncCount = row.vSync;
        level.lodBias = row.lodBias;
        level.maximumLODLevel = 0;
        level.particleRaycastBudget = row.raycastBudget;
    }
    return levels;
}

QualitySettings::QualitySettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

void QualitySettings::InitializeClass()
{
    // The hooks are plain functions that fetch the manager when called, so they can be installed
    // before it exists.
    GetLevelLoadModules().applyQualityLevel = &QualityApplyLevelHook;
    GetPlayerLoopHooks().vSyncCount = &QualityVSyncCountHook;
}

void QualitySettings::CleanupClass()
{
    // Each slot is cleared only while it still holds this class's function, so a hook installed
    // later by other code stays in place.
    if (GetLevelLoadModules().applyQualityLevel == &QualityApplyLevelHook)
        GetLevelLoadModules().applyQualityLevel = nullptr;
    if (GetPlayerLoopHooks().vSyncCount == &QualityVSyncCountHook)
        GetPlayerLoopHooks().vSyncCount = nullptr;
}

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kQualitySettingsVersion);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kQualityHiddenFlag);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kQualityHiddenFlag);
    // The two upgrade steps run from newer to older: version 4 data takes only this one, version 3
    // and below take both. The locals hold the levels used when the data lacks a field.
    if (transfer.IsReading() && transfer.VersionAtMost(4))
    {
        // Older data chose a level per platform; this player is a phone.
        int32_t standalone = 3, webPlayer = 3, mobile = 2, editor = 3;
        transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
        transfer.Transfer(webPlayer, "m_DefaultWebPlayerQuality");
        transfer.Transfer(mobile, "m_DefaultMobileQuality");
        transfer.Transfer(editor, "m_EditorQuality");
        m_CurrentQuality = mobile;
        // Names are assigned by position, which only makes sense when the list has exactly the six
        // built-in entries; a list of another size keeps its own names.
        if (m_QualitySettings.size() == 6)
            for (size_t i = 0; i < 6; ++i)
                m_QualitySettings[i].name = kQualityLevelNames[i];
    }
    if (transfer.IsReading() && transfer.VersionAtMost(3))
    {
        // Older data held the six levels as fields of their own; missing ones keep the built-in values.
        std::vector<QualitySetting> levels = BuildDefaultQualityLevels();
        for (size_t i = 0; i < levels.size(); ++i)
        {
            // Each level is looked up under its own name, such as "Good", and starts from the
            // built-in values. The name is set again afterwards because the transfer also covers
            // the name field.
            transfer.Transfer(levels[i], kQualityLevelNames[i]);
            levels[i].name = kQualityLevelNames[i];
            // Levels of version 2 or older get projection 0, replacing both the built-in 1 and any
            // value just read.
            if (transfer.VersionAtMost(2))
                levels[i].shadowProjection = 0;
        }
        // This replaces the whole list, including names assigned by the step above, while the
        // index chosen there stays.
        m_QualitySettings = levels;
    }
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}
IMPLEMENT_TRANSFER_PASSES(QualitySettings)

const QualitySetting& QualitySettings::GetCurrent() const
{
    if (m_QualitySettings.empty())
        return QualityFallbackLevel();
    // The stored index is clamped for this read but not changed: with six levels, 9 reads level 5
    // and -2 reads level 0. The returned reference points into the list and must not be kept
    // across a change to it.
    const size_t index = static_cast<size_t>(QualityClamp(m_CurrentQuality, 0, static_cast<int32_t>(m_QualitySettings.size()) - 1));
    return m_QualitySettings[index];
}

// ApplyCurrentLevel works out the same maximum for the LOD manager, so the two must be changed
// together. A level maximum of 0 with a stripped level of 2 gives 2; a level maximum of 3 stays 3.
int32_t QualitySettings::GetEffectiveMaximumLODLevel() const { return std::max(GetCurrent().maximumLODLevel, m_StrippedMaximumLODLevel); }

// Writes to the same level GetCurrent would return. With an empty list nothing is stored, since
// the fallback level is shared and constant.
void QualitySettings::SetShadowDistance(float distance)
{
    if (m_QualitySettings.empty())
        return;
    m_QualitySettings[static_cast<size_t>(QualityClamp(m_CurrentQuality, 0, static_cast<int32_t>(m_QualitySettings.size()) - 1))]
        .shadowDistance = std::max(distance, 0.0f);
}

void QualitySettings::RepairLevelList()
{
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(QualityFallbackLevel());
    // The list holds at least one level by now, so the upper bound is 0 or more. With six levels,
    // an index of 7 becomes 5; a negative index passes this line and is raised to 0 by the next
    // step.
    m_CurrentQuality = std::min(m_CurrentQuality, static_cast<int32_t>(m_QualitySettings.size()) - 1);
    if (m_CurrentQuality < 0)
        m_CurrentQuality = 0;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Filled before the loop so that the fallback level goes through the same checks as the
    // others; the RepairLevelList call at the end then only has the index left to correct.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(QualityFallbackLevel());
    for (QualitySetting& level : m_QualitySettings)
    {
        level.pixelLightCount = std::max(level.pixelLightCount, 0);
        level.shadows = QualityClamp(level.shadows, 0, 2);
        level.shadowResolution = QualityClamp(level.shadowResolution, 0, 3);
        level.shadowProjection = QualityClamp(level.shadowProjection, 0, 1);
        level.shadowCascades = QualityClamp(level.shadowCascades, 1, 4);
        // The clamp lets 3 through, but only 1, 2 and 4 cascades are valid, so 3 drops to 2. The
        // bone count below is treated the same way.
        if (level.shadowCascades == 3)
            level.shadowCascades = 2;
        level.antiAliasing = QualityAntiAliasingBand(level.antiAliasing);
        level.shadowDistance = std::max(level.shadowDistance, 0.0f);
        level.blendWeights = QualityClamp(level.blendWeights, 1, 4);
        if (level.blendWeights == 3)
            level.blendWeights = 2;
        level.textureQuality = QualityClamp(level.textureQuality, 0, 10);
        level.anisotropicTextures = QualityClamp(level.anisotropicTextures, 0, 3);
        level.vSyncCount = QualityClamp(level.vSyncCount, 0, 2);
        // The negated comparison also catches NaN, for which every ordered comparison is false; a
        // plain test for values below 0 would let it through.
        if (!(level.lodBias > 0.0f))
            level.lodBias = 0.0f;
        level.maximumLODLevel = QualityClamp(level.maximumLODLevel, 0, 7);
    }
    RepairLevelList();
}

void QualitySettings::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_QualitySettings = BuildDefaultQualityLevels();
    // Index 5 is the last built-in level, "Fantastic", and depends on the table having six rows.
    // The services are not told here; they keep their values until ApplyCurrentLevel runs.
    m_CurrentQuality = 5;
}

void QualitySettings::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // The player's loading runs no consistency pass, and every frame reads the current level: an empty
    // list gets its one level here.
    RepairLevelList();
    // The loaded index is the default, so it survives when no preference is stored. Otherwise the
    // preference wins and is fitted to the list: with six levels, 9 becomes 5 and -3 becomes 0.
    // The repair has to come first, as an empty list would make the upper bound -1.
    const int32_t stored = PrefsGetInt(kQualityPreferenceKey, m_CurrentQuality);
    m_CurrentQuality = stored < 0 ? 0 : std::min(stored, static_cast<int32_t>(m_QualitySettings.size()) - 1);
    ApplyCurrentLevel(-1, false);
}

// The current index must already be the new one when this is called, and previousIndex the one it
// replaced, because the level to apply comes from GetCurrent.
void QualitySettings::ApplyCurrentLevel(int32_t previousIndex, bool applyExpensiveChanges)
{
    const QualitySetting& level = GetCurrent();
    // The LOD manager may be absent; the texture settings below are applied either way.
    if (LODGroupManager* lod = GetLODGroupManager())
    {
        lod->SetLODBias(level.lodBias);
        lod->SetMaximumLODLevel(std::max(level.maximumLODLevel, m_StrippedMaximumLODLevel));
    }
    SetAnisotropicFilteringMode(level.anisotropicTextures);
    SetTextureQualityLevel(level.textureQuality, true);
    // Without a valid earlier level there is nothing to compare with, so -1 ends the work here
    // even when expensive changes are allowed.
    if (!applyExpensiveChanges || previousIndex < 0 || previousIndex >= static_cast<int32_t>(m_QualitySettings.size()))
        return;
    const QualitySetting& previous = m_QualitySettings[static_cast<size_t>(previousIndex)];
    // Only these two values concern the surface, so levels that differ in, say, shadow distance
    // alone cause no rebuild.
    if (previous.antiAliasing == level.antiAliasing && previous.vSyncCount == level.vSyncCount)
        return;
    // The rendering surface is rebuilt with the new sample count and pacing when the request is applied.
    ScreenManager* screen = GetScreenManagerPtr();
    // The request repeats the present size, fullscreen state and refresh rate, as only the rebuild
    // is wanted. A request already waiting is left alone, so the size it asks for is not replaced
    // by the present one.
    if (screen != nullptr && !screen->HasPendingResolution())
        screen->RequestResolution(screen->GetWidth(), screen->GetHeight(), screen->GetIsFullscreen() ? 1 : 0,
                                  screen->GetCurrentResolution().refreshRate);
}

QualitySettings* GetQualitySettings() { return static_cast<QualitySettings*>(GetGlobalManager(kQualitySettingsSlot)); }
