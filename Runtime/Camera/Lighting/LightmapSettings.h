#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/Lighting/GISettings.h"
#include "Runtime/GfxDevice/TextureID.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

class LightProbes;
class SphericalHarmonicsL2;
class Texture;
class Texture2D;
struct Vector3f;

// One baked lightmap and its indirect part.
struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The device textures bound for one baked lightmap index.
struct LightmapTextures
{
    TextureID lightmap;
    TextureID indirect;
};

// The device textures bound for one real-time lightmap index.
struct DynamicLightmapTextures
{
    TextureID lightmap;
    TextureID directionality;
    TextureID normal;
};

// More lightmaps than this are never appended.
constexpr int32_t kMaxLightmaps = 254;

// The scene manager (slot 22) that holds what the scene's baked and real-time global illumination left
// behind: the baked lightmaps and their directional mode, the light probes, the GI settings and the
// scene mapping. It keeps the texture tables the render loops bind per object, answers the probe
// queries and gives the lightmaps' decode values. When a scene is loaded additively, that scene's
// lightmaps are appended here and its renderers renumbered. Main thread only.
class LightmapSettings : public LevelGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager)
    DECLARE_TRANSFER_PASSES(override)
    explicit LightmapSettings(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~LightmapSettings() override;

    // The additive-load merge on the after-awake hook list.
    static void InitializeClass();
    static void CleanupClass();

    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    const EnlightenSceneMapping& GetEnlightenSceneMapping() const { return m_EnlightenSceneMapping; }
    GISettings& GetGISettings() { return m_GISettings; }
    const GISettings& GetGISettings() const { return m_GISettings; }

    // Baked lightmaps and their device textures.
    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    // Appends at most up to the limit, reporting what is dropped, and rebuilds the texture table.
    void AppendLightmaps(const LightmapData* lightmaps, int32_t count);
    void RebuildLightmapTextures();
    int32_t GetLightmapTextureCount() const { return static_cast<int32_t>(m_LightmapTextures.size()); }
    // The pair of the index; the default pair (both 0) outside the table.
    const LightmapTextures& GetLightmapTextures(int32_t index) const;

    // Real-time lightmaps, supplied by the GI runtime; a count of 0 empties the table.
    void SetDynamicLightmapTextures(const DynamicLightmapTextures* textures, int32_t count);
    int32_t GetDynamicLightmapTextureCount() const { return static_cast<int32_t>(m_DynamicLightmapTextures.size()); }
    const DynamicLightmapTextures& GetDynamicLightmapTextures(int32_t index) const;

    // 0 plain, 1 combined directional, 2 separate directional.
    int32_t GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int32_t mode) { m_LightmapsMode = mode; }
    int32_t GetRuntimeCPUUsage() const { return m_RuntimeCPUUsage; }
    void SetRuntimeCPUUsage(int32_t usage) { m_RuntimeCPUUsage = usage; }
    int32_t GetSecondaryLightmapsMode() const { return m_SecondaryLightmapsMode; }

    // Light probes. The probe data has no loader in this system: the stored reference is kept for the
    // file, and the probes in use are the ones set here.
    LightProbes* GetLightProbes() const { return m_LightProbesObject; }
    void SetLightProbes(LightProbes* probes) { m_LightProbesObject = probes; }
    int32_t GetLightProbesReference() const { return m_LightProbes.GetInstanceID(); }
    bool HasLightProbes() const;
    bool HasLightProbeTetrahedra() const;
    // The probe SH at the position (zero and hint -1 without probes), the real-time part scaled by
    // m_IndirectOutputScale.
    void InterpolateLightProbe(const Vector3f& position, int32_t& inOutHint, SphericalHarmonicsL2& outSH) const;
    // One probe's SH with the same scale; false without probes.
    bool GetLightProbeCoefficients(int32_t probeIndex, SphericalHarmonicsL2& outSH) const;

    // The decode values of the first lightmap's HDR usage, or of usage 0 without one.
    Vector4f GetLightmapDecodeValues() const;
    // (5, 1/2.2 in gamma colour space else 1, 0, 0).
    Vector4f GetDynamicLightmapDecodeValues() const;

private:
    struct LightProbesReference
    {
        static const char* GetTypeString() { return "LightProbes"; }
    };

    dynamic_array<LightmapTextures> m_LightmapTextures;
    dynamic_array<DynamicLightmapTextures> m_DynamicLightmapTextures;
    PPtr<LightProbesReference> m_LightProbes;
    LightProbes* m_LightProbesObject = nullptr;
    dynamic_array<LightmapData> m_Lightmaps;
    int32_t m_SecondaryLightmapsMode = 1;
    int32_t m_LightmapsMode = 1;
    GISettings m_GISettings;
    EnlightenSceneMapping m_EnlightenSceneMapping;
    int32_t m_RuntimeCPUUsage = 25;
};

// The manager in scene slot 22; null without a scene.
LightmapSettings* GetLightmapSettings();
// The texture's device ID, or the built-in black texture's for null.
TextureID GetLightmapTextureID(const Texture* texture);
// Barycentric weights of p in the triangle a, b, c projected along its normal's largest axis:
// (weight of a, weight of b, 1 - both, 1 / the doubled projected area).
void ComputeHullTriangleWeights(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p, float out[4]);
// Mode queries the render loops make; this system answers constants.
bool QueryDualLightmapsInForward();
int32_t QueryRenderLightmapsMode();
