#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

class Shader;
class ShaderVariantCollection;
namespace Quarn
{
class Material;
}

// A shader the engine's own render paths use, chosen in the project.
struct BuiltinShaderSettings
{
    PPtr<Shader> m_Shader;
    int32_t m_Mode = 1;

    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The graphics settings (global manager slot 6): the lighting shaders of the two deferred paths, the
// shaders every build includes, and the shader variant collections prepared at graphics start-up.
// The class's start-up creates the camera registry and its clean-up destroys it. Main thread only.
class GraphicsSettings : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)
    explicit GraphicsSettings(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);

    static void InitializeClass();
    static void CleanupClass();

    void ResetFromContext() override;

    BuiltinShaderSettings& GetDeferred() { return m_Deferred; }
    BuiltinShaderSettings& GetLegacyDeferred() { return m_LegacyDeferred; }
    dynamic_array<PPtr<Shader>>& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }
    dynamic_array<PPtr<ShaderVariantCollection>>& GetPreloadedShaders() { return m_PreloadedShaders; }

private:
    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_LegacyDeferred;
    dynamic_array<PPtr<Shader>> m_AlwaysIncludedShaders;
    dynamic_array<PPtr<ShaderVariantCollection>> m_PreloadedShaders;
};

// Null before the global managers exist.
GraphicsSettings* GetGraphicsSettings();

// The shader of a deferred path's setting when it can light (at least minimumPasses passes in its
// active subshader), with cachedMaterial made for it or re-pointed to it; null when the setting names
// no shader or one with too few passes (reported), which leaves the cache as it was.
Shader* GetBuiltinShaderMaterial(const BuiltinShaderSettings& settings, Quarn::Material*& cachedMaterial, int minimumPasses);


// Loads each always-included shader that is not loaded yet, in list order.
void LoadAlwaysIncludedShaders(GraphicsSettings& settings);

// Warms up each preloaded collection that resolves, in list order.
void WarmUpPreloadedShaders(GraphicsSettings& settings);
