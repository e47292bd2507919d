/*
 * Stores the project's shader choices and turns them into objects the renderer can use: a deferred
 * setting becomes a shader with a cached material, and the two lists are loaded or warmed up in
 * order. References are resolved through their instance IDs at the point of use. The class
 * registration also ties the camera registry and the camera hooks to this class's start-up and
 * clean-up.
 */
#include "Runtime/Camera/Settings/GraphicsSettings.h"

#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CameraHooks.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"

QUARN_IMPLEMENT_OBJECT_CLASS(GraphicsSettings, kConcreteClass, .initialize = &GraphicsSettings::InitializeClass,
                             .cleanup = &GraphicsSettings::CleanupClass);

namespace
{
// Materials the engine makes for itself stay hidden and unsaved.
constexpr uint32_t kGraphicsSettingsHiddenMaterialFlags = 61;

// Passes the array through a std::vector and copies it back only when reading, so a writing pass
// leaves the array untouched.
template<class TransferFunction, class T>
void GraphicsSettingsTransferArray(TransferFunction& transfer, dynamic_array<T>& array, const char* name)
{
    std::vector<T> elements(array.begin(), array.end());
    transfer.Transfer(elements, name);
    if (transfer.IsReading())
        array.assign(elements.begin(), elements.end());
}
}

template<class TransferFunction>
void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Shader, "m_Shader");
}

GraphicsSettings::GraphicsSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_AlwaysIncludedShaders(kMemRenderer), m_PreloadedShaders(kMemRenderer)
{
}

void GraphicsSettings::InitializeClass()
{
    // The registry is created before the hooks are installed, and CleanupClass goes the opposite
    // way, so between these calls the hooks are never in place without a registry.
    CreateCameraRegistry();
    InstallCameraHooks();
}

void GraphicsSettings::CleanupClass()
{
    RemoveCameraHooks();
    DestroyCameraRegistry();
}

void GraphicsSettings::ResetFromContext()
{
    Super::ResetFromContext();
    // Only the modes return to 1 here; the shader references are not touched by these lines.
    m_Deferred.m_Mode = 1;
    m_LegacyDeferred.m_Mode = 1;
}

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(3);
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    GraphicsSettingsTransferArray(transfer, m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    GraphicsSettingsTransferArray(transfer, m_PreloadedShaders, "m_PreloadedShaders");
}
IMPLEMENT_TRANSFER_PASSES(GraphicsSettings)

GraphicsSettings* GetGraphicsSettings() { return static_cast<GraphicsSettings*>(GetGlobalManager(kGraphicsSettingsSlot)); }

Shader* GetBuiltinShaderMaterial(const BuiltinShaderSettings& settings, Material*& cachedMaterial, int minimumPasses)
{
    // The cast turns an unresolved reference, or an object of another type, into null, which is
    // returned without a message.
    Shader* shader = dynamic_cast<Shader*>(ResolvePPtr(settings.m_Shader.GetInstanceID()));
    if (shader == nullptr)
        return nullptr;
    const ShaderLang::RuntimeShader* runtime = shader->GetRuntimeShader();
    const ShaderLang::SubShader* active = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    // A shader without a runtime shader or an active subshader is reported like one with too few
    // passes, even when minimumPasses is 0. With minimumPasses 2, one pass fails and two are
    // enough.
    if (active == nullptr || static_cast<int>(active->passes.size()) < minimumPasses)
    {
        ErrorStringObject(FormatToString("This custom render path shader needs to have at least %i passes.", minimumPasses),
                          shader->GetInstanceID());
        return nullptr;
    }
    // The material is made once and then reused, so the caller must pass the same variable for the
    // same setting each time. It is re-pointed only when the setting's shader has changed.
    if (cachedMaterial == nullptr)
        cachedMaterial = Material::NewForShader(shader, kGraphicsSettingsHiddenMaterialFlags);
    else if (cachedMaterial->GetShader() != shader)
        cachedMaterial->SetShader(shader);
    return shader;
}

void LoadAlwaysIncludedShaders(GraphicsSettings& settings)
{
    // Copied first: a shader's load may load further objects.
    const std::vector<PPtr<Shader>> shaders(settings.GetAlwaysIncludedShaders().begin(), settings.GetAlwaysIncludedShaders().end());
    // The result is dropped on purpose: resolving the reference is what loads the shader.
    for (const PPtr<Shader>& reference : shaders)
        ResolvePPtr(reference.GetInstanceID());
}

void WarmUpPreloadedShaders(GraphicsSettings& settings)
{
    // Copied first: warming up may load objects, and nothing here should walk a list that changes.
    const std::vector<PPtr<ShaderVariantCollection>> collections(settings.GetPreloadedShaders().begin(),
                                                                 settings.GetPreloadedShaders().end());
    // Entries that resolve to nothing or to another type are skipped, and the rest are still
    // warmed up.
    for (const PPtr<ShaderVariantCollection>& reference : collections)
        if (auto* collection = dynamic_cast<ShaderVariantCollection*>(ResolvePPtr(reference.GetInstanceID())))
            collection->WarmUp();
}
