/*
 * Keeps a material's values in two forms and turns them into an applied shader pass. The saved
 * maps hold values as they were authored, while the property sheet, made from the shader and
 * overwritten with the saved values, holds what the passes read, with gamma properties converted
 * in a linear project. Setters update both and mark the state hashes dirty when a value feeds
 * them; the pass routines refresh what is stale and hand sheet and hashes to the shader. File
 * reads deliver names, which must become ids before a sheet is built. Class initialisation
 * installs the callbacks through which shader changes drop sheets and pass caches.
 */
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <type_traits>
#include <utility>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Player/LoadingServices.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/StoredArrays.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Parser/ShaderLangTree.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Shaders/ShaderTexture.h"

namespace
{
constexpr uint32_t kMaterialDefaultHideFlags = 61;
constexpr int32_t kMaterialCreationMode = 4;

// Sentinel of a circular doubly linked list: an empty list is the head linked to itself, so
// linking and unlinking need no checks for the ends. Null before InitializeClass and after
// CleanupClass.
Material::CacheLink* g_MaterialCacheHead = nullptr;
// The default materials are held by instance id, not by pointer, so one that has been destroyed
// shows up as a failed lookup and is made again. 0 means none has been made.
int32_t g_DefaultMaterialID = 0;
int32_t g_DefaultMaterialNoShaderID = 0;

} // namespace

// The stored forms: properties by name, so that files never depend on the ids of a run. Not
// file-local: the material's pending names (a type its header names) hold them.
struct MaterialStoredName
{
    std::string name;

    static const char* GetTypeString() { return "FastPropertyName"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // One routine serves reading and writing, so the order of these calls is the stored order.
        transfer.Transfer(name, "name");
        // A name can have any byte length, so the stream is aligned again before the value that
        // follows it.
        transfer.Align();
    }
};

struct MaterialStoredTexEnv
{
    PPtr<Material::TextureReference> texture;
    // A scale of 1 and an offset of 0 leave texture coordinates as they are.
    Vector2f scale{1.0f, 1.0f};
    Vector2f offset{0.0f, 0.0f};

    static const char* GetTypeString() { return "QuarnTexEnv"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "m_Texture");
        transfer.Transfer(scale, "m_Scale");
        transfer.Transfer(offset, "m_Offset");
    }
};

// One entry of a stored map. Keeping the entries in an array lets the writer order them by name
// instead of by id, and lets the reader decide which of two equal names wins.
template<class Value>
struct MaterialStoredPair
{
    MaterialStoredName first;
    Value second{};

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// Both halves are texts because tag ids, like property ids, belong to one run. Each text is
// aligned on its own, since either can have any length.
struct MaterialStoredTag
{
    std::string first;
    std::string second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Align();
        transfer.Transfer(second, "second");
        transfer.Align();
    }
};

struct MaterialStoredSheet
{
    // The three arrays mirror the maps of SavedProperties, with each id replaced by its property
    // name.
    std::vector<MaterialStoredPair<MaterialStoredTexEnv>> texEnvs;
    std::vector<MaterialStoredPair<float>> floats;
    std::vector<MaterialStoredPair<ColorRGBAf>> colors;

    static const char* GetTypeString() { return "QuarnPropertySheet"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetFieldVersion(Material::kSavedPropertiesVersion);
        TransferArrayAsMap(transfer, texEnvs, "m_TexEnvs");
        TransferArrayAsMap(transfer, floats, "m_Floats");
        TransferArrayAsMap(transfer, colors, "m_Colors");
    }
};

namespace
{
// Entries of a saved map as stored pairs, sorted byte-wise by property name.
template<class Value, class Stored, class Convert>
void MaterialStoreSorted(const std::map<int32_t, Value>& saved, std::vector<MaterialStoredPair<Stored>>& out, Convert convert)
{
    out.clear();
    out.reserve(saved.size());
    for (const auto& [id, value] : saved)
        out.push_back(MaterialStoredPair<Stored>{MaterialStoredName{GetPropertyName(id)}, convert(value)});
    // The map is walked in id order, which can differ between runs. Sorting by name makes equal
    // materials write their entries in the same order every time.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first.name < b.first.name; });
}

// Switches every gamma conversion in this file: when true, properties the sheet marks as gamma are
// converted on the way into the sheet and back again when read.
bool MaterialIsLinearProject() { return GetActiveColorSpace() == 1; }

// Id 0 means no texture. A reference that resolves to an object of another kind also gives null,
// through the cast.
ShaderTexture* MaterialResolveTexture(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<ShaderTexture*>(ResolvePPtr(instanceID)) : nullptr;
}

// May be null, before start-up or after clean-up; the hash routines are then given a null global
// sheet.
const ShaderLang::PropertySheet* MaterialGlobalSheet()
{
    GlobalShaderState* state = GetGlobalShaderStatePtr();
    return state != nullptr ? &state->globalSheet : nullptr;
}

void MaterialCountSetPass()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->AddSetPassCall();
}

// ORs the material's keywords into the global ones for as many words as are in use, and puts the
// global ones back whatever way the pass application ends.
class MaterialKeywordScope
{
public:
    // The saved copy is taken in the initialiser list, before the loop changes the mask. The clamp
    // keeps the loop inside the two words it may touch: with one word in use, only words[0] is
    // merged.
    MaterialKeywordScope(GlobalShaderState& state, const ShaderKeywordMask& keywords) : m_State(state), m_Saved(state.globalKeywords)
    {
        const int words = std::clamp(state.maskWordsInUse, 0, 2);
        for (int i = 0; i < words; ++i)
            state.globalKeywords.words[i] |= keywords.words[i];
    }
    ~MaterialKeywordScope() { m_State.globalKeywords = m_Saved; }
    MaterialKeywordScope(const MaterialKeywordScope&) = delete;
    MaterialKeywordScope& operator=(const MaterialKeywordScope&) = delete;

private:
    GlobalShaderState& m_State;
    ShaderKeywordMask m_Saved;
};

// Installed as the rebuild callback, yet it only drops the sheets. Each material builds its new
// one when it is next used, from its saved values and the changed shader.
void MaterialDropAllPropertySheets()
{
    std::vector<Object*> objects;
    FindObjectsOfClass(ClassIDs::Material, &objects, true);
    for (Object* object : objects)
        if (auto* material = dynamic_cast<Material*>(object))
            material->DropPropertySheet();
}

// The trace function for the material class. False tells the caller that the object was not a
// material and that nothing was reported for it.
bool MaterialCollectForUnusedAssets(Object& object, GenerateIDFunctor& functor)
{
    auto* material = dynamic_cast<Material*>(&object);
    if (material == nullptr)
        return false;
    material->CollectDependencies(functor);
    return true;
}

template<class T>
void MaterialCrcAdd(uint32_t& crc, const T& value)
{
    // The checksum runs over the raw bytes, which says nothing about the content of a type such as
    // std::string that keeps its data elsewhere; such types are refused at compile time.
    static_assert(std::is_trivially_copyable_v<T>);
    crc = Crc32Update(crc, &value, sizeof(value));
}
} // namespace

QUARN_IMPLEMENT_OBJECT_CLASS(Material, kConcreteClass, .initialize = &Material::InitializeClass, .cleanup = &Material::CleanupClass);

namespace Quarn
{
// What a read delivered and still has to be turned into ids. A material holds one only between the
// read and ResolvePendingNames.
struct Material::PendingNames
{
    MaterialStoredSheet sheet;
    std::vector<MaterialStoredTag> tags;
};

Material::Material(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

// Gives up the material's references on its cached pass objects and its sheet. The list link is
// not undone here: ReleaseBeforeDestroy or CleanupClass must have done that, or the list would
// keep pointing into freed memory.
Material::~Material()
{
    ClearPassCache();
    SetPropertySheet(nullptr);
}

void Material::InitializeClass()
{
    // The head is made only once, so a repeated call does not cut off materials that are already
    // linked.
    if (g_MaterialCacheHead == nullptr)
    {
        g_MaterialCacheHead = new CacheLink();
        g_MaterialCacheHead->previous = g_MaterialCacheHead;
        g_MaterialCacheHead->next = g_MaterialCacheHead;
    }
    // From here on a shader change reaches materials through these two routines: one empties the
    // pass caches of the linked materials, the other drops the sheets of all materials.
    ShaderChangeCallbacks callbacks;
    callbacks.dropShaderDerivedData = &ClearAllMaterialPassCaches;
    callbacks.rebuildPropertySheets = &MaterialDropAllPropertySheets;
    SetShaderChangeCallbacks(callbacks);
    SetUnusedAssetTraceFunction(ClassIDs::Material, &MaterialCollectForUnusedAssets);
}

void Material::CleanupClass()
{
    // Forgetting the ids makes the next request for a default material create a new one.
    g_DefaultMaterialID = 0;
    g_DefaultMaterialNoShaderID = 0;
    if (g_MaterialCacheHead != nullptr)
    {
        // Materials still linked only lose their links; their caches go with them.
        while (g_MaterialCacheHead->next != g_MaterialCacheHead)
            g_MaterialCacheHead->next->owner->UnlinkFromCachedMaterials();
        delete g_MaterialCacheHead;
        g_MaterialCacheHead = nullptr;
    }
    // Empty callbacks replace the ones set in InitializeClass, so that later shader changes no
    // longer call into this class.
    SetShaderChangeCallbacks(ShaderChangeCallbacks());
    RemoveUnusedAssetTraceFunction(ClassIDs::Material, &MaterialCollectForUnusedAssets);
}

// Picks the work by transfer type at compile time. Writing can itself change the material: without
// a sheet, the shader's defaults are first added to the saved properties. With a sheet this is not
// needed, because RebuildPropertySheet has already added them.
template<class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    if constexpr (std::is_base_of_v<PPtrRemapper, TransferFunction>)
    {
        // Only the references matter to a remap pass: the shader, then every saved texture.
        transfer.Transfer(m_Shader, "m_Shader");
        for (auto& entry : m_SavedProperties.texEnvs)
            transfer.Transfer(entry.second.texture, "m_Texture");
    }
    else
    {
        // A saved file lists every property the shader declares.
        if (transfer.IsWriting() && m_PropertySheet == nullptr)
            if (Shader* shader = GetShader())
                if (const ShaderLang::RuntimeShader* runtime = shader->GetRuntimeShader(); runtime != nullptr && runtime->defaultSheet != nullptr)
                    AddMissingSavedProperties(*runtime->defaultSheet);
        transfer.Transfer(m_Shader, "m_Shader");
        transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
        transfer.Align();
        transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
        transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
        TransferSavedState(transfer);
    }
}
IMPLEMENT_TRANSFER_PASSES(Material)
INSTANTIATE_TRANSFER_ROUTINE(Material)

template<class TransferFunction>
void Material::TransferSavedState(TransferFunction& transfer)
{
    // Serves both directions: a write fills it before the transfer, a read has it filled by the
    // transfer. After a write it is simply discarded.
    auto pending = std::make_unique<PendingNames>();
    if (transfer.IsWriting())
    {
        for (const auto& [tagName, tagValue] : m_StringTagMap)
            pending->tags.push_back(MaterialStoredTag{ShaderTagIDToName(tagName), ShaderTagIDToName(tagValue)});
        // Tags are sorted by name for the same reason as the properties: id order can differ from
        // run to run.
        std::stable_sort(pending->tags.begin(), pending->tags.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        MaterialStoreSorted(m_SavedProperties.texEnvs, pending->sheet.texEnvs,
                            [](const TexEnv& env) { return MaterialStoredTexEnv{PPtr<TextureReference>(env.texture.GetInstanceID()), env.scale, env.offset}; });
        MaterialStoreSorted(m_SavedProperties.floats, pending->sheet.floats, [](float value) { return value; });
        MaterialStoreSorted(m_SavedProperties.colors, pending->sheet.colors,
                            [](const ColorRGBAf& c) { return c; });
    }
    TransferArrayAsMap(transfer, pending->tags, "stringTagMap");
    transfer.Transfer(pending->sheet, "m_SavedProperties");
    if (!transfer.IsReading())
        return;
    // The property and tag registries belong to the main thread: a read on the loading thread keeps
    // the names until PostLoad.
    m_PendingNames = std::move(pending);
    // A read on the main thread is resolved at once, so the later call from PostLoad finds nothing
    // left to do.
    if (!transfer.HasFlag(kTransferOnLoadingThread))
        ResolvePendingNames();
}

void Material::ResolvePendingNames()
{
    if (m_PendingNames == nullptr)
        return;
    // Taking the names out of the member first makes a second call return at the check above.
    const std::unique_ptr<PendingNames> pending = std::move(m_PendingNames);
    // Every map starts empty; of two entries with one name the first read stays.
    m_StringTagMap.clear();
    for (const MaterialStoredTag& tag : pending->tags)
        m_StringTagMap.emplace(ShaderTagNameToID(tag.first), ShaderTagNameToID(tag.second));
    m_SavedProperties = SavedProperties();
    for (const auto& entry : pending->sheet.texEnvs)
    {
        // RegisterPropertyName writes the id for the name into this variable; -1 is only its value
        // before that.
        int32_t id = -1;
        RegisterPropertyName(&id, entry.first.name.c_str());
        m_SavedProperties.texEnvs.emplace(id, TexEnv{PPtr<TextureReference>(entry.second.texture.GetInstanceID()), entry.second.scale,
                                                     entry.second.offset});
    }
    for (const auto& entry : pending->sheet.floats)
    {
        int32_t id = -1;
        RegisterPropertyName(&id, entry.first.name.c_str());
        m_SavedProperties.floats.emplace(id, entry.second);
    }
    for (const auto& entry : pending->sheet.colors)
    {
        int32_t id = -1;
        RegisterPropertyName(&id, entry.first.name.c_str());
        m_SavedProperties.colors.emplace(id, entry.second);
    }
}

// Takes over the caller's reference and adds none of its own. The sheet passed in must not be the
// one already held, since the reference on that one is dropped before the pointer is stored.
void Material::SetPropertySheet(ShaderLang::PropertySheet* sheet)
{
    if (m_PropertySheet != nullptr)
        m_PropertySheet->DropReference();
    m_PropertySheet = sheet;
}

size_t Material::GetExtraMemoryUsage() const
{
    return Super::GetExtraMemoryUsage() + (m_PropertySheet != nullptr ? m_PropertySheet->GetMemoryUse() : 0);
}

// Null when the reference is empty or does not lead to a shader. Used where the error shader must
// not stand in, as in the state hashes.
Shader* Material::ResolveOwnShader() const
{
    const int32_t id = m_Shader.GetInstanceID();
    return id != 0 ? dynamic_cast<Shader*>(ResolvePPtr(id)) : nullptr;
}

// Used for drawing and for building the sheet, so a material with a lost shader still shows
// something. Null only when there is no error shader either.
Shader* Material::GetShader() const
{
    Shader* shader = ResolveOwnShader();
    return shader != nullptr ? shader : GetErrorShader();
}

void Material::Reset()
{
    m_CustomRenderQueue = -1;
    SetPropertySheet(nullptr);
    m_PropertiesChanged = true;
    m_SavedProperties = SavedProperties();
    m_UnsavedTextures.clear();
    // A reference that no longer resolves is cleared. If there is no error shader to fall back on,
    // no sheet could be built, so the reset ends here.
    if (ResolveOwnShader() == nullptr)
    {
        m_Shader = PPtr<Shader>();
        if (GetErrorShader() == nullptr)
            return;
    }
    ParseKeywordList(m_ShaderKeywords.c_str(), m_KeywordMask);
    RebuildPropertySheet();
}

// The order matters. Names must become ids before the rebuild reads the saved maps, and the
// keyword mask must be parsed before the rebuild, because the state hash at its end depends on it.
void Material::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    ResolvePendingNames();
    ParseKeywordList(m_ShaderKeywords.c_str(), m_KeywordMask);
    SetPropertySheet(nullptr);
    m_PropertiesChanged = true;
    RebuildPropertySheet();
}

// Sheets are reference counted, so this one may outlive the material; its textures are detached
// while the material still exists. Unlinking here also keeps the list free of dying materials.
void Material::ReleaseBeforeDestroy()
{
    Super::ReleaseBeforeDestroy();
    if (m_PropertySheet != nullptr)
        m_PropertySheet->DetachTextures();
    UnlinkFromCachedMaterials();
}

// Reset comes first because PostLoad parses the keywords and builds the sheet from what Reset
// leaves behind. The result has no shader of its own yet, so its sheet and saved properties come
// from the error shader until the caller sets one and rebuilds.
Material* Material::CreateMaterialObject(int32_t creationMode, MemoryLabel label)
{
    auto* material = dynamic_cast<Material*>(ProduceObject(ClassIDs::Material, 0, label, kCreateObjectDefault));
    if (material == nullptr)
        return nullptr;
    material->Reset();
    material->PostLoad(creationMode);
    return material;
}

Material* Material::NewForShader(Shader* shader, uint32_t hideFlags)
{
    Material* material = CreateMaterialObject(kMaterialCreationMode, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    // The reference is set directly and not through SetShader, so the custom queue keeps the -1
    // from Reset and GetRenderQueue goes on following the shader. A null shader gives id 0, and
    // the rebuild below then uses the error shader.
    material->m_Shader = PPtr<Shader>(shader != nullptr ? shader->GetInstanceID() : 0);
    // Creation filled the saved properties from the error shader; a new material saves only its own
    // shader's.
    material->m_SavedProperties = SavedProperties();
    material->RebuildPropertySheet();
    return material;
}

Material* Material::NewCopy(const Material& source, uint32_t hideFlags)
{
    Material* material = CreateMaterialObject(kMaterialCreationMode, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties = source.m_SavedProperties;
    material->m_UnsavedTextures = source.m_UnsavedTextures;
    // The sheet is not duplicated as in Instantiate: it is built afresh from the copied shader
    // reference and saved values.
    material->RebuildPropertySheet();
    return material;
}

namespace
{
constexpr int32_t kMaterialProceduralClassID = 185;
// Null while no routine is set; Instantiate then makes a plain copy.
Material::ProceduralCloneRoutine g_MaterialProceduralClone = nullptr;
} // namespace

void Material::SetProceduralCloneRoutine(ProceduralCloneRoutine routine) { g_MaterialProceduralClone = routine; }
Material::ProceduralCloneRoutine Material::GetProceduralCloneRoutine() { return g_MaterialProceduralClone; }

// Gives a renderer its own copy of a material. The copy is stamped with the renderer's id, so
// asking again with that copy returns it unchanged. For a renderer with id 40, a material owned by
// 0 is copied and stamped 40, and passing the copy back matches 40 and makes no further copy or
// name suffix.
Material* Material::Instantiate(Material* material, Object* renderer)
{
    if (material == nullptr)
        material = GetDefaultMaterial();
    if (material == nullptr)
        return nullptr;
    const int32_t owner = renderer != nullptr ? renderer->GetInstanceID() : 0;
    if (material->m_InstanceOwner == owner)
        return material;
    // The source gets its sheet first, because the copy takes over the sheet's values. This
    // carries along values that were set on the sheet alone and have no saved entry.
    material->EnsureSheet();
    Material* copy = nullptr;
    if (material->GetClassID() == kMaterialProceduralClassID)
    {
        if (g_MaterialProceduralClone != nullptr)
            copy = g_MaterialProceduralClone(*material);
        else
            // A plain copy shows the source's textures and never generates its own.
            ErrorStringObject("Procedural materials are not running: the instance is a plain material", material->GetInstanceID());
    }
    if (copy == nullptr)
        copy = CreateMaterialObject(kMaterialCreationMode, kMemBaseObject);
    if (copy == nullptr)
        return nullptr;
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_InstanceOwner = owner;
    // Creation gave the copy a sheet for the error shader; it is released before the source's
    // values take its place.
    copy->SetPropertySheet(nullptr);
    if (material->m_PropertySheet != nullptr)
    {
        // A separate sheet, so later changes to the copy do not show in the source or the other
        // way round. The owner must be set again, since the values were copied from a sheet that
        // belongs to the source.
        auto* sheet = NewThreadShared<ShaderLang::PropertySheet>(kMemShader, *material->m_PropertySheet);
        sheet->SetOwner(copy);
        copy->m_PropertySheet = sheet;
    }
    copy->m_CustomRenderQueue = material->m_CustomRenderQueue;
    copy->m_SavedProperties = material->m_SavedProperties;
    copy->m_UnsavedTextures = material->m_UnsavedTextures;
    copy->m_ShaderKeywords = material->m_ShaderKeywords;
    copy->m_KeywordMask = material->m_KeywordMask;
    // Keywords and property values are the same, so the hashes are copied instead of computed. The
    // dirty mark goes with them: if the source's hashes were stale, the copy's are refreshed when
    // it is next applied.
    copy->m_StateHash = material->m_StateHash;
    copy->m_FixedStateHash = material->m_FixedStateHash;
    copy->m_StateHashDirty = material->m_StateHashDirty;
    return copy;
}

void Material::SetShader(Shader* shader)
{
    if (shader == nullptr)
    {
        m_Shader = PPtr<Shader>();
        return;
    }
    m_Shader = PPtr<Shader>(shader->GetInstanceID());
    // The rebuild parses the shader if needed, so the runtime shader is asked for only afterwards.
    RebuildPropertySheet();
    const ShaderLang::RuntimeShader* runtime = shader->GetRuntimeShader();
    // The shader's own queue replaces any custom one the material had. -1 means no custom queue,
    // as GetRenderQueue reads it.
    m_CustomRenderQueue = runtime != nullptr ? runtime->renderQueue : -1;
    // The cached objects were made for the previous shader.
    ClearPassCache();
}

// A custom queue of 0 or more wins; a negative one leaves the choice to the shader. Without a
// runtime shader the answer comes from a default-constructed one, so the default value is kept in
// a single place.
int32_t Material::GetRenderQueue() const
{
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    const Shader* shader = GetShader();
    const ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->renderQueue : ShaderLang::RuntimeShader().renderQueue;
}

// Counts only the passes of the active subshader, and gives 0 when there is no shader, runtime
// shader or active subshader.
int Material::GetPassCount() const
{
    const Shader* shader = GetShader();
    const ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const ShaderLang::SubShader* subShader = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    return subShader != nullptr ? subShader->validPassCount : 0;
}

// Returns the id of the tag's value, or -1 when the material does not set the tag.
int32_t Material::GetTag(int32_t tagName) const
{
    const auto found = m_StringTagMap.find(tagName);
    return found != m_StringTagMap.end() ? found->second : -1;
}

// Mask and text must change together: the text is what gets stored, the mask is what drawing and
// the hashes use. An equal mask returns early, which spares computing the hashes again.
void Material::SetKeywordMask(const ShaderKeywordMask& mask)
{
    if (mask == m_KeywordMask)
        return;
    m_KeywordMask = mask;
    KeywordMaskToString(mask, m_ShaderKeywords);
    m_StateHashDirty = true;
}

// The names go through the mask, so the text finally kept is the one made from the mask, not the
// one joined here.
void Material::SetShaderKeywords(const std::vector<std::string>& names)
{
    std::string text;
    JoinSortedKeywords(names, text);
    ShaderKeywordMask mask;
    ParseKeywordList(text.c_str(), mask);
    SetKeywordMask(mask);
}

// Adds only what is missing: emplace leaves an existing entry alone, so values the material
// already has win over the shader's defaults.
void Material::AddMissingSavedProperties(const ShaderLang::PropertySheet& defaults)
{
    for (const auto& [id, value] : defaults.GetFloats())
        m_SavedProperties.floats.emplace(id, value);
    // The vectors a texture property derives ("_ST", "_TexelSize", "_HDR") are not colours of their own.
    std::set<const Vector4f*> derived;
    for (const auto& [id, entry] : defaults.GetTextures())
    {
        // Derived vectors are recognised by address, because the texture entries point at values
        // inside the sheet's own vector map. The loop below must therefore take its values by
        // reference; a copy would match nothing.
        derived.insert(entry.scaleOffset);
        derived.insert(entry.texelSize);
        derived.insert(entry.hdr);
    }
    for (const auto& [id, value] : defaults.GetVectors())
        if (derived.count(&value) == 0)
            m_SavedProperties.colors.emplace(id, ColorRGBAf(value.x, value.y, value.z, value.w));
    for (const auto& [id, entry] : defaults.GetTextures())
    {
        if (m_SavedProperties.texEnvs.count(id) != 0)
            continue;
        TexEnv env;
        if (const ShaderLang::TextureProperty* property = entry.property)
        {
            // Tiling and offset start from what the shader declares for the property.
            env.scale = Vector2f(property->scaleX, property->scaleY);
            env.offset = Vector2f(property->offsetX, property->offsetY);
        }
        // A texture set before the shader declared the id is the material's, not the default's.
        if (const auto unsaved = m_UnsavedTextures.find(id); unsaved != m_UnsavedTextures.end())
        {
            env.texture = unsaved->second;
            // Moving the reference instead of copying it keeps each texture in one map only, which
            // SetTexture and GetTexture rely on.
            m_UnsavedTextures.erase(unsaved);
        }
        m_SavedProperties.texEnvs.emplace(id, env);
    }
}

// Copies saved values into the sheet, but only for ids the sheet already has. Saved entries the
// current shader does not know stay in the maps, ready for a shader that does.
void Material::ApplySavedProperties()
{
    ShaderLang::PropertySheet* sheet = m_PropertySheet;
    if (sheet == nullptr)
        return;
    const bool linear = MaterialIsLinearProject();
    // Values are gathered first and written afterwards, because SetFloat changes the sheet whose
    // map is being walked. Vectors and textures follow the same pattern.
    std::vector<std::pair<int32_t, float>> floats;
    for (const auto& [id, value] : sheet->GetFloats())
        if (const auto saved = m_SavedProperties.floats.find(id); saved != m_SavedProperties.floats.end())
            floats.emplace_back(id, linear && sheet->IsGammaProperty(id) ? GammaToLinearSpace(saved->second) : saved->second);
    for (const auto& [id, value] : floats)
        sheet->SetFloat(id, value);

    std::vector<std::pair<int32_t, Vector4f>> vectors;
    for (const auto& [id, value] : sheet->GetVectors())
    {
        const auto saved = m_SavedProperties.colors.find(id);
        if (saved == m_SavedProperties.colors.end())
            continue;
        ColorRGBAf c = saved->second;
        // Only red, green and blue are converted; alpha goes through as it is.
        if (linear && sheet->IsGammaProperty(id))
            c = ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
        vectors.emplace_back(id, Vector4f(c.r, c.g, c.b, c.a));
    }
    for (const auto& [id, value] : vectors)
        sheet->SetVector(id, value);

    std::vector<int32_t> textures;
    for (const auto& [id, entry] : sheet->GetTextures())
        if (m_SavedProperties.texEnvs.count(id) != 0)
            textures.push_back(id);
    for (int32_t id : textures)
    {
        // The lookup cannot fail, since only ids present in the saved map were gathered. A
        // reference that does not resolve sets a null texture but still applies the tiling.
        const TexEnv& env = m_SavedProperties.texEnvs.at(id);
        sheet->SetTextureWithScaleOffset(id, MaterialResolveTexture(env.texture.GetInstanceID()), env.scale.x, env.scale.y, env.offset.x,
                                         env.offset.y);
    }
}

// Builds the sheet from the shader, falling back to the error shader. Floats and vectors that were
// set without a saved entry live only in the old sheet and are lost here. Without a shader or
// runtime shader the material is left with no sheet, so callers must allow for null.
void Material::RebuildPropertySheet()
{
    SetPropertySheet(nullptr);
    Shader* shader = GetShader();
    if (shader == nullptr)
        return;
    shader->EnsureParsed();
    const ShaderLang::RuntimeShader* runtime = shader->GetRuntimeShader();
    if (runtime == nullptr)
        return;
    ShaderLang::PropertySheet* sheet = shader->CreatePropertySheet();
    sheet->SetOwner(this);
    m_PropertySheet = sheet;
    // Must come before the saved values are applied: it can move an unsaved texture into the saved
    // map, from where the next step puts it into the sheet.
    if (runtime->defaultSheet != nullptr)
        AddMissingSavedProperties(*runtime->defaultSheet);
    ApplySavedProperties();
    // Comes last because the hashes are computed from the finished values.
    UpdateStateHashes();
}

// Can still return null when the rebuild finds no usable shader; GetPropertySheet is the variant
// that never does.
ShaderLang::PropertySheet* Material::EnsureSheet()
{
    if (m_PropertySheet == nullptr)
        RebuildPropertySheet();
    return m_PropertySheet;
}

ShaderLang::PropertySheet& Material::GetPropertySheet()
{
    if (ShaderLang::PropertySheet* sheet = EnsureSheet())
        return *sheet;
    // Not even the error shader can run: callers get an empty sheet that belongs to the material.
    m_PropertySheet = NewThreadShared<ShaderLang::PropertySheet>(kMemShader);
    m_PropertySheet->SetOwner(this);
    return *m_PropertySheet;
}

// The mark is cleared before the early returns, so a material without a usable shader ends with
// both hashes at 0 and does not try again at every pass.
void Material::UpdateStateHashes()
{
    m_StateHash = 0;
    m_FixedStateHash = 0;
    m_StateHashDirty = false;
    Shader* shader = ResolveOwnShader();
    if (shader == nullptr || m_PropertySheet == nullptr)
        return;
    ShaderLang::RuntimeShader* runtime = shader->GetRuntimeShader();
    if (runtime == nullptr)
        return;
    const ShaderLang::PropertySheet* global = MaterialGlobalSheet();
    int passIndex = 0;
    // The state hash covers the shadow-caster pass of the active subshader and stays 0 if there is
    // none.
    if (ShaderLang::Pass* caster = shader->GetShadowCasterPass(shader->GetActiveSubShaderIndex(), passIndex))
        m_StateHash = caster->ComputeStateHash(m_KeywordMask, m_PropertySheet, global);
    // This hash covers only the properties listed as fixed state. The device states are prepared
    // under the same value that the pass routines later hand to ApplyPass, so the two must stay in
    // step.
    m_FixedStateHash = ComputePropertyValuesHash(runtime->fixedStateProperties, m_PropertySheet, global);
    runtime->PrepareDeviceStates(m_FixedStateHash, m_PropertySheet, global);
}

// Marks the hashes stale only when the property feeds one of them, so changing any other value
// costs no new hash. Without a sheet nothing needs marking, because building one computes both
// hashes.
void Material::MarkStateHashDirtyIfUsed(int32_t id)
{
    if (m_PropertySheet == nullptr)
        return;
    Shader* shader = ResolveOwnShader();
    if (shader == nullptr)
        return;
    int passIndex = 0;
    if (const ShaderLang::Pass* caster = shader->GetShadowCasterPass(shader->GetActiveSubShaderIndex(), passIndex))
    {
        // The binary search needs the pass's ids in ascending order. The fixed-state list below is
        // searched from front to back, so its order does not matter.
        if (std::binary_search(caster->usage.ids.begin(), caster->usage.ids.end(), id))
        {
            m_StateHashDirty = true;
            return;
        }
    }
    if (const ShaderLang::RuntimeShader* runtime = shader->GetRuntimeShader())
    {
        const std::vector<int32_t>& fixed = runtime->fixedStateProperties;
        if (std::find(fixed.begin(), fixed.end(), id) != fixed.end())
            m_StateHashDirty = true;
    }
}

// Depends on the sheet to know which properties are gamma, and is false without one; the setters
// and getters therefore call EnsureSheet first.
bool Material::IsLinearGammaProperty(int32_t id) const
{
    return m_PropertySheet != nullptr && m_PropertySheet->IsGammaProperty(id) && MaterialIsLinearProject();
}

// The saved entry takes the value as given, while the sheet gets the converted one, so a file
// never holds converted numbers. An id without a saved entry reaches only the sheet.
void Material::SetFloat(int32_t id, float value)
{
    if (auto saved = m_SavedProperties.floats.find(id); saved != m_SavedProperties.floats.end())
        saved->second = value;
    if (ShaderLang::PropertySheet* sheet = EnsureSheet())
    {
        // Makes the next SetPass empty the pass cache, whose objects were built from the older
        // values.
        m_PropertiesChanged = true;
        sheet->SetFloat(id, IsLinearGammaProperty(id) ? GammaToLinearSpace(value) : value);
    }
    MarkStateHashDirtyIfUsed(id);
}

void Material::SetColor(int32_t id, const ColorRGBAf& color)
{
    if (auto saved = m_SavedProperties.colors.find(id); saved != m_SavedProperties.colors.end())
        saved->second = color;
    if (ShaderLang::PropertySheet* sheet = EnsureSheet())
    {
        m_PropertiesChanged = true;
        ColorRGBAf value = color;
        // As in ApplySavedProperties, alpha is not converted. Both places must treat a colour
        // alike, or it would change when the sheet is rebuilt.
        if (IsLinearGammaProperty(id))
            value = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
        sheet->SetVector(id, Vector4f(value.r, value.g, value.b, value.a));
    }
    MarkStateHashDirtyIfUsed(id);
}

void Material::SetColorComponent(int32_t id, int component, float value)
{
    // Components 0 to 3 are red, green, blue and alpha; any other index changes nothing.
    if (component < 0 || component > 3)
        return;
    if (auto saved = m_SavedProperties.colors.find(id); saved != m_SavedProperties.colors.end())
        saved->second[component] = value;
    if (ShaderLang::PropertySheet* sheet = EnsureSheet())
    {
        m_PropertiesChanged = true;
        // The animation module animates one channel at a time, so alpha is converted like the others.
        sheet->SetVectorComponent(id, component, IsLinearGammaProperty(id) ? GammaToLinearSpace(value) : value);
    }
    MarkStateHashDirtyIfUsed(id);
}

void Material::SetTexture(int32_t id, Object* texture)
{
    const PPtr<TextureReference> reference(texture != nullptr ? texture->GetInstanceID() : 0);
    // A saved entry takes the new reference, even an empty one. Without an entry a texture is
    // remembered as unsaved until a shader declares its id, and null makes the material forget it.
    if (auto saved = m_SavedProperties.texEnvs.find(id); saved != m_SavedProperties.texEnvs.end())
        saved->second.texture = reference;
    else if (texture != nullptr)
        m_UnsavedTextures[id] = reference;
    else
        m_UnsavedTextures.erase(id);
    // The sheet is touched only if the material's own shader resolves and has a runtime shader.
    // Otherwise the reference waits in the maps.
    Shader* shader = ResolveOwnShader();
    if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
    {
        if (ShaderLang::PropertySheet* sheet = EnsureSheet())
        {
            // An object that is not a ShaderTexture becomes null in the sheet, although the maps
            // keep the reference to it.
            sheet->SetTexture(id, dynamic_cast<ShaderTexture*>(texture));
            m_PropertiesChanged = true;
        }
    }
    MarkStateHashDirtyIfUsed(id);
}

void Material::SetTextureOffset(int32_t id, const Vector2f& offset)
{
    // Only the offset changes; the entry's texture and scale stay as they are.
    if (auto saved = m_SavedProperties.texEnvs.find(id); saved != m_SavedProperties.texEnvs.end())
        saved->second.offset = offset;
    if (ShaderLang::PropertySheet* sheet = EnsureSheet())
    {
        m_PropertiesChanged = true;
        sheet->SetTextureOffset(id, offset.x, offset.y);
    }
    MarkStateHashDirtyIfUsed(id);
}

void Material::SetTextureScale(int32_t id, const Vector2f& scale)
{
    if (auto saved = m_SavedProperties.texEnvs.find(id); saved != m_SavedProperties.texEnvs.end())
        saved->second.scale = scale;
    if (ShaderLang::PropertySheet* sheet = EnsureSheet())
    {
        m_PropertiesChanged = true;
        sheet->SetTextureScale(id, scale.x, scale.y);
    }
    MarkStateHashDirtyIfUsed(id);
}

void Material::SetTextureScaleOffsetComponent(int32_t id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    if (auto saved = m_SavedProperties.texEnvs.find(id); saved != m_SavedProperties.texEnvs.end())
    {
        TexEnv& env = saved->second;
        // The table fixes the component order: 0 and 1 are the scale, 2 and 3 the offset.
        // Component 2 with value 0.5 sets offset.x to 0.5 and leaves the other three alone.
        float* const slots[4] = {&env.scale.x, &env.scale.y, &env.offset.x, &env.offset.y};
        *slots[component] = value;
    }
    if (ShaderLang::PropertySheet* sheet = EnsureSheet())
    {
        m_PropertiesChanged = true;
        sheet->SetTextureScaleOffsetComponent(id, component, value);
    }
    MarkStateHashDirtyIfUsed(id);
}

// Reads from the sheet, not from the saved map, and undoes the linear conversion, so the caller
// gets back the kind of value it set. An unknown id gives 0.
float Material::GetFloat(int32_t id)
{
    const ShaderLang::PropertySheet* sheet = EnsureSheet();
    if (sheet == nullptr)
        return 0.0f;
    const auto found = sheet->GetFloats().find(id);
    if (found == sheet->GetFloats().end())
        return 0.0f;
    return IsLinearGammaProperty(id) ? LinearToGammaSpace(found->second) : found->second;
}

ColorRGBAf Material::GetColor(int32_t id)
{
    const ShaderLang::PropertySheet* sheet = EnsureSheet();
    if (sheet == nullptr)
        return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    const auto found = sheet->GetVectors().find(id);
    if (found == sheet->GetVectors().end())
        return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector4f& v = found->second;
    // Mirrors SetColor: three channels are converted back and alpha is returned as stored.
    if (IsLinearGammaProperty(id))
        return ColorRGBAf(LinearToGammaSpace(v.x), LinearToGammaSpace(v.y), LinearToGammaSpace(v.z), v.w);
    return ColorRGBAf(v.x, v.y, v.z, v.w);
}

Object* Material::GetTexture(int32_t id)
{
    // Called for its effect on the maps: a rebuild can move a texture from the unsaved to the
    // saved map. The answer then comes from the maps, and a saved entry wins even when its
    // reference is empty.
    EnsureSheet();
    int32_t textureID = 0;
    if (const auto saved = m_SavedProperties.texEnvs.find(id); saved != m_SavedProperties.texEnvs.end())
        textureID = saved->second.texture.GetInstanceID();
    else if (const auto unsaved = m_UnsavedTextures.find(id); unsaved != m_UnsavedTextures.end())
        textureID = unsaved->second.GetInstanceID();
    return textureID != 0 ? ResolvePPtr(textureID) : nullptr;
}

bool Material::HasProperty(int32_t id)
{
    const ShaderLang::PropertySheet* sheet = EnsureSheet();
    return sheet != nullptr && sheet->HasProperty(id);
}

// Brings the sheet and hashes up to date, empties an outdated pass cache and then applies the
// pass. The keyword scope lives until the function returns, so the merged keywords are in force
// during ApplyPass and are gone for the caller.
const ChannelAssigns* Material::SetPass(int passIndex, GlobalShaderState& globalState, int subShaderIndex)
{
    MaterialKeywordScope keywords(globalState, m_KeywordMask);
    Shader* shader = GetShader();
    if (m_PropertySheet == nullptr)
        RebuildPropertySheet();
    if (m_StateHashDirty)
        UpdateStateHashes();
    if (m_PropertiesChanged)
        ClearPassCache();
    MaterialCountSetPass();
    if (m_PropertySheet == nullptr)
        RebuildPropertySheet();
    if (shader == nullptr)
        return nullptr;
    return shader->ApplyPass(subShaderIndex, passIndex, m_FixedStateHash, m_PropertySheet, &globalState.globalSheet);
}

// Draws with another shader but with this material's keywords, hash and property values. If the
// shader given is null or the material's own, the ordinary SetPass does the work.
const ChannelAssigns* Material::SetPassWithShader(int passIndex, Shader* shader, GlobalShaderState& globalState, int subShaderIndex)
{
    if (shader == nullptr || shader->GetInstanceID() == m_Shader.GetInstanceID())
        return SetPass(passIndex, globalState, subShaderIndex);
    MaterialKeywordScope keywords(globalState, m_KeywordMask);
    if (m_StateHashDirty)
        UpdateStateHashes();
    return shader->ApplyPass(subShaderIndex, passIndex, m_FixedStateHash, m_PropertySheet, &globalState.globalSheet);
}

const ChannelAssigns* Material::SetShadowCasterPass(int subShaderIndex, GlobalShaderState& globalState)
{
    MaterialKeywordScope keywords(globalState, m_KeywordMask);
    Shader* shader = GetShader();
    // Receives the pass's index from the lookup; the pass is applied through its pointer, so the
    // index is not used further.
    int passIndex = 0;
    ShaderLang::Pass* caster = shader != nullptr ? shader->GetShadowCasterPass(subShaderIndex, passIndex) : nullptr;
    if (m_PropertySheet == nullptr)
        RebuildPropertySheet();
    if (m_StateHashDirty)
        UpdateStateHashes();
    // The call is counted even when the shader has no shadow-caster pass and null is returned.
    MaterialCountSetPass();
    if (caster == nullptr)
        return nullptr;
    return caster->ApplyPass(m_FixedStateHash, m_PropertySheet, &globalState.globalSheet, shader);
}

const ChannelAssigns* Material::SetShadowCasterPassWithShader(Shader* shader, GlobalShaderState& globalState, int subShaderIndex)
{
    if (shader == nullptr || shader->GetInstanceID() == m_Shader.GetInstanceID())
        return SetShadowCasterPass(subShaderIndex, globalState);
    // Counted only after the hand-over above, because SetShadowCasterPass counts for itself.
    MaterialCountSetPass();
    MaterialKeywordScope keywords(globalState, m_KeywordMask);
    if (m_StateHashDirty)
        UpdateStateHashes();
    int passIndex = 0;
    ShaderLang::Pass* caster = shader->GetShadowCasterPass(subShaderIndex, passIndex);
    if (caster == nullptr)
        return nullptr;
    return caster->ApplyPass(m_FixedStateHash, m_PropertySheet, &globalState.globalSheet, shader);
}

void Material::ClearPassCache()
{
    for (PassCacheRecord& record : m_PassCache)
    {
        // Entries are taken as references to the pointers, so that setting them to null changes
        // the record itself. A second clear then finds nothing and drops no reference twice.
        for (ThreadSharedObject*& entry : record.entries)
        {
            if (entry != nullptr)
                entry->DropReference();
            entry = nullptr;
        }
        if (record.extra != nullptr)
            record.extra->DropReference();
        record.extra = nullptr;
    }
    // The cache is now empty, so nothing in it can be older than the properties.
    m_PropertiesChanged = false;
}

// The saved values stay, so the next use can build a new sheet from them.
void Material::DropPropertySheet()
{
    SetPropertySheet(nullptr);
    m_PropertiesChanged = true;
}

void Material::LinkIntoCachedMaterials()
{
    // A non-null next pointer means the material is already linked; linking it twice would break
    // the ring. Without a head there is no list to join.
    if (m_CacheLink.next != nullptr || g_MaterialCacheHead == nullptr)
        return;
    m_CacheLink.owner = this;
    m_CacheLink.previous = g_MaterialCacheHead;
    m_CacheLink.next = g_MaterialCacheHead->next;
    // The old first entry must be reached through the head before the head is changed on the next
    // line. Linking B into a ring of head and A gives head, B, A.
    g_MaterialCacheHead->next->previous = &m_CacheLink;
    g_MaterialCacheHead->next = &m_CacheLink;
}

// Takes the material out by joining its neighbours. Clearing both pointers marks it as unlinked,
// so another call does nothing and it can be linked again later.
void Material::UnlinkFromCachedMaterials()
{
    if (m_CacheLink.next == nullptr)
        return;
    m_CacheLink.previous->next = m_CacheLink.next;
    m_CacheLink.next->previous = m_CacheLink.previous;
    m_CacheLink.previous = nullptr;
    m_CacheLink.next = nullptr;
}

// The maps are walked in id order, so within a run equal contents give equal sums. Property ids
// belong to the run, so sums from different runs cannot be compared.
uint32_t Material::ComputeCRC() const
{
    uint32_t crc = Crc32Init();
    MaterialCrcAdd(crc, m_Shader.GetInstanceID());
    MaterialCrcAdd(crc, m_KeywordMask);
    for (const auto& [id, env] : m_SavedProperties.texEnvs)
    {
        MaterialCrcAdd(crc, id);
        MaterialCrcAdd(crc, env.scale);
        MaterialCrcAdd(crc, env.offset);
        MaterialCrcAdd(crc, env.texture.GetInstanceID());
    }
    for (const auto& [id, value] : m_SavedProperties.floats)
    {
        MaterialCrcAdd(crc, id);
        MaterialCrcAdd(crc, value);
    }
    for (const auto& [id, color] : m_SavedProperties.colors)
    {
        MaterialCrcAdd(crc, id);
        MaterialCrcAdd(crc, color);
    }
    return Crc32Finish(crc);
}

// Reports the shader and textures by id, without resolving them here. The unused-asset trace
// relies on this: a reference left out could make an asset still drawn with look unused.
void Material::CollectDependencies(GenerateIDFunctor& functor) const
{
    functor.GenerateInstanceID(m_Shader.GetInstanceID(), 0);
    for (const auto& [id, env] : m_SavedProperties.texEnvs)
        functor.GenerateInstanceID(env.texture.GetInstanceID(), 0);
    // Not saved, but in use: the material draws with them and reads them back.
    for (const auto& [id, texture] : m_UnsavedTextures)
        functor.GenerateInstanceID(texture.GetInstanceID(), 0);
}
} // namespace Quarn

// Made on first use and made again if the object has gone. The shader is looked up by name first,
// then the error shader is taken; if both are missing, the material is still created, with an
// empty reference.
Material* GetDefaultMaterial()
{
    if (auto* material = dynamic_cast<Material*>(InstanceIDMapFind(g_DefaultMaterialID)); material != nullptr && g_DefaultMaterialID != 0)
        return material;
    Shader* shader = nullptr;
    if (const ScriptMapper* mapper = GetScriptMapper())
        shader = mapper->LookupShaderByName("Standard");
    if (shader == nullptr)
        shader = GetErrorShader();
    Material* material = Material::NewForShader(shader, kMaterialDefaultHideFlags);
    g_DefaultMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// The shader reference stays empty, so GetShader answers with the error shader whenever one
// exists.
Material* GetDefaultMaterialNoShader()
{
    if (auto* material = dynamic_cast<Material*>(InstanceIDMapFind(g_DefaultMaterialNoShaderID));
        material != nullptr && g_DefaultMaterialNoShaderID != 0)
        return material;
    Material* material = Material::NewForShader(nullptr, kMaterialDefaultHideFlags);
    // If creation failed, the 0 stored here makes the next call try again.
    g_DefaultMaterialNoShaderID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

void ClearAllMaterialPassCaches()
{
    if (g_MaterialCacheHead == nullptr)
        return;
    // Unlinking takes the first entry out of the ring, which is what moves the loop on; it ends
    // when the head points to itself. Clearing comes first, while the entry is still linked, and
    // leaves each material ready to be linked again.
    while (g_MaterialCacheHead->next != g_MaterialCacheHead)
    {
        Material* material = g_MaterialCacheHead->next->owner;
        material->ClearPassCache();
        material->UnlinkFromCachedMaterials();
    }
}
