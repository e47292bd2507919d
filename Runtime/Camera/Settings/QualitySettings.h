#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/TransferDeclarations.h"

// One quality level: the knobs that trade image quality for speed. A new level holds the values of
// the lowest built-in level, "Fastest".
struct QualitySetting
{
    std::string name = "Fastest";
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;          // 0 none, 1 hard only, 2 hard and soft
    int32_t shadowResolution = 0; // 0 lowest .. 3
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;   // 1, 2 or 4
    float shadowDistance = 15.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split{1.0f / 15.0f, 0.2f, 7.0f / 15.0f};
    int32_t blendWeights = 1;       // bones per vertex: 1, 2 or 4
    int32_t textureQuality = 1;     // top mip levels dropped
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;       // 0, 2, 4 or 8 samples
    int32_t vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;

    static const char* GetTypeString() { return "QualitySetting"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The six built-in levels, lowest first: "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic".
std::vector<QualitySetting> BuildDefaultQualityLevels();

// The project's quality levels and the index of the one in force (global manager slot 11). The level
// is chosen at load from the "QuarnGraphicsQuality" preference and pushed into the services that keep
// their own copy; everything else reads the current level at the point of use. Main thread only.
class QualitySettings : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)
    explicit QualitySettings(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);

    // The level-load step that applies the current level again, and the frame pacing's vsync count.
    static void InitializeClass();
    static void CleanupClass();

    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    // The level in force. The list is never empty once the manager is loaded or reset.
    const QualitySetting& GetCurrent() const;
    int32_t GetCurrentIndex() const { return m_CurrentQuality; }
    const std::vector<QualitySetting>& GetLevels() const { return m_QualitySettings; }
    std::vector<QualitySetting>& GetLevelsForEditing() { return m_QualitySettings; }
    void SetCurrentIndexRaw(int32_t index) { m_CurrentQuality = index; }
    int32_t GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int32_t level) { m_StrippedMaximumLODLevel = level; }
    // The maximum LOD level the LOD selection uses: the level's, never below the stripped floor.
    int32_t GetEffectiveMaximumLODLevel() const;

    float GetShadowDistance() const { return GetCurrent().shadowDistance; }
    // Negative distances are stored as 0.
    void SetShadowDistance(float distance);

    // Pushes the current level into texture filtering, texture quality and, with
    // applyExpensiveChanges, the rendering surface when anti-aliasing or vsync differ from the level at
    // previousIndex.
    void ApplyCurrentLevel(int32_t previousIndex, bool applyExpensiveChanges);

private:
    // An empty list is replaced by the built-in "Good" level and the index clamped into the list.
    void RepairLevelList();

    std::vector<QualitySetting> m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel = 0;
    int32_t m_CurrentQuality = 0;
};

// Null before the global managers exist.
QualitySettings* GetQualitySettings();
