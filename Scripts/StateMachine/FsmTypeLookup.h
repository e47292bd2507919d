#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ScriptRuntime/TypeOf.h"

namespace Quarn::StateMachine
{
// One member of a type as reflection paths hold it: a field, a property, or (for the argument
// failures of the readers and writers) a method. At most one pointer is set.
struct FsmMember
{
    const scripting::ScriptField* field = nullptr;
    const scripting::ScriptProperty* property = nullptr;
    const scripting::ScriptMethod* method = nullptr;

    static FsmMember Of(const scripting::ScriptField* member) { return FsmMember{member, nullptr, nullptr}; }
    static FsmMember Of(const scripting::ScriptProperty* member) { return FsmMember{nullptr, member, nullptr}; }
    static FsmMember Of(const scripting::ScriptMethod* member) { return FsmMember{nullptr, nullptr, member}; }
};

using FsmMemberPath = std::vector<FsmMember>;

// Types by the names data stores, and values along dotted member paths. Class-wide; main thread.
class FsmTypeLookup
{
public:
    // The platform's lookup of one type text ("Ns.Name" or "Ns.Name, Assembly"); null when none.
    using PlatformLookup = const scripting::ScriptClass* (*)(std::string_view typeText);

    // The cached type of the name; otherwise the name is tried with each qualifier naming the
    // libraries of action classes, then with each loaded assembly's name. The result, null
    // included, replaces what the cache held, so a name that finds nothing is searched each call.
    static const scripting::ScriptClass* FindType(const std::string& name);
    // The registry's lookup is installed from the start; a test may put a counting one in front
    // of it. Returns the lookup replaced; the names found through it are looked up again.
    static PlatformLookup SetPlatformLookup(PlatformLookup lookup);

    // Each part of the dotted path names the type's public property, else its public field, and
    // that member's type is the next type. Null when a part names neither; a null type raises
    // System.NullReferenceException.
    static const scripting::ScriptClass* GetMemberType(const scripting::ScriptClass* type, std::string_view path);
    // The members the path names, resolved as above; null for a null type or a missing part.
    static std::optional<FsmMemberPath> GetMemberPath(const scripting::ScriptClass* type, std::string_view path);

    static bool CanRead(const FsmMember& member);
    static bool CanWrite(const FsmMember& member);
    // A field's or property's type; any other member raises System.ArgumentException.
    static const scripting::ScriptClass* GetValueType(const FsmMember& member);
    // Reads a property or a field; any other member raises System.ArgumentException, and so does
    // reading an instance property of no target (the null reference inside).
    static scripting::Value GetMemberValue(const FsmMember& member, const scripting::Value& target);
    // Writes a property or field of the target (a boxed struct's box is written in place).
    static void SetMemberValue(const FsmMember& member, scripting::Value& target, const scripting::Value& value);
    // The value of each member in turn, from the root; the last one read.
    static scripting::Value GetValueAlongPath(const FsmMemberPath& members, const scripting::Value& root);
    // Reads down to the holder of the last member and writes it there. A holder that is a value
    // type read from a parent is written back into that parent, one level only. A null holder
    // raises System.NullReferenceException, an empty path System.IndexOutOfRangeException.
    static void SetValueAlongPath(const FsmMemberPath& members, const scripting::Value& root, const scripting::Value& value);

    // The type's fields matching the binding flags, then its properties matching them.
    static std::vector<FsmMember> GetFieldsAndProperties(const scripting::ScriptClass* type, uint32_t bindingFlags);
    template<class T>
    static std::vector<FsmMember> GetFieldsAndPropertiesOf(uint32_t bindingFlags)
    {
        return GetFieldsAndProperties(scripting::ClassOf<T>(), bindingFlags);
    }
    // Public instance members, in declaration order (the class's own, then its bases').
    static std::vector<const scripting::ScriptField*> GetPublicFields(const scripting::ScriptClass* type);
    static std::vector<const scripting::ScriptProperty*> GetPublicProperties(const scripting::ScriptClass* type);
};
} // namespace Quarn::StateMachine
