/*
 * Turns shader text into a run-time shader and picks the pass that casts shadows. PostLoad,
 * SetScript, EnsureParsed and ReloadAll go through Parse and then UpdateShadowCasterPass, in that
 * order because the pass pointer points into the run-time shader just built. Text that gives no
 * run-time shader leaves the object on one shared default taken from the error shader. Failures
 * found while drawing are queued and settled in ProcessPendingChanges. Material code hears of
 * changes through the installed callbacks.
 */
#include "Runtime/Shaders/Shader.h"

#include <memory>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/BuildRuntimeShader.h"
#include "Runtime/Shaders/Parser/ShaderLangParseState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderProgram.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Shader, kConcreteClass);

namespace
{
// Shaders point at this without owning it; ReleaseDefaultShader is the one place that deletes it.
// Null until GetErrorShader has loaded the error shader.
ShaderLang::RuntimeShader* g_SharedDefaultRuntimeShader = nullptr;
int32_t g_ErrorShaderID = 0;
int32_t g_ClearShaderID = 0;
// Instance IDs and not pointers, as a queued shader may be destroyed before ProcessPendingChanges
// runs.
std::vector<int32_t> g_UseDefaultShaders;
std::vector<int32_t> g_RecheckShaders;
ShaderChangeCallbacks g_ShaderChangeCallbacks;

const char* const kErrorShaderName = "Internal-ErrorShader.shader";
const char* const kClearShaderName = "Internal-Clear.shader";

void ShaderDropDerivedData()
{
    if (g_ShaderChangeCallbacks.dropShaderDerivedData != nullptr)
        g_ShaderChangeCallbacks.dropShaderDerivedData();
}

void ShaderWarn(const char* format, const std::string& name)
{
    LogPrintf("WARNING: Shader ");
    LogPrintf(format, EscapeStoredText(name).c_str());
}

Shader* ShaderFromID(int32_t instanceID) { return instanceID != 0 ? dynamic_cast<Shader*>(InstanceIDMapFind(instanceID)) : nullptr; }

// Looks the name up again when the cached ID no longer leads to a shader. A missing resource sets
// cachedID to 0, so the next call tries once more.
Shader* LoadBuiltinShader(int32_t& cachedID, const char* name)
{
    if (Shader* shader = ShaderFromID(cachedID))
        return shader;
    Shader* shader = dynamic_cast<Shader*>(GetDefaultResourceTable().Find(ClassIDs::Shader, name));
    cachedID = shader != nullptr ? shader->GetInstanceID() : 0;
    return shader;
}

std::vector<Shader*> ShaderLiveShaders()
{
    std::vector<Object*> objects;
    FindObjectsOfClass(ClassIDs::Shader, &objects, true);
    std::vector<Shader*> shaders;
    for (Object* object : objects)
        if (Shader* shader = dynamic_cast<Shader*>(object))
            shaders.push_back(shader);
    return shaders;
}

// Device resource reloads rebuild every shader.
void ShaderInstallReloader(void*)
{
    // Read, changed and written back whole, so reloaders set by other code are kept.
    GraphicsResourceReloaders reloaders = GetGraphicsResourceReloaders();
    reloaders.reloadAllShaders = &Shader::ReloadAll;
    SetGraphicsResourceReloaders(reloaders);
}
void ShaderRemoveReloader(void*)
{
    GraphicsResourceReloaders reloaders = GetGraphicsResourceReloaders();
    if (reloaders.reloadAllShaders == &Shader::ReloadAll)
        reloaders.reloadAllShaders = nullptr;
    SetGraphicsResourceReloaders(reloaders);
}
struct ShaderStartupEntry
{
    ShaderStartupEntry() { RegisterStartupCleanupCallbacks(&ShaderInstallReloader, &ShaderRemoveReloader, 3, nullptr); }
} g_ShaderStartupEntry;
} // namespace

void SetShaderChangeCallbacks(const ShaderChangeCallbacks& callbacks) { g_ShaderChangeCallbacks = callbacks; }
ShaderLang::RuntimeShader* GetSharedDefaultRuntimeShader() { return g_SharedDefaultRuntimeShader; }
int32_t GetGlobalMaximumLOD() { return GetGlobalMaximumShaderLOD(); }

Shader* GetErrorShader()
{
    // Has to be asked before LoadBuiltinShader, which fills in g_ErrorShaderID. The shared default
    // is taken only by a call that loads the shader while no default exists, so one already in use
    // is not replaced.
    const bool known = ShaderFromID(g_ErrorShaderID) != nullptr;
    Shader* shader = LoadBuiltinShader(g_ErrorShaderID, kErrorShaderName);
    if (shader != nullptr && !known && g_SharedDefaultRuntimeShader == nullptr)
    {
        shader->EnsureParsed();
        g_SharedDefaultRuntimeShader = shader->GetRuntimeShader();
    }
    return shader;
}

Shader* GetClearShader() { return LoadBuiltinShader(g_ClearShaderID, kClearShaderName); }

Shader::Shader(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode)
{
    InitializeShaderLangGlobals();
    // A new shader stands on the shared default until its text is parsed. A deferred one skips the
    // shadow pass search here; PostLoad runs it after parsing.
    m_RuntimeShader = g_SharedDefaultRuntimeShader;
    if (mode != kCreateObjectDeferred)
        UpdateShadowCasterPass();
}

Shader::~Shader()
{
    if (g_ErrorShaderID != 0 && g_ErrorShaderID == GetInstanceID())
        g_ErrorShaderID = 0;
    // The shared default outlives the error shader it came from, because DestroyRuntimeShader does
    // not delete it.
    DestroyRuntimeShader();
}

// Only the dependencies and the baked flag are stored here; run-time shader, parsed name and
// shadow pass are worked out again by parsing.
template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(Shader)
INSTANTIATE_TRANSFER_ROUTINE(Shader)

// Nothing on the script side remembers a shader's channel bindings here (immediate drawing takes the
// default vertex layout), so dropping a run-time shader has no such bindings to forget.
void Shader::DestroyRuntimeShader()
{
    if (m_RuntimeShader != nullptr && m_RuntimeShader != g_SharedDefaultRuntimeShader)
        delete m_RuntimeShader;
    // Null lets the destructor call this again after ReleaseBeforeDestroy without a second delete.
    // The shadow pass pointer goes too, since it points into the run-time shader.
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

void Shader::ReleaseBeforeDestroy()
{
    Super::ReleaseBeforeDestroy();
    DestroyRuntimeShader();
}

void Shader::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    Parse(m_Script.data(), m_Script.size());
    UpdateShadowCasterPass();
}

void Shader::PostLoadOnLoadingThread()
{
    // Only detaches and marks; the parse comes later from PostLoad or EnsureParsed. Without the
    // flag EnsureParsed would return at once and leave the shader with no run-time shader.
    if (m_RuntimeShader == g_SharedDefaultRuntimeShader)
    {
        m_RuntimeShader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
        m_NeedsParse = true;
    }
}

bool Shader::SetScript(const std::string& text, bool)
{
    // Called first, so materials let go of what they derived from the old run-time shader before
    // Parse deletes it.
    ShaderDropDerivedData();
    m_Script = text;
    m_ShadowCasterPass = nullptr;
    Parse(m_Script.data(), m_Script.size());
    UpdateShadowCasterPass();
    return IsSupported();
}

void Shader::Parse(const char* text, size_t length)
{
    // Cleared before the build, so two shaders that depend on each other do not parse in circles:
    // when the second reaches the first through EnsureParsed, that call returns at once.
    m_NeedsParse = false;
    DestroyRuntimeShader();
    ShaderErrors errors;
    ShaderLang::ParserShader* tree = nullptr;
    ShaderLang::RuntimeShader* built =
        BuildRuntimeShader(text, length, m_Dependencies, m_ShaderIsBaked, &tree, errors, CurrentShaderRendererKind(), this);
    delete tree;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    // The name comes from global parse state, so it is read before another parse can change it. It
    // is taken after a failed build too, for the warnings below.
    m_ParsedName = GetCurrentShaderName();

    // Without fixed-function passes a subshader left with only shadow passes draws its other
    // geometry with the default shader's pass.
    if (built != nullptr && !GetGraphicsCaps().hasFixedFunction && g_SharedDefaultRuntimeShader != nullptr && !built->subShaders.empty())
    {
        ShaderLang::SubShader* first = built->subShaders[0];
        const ShaderLang::SubShader* defaults = g_SharedDefaultRuntimeShader->GetActiveSubShader();
        if (first->onlyShadowPassesLeft && defaults != nullptr && !defaults->passes.empty())
        {
            ShaderWarn("Unsupported: '%s' - Inserting default pass.\n", m_ParsedName);
            // The other passes move back by one, so a shadow pass at index 0 is now at 1.
            // UpdateShadowCasterPass must therefore run after Parse, not before.
            first->InsertPassAtFront(defaults->passes[0]);
        }
    }
    if (built == nullptr)
    {
        ShaderWarn("Unsupported: '%s' - Setting to default shader.\n", m_ParsedName);
        // This can be null as well, for instance while the error shader itself is parsed for the
        // first time.
        m_RuntimeShader = g_SharedDefaultRuntimeShader;
        return;
    }
    m_RuntimeShader = built;
}

// Takes the first pass, in subshader order, whose LightMode tag reads SHADOWCASTER in any letter
// case. The index counts within that pass's own subshader: with one pass in subshader 0 and the
// match second in subshader 1, it is 1 and not 2. No match leaves null and 0.
void Shader::UpdateShadowCasterPass()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_RuntimeShader == nullptr)
        return;
    m_RuntimeShader->ChooseSubShaders();
    for (const ShaderLang::SubShader* subShader : m_RuntimeShader->subShaders)
    {
        for (size_t i = 0; i < subShader->passes.size(); ++i)
        {
            ShaderLang::Pass* pass = subShader->passes[i];
            const auto tag = pass->tags.find(kShaderTagLightMode);
            if (tag != pass->tags.end() && CompareCaseInsensitive(ShaderTagIDToName(tag->second), "SHADOWCASTER") == 0)
            {
                m_ShadowCasterPass = pass;
                m_ShadowCasterPassIndex = static_cast<int32_t>(i);
                return;
            }
        }
    }
}

void Shader::EnsureParsed()
{
    if (!m_NeedsParse)
        return;
    // This can run in the middle of another shader's parse, whose current name must survive.
    const std::string savedName = ShaderLangCurrentShaderName();
    Parse(m_Script.data(), m_Script.size());
    UpdateShadowCasterPass();
    ShaderLangCurrentShaderName() = savedName;
}

// Compares pointers only. With both null the answer is false, but null against an existing default
// gives true, so ProcessPendingChanges tests m_RuntimeShader for null as well.
bool Shader::IsSupported() const { return m_RuntimeShader != g_SharedDefaultRuntimeShader; }

int Shader::GetActiveSubShaderIndex() const { return m_RuntimeShader != nullptr ? m_RuntimeShader->activeSubShader : 0; }

ShaderLang::PropertySheet* Shader::CreatePropertySheet() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->CreatePropertySheet() : NewThreadShared<ShaderLang::PropertySheet>(kMemShader);
}

// Null when there is no run-time shader or an index is out of range: with two subshaders, 0 and 1
// pass and 2 gives null.
const ChannelAssigns* Shader::ApplyPass(int subShaderIndex, int passIndex, uint32_t key, const ShaderLang::PropertySheet* materialSheet,
                                        const ShaderLang::PropertySheet* blockSheet)
{
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || static_cast<size_t>(subShaderIndex) >= m_RuntimeShader->subShaders.size())
        return nullptr;
    ShaderLang::SubShader* subShader = m_RuntimeShader->subShaders[static_cast<size_t>(subShaderIndex)];
    if (passIndex < 0 || static_cast<size_t>(passIndex) >= subShader->passes.size())
        return nullptr;
    return subShader->passes[static_cast<size_t>(passIndex)]->ApplyPass(key, materialSheet, blockSheet, this);
}

// passIndex is written only past the castsShadows test. A subshader that casts shadows but has no
// valid pass index, -1 meaning none, uses the shader-wide pass from UpdateShadowCasterPass, which
// may lie in another subshader or be null.
ShaderLang::Pass* Shader::GetShadowCasterPass(int subShaderIndex, int& passIndex) const
{
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || static_cast<size_t>(subShaderIndex) >= m_RuntimeShader->subShaders.size())
        return nullptr;
    const ShaderLang::SubShader* subShader = m_RuntimeShader->subShaders[static_cast<size_t>(subShaderIndex)];
    if (!subShader->castsShadows)
        return nullptr;
    if (subShader->shadowCasterPass != -1 && static_cast<size_t>(subShader->shadowCasterPass) < subShader->passes.size())
    {
        passIndex = subShader->shadowCasterPass;
        return subShader->passes[static_cast<size_t>(passIndex)];
    }
    passIndex = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

bool Shader::HasRealtimeLitPasses() const
{
    if (m_RuntimeShader == nullptr)
        return false;
    for (const ShaderLang::SubShader* subShader : m_RuntimeShader->subShaders)
        for (const ShaderLang::Pass* pass : subShader->passes)
            switch (pass->lightMode)
            {
            case ShaderLang::kLightModeVertex:
            case ShaderLang::kLightModeForwardBase:
            case ShaderLang::kLightModeForwardAdd:
            case ShaderLang::kLightModePrepassBase:
            case ShaderLang::kLightModePrepassFinal:
                return true;
            default:
                break;
            }
    return false;
}

int Shader::FindSubShaderWithTag(int32_t tagName, int32_t tagValue) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    for (size_t i = 0; i < m_RuntimeShader->subShaders.size(); ++i)
        if (m_RuntimeShader->subShaders[i]->GetTag(tagName) == tagValue)
            return static_cast<int>(i);
    return -1;
}

bool Shader::IsBatchingDisabled(float lodFade) const
{
    if (m_RuntimeShader == nullptr)
        return false;
    // Mode 1 turns batching off whatever the fade, mode 2 only for a non-zero one: mode 2 with
    // lodFade 0.5 gives true, with 0 false.
    return m_RuntimeShader->batchingMode == 1 || (m_RuntimeShader->batchingMode == 2 && lodFade != 0.0f);
}

void Shader::QueueUseDefault(Shader* shader) { g_UseDefaultShaders.push_back(shader != nullptr ? shader->GetInstanceID() : 0); }
void Shader::QueueRecheck(Shader* shader) { g_RecheckShaders.push_back(shader != nullptr ? shader->GetInstanceID() : 0); }

void Shader::ProcessPendingChanges()
{
    if (g_UseDefaultShaders.empty() && g_RecheckShaders.empty())
        return;
    // Taken out of the global first, so the loop walks a list that new entries cannot change.
    const std::vector<int32_t> recheck = std::move(g_RecheckShaders);
    g_RecheckShaders.clear();
    for (int32_t id : recheck)
    {
        Shader* shader = ShaderFromID(id);
        if (shader == nullptr || !shader->IsSupported() || shader->m_RuntimeShader == nullptr)
            continue;
        shader->m_RuntimeShader->RemoveUnsupportedSubShaders();
        // Rechecks run before the default list is taken, so a shader that loses its last subshader
        // here is switched in the same call.
        if (shader->m_RuntimeShader->subShaders.empty())
            g_UseDefaultShaders.push_back(id);
        else
            shader->UpdateShadowCasterPass();
    }
    const std::vector<int32_t> useDefault = std::move(g_UseDefaultShaders);
    g_UseDefaultShaders.clear();
    for (int32_t id : useDefault)
    {
        Shader* shader = ShaderFromID(id);
        // Also skips a shader queued twice, since its first turn already put it on the shared
        // default.
        if (shader == nullptr || !shader->IsSupported())
            continue;
        shader->DestroyRuntimeShader();
        shader->m_RuntimeShader = g_SharedDefaultRuntimeShader;
    }
    ShaderDropDerivedData();
}

void Shader::ReloadAll()
{
    const std::vector<Shader*> shaders = ShaderLiveShaders();
    // Run-time shaders go before any text is parsed again, so a dependency reached early through
    // EnsureParsed is rebuilt and not taken from the old set. Shaders on the shared default have
    // nothing of their own to delete, but are still parsed below and may become supported.
    for (Shader* shader : shaders)
    {
        if (!shader->IsSupported())
            continue;
        shader->DestroyRuntimeShader();
        shader->m_NeedsParse = true;
    }
    ShaderDropDerivedData();
    for (Shader* shader : shaders)
    {
        // Stays on the shared default; parsing it would give it a separate run-time shader while
        // the others keep the shared one.
        if (shader->GetInstanceID() == g_ErrorShaderID)
            continue;
        shader->Parse(shader->m_Script.data(), shader->m_Script.size());
        shader->UpdateShadowCasterPass();
    }
    // Comes last, so that sheets are rebuilt against the new run-time shaders.
    if (g_ShaderChangeCallbacks.rebuildPropertySheets != nullptr)
        g_ShaderChangeCallbacks.rebuildPropertySheets();
}

void Shader::ReleaseDefaultShader()
{
    ShaderLang::RuntimeShader* shared = g_SharedDefaultRuntimeShader;
    if (shared != nullptr)
    {
        // Every shader standing on the shared default lets go of it, so none keeps a freed pointer.
        for (Shader* shader : ShaderLiveShaders())
        {
            if (shader->m_RuntimeShader != shared)
                continue;
            shader->m_RuntimeShader = nullptr;
            shader->m_ShadowCasterPass = nullptr;
            shader->m_ShadowCasterPassIndex = 0;
            // Lets EnsureParsed build the shader from its text if it is needed again.
            shader->m_NeedsParse = true;
        }
        g_SharedDefaultRuntimeShader = nullptr;
        delete shared;
    }
    CleanupShaderLangGlobals();
}
