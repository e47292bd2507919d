#pragma once
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Serialize/PPtr.h"

class ScriptAsset;
namespace scripting
{
class ScriptClass;
class ScriptMethod;
class ScriptObject;
template<class T>
class Ref;
}

// Stored references to script assets name their class this way; the script-asset class gives the same
// text.
template<>
inline const char* PPtr<ScriptAsset>::GetTypeString()
{
    return "PPtr<ScriptAsset>";
}

// Script-asset references ordered by instance ID.
struct PPtrInstanceIDLess
{
    bool operator()(const PPtrBase& a, const PPtrBase& b) const { return a.GetInstanceID() < b.GetInstanceID(); }
};
using ScriptAssetSet = std::set<PPtr<ScriptAsset>, PPtrInstanceIDLess>;

// The native side's directory of the script world: the common classes and methods, the tables that pair
// native class IDs with script classes, and the set of script assets. Its concrete class is
// ScriptManager (global manager slot 5). The tables are written on the main thread while the managers
// are post-loaded and read from any thread afterwards.
class ScriptingManager : public GlobalGameManager
{
public:
    // Enters the manager in global manager slot 5.
    explicit ScriptingManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ScriptingManager() override;

    // Looks up every row of the common table again.
    void RebuildCommonClasses();
    const CommonScriptingClasses& GetCommonClasses() const { return m_Common; }

    // Pairs every registered native class ID with the script class of its name (or of its nearest
    // native base that has one).
    virtual void RebuildClassIDToScriptingClass();
    virtual int GetDerivedHook() const { return 0; }

    // The script class of a native class ID; null outside the table or when none.
    const scripting::ScriptClass* ClassForClassID(int32_t classID) const;
    // The native class ID whose own script class is exactly this class, or -1.
    int32_t ClassIDForClass(const scripting::ScriptClass* scriptClass) const;
    // The native class ID that represents the class or its nearest base of the same kind (script
    // components answer 114), or -1.
    int32_t NearestClassIDForClass(const scripting::ScriptClass* scriptClass) const;
    // The script class named like the native class, in QuarnEngine or QuarnEngine.Audio, when it
    // derives from QuarnEngine.Object.
    const scripting::ScriptClass* ScriptClassForNativeClass(int32_t classID) const;

    // A new object of the class without a constructor call beyond its own; null for a null class.
    scripting::Ref<scripting::ScriptObject> NewInstance(const scripting::ScriptClass* scriptClass) const;

    const ScriptAssetSet& GetScripts() const { return m_Scripts; }

protected:
    ScriptAssetSet m_Scripts;

private:
    CommonScriptingClasses m_Common;
    std::vector<const scripting::ScriptClass*> m_ClassIDToClass;
    std::vector<std::pair<const scripting::ScriptClass*, int32_t>> m_ClassToClassID;
};

// The manager of global manager slot 5, or null.
ScriptingManager* GetScriptingManager();

// Lookups of the common table. A required class or method that is missing is reported as an error.
const scripting::ScriptClass* RequireCommonClass(const char* assembly, const char* nameSpace, const char* name);
const scripting::ScriptMethod* RequireCommonMethod(const char* assembly, const char* nameSpace, const char* className,
                                                   const char* methodName);
const scripting::ScriptMethod* FindOptionalMethod(const char* assembly, const char* nameSpace, const char* className,
                                                  const char* methodName);
