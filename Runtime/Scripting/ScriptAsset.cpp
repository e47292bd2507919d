/*
 * Identifies a script by its class, namespace and assembly names and resolves them to a runtime
 * class held in a cache object. The names come from Transfer, Init or SetClassIdentity;
 * RebuildCache, reached through the post-load calls, looks the class up and replaces the cache.
 * GetClass and GetScriptType consult the cache alone, so after a name changes they give the old
 * answer until the next rebuild. While the class is initialized, two query functions let other
 * code ask a plain Object for its script class or class name.
 */
#include "Runtime/Scripting/ScriptAsset.h"

#include <cstring>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(ScriptAsset, kConcreteClass, .initialize = &ScriptAsset::InitializeClass,
                             .cleanup = &ScriptAsset::CleanupClass);

namespace
{
// The stored form of the properties hash: sixteen single bytes.
struct StoredHash128
{
    uint8_t bytes[16] = {};
    static const char* GetTypeString() { return "Hash128"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",
                                               "bytes[6]", "bytes[7]", "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        // Each byte is a field of its own with its own name, so the name table and the byte array
        // must keep the same length.
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
};

const scripting::ScriptClass* QueryClass(Object* script)
{
    // Accepts any object: null or one that is not a script fails the cast and gives null.
    auto* asset = dynamic_cast<ScriptAsset*>(script);
    return asset != nullptr ? asset->GetClass() : nullptr;
}

std::string QueryClassName(Object* script)
{
    auto* asset = dynamic_cast<ScriptAsset*>(script);
    return asset != nullptr ? asset->GetScriptClassName() : std::string();
}
}

ScriptAsset::ScriptAsset(MemoryLabel label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_ExecutionOrder(0), m_IsEditorScript(false), m_Cache(nullptr)
{
}

// Harmless after ReleaseBeforeDestroy, which has by then cleared the pointer.
ScriptAsset::~ScriptAsset() { ReleaseCache(); }

void ScriptAsset::InitializeClass()
{
    // Static because its address is handed over and has to stay valid after this function returns.
    static const ScriptAssetQueries queries{&QueryClass, &QueryClassName};
    SetScriptAssetQueries(&queries);
}

void ScriptAsset::CleanupClass() { SetScriptAssetQueries(nullptr); }

template<class TransferFunction>
void ScriptAsset::Transfer(TransferFunction& transfer)
{
    // The text part is not stored for scripts: only the named-object part, then the class identity.
    NamedObject::Transfer(transfer);
    // Set ahead of the fields, since VersionAtMost further down depends on the version.
    transfer.SetFieldVersion(kSerializedVersion);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", 0x10);
    StoredHash128 hash;
    // Filled from the member when reading as well, so bytes the data does not supply keep their
    // present value when the copy goes back.
    std::memcpy(hash.bytes, m_PropertiesHash.bytes, 16);
    transfer.Transfer(hash, "m_PropertiesHash", 0x10);
    if (transfer.IsReading())
        std::memcpy(m_PropertiesHash.bytes, hash.bytes, 16);
    transfer.Transfer(m_ClassName, "m_ClassName", 0x10);
    // Each string is followed by an alignment, as its length may leave the stream off a boundary.
    transfer.Align();
    transfer.Transfer(m_Namespace, "m_Namespace", 0x10);
    transfer.Align();
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", 0x10);
    transfer.Align();
    // Tested for reading only; writing stores the assembly name and not the identifier.
    if (transfer.IsReading() && transfer.VersionAtMost(1))
    {
        // The first version named the assembly by an identifier, read in place of the name.
        transfer.Transfer(m_AssemblyName, "m_AssemblyIdentifier");
        // The two special identifiers also fix the namespace, replacing whatever was read for it.
        if (m_AssemblyName == "Quarn Engine Special")
        {
            m_AssemblyName = "QuarnEngine.dll";
            m_Namespace = "QuarnEngine";
        }
        else if (m_AssemblyName == "Quarn Editor Special")
        {
            m_AssemblyName = "QuarnEditor.dll";
            m_Namespace = "QuarnEditor";
        }
        else
        {
            // An identifier "Game" becomes "Assembly - Game.dll"; the namespace stays as read.
            m_AssemblyName = "Assembly - " + m_AssemblyName + ".dll";
        }
    }
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", 1);
}
IMPLEMENT_TRANSFER_PASSES(ScriptAsset)
INSTANTIATE_TRANSFER_ROUTINE(ScriptAsset)

void ScriptAsset::ReleaseCache()
{
    // Clearing the pointer after the release makes a second call do nothing, which lets several
    // owners of the teardown call it.
    if (m_Cache != nullptr)
    {
        m_Cache->Release();
        m_Cache = nullptr;
    }
}

void ScriptAsset::ReleaseBeforeDestroy()
{
    // Our reference is given up before the base class begins its own teardown.
    ReleaseCache();
    Super::ReleaseBeforeDestroy();
}

void ScriptAsset::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // The bit of value 2 holds back the rebuild: modes 2 and 3 skip it, 0, 1 and 4 perform it.
    if ((loadMode & 2) == 0)
        RebuildCache();
}

void ScriptAsset::PostLoadOnLoadingThread() { RebuildCache(); }

void ScriptAsset::RebuildCache()
{
    const scripting::ScriptClass* scriptClass =
        FindClassInAssemblies(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    // The old cache is released before the pointer is overwritten, or its reference would be lost.
    // The new one is requested even when no class was found.
    ReleaseCache();
    m_Cache = CreateScriptAssetCache(scriptClass, this);
}

// Takes the names from the class; with a null class they stay as they are, while the text, hash
// and editor flag are still reset. The cache is not touched, so PostLoad has to follow.
void ScriptAsset::Init(const scripting::ScriptClass* scriptClass)
{
    if (scriptClass != nullptr)
    {
        m_ClassName = scriptClass->GetName();
        m_Namespace = scriptClass->GetNamespace();
        const scripting::Assembly* assembly = scriptClass->GetAssembly();
        // The length test below guards the subtraction, since a name such as "abc" would make
        // size() - 4 wrap round. "Game" becomes "Game.dll", and "Game.dll" stays as it is.
        std::string assemblyName = assembly != nullptr ? assembly->GetName() : std::string();
        // Assemblies are named by their file name; the extension is added when missing.
        if (assemblyName.size() < 4 || assemblyName.compare(assemblyName.size() - 4, 4, ".dll") != 0)
            assemblyName += ".dll";
        m_AssemblyName = assemblyName;
    }
    m_Script.clear();
    m_IsEditorScript = false;
    ClearHash128(m_PropertiesHash);
    // Without a script manager the script is set up but not registered.
    if (ScriptManager* manager = GetScriptManager())
        manager->RegisterScript(this);
}

void ScriptAsset::SetClassIdentity(std::string className, std::string nameSpace, std::string assemblyName)
{
    // Changes the names alone; GetClass keeps its earlier answer until the cache is rebuilt.
    m_ClassName = std::move(className);
    m_Namespace = std::move(nameSpace);
    m_AssemblyName = std::move(assemblyName);
}

const scripting::ScriptClass* ScriptAsset::GetClass() const { return m_Cache != nullptr ? m_Cache->scriptClass : nullptr; }

// Having no cache is reported as a type of its own, apart from whatever type a built cache holds.
int32_t ScriptAsset::GetScriptType() const { return m_Cache != nullptr ? m_Cache->scriptType : kScriptTypeNotInitialized; }

std::string ScriptAsset::GetFullClassName() const
{
    // Namespace "Game" and class "Door" give "Game.Door"; without a namespace there is no leading
    // dot.
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

ScriptAsset* CreateScriptAssetForClass(const scripting::ScriptClass* scriptClass)
{
    auto* script = static_cast<ScriptAsset*>(ProduceObject(ClassIDs::ScriptAsset, 0, kMemBaseObject, kCreateObjectDefault));
    if (script == nullptr)
        return nullptr;
    // The order counts: defaults come first so that they cannot undo what Init sets, and PostLoad
    // comes last because its rebuild resolves the names Init has just filled in.
    script->ResetToDefaults();
    script->Init(scriptClass);
    script->PostLoad(kPostLoadCreated);
    return script;
}
