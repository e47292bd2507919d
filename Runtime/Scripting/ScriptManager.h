#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace scripting
{
class Assembly;
}

// The global game manager of the script side (slot 5): which script assets exist and which script
// assemblies make up the game. Assemblies are groups of classes registered in the program; the stored
// names pick them by their plain file name ("QuarnEngine.dll", "corlib.dll", the game's), and nothing
// is ever loaded from disk.
class ScriptManager : public ScriptingManager
{
    QUARN_DECLARE_OBJECT_CLASS(ScriptManager, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int32_t kSerializedVersion = 2;

    explicit ScriptManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ScriptManager() override;

    // Opens the assemblies, fills the common classes and the class-ID tables, installs the log hook.
    void PostLoad(int32_t loadMode) override;
    // One image per name, null for an empty name or one that is not a registered assembly; then lets the
    // engine assembly register its catcher of unhandled script exceptions.
    void LoadAssemblies();

    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(std::vector<std::string> names) { m_AssemblyNames = std::move(names); }
    int32_t GetAssemblyCount() const { return static_cast<int32_t>(m_AssemblyImages.size()); }
    // Null outside the list.
    const scripting::Assembly* GetAssemblyImage(int32_t index) const;
    // -1 when absent.
    int32_t GetAssemblyIndex(const scripting::Assembly* image) const;

    // The first script asset whose class is the given one; null for a null class or none. Entries whose
    // script no longer exists are dropped on the way.
    Object* FindScriptByClass(const scripting::ScriptClass* scriptClass);
    Object* FindScriptByClassName(const std::string& className);
    void RegisterScript(Object* script);

private:
    std::vector<std::string> m_AssemblyNames;
    std::vector<const scripting::Assembly*> m_AssemblyImages;
};

// The manager of global manager slot 5, or null.
ScriptManager* GetScriptManager();

// The class of the namespace and name in the core library, else in the script manager's assemblies in
// list order (empty images skipped); the assembly name is not used. Null when absent.
const scripting::ScriptClass* FindClassInAssemblies(const char* assembly, const char* nameSpace, const char* name);

enum : int
{
    kFindEngineClassQuiet = 1,
};
// The class of the name in namespace QuarnEngine of the first assembly; a missing one is reported unless
// the quiet bit is set.
const scripting::ScriptClass* FindEngineClass(const char* name, int flags);
// The engine script class of the name, for native code outside the script bridge: FindEngineClass,
// quiet when optional.
const scripting::ScriptClass* GetEngineScriptClass(const char* name, bool optional);

// What the script manager asks of a script asset; the script-asset class installs it when it registers.
struct ScriptAssetQueries
{
    const scripting::ScriptClass* (*getClass)(Object* script) = nullptr;
    std::string (*getScriptClassName)(Object* script) = nullptr;
};
// Installs (or, with null, removes) the queries; the table is copied.
void SetScriptAssetQueries(const ScriptAssetQueries* queries);
const ScriptAssetQueries& GetScriptAssetQueries();
