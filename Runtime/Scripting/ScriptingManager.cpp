/*
 * Maps between native class IDs and script classes and finds common script classes and methods by
 * name. RebuildClassIDToScriptingClass fills two tables: an array indexed by class ID and a list
 * sorted by class pointer. ClassForClassID and ClassIDForClass only read them, so until a rebuild
 * they answer from the old contents. NearestClassIDForClass uses neither table but walks up the
 * script class's parents, relying on the common classes that RebuildCommonClasses stores.
 */
#include "Runtime/Scripting/ScriptingManager.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

ScriptingManager::ScriptingManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // Registers the object in the slot that GetScriptingManager reads, so it can be found from
    // construction on.
    SetGlobalManager(kScriptManagerSlot, this);
}

ScriptingManager::~ScriptingManager() = default;

ScriptingManager* GetScriptingManager()
{
    GameManager* manager = GetGlobalManager(kScriptManagerSlot);
    // The slot is typed as a plain GameManager, so the class ID is checked before the static_cast,
    // which does no check of its own.
    if (manager == nullptr || manager->GetClassID() != ClassIDs::ScriptManager)
        return nullptr;
    return static_cast<ScriptingManager*>(manager);
}

const scripting::ScriptClass* RequireCommonClass(const char* assembly, const char* nameSpace, const char* name)
{
    const scripting::ScriptClass* found = FindClassInAssemblies(assembly, nameSpace, name);
    if (found == nullptr)
        ErrorString(FormatToString("Unable to find type [%s]%s.%s", assembly, nameSpace, name));
    return found;
}

// A missing class or method gives null silently; RequireCommonMethod wraps this lookup and adds
// the error message.
const scripting::ScriptMethod* FindOptionalMethod(const char* assembly, const char* nameSpace, const char* className,
                                                  const char* methodName)
{
    return FindMethodByName(FindClassInAssemblies(assembly, nameSpace, className), methodName);
}

const scripting::ScriptMethod* RequireCommonMethod(const char* assembly, const char* nameSpace, const char* className,
                                                   const char* methodName)
{
    const scripting::ScriptMethod* found = FindOptionalMethod(assembly, nameSpace, className, methodName);
    if (found == nullptr)
        ErrorString(FormatToString("Unable to find method %s in [%s]%s.%s", methodName, assembly, nameSpace, className));
    return found;
}

void ScriptingManager::RebuildCommonClasses()
{
    RebuildCommonScriptingClasses(m_Common);
}

const scripting::ScriptClass* ScriptingManager::ScriptClassForNativeClass(int32_t classID) const
{
    const char* name = ClassIDToName(classID);
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    const scripting::ScriptClass* engineObject = FindClassInAssemblies("QuarnEngine.dll", "QuarnEngine", "Object");
    const scripting::ScriptClass* found = FindClassInAssemblies("QuarnEngine.dll", "QuarnEngine", name);
    // The Audio namespace is tried only when the main one has no class of that name, so the main
    // one wins if both do.
    if (found == nullptr)
        found = FindClassInAssemblies("QuarnEngine.dll", "QuarnEngine.Audio", name);
    // A class that merely shares a native class's name is rejected unless it derives from the
    // engine's Object.
    if (found == nullptr || !ManagedClassIsSubclassOf(found, engineObject))
        return nullptr;
    return found;
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    std::vector<int32_t> classIDs;
    FindDerivedClassIDs(ClassIDs::Object, classIDs, false);
    int32_t highest = 0;
    for (int32_t classID : classIDs)
        highest = std::max(highest, classID);

    // Sized so that an ID is its own index: if the highest ID is 20, the table has 21 entries, and
    // IDs not in use stay null. With no IDs at all, one null entry remains.
    m_ClassIDToClass.assign(classIDs.empty() ? 1 : static_cast<size_t>(highest) + 1, nullptr);
    m_ClassToClassID.clear();

    for (int32_t classID : classIDs)
    {
        const scripting::ScriptClass* own = ScriptClassForNativeClass(classID);
        const scripting::ScriptClass* found = own;
        // A native class without a script class of its own takes that of its nearest base that has
        // one; the entry stays null if the walk reaches ID 0 without a match.
        for (int32_t base = classID; found == nullptr && base != 0;)
        {
            base = GetBaseClassID(base);
            found = ScriptClassForNativeClass(base);
        }
        m_ClassIDToClass[static_cast<size_t>(classID)] = found;
        // Only a class's own match enters the reverse list. An inherited one would map the base's
        // script class to a derived ID as well.
        if (own != nullptr)
            m_ClassToClassID.emplace_back(own, classID);
    }

    // The stable sort keeps entries with the same class in the order of classIDs, so the erase
    // below retains the first ID for each class. std::less gives a consistent order even for
    // unrelated pointers.
    std::stable_sort(m_ClassToClassID.begin(), m_ClassToClassID.end(),
                     [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
    m_ClassToClassID.erase(std::unique(m_ClassToClassID.begin(), m_ClassToClassID.end(),
                                       [](const auto& a, const auto& b) { return a.first == b.first; }),
                           m_ClassToClassID.end());
}

const scripting::ScriptClass* ScriptingManager::ClassForClassID(int32_t classID) const
{
    // IDs from data or script code may lie outside the table: they have no class.
    if (classID < 0 || static_cast<size_t>(classID) >= m_ClassIDToClass.size())
        return nullptr;
    return m_ClassIDToClass[static_cast<size_t>(classID)];
}

int32_t ScriptingManager::ClassIDForClass(const scripting::ScriptClass* scriptClass) const
{
    // The search must use the same ordering as the sort in RebuildClassIDToScriptingClass, or
    // entries would be missed.
    auto it = std::lower_bound(m_ClassToClassID.begin(), m_ClassToClassID.end(), scriptClass,
                               [](const auto& entry, const scripting::ScriptClass* key) { return std::less<>()(entry.first, key); });
    // lower_bound gives the first entry not less than the key, which may belong to another class,
    // hence the equality test.
    if (it == m_ClassToClassID.end() || it->first != scriptClass)
        return -1;
    return it->second;
}

int32_t ScriptingManager::NearestClassIDForClass(const scripting::ScriptClass* scriptClass) const
{
    const scripting::ScriptClass* engineObject = FindClassInAssemblies("QuarnEngine.dll", "QuarnEngine", "Object");
    if (engineObject == nullptr)
        return -1;
    for (const scripting::ScriptClass* current = scriptClass; current != nullptr && current->IsSubclassOf(engineObject, false);
         current = current->GetParent())
    {
        const bool isScriptableObject = current->GetNamespace() == "QuarnEngine" && current->GetName() == "ScriptableObject";
        // ScriptableObject is looked up under the native name ScriptBehaviour, so scripts derived
        // from it resolve to that ID.
        const int32_t classID = ClassNameToID(isScriptableObject ? std::string("ScriptBehaviour") : current->GetName());
        const bool isScriptComponent = ManagedClassIsSubclassOf(current, m_Common.scriptBehaviour) ||
                                       ManagedClassIsSubclassOf(current, m_Common.scriptableObject);
        // The name alone is not enough: a script component that shares its name with an unrelated
        // native class would get that class's ID. Both sides must agree on being a
        // ScriptBehaviour, otherwise the walk goes on to the parent.
        if (classID >= 0 && IsDerivedFrom(classID, ClassIDs::ScriptBehaviour) == isScriptComponent)
            return classID;
    }
    return -1;
}

scripting::Ref<scripting::ScriptObject> ScriptingManager::NewInstance(const scripting::ScriptClass* scriptClass) const
{
    return NewManagedObject(scriptClass);
}
