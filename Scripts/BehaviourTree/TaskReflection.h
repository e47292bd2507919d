#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ScriptRuntime/TypeOf.h"

namespace Quarn::BehaviourTree
{
// Classes by the names tree data stores, new instances of them, and the fields the loaders fill.
// A name finds any class the registry knows; CreateInstance refuses a class of another base than
// the one asked for before it constructs anything, so stored data makes only tasks and variables.
// Main thread.
class TaskReflection
{
public:
    using FieldList = std::vector<const scripting::ScriptField*>;
    // The registry's lookup of one type text ("Ns.Name" or "Ns.Name, Assembly"); null when none.
    using PlatformLookup = const scripting::ScriptClass* (*)(std::string_view typeText);

    // A new instance of the class, which must be the required base or derive from it; a class of
    // another base raises System.InvalidCastException before anything is constructed, a null class
    // System.ArgumentNullException. An abstract class or one without a parameterless constructor
    // raises the runtime's System.MissingMethodException.
    static scripting::Value CreateInstance(const scripting::ScriptClass* cls, const scripting::ScriptClass* requiredBase);
    template<class T>
    static scripting::Ref<T> CreateInstanceOf(const scripting::ScriptClass* cls)
    {
        return scripting::Unbox<scripting::Ref<T>>(CreateInstance(cls, scripting::ClassOf<T>()));
    }

    // The instance fields, public and not, of the class and its bases, the class's own first; the
    // walk stops at TreeBranchTask, TreeTask and SharedVariable, whose fields are never loaded.
    static FieldList GetSerializableFields(const scripting::ScriptClass* cls);
    // The same walk, public instance fields only.
    static FieldList GetPublicFields(const scripting::ScriptClass* cls);
    // The walk: appends the fields each class itself declares that match the binding flags
    // (instance, public and non-public bits).
    static void CollectFields(const scripting::ScriptClass* cls, FieldList& list, uint32_t bindingFlags);

    // The class of a stored name: from the cache, else the name with the runtime's assembly, then
    // as given, then with each registered assembly's name in turn. Found classes are cached; a
    // name that finds nothing is searched again on the next call.
    static const scripting::ScriptClass* FindTaskTypeByName(const std::string& name);
    // The class is the one the name gives in the task library, or, when the task library has no
    // such class, in the game's library.
    static bool IsTypeNamed(const scripting::ScriptClass* cls, const std::string& name);
    // The member carries a mark of the class (its own marks only); false for null.
    static bool HasAttribute(const scripting::AttributeHolder* member, const scripting::ScriptClass* markClass);
    // The value type of the seven basic variable classes (int, float, bool, text, Vector2, Vector3,
    // game object); null for any other class.
    static const scripting::ScriptClass* SharedValueType(const scripting::ScriptClass* cls);

    // Tests put a counting lookup in front of the registry's. Returns the lookup replaced; null
    // restores the registry's.
    static PlatformLookup SetPlatformLookup(PlatformLookup lookup);
    // Forgets the resolved names and the assembly list.
    static void ClearTypeCache();
};
} // namespace Quarn::BehaviourTree
