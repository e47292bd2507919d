/*
 * Finds shaders by name and keeps the saved table behind that search. A search tries the exact
 * name first, then a single translation through the fixed alias tables. m_ObjectToName is the part
 * that gets stored; m_NameIndex is derived from it and has to be rebuilt after each change, which
 * AddShader and a reading Transfer do. FindShaderForDependency serves shaders being parsed: a
 * baked one is answered from its own dependency list, any other from the manager, and that answer
 * joins the list.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include <cstring>
#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Serialize/StoredArrays.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Parser/ShaderLangParseState.h"
#include "Runtime/Shaders/Shader.h"

QUARN_IMPLEMENT_OBJECT_CLASS(ScriptMapper, kConcreteClass);

namespace
{
// Old names whose current name is "Legacy Shaders/" followed by the old name.
const char* const kLegacyShaderNames[] = {
    "Diffuse", "Bumped Specular", "Bumped Diffuse", "VertexLit", "Parallax Specular", "Parallax Diffuse", "Specular", "Diffuse Detail",
    "Decal", "Reflective/Bumped Diffuse", "Reflective/VertexLit", "Reflective/Parallax Specular", "Reflective/Parallax Diffuse",
    "Reflective/Specular", "Reflective/Diffuse", "Reflective/Bumped VertexLit", "Reflective/Bumped Specular", "Reflective/Bumped Unlit",
    "Self-Illumin/Bumped Diffuse", "Self-Illumin/Parallax Specular", "Self-Illumin/Parallax Diffuse", "Self-Illumin/Specular",
    "Self-Illumin/Diffuse", "Self-Illumin/Bumped Specular", "Self-Illumin/VertexLit", "Transparent/Bumped Diffuse",
    "Transparent/VertexLit", "Transparent/Parallax Specular", "Transparent/Parallax Diffuse", "Transparent/Specular",
    "Transparent/Diffuse", "Transparent/Bumped Specular", "Transparent/Cutout/VertexLit", "Transparent/Cutout/Soft Edge Unlit",
    "Transparent/Cutout/Specular", "Transparent/Cutout/Diffuse", "Transparent/Cutout/Bumped Specular",
    "Transparent/Cutout/Bumped Diffuse", "Lightmapped/VertexLit", "Lightmapped/Diffuse", "Lightmapped/Specular",
    "Lightmapped/Bumped Diffuse", "Lightmapped/Bumped Specular", "Diffuse Fast"};
static_assert(sizeof(kLegacyShaderNames) / sizeof(kLegacyShaderNames[0]) == 44, "44 names move under Legacy Shaders/");

struct ShaderNameAlias
{
    const char* oldName;
    const char* currentName;
};
// Spaces count in these keys: " Diffuse" here and "Diffuse" in kLegacyShaderNames are different
// old names that both lead to "Legacy Shaders/Diffuse". Each entry gives the final name, as
// translation runs only once.
const ShaderNameAlias kShaderNameAliases[] = {
    {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
    {"RenderFX/Skybox", "Skybox/6 Sided"},
    {" VertexLit", "Legacy Shaders/VertexLit"},
    {" Diffuse", "Legacy Shaders/Diffuse"},
    {" Glossy", "Legacy Shaders/Specular"},
    {" Bumped", "Legacy Shaders/Bumped Diffuse"},
    {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
    {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
    {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
    {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Legacy Shaders/Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
};
static_assert(sizeof(kShaderNameAliases) / sizeof(kShaderNameAliases[0]) == 34, "34 other renamed shaders");

// The hide flags (bits 0, 2, 3, 4 and 5) of a shader that stands back when another has its name.
constexpr uint32_t kScriptMapperHiddenFlags = 61;

// One stored (shader, name) pair of the map.
struct StoredShaderName
{
    PPtr<Shader> first;
    std::string second;

    // The type string and the field names describe the stored layout, which a by-name reader
    // matches, so renaming one cuts it off from files already written.
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
        transfer.Align();
    }
};

// Holds the pairs in a vector because a transfer may change the references, while the keys of a
// std::map are const.
struct StoredNameToObjectMap
{
    std::vector<StoredShaderName> entries;

    static const char* GetTypeString() { return "NameToObjectMap"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferArrayAsMap(transfer, entries, "m_ObjectToName");
    }
};

// Null both when the ID does not resolve and when the object is not a Shader, since dynamic_cast
// passes null through.
Shader* ScriptMapperResolveShader(int32_t instanceID)
{
    return dynamic_cast<Shader*>(ResolvePPtr(instanceID));
}
} // namespace

ScriptMapper::ScriptMapper(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

ScriptMapper::~ScriptMapper() = default;

template<class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The map is left out of unused-asset collection unless shaders are preloaded; the test uses the
    // value held before this transfer, as stored files expect. Reading by name finds out from the
    // stored tree whether the map is there.
    bool withShaders = !(transfer.HasFlag(kTransferUnusedAssetCollection) && !m_PreloadShaders);
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
        withShaders = true;
    if (withShaders)
    {
        // The map's integer keys are wrapped as PPtr, so a transfer sees them as references that
        // it can write, read or remap.
        StoredNameToObjectMap stored;
        stored.entries.reserve(m_ObjectToName.size());
        for (const auto& [instanceID, name] : m_ObjectToName)
            stored.entries.push_back(StoredShaderName{PPtr<Shader>(instanceID), name});
        transfer.Transfer(stored, "m_Shaders");
        // Writing leaves the members alone. Reading and remapping change only the copy, so the map
        // is filled again from it.
        if (transfer.IsReading() || transfer.IsRemapping())
        {
            if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
            {
                // An absent map leaves what the manager held.
                if (!transfer.GetFieldFound())
                {
                    // The flag is stored separately from the map, so it is still read before the
                    // early return.
                    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
                    return;
                }
            }
            m_ObjectToName.clear();
            // emplace keeps the first entry when two end up with the same instance ID, and drops
            // the later name.
            for (StoredShaderName& entry : stored.entries)
                m_ObjectToName.emplace(entry.first.GetInstanceID(), std::move(entry.second));
            RebuildNameIndex();
        }
    }
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}
IMPLEMENT_TRANSFER_PASSES(ScriptMapper)
INSTANTIATE_TRANSFER_ROUTINE(ScriptMapper)

void ScriptMapper::RebuildNameIndex()
{
    m_NameIndex.clear();
    // A multimap puts an equal key after those already there, so walking m_ObjectToName in ID
    // order gives each name its IDs in ascending order. LookupExact depends on that.
    for (const auto& [instanceID, name] : m_ObjectToName)
        m_NameIndex.emplace(name, instanceID);
}

void ScriptMapper::AddShader(PPtr<Shader> shader, const std::string& name)
{
    m_ObjectToName[shader.GetInstanceID()] = name;
    // Adding one entry to the index would not do: with IDs 10 and 30 under a name, a new 20 would
    // land after 30, and a renamed shader would stay under its old name too.
    RebuildNameIndex();
}

Shader* ScriptMapper::LookupExact(const std::string& name) const
{
    Shader* result = nullptr;
    const auto range = m_NameIndex.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = ScriptMapperResolveShader(it->second);
        if (shader == nullptr)
            continue;
        // The first shader found is taken whatever its flags; a later one replaces it unless all
        // five flags are set. Flags 60 give 60 & 61 = 60, so that shader still counts as visible.
        // With ID 10 at flags 0 and ID 20 at 61 the answer is 10, and with both at 61 it is also
        // 10.
        if (result == nullptr || (shader->GetHideFlags() & kScriptMapperHiddenFlags) != kScriptMapperHiddenFlags)
            result = shader;
    }
    return result;
}

// The exact name wins, so a shader registered as "Diffuse" is found before "Legacy
// Shaders/Diffuse". The alias goes to LookupExact and not back here, so no name is translated
// twice.
Shader* ScriptMapper::LookupShaderByName(const std::string& name) const
{
    if (Shader* shader = LookupExact(name))
        return shader;
    const char* current = FindShaderNameAlias(name);
    return current != nullptr ? LookupExact(current) : nullptr;
}

ScriptMapper* GetScriptMapper() { return dynamic_cast<ScriptMapper*>(GetGlobalManager(kScriptMapperSlot)); }

// The returned pointer stays valid because it points into the static table, which is built on the
// first call and does not change afterwards.
const char* FindShaderNameAlias(const std::string& oldName)
{
    static const std::vector<std::pair<std::string, std::string>> aliases = [] {
        std::vector<std::pair<std::string, std::string>> table;
        for (const char* name : kLegacyShaderNames)
            table.emplace_back(name, std::string("Legacy Shaders/") + name);
        for (const ShaderNameAlias& alias : kShaderNameAliases)
            table.emplace_back(alias.oldName, alias.currentName);
        return table;
    }();
    for (const auto& [from, to] : aliases)
        if (from == oldName)
            return to.c_str();
    return nullptr;
}

// Finds the shader, then makes sure it is parsed. A baked shader sees only its recorded
// dependencies, so a name missing from that list gives null even if the manager knows it.
Shader* FindShaderForDependency(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked)
{
    // Parsing another shader can overwrite the current name that the caller's own parse still
    // needs. EnsureParsed puts it back but Shader::PostLoad does not, so the whole search is
    // bracketed here.
    const std::string savedName = ShaderLangCurrentShaderName();
    Shader* answer = nullptr;
    if (baked)
    {
        const char* current = FindShaderNameAlias(name);
        // A copy: parsing a dependency may not touch this list, but the walk must not depend on it.
        const std::vector<PPtr<Shader>> list = dependencies;
        for (const PPtr<Shader>& reference : list)
        {
            Shader* shader = ScriptMapperResolveShader(reference.GetInstanceID());
            if (shader == nullptr)
                continue;
            // GetName returns the name found by parsing, so the comparison below needs a parsed
            // shader.
            shader->EnsureParsed();
            const std::string parsedName = shader->GetName();
            // Either spelling matches: a request for "Diffuse" accepts a dependency that calls
            // itself "Diffuse" or "Legacy Shaders/Diffuse". The first in list order wins.
            if (parsedName == name || (current != nullptr && parsedName == current))
            {
                answer = shader;
                break;
            }
        }
    }
    else if (ScriptMapper* mapper = GetScriptMapper())
        answer = mapper->LookupShaderByName(name);
    ShaderLangCurrentShaderName() = savedName;
    if (answer == nullptr)
        return nullptr;
    answer->EnsureParsed();
    // Recorded once per instance ID, so that a later baked parse can find the same shader in the
    // list.
    if (!baked)
    {
        bool listed = false;
        for (const PPtr<Shader>& reference : dependencies)
            listed = listed || reference.GetInstanceID() == answer->GetInstanceID();
        if (!listed)
            dependencies.push_back(PPtr<Shader>(answer->GetInstanceID()));
    }
    return answer;
}
