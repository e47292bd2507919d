/*
 * Finds script classes by stored name and reads or writes values along dotted member paths. Name
 * searches share one static state: a replaceable lookup function, a cache of its answers and a
 * list of module names. For paths, the text is split at its dots and each part is resolved on the
 * type the previous part produced, giving either the final type or a list of members. The value
 * functions then take such a list and step through it from a root object. Nothing locks the shared
 * state, so calls must stay on one thread.
 */
#include "Scripts/StateMachine/FsmTypeLookup.h"

#include <exception>
#include <unordered_map>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine
{
namespace
{
const char* const kTypeLookupMemberKindMessage = "Only fields and properties can be read or written along a path.";
const char* const kTypeLookupMemberParam = "member";
// Static members count too, so a path may pass through them; GetPublicProperties leaves them out.
constexpr uint32_t kTypeLookupPublicMembers = scripting::kBindingPublic | scripting::kBindingInstance | scripting::kBindingStatic;

// A free function with the PlatformLookup signature, so it can be the starting value of the state
// and be put back later.
const scripting::ScriptClass* TypeLookupRegistryFind(std::string_view typeText)
{
    return scripting::ScriptRegistry::Get().FindType(typeText);
}

struct TypeLookupState
{
    FsmTypeLookup::PlatformLookup platform = &TypeLookupRegistryFind;
    // Keyed by the name as the caller gave it, without qualifier or module. Null answers are
    // stored as well, but FindType treats them as misses.
    std::unordered_map<std::string, const scripting::ScriptClass*> cache;
    // Filled on first need, in the registry's order, and never refreshed.
    std::optional<std::vector<std::string>> moduleNames;
};

// A function-local static is built on the first call, so callers do not depend on the order in
// which files initialise their globals.
TypeLookupState& TypeLookup()
{
    static TypeLookupState s_State;
    return s_State;
}

// The name is asked for with each qualifier, then in each module; never bare, so that a name two
// modules share finds the class of the modules where action classes live first.
const scripting::ScriptClass* TypeLookupSearch(TypeLookupState& state, const std::string& name)
{
    // The qualifier is appended as it stands, so it must carry its own separator; the module loop
    // below adds one itself.
    for (const char* qualifier : {FsmStoredNames::kTypeQualifierActions, FsmStoredNames::kTypeQualifierGame})
        if (const scripting::ScriptClass* found = state.platform(name + qualifier))
            return found;
    // The optional tells "not read yet" from "read and empty", so an empty list is not gathered
    // again.
    if (!state.moduleNames)
    {
        state.moduleNames.emplace();
        for (const scripting::Assembly* assembly : scripting::ScriptRegistry::Get().GetAssemblies())
            state.moduleNames->push_back(assembly->GetName());
    }
    // The first module that answers wins, so the registry's order decides between modules holding
    // the same name.
    for (const std::string& module : *state.moduleNames)
        if (const scripting::ScriptClass* found = state.platform(name + FsmStoredNames::kModuleSeparator + module))
            return found;
    return nullptr;
}

// The public property of the name, else the public field; an empty member when neither exists.
// The property-access record's description walks a path field first; this lookup, which owns the
// path walk every caller shares, takes the property first, and the record follows it.
FsmMember TypeLookupResolve(const scripting::ScriptClass* type, std::string_view part)
{
    // A null type raises here, which is how GetMemberType fails for one; GetMemberPath tests for
    // null before it calls.
    if (type == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    if (const scripting::ScriptProperty* property = type->GetProperty(part, kTypeLookupPublicMembers))
        return FsmMember::Of(property);
    if (const scripting::ScriptField* field = type->GetField(part, kTypeLookupPublicMembers))
        return FsmMember::Of(field);
    return FsmMember{};
}

// The parts are views into the caller's text, which must outlive them. For "position.x" the dot is
// at 8, so the parts are "position" and, from 9, "x". There is always at least one part: an empty
// path gives one empty part, and "a..b" gives an empty part in the middle.
std::vector<std::string_view> TypeLookupSplitPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return parts;
        start = dot + 1;
    }
}

// Being noreturn lets functions that return a value end with this call and no return statement.
[[noreturn]] void TypeLookupUnsupportedMember()
{
    throw System::ArgumentException(kTypeLookupMemberKindMessage, kTypeLookupMemberParam);
}
} // namespace

const scripting::ScriptClass* FsmTypeLookup::FindType(const std::string& name)
{
    TypeLookupState& state = TypeLookup();
    auto cached = state.cache.find(name);
    // A null entry falls through to a new search, so a class that was not registered at the first
    // call can still be found later.
    if (cached != state.cache.end() && cached->second != nullptr)
        return cached->second;
    const scripting::ScriptClass* found = TypeLookupSearch(state, name);
    state.cache[name] = found;
    return found;
}

// Passing null puts the registry's lookup back. The module names are kept, since they come from
// the registry and not from the lookup.
FsmTypeLookup::PlatformLookup FsmTypeLookup::SetPlatformLookup(PlatformLookup lookup)
{
    PlatformLookup previous = TypeLookup().platform;
    TypeLookup().platform = lookup != nullptr ? lookup : &TypeLookupRegistryFind;
    // The answers kept came from the lookup replaced.
    TypeLookup().cache.clear();
    return previous;
}

const scripting::ScriptClass* FsmTypeLookup::GetMemberType(const scripting::ScriptClass* type, std::string_view path)
{
    const scripting::ScriptClass* current = type;
    // An empty path does not return the starting type: its single empty part is looked up as a
    // member name.
    for (std::string_view part : TypeLookupSplitPath(path))
    {
        const FsmMember member = TypeLookupResolve(current, part);
        if (member.field == nullptr && member.property == nullptr)
            return nullptr;
        current = GetValueType(member);
    }
    return current;
}

std::optional<FsmMemberPath> FsmTypeLookup::GetMemberPath(const scripting::ScriptClass* type, std::string_view path)
{
    if (type == nullptr)
        return std::nullopt;
    FsmMemberPath members;
    const scripting::ScriptClass* current = type;
    for (std::string_view part : TypeLookupSplitPath(path))
    {
        // A member without a type ends the walk quietly here, where GetMemberType would raise on
        // the next part. The type of the last member is never tested.
        if (current == nullptr)
            return std::nullopt;
        const FsmMember member = TypeLookupResolve(current, part);
        if (member.field == nullptr && member.property == nullptr)
            return std::nullopt;
        members.push_back(member);
        current = GetValueType(member);
    }
    return members;
}

// A method or an empty member answers false here instead of raising, so this can be asked before
// GetMemberValue.
bool FsmTypeLookup::CanRead(const FsmMember& member)
{
    if (member.field != nullptr)
        return true;
    return member.property != nullptr && member.property->CanRead();
}

bool FsmTypeLookup::CanWrite(const FsmMember& member)
{
    if (member.field != nullptr)
        return true;
    return member.property != nullptr && member.property->CanWrite();
}

const scripting::ScriptClass* FsmTypeLookup::GetValueType(const FsmMember& member)
{
    if (member.field != nullptr)
        return member.field->GetType();
    if (member.property != nullptr)
        return member.property->GetType();
    TypeLookupUnsupportedMember();
}

scripting::Value FsmTypeLookup::GetMemberValue(const FsmMember& member, const scripting::Value& target)
{
    if (member.property != nullptr)
    {
        try
        {
            return member.property->GetValue(target);
        }
        catch (const System::NullReferenceException& noTarget)
        {
            // An instance property read on no object at all is the caller's argument error; a null
            // met inside the getter passes unchanged.
            if (!target.IsNull() || member.property->IsStatic())
                throw;
            // The caught exception becomes the inner one; std::current_exception returns it only
            // while this handler is running.
            throw System::ArgumentException(noTarget.GetMessage(), std::current_exception());
        }
    }
    if (member.field != nullptr)
        return member.field->GetValue(target);
    TypeLookupUnsupportedMember();
}

void FsmTypeLookup::SetMemberValue(const FsmMember& member, scripting::Value& target, const scripting::Value& value)
{
    if (member.property != nullptr)
        member.property->SetValue(target, value);
    else if (member.field != nullptr)
        member.field->SetValue(target, value);
    else
        TypeLookupUnsupportedMember();
}

// An empty path returns the root itself. A null met on the way becomes the target of the next
// read, so that read decides how it fails.
scripting::Value FsmTypeLookup::GetValueAlongPath(const FsmMemberPath& members, const scripting::Value& root)
{
    scripting::Value current = root;
    for (const FsmMember& member : members)
        current = GetMemberValue(member, current);
    return current;
}

void FsmTypeLookup::SetValueAlongPath(const FsmMemberPath& members, const scripting::Value& root, const scripting::Value& value)
{
    if (members.empty())
        throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
    scripting::Value parent;
    scripting::Value holder = root;
    // For members a, b, c the loop runs twice: first parent is the root and holder is a's value,
    // then parent is a's value and holder is b's. The last member, c, is left for the write.
    for (size_t i = 0; i + 1 < members.size(); ++i)
    {
        parent = holder;
        holder = GetMemberValue(members[i], holder);
    }
    // This also covers a one-member path on a null root, even when that member is static.
    if (holder.IsNull())
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // The write must come before the copy back below, which stores the changed holder through the
    // second-last member (b in a.b.c) into parent.
    SetMemberValue(members.back(), holder, value);
    // A value-type holder is a copy: put it back where it was read from.
    if (members.size() > 1 && holder.GetKind() == scripting::ValueKind::Struct)
        SetMemberValue(members[members.size() - 2], parent, holder);
}

std::vector<FsmMember> FsmTypeLookup::GetFieldsAndProperties(const scripting::ScriptClass* type, uint32_t bindingFlags)
{
    if (type == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    std::vector<FsmMember> members;
    for (const scripting::ScriptField* field : type->GetFields(bindingFlags))
        members.push_back(FsmMember::Of(field));
    for (const scripting::ScriptProperty* property : type->GetProperties(bindingFlags))
        members.push_back(FsmMember::Of(property));
    return members;
}

std::vector<const scripting::ScriptField*> FsmTypeLookup::GetPublicFields(const scripting::ScriptClass* type)
{
    if (type == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return type->GetPublicInstanceFields();
}

std::vector<const scripting::ScriptProperty*> FsmTypeLookup::GetPublicProperties(const scripting::ScriptClass* type)
{
    if (type == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return type->GetProperties(scripting::kBindingPublic | scripting::kBindingInstance);
}
} // namespace Quarn::StateMachine
