#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class ChannelAssigns;
class GenerateIDFunctor;
class Shader;
class ThreadSharedObject;
struct GlobalShaderState;

namespace Quarn
{
// The asset that pairs a shader with property values. It keeps the values saved with it (properties by
// property id, keywords, tags, render queue, lightmap flags) and builds from them, on first need, the
// property sheet the shader's passes read. A material whose shader is missing draws with the error
// shader. Main thread only; the sheet reaches the render thread through its reference count.
class Material : public NamedObject, public PropertySheetOwner
{
    QUARN_DECLARE_OBJECT_CLASS(Material, NamedObject)
    DECLARE_TRANSFER_PASSES(override)

    static constexpr int kSerializedVersion = 6;
    static constexpr int kSavedPropertiesVersion = 2;
    static constexpr uint32_t kDefaultLightmapFlags = 5;

    // Names the class of the stored texture references ("PPtr<Texture>").
    struct TextureReference
    {
        static const char* GetTypeString() { return "Texture"; }
    };
    struct TexEnv
    {
        PPtr<TextureReference> texture;
        Vector2f scale{1.0f, 1.0f};
        Vector2f offset{0.0f, 0.0f};
    };
    struct SavedProperties
    {
        std::map<int32_t, TexEnv> texEnvs;
        std::map<int32_t, float> floats;
        std::map<int32_t, ColorRGBAf> colors;
    };
    // A device object record of the per-pass cache: the shared objects a device back end derived from
    // this material for one pass. Each slot holds one reference.
    struct PassCacheRecord
    {
        std::vector<ThreadSharedObject*> entries;
        ThreadSharedObject* extra = nullptr;
    };

    explicit Material(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Material() override;

    // Class start-up and clean-up: the cached-materials list, the shader-change callbacks and the
    // unused-asset walk's marking; clean-up forgets the two default materials.
    static void InitializeClass();
    static void CleanupClass();

    // The object model.
    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override { Reset(); }
    size_t GetExtraMemoryUsage() const override;
    void Reset();

    // New materials. Creation mode 4 is what callers pass; the memory label is the object's.
    static Material* CreateMaterialObject(int32_t creationMode, MemoryLabel label);
    static Material* NewForShader(Shader* shader, uint32_t hideFlags);
    static Material* NewCopy(const Material& source, uint32_t hideFlags);
    // The copy of the material (null: the default material) made for the renderer (null: none); asked
    // again for the copy it made, it answers that copy. A procedural material is copied by the clone
    // routine its module installs.
    static Material* Instantiate(Material* material, Object* renderer);
    using ProceduralCloneRoutine = Material* (*)(Material& source);
    static void SetProceduralCloneRoutine(ProceduralCloneRoutine routine);
    static ProceduralCloneRoutine GetProceduralCloneRoutine();

    // Shader and state.
    Shader* GetShader() const;
    PPtr<Shader> GetShaderPPtr() const { return m_Shader; }
    void SetShader(Shader* shader);
    int32_t GetRenderQueue() const;
    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }
    int GetPassCount() const;
    int32_t GetTag(int32_t tagName) const;
    void SetTag(int32_t tagName, int32_t tagValue) { m_StringTagMap[tagName] = tagValue; }
    const std::map<int32_t, int32_t>& GetTags() const { return m_StringTagMap; }
    void SetKeywordMask(const ShaderKeywordMask& mask);
    const ShaderKeywordMask& GetKeywordMask() const { return m_KeywordMask; }
    void SetShaderKeywords(const std::vector<std::string>& names);
    const std::string& GetShaderKeywords() const { return m_ShaderKeywords; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }
    int32_t GetInstanceOwner() const { return m_InstanceOwner; }

    // Property values by property id. Setters keep the value in the saved properties only when they
    // already hold the id; colours and floats are given in gamma space and converted for the sheet in a
    // linear project.
    void SetFloat(int32_t id, float value);
    void SetColor(int32_t id, const ColorRGBAf& color);
    void SetColorComponent(int32_t id, int component, float value);
    // The texture is a texture object (null for none).
    void SetTexture(int32_t id, Object* texture);
    void SetTextureOffset(int32_t id, const Vector2f& offset);
    void SetTextureScale(int32_t id, const Vector2f& scale);
    // Component 0 and 1 the scale's x and y, 2 and 3 the offset's.
    void SetTextureScaleOffsetComponent(int32_t id, int component, float value);
    float GetFloat(int32_t id);
    ColorRGBAf GetColor(int32_t id);
    // The texture of the id: the saved one when the saved properties hold the id, else the one last set
    // for it; null when there is none or it does not resolve.
    Object* GetTexture(int32_t id);
    bool HasProperty(int32_t id);

    // Makes the pass current on the device; the channel bindings of the applied pass, or null.
    const ChannelAssigns* SetPass(int passIndex, GlobalShaderState& globalState, int subShaderIndex);
    const ChannelAssigns* SetPassWithShader(int passIndex, Shader* shader, GlobalShaderState& globalState, int subShaderIndex);
    const ChannelAssigns* SetShadowCasterPass(int subShaderIndex, GlobalShaderState& globalState);
    const ChannelAssigns* SetShadowCasterPassWithShader(Shader* shader, GlobalShaderState& globalState, int subShaderIndex);

    // Maintenance.
    void RebuildPropertySheet();
    void UpdateStateHashes();
    void MarkStateHashDirtyIfUsed(int32_t id);
    void ClearPassCache();
    // Drops the sheet (it is built again on next need) and marks the properties changed.
    void DropPropertySheet();
    // Builds the sheet when there is none.
    ShaderLang::PropertySheet& GetPropertySheet();
    ShaderLang::PropertySheet* GetPropertySheetIfBuilt() const { return m_PropertySheet; }
    uint32_t ComputeCRC() const;
    // Reports the shader and every saved texture to the functor, as the unused-asset walk marks them.
    void CollectDependencies(GenerateIDFunctor& functor) const;

    const SavedProperties& GetSavedProperties() const { return m_SavedProperties; }
    SavedProperties& GetSavedProperties() { return m_SavedProperties; }
    uint32_t GetStateHash() const { return m_StateHash; }
    uint32_t GetFixedStateHash() const { return m_FixedStateHash; }
    bool IsStateHashDirty() const { return m_StateHashDirty; }
    bool HasPropertiesChanged() const { return m_PropertiesChanged; }

    // The per-pass cache a device back end fills; linking puts the material in the cached-materials
    // list that ClearAllMaterialPassCaches walks.
    std::vector<PassCacheRecord>& GetPassCache() { return m_PassCache; }
    void LinkIntoCachedMaterials();
    void UnlinkFromCachedMaterials();
    bool IsLinkedIntoCachedMaterials() const { return m_CacheLink.next != nullptr; }

    void OnSheetPropertiesChanged() override { m_PropertiesChanged = true; }

    // The cached-materials list is circular through these links; the head has no owner.
    struct CacheLink
    {
        CacheLink* previous = nullptr;
        CacheLink* next = nullptr;
        Material* owner = nullptr;
    };

private:
    // Stored names read on the loading thread wait here for the main thread, where the property and
    // tag registries live.
    struct PendingNames;

    void AddMissingSavedProperties(const ShaderLang::PropertySheet& defaults);
    void ApplySavedProperties();
    void ResolvePendingNames();
    ShaderLang::PropertySheet* EnsureSheet();
    // The shader of m_Shader when it resolves (the error shader does not count).
    Shader* ResolveOwnShader() const;
    bool IsLinearGammaProperty(int32_t id) const;
    void SetPropertySheet(ShaderLang::PropertySheet* sheet);
    template<class TransferFunction>
    void TransferSavedState(TransferFunction& transfer);

    PPtr<Shader> m_Shader;
    ShaderLang::PropertySheet* m_PropertySheet = nullptr;
    bool m_PropertiesChanged = false;
    std::vector<PassCacheRecord> m_PassCache;
    CacheLink m_CacheLink;
    int32_t m_CustomRenderQueue = -1;
    int32_t m_InstanceOwner = 0;
    SavedProperties m_SavedProperties;
    // Textures set for ids the saved properties do not hold (the shader does not declare them, or it
    // cannot run on this device). Kept only in the sheet, or not at all where there is none, the
    // texture a script set would read back as none and be lost at the next rebuild. They are not
    // saved, but the material keeps them: GetTexture answers them, and once a rebuilt sheet adds the
    // id to the saved properties they move there.
    std::map<int32_t, PPtr<TextureReference>> m_UnsavedTextures;
    std::string m_ShaderKeywords;
    ShaderKeywordMask m_KeywordMask;
    uint32_t m_StateHash = 0;
    uint32_t m_FixedStateHash = 0;
    uint32_t m_LightmapFlags = kDefaultLightmapFlags;
    bool m_StateHashDirty = false;
    std::map<int32_t, int32_t> m_StringTagMap;
    std::unique_ptr<PendingNames> m_PendingNames;
};
} // namespace Quarn

using Quarn::Material;

// The process-wide defaults (hide flags 61), made on first request: the shader named "Standard" or the
// error shader, and no shader.
Material* GetDefaultMaterial();
Material* GetDefaultMaterialNoShader();
// Empties every cached material's per-pass cache and the list (shaders were reloaded or changed).
void ClearAllMaterialPassCaches();
