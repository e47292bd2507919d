#include "Runtime/Scripting/ScriptManager.h"

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/ScriptErrorReporting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(ScriptManager, kConcreteClass);

namespace
{
ScriptAssetQueries g_ScriptAssetQueries;

// Stored assembly names come from data: only a plain file name that one of the program's registered
// assemblies carries opens anything.
bool IsPlainAssemblyName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

const scripting::Assembly* OpenRegisteredAssembly(const std::string& name)
{
    if (!IsPlainAssemblyName(name))
    {
        ErrorString("The script assembly name '" + name + "' is not a plain assembly file name; it is not loaded.");
        return nullptr;
    }
    for (const scripting::Assembly* assembly : scripting::ScriptRegistry::Get().GetAssemblies())
        if (assembly->GetFileName() == name)
            return assembly;
    return nullptr;
}
}

ScriptManager::ScriptManager(MemoryLabel label, ObjectCreationMode mode) : ScriptingManager(label, mode) {}

ScriptManager::~ScriptManager()
{
    SetLogMessageHook(nullptr);
}

template<class TransferFunction>
void ScriptManager::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(kSerializedVersion);
    transfer.Transfer(m_Scripts, "m_Scripts");
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}
IMPLEMENT_TRANSFER_PASSES(ScriptManager)

ScriptManager* GetScriptManager()
{
    return static_cast<ScriptManager*>(GetScriptingManager());
}

void ScriptManager::PostLoad(int32_t loadMode)
{
    ScriptingManager::PostLoad(loadMode);
    LoadAssemblies();
    RebuildCommonClasses();
    RebuildClassIDToScriptingClass();
    SetLogMessageHook(&ExtractStackTraceLogHook);
}

void ScriptManager::LoadAssemblies()
{
    m_AssemblyImages.assign(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (!m_AssemblyNames[i].empty())
            m_AssemblyImages[i] = OpenRegisteredAssembly(m_AssemblyNames[i]);

    ScriptingInvocationNoArgs registerCatcher("QuarnEngine.dll", "QuarnEngine", "UnhandledExceptionHandler", "RegisterUECatcher");
    if (registerCatcher.method != nullptr)
        registerCatcher.Invoke();
}

const scripting::Assembly* ScriptManager::GetAssemblyImage(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_AssemblyImages.size())
        return nullptr;
    return m_AssemblyImages[static_cast<size_t>(index)];
}

int32_t ScriptManager::GetAssemblyIndex(const scripting::Assembly* image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
        if (image != nullptr && m_AssemblyImages[i] == image)
            return static_cast<int32_t>(i);
    return -1;
}

Object* ScriptManager::FindScriptByClass(const scripting::ScriptClass* scriptClass)
{
    if (scriptClass == nullptr)
        return nullptr;
    for (auto it = m_Scripts.begin(); it != m_Scripts.end();)
    {
        Object* script = ResolvePPtr(it->GetInstanceID());
        if (script == nullptr)
        {
            it = m_Scripts.erase(it);
            continue;
        }
        if (g_ScriptAssetQueries.getClass != nullptr && g_ScriptAssetQueries.getClass(script) == scriptClass)
            return script;
        ++it;
    }
    return nullptr;
}

Object* ScriptManager::FindScriptByClassName(const std::string& className)
{
    for (auto it = m_Scripts.begin(); it != m_Scripts.end();)
    {
        Object* script = ResolvePPtr(it->GetInstanceID());
        if (script == nullptr)
        {
            it = m_Scripts.erase(it);
            continue;
        }
        if (g_ScriptAssetQueries.getScriptClassName != nullptr && g_ScriptAssetQueries.getScriptClassName(script) == className)
            return script;
        ++it;
    }
    return nullptr;
}

void ScriptManager::RegisterScript(Object* script)
{
    if (script != nullptr)
        m_Scripts.insert(PPtr<ScriptAsset>(script->GetInstanceID()));
}

const scripting::ScriptClass* FindClassInAssemblies(const char*, const char* nameSpace, const char* name)
{
    if (nameSpace == nullptr || name == nullptr)
        return nullptr;
    if (const scripting::Assembly* corlib = scripting::ScriptRegistry::Get().GetCorlib())
        if (const scripting::ScriptClass* found = corlib->GetClass(nameSpace, name))
            return found;
    ScriptManager* manager = GetScriptManager();
    if (manager == nullptr)
        return nullptr;
    for (int32_t i = 0; i < manager->GetAssemblyCount(); ++i)
        if (const scripting::Assembly* image = manager->GetAssemblyImage(i))
            if (const scripting::ScriptClass* found = image->GetClass(nameSpace, name))
                return found;
    return nullptr;
}

const scripting::ScriptClass* FindEngineClass(const char* name, int flags)
{
    const scripting::ScriptClass* found = nullptr;
    if (ScriptManager* manager = GetScriptManager())
        if (const scripting::Assembly* engine = manager->GetAssemblyImage(0))
            found = engine->GetClass("QuarnEngine", name);
    if (found == nullptr && (flags & kFindEngineClassQuiet) == 0)
        ErrorString(FormatToString("Managed Class %s couldn't be found! This might lead to random crashes later on!", name));
    return found;
}

const scripting::ScriptClass* GetEngineScriptClass(const char* name, bool optional)
{
    if (name == nullptr)
        return nullptr;
    return FindEngineClass(name, optional ? kFindEngineClassQuiet : 0);
}

void SetScriptAssetQueries(const ScriptAssetQueries* queries)
{
    g_ScriptAssetQueries = queries != nullptr ? *queries : ScriptAssetQueries();
}

const ScriptAssetQueries& GetScriptAssetQueries() { return g_ScriptAssetQueries; }
