#include "Scripts/BehaviourTree/TaskReflection.h"

#include <optional>
#include <unordered_map>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/BehaviourTree/SharedVariable.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace Quarn::BehaviourTree
{
namespace
{
const scripting::ScriptClass* ReflectionRegistryFind(std::string_view typeText)
{
    return scripting::ScriptRegistry::Get().FindType(typeText);
}

struct ReflectionState
{
    TaskReflection::PlatformLookup platform = &ReflectionRegistryFind;
    std::unordered_map<std::string, const scripting::ScriptClass*> typeCache;
    // Filled on the first name that needs the assembly search, in the registry's order.
    std::optional<std::vector<std::string>> assemblyNames;
};

ReflectionState& Reflection()
{
    static ReflectionState s_State;
    return s_State;
}

// A stored name may find any class: what the loaders make of it is checked where they make it (a
// task or variable of another class is refused before it is constructed).
bool ReflectionAnyClass(const scripting::ScriptClass* cls)
{
    return cls != nullptr;
}

using ReflectionAccepts = bool (*)(const scripting::ScriptClass* cls);

const scripting::ScriptClass* ReflectionLookUp(ReflectionState& state, const std::string& text, ReflectionAccepts accepts)
{
    const scripting::ScriptClass* found = state.platform(text);
    return accepts(found) ? found : nullptr;
}

// A name that does not name its assembly is the runtime's first, then taken as it is (core
// classes, and names that carry their own assembly).
const scripting::ScriptClass* ReflectionResolve(ReflectionState& state, const std::string& name, ReflectionAccepts accepts = &ReflectionAnyClass)
{
    if (const scripting::ScriptClass* found = ReflectionLookUp(state, name + TreeStoredNames::kRuntimeAssemblyQualifier, accepts))
        return found;
    return ReflectionLookUp(state, name, accepts);
}

// The cached search of a name: the two forms above, then with each registered assembly's name.
const scripting::ScriptClass* ReflectionFind(ReflectionState& state, std::unordered_map<std::string, const scripting::ScriptClass*>& cache,
                                             const std::string& name, ReflectionAccepts accepts)
{
    if (auto cached = cache.find(name); cached != cache.end())
        return cached->second;
    const scripting::ScriptClass* found = ReflectionResolve(state, name, accepts);
    if (found == nullptr)
    {
        if (!state.assemblyNames)
        {
            state.assemblyNames.emplace();
            for (const scripting::Assembly* assembly : scripting::ScriptRegistry::Get().GetAssemblies())
                state.assemblyNames->push_back(assembly->GetName());
        }
        for (const std::string& assembly : *state.assemblyNames)
            if ((found = ReflectionResolve(state, name + TreeStoredNames::kAssemblySeparator + assembly, accepts)) != nullptr)
                break;
    }
    if (found != nullptr)
        cache.emplace(name, found);
    return found;
}

bool ReflectionIsWalkEnd(const scripting::ScriptClass* cls)
{
    return cls == nullptr || cls == scripting::ClassOf<TreeBranchTask>() || cls == scripting::ClassOf<TreeTask>() ||
           cls == scripting::ClassOf<SharedVariable>();
}
} // namespace

scripting::Value TaskReflection::CreateInstance(const scripting::ScriptClass* cls, const scripting::ScriptClass* requiredBase)
{
    if (cls == nullptr)
        throw System::ArgumentNullException("type");
    if (requiredBase == nullptr)
        throw System::ArgumentNullException("requiredBase");
    // The runtime registers no nullable wrappers of value types, so no class is unwrapped first.
    if (!cls->IsSubclassOf(requiredBase))
        throw System::InvalidCastException("Cannot create an instance of '" + cls->GetFullName() + "': it is no '" + requiredBase->GetFullName() +
                                           "'.");
    return cls->CreateInstance();
}

TaskReflection::FieldList TaskReflection::GetSerializableFields(const scripting::ScriptClass* cls)
{
    FieldList fields;
    CollectFields(cls, fields, scripting::kBindingDeclaredOnly | scripting::kBindingInstance | scripting::kBindingPublic | scripting::kBindingNonPublic);
    return fields;
}

TaskReflection::FieldList TaskReflection::GetPublicFields(const scripting::ScriptClass* cls)
{
    FieldList fields;
    CollectFields(cls, fields, scripting::kBindingDeclaredOnly | scripting::kBindingInstance | scripting::kBindingPublic);
    return fields;
}

void TaskReflection::CollectFields(const scripting::ScriptClass* cls, FieldList& list, uint32_t bindingFlags)
{
    const bool wantInstance = (bindingFlags & scripting::kBindingInstance) != 0;
    const bool wantStatic = (bindingFlags & scripting::kBindingStatic) != 0;
    const bool wantPublic = (bindingFlags & scripting::kBindingPublic) != 0;
    const bool wantNonPublic = (bindingFlags & scripting::kBindingNonPublic) != 0;
    for (const scripting::ScriptClass* current = cls; !ReflectionIsWalkEnd(current); current = current->GetParent())
        for (const scripting::ScriptField* field : current->GetDeclaredFields())
        {
            if (!(field->IsStatic() ? wantStatic : wantInstance))
                continue;
            if (field->IsPublic() ? wantPublic : wantNonPublic)
                list.push_back(field);
        }
}

const scripting::ScriptClass* TaskReflection::FindTaskTypeByName(const std::string& name)
{
    ReflectionState& state = Reflection();
    return ReflectionFind(state, state.typeCache, name, &ReflectionAnyClass);
}

bool TaskReflection::IsTypeNamed(const scripting::ScriptClass* cls, const std::string& name)
{
    ReflectionState& state = Reflection();
    const scripting::ScriptClass* named = ReflectionResolve(state, name + TreeStoredNames::kTaskLibrarySuffix);
    if (named == nullptr)
        named = ReflectionResolve(state, name + TreeStoredNames::kGameScriptsSuffix);
    return cls == named;
}

bool TaskReflection::HasAttribute(const scripting::AttributeHolder* member, const scripting::ScriptClass* markClass)
{
    return member != nullptr && member->HasAttribute(markClass);
}

const scripting::ScriptClass* TaskReflection::SharedValueType(const scripting::ScriptClass* cls)
{
    if (cls == nullptr)
        return nullptr;
    struct BasicVariable
    {
        const char* className;
        const scripting::ScriptClass* (*valueType)();
    };
    static const BasicVariable s_Basic[] = {
        {TreeStoredNames::kSharedIntClassName, &scripting::ClassOf<int32_t>},
        {TreeStoredNames::kSharedFloatClassName, &scripting::ClassOf<float>},
        {TreeStoredNames::kSharedBoolClassName, &scripting::ClassOf<bool>},
        {TreeStoredNames::kSharedStringClassName, &scripting::ClassOf<std::string>},
        {TreeStoredNames::kSharedVector2ClassName, &scripting::ClassOf<QuarnEngine::Vector2>},
        {TreeStoredNames::kSharedVector3ClassName, &scripting::ClassOf<QuarnEngine::Vector3>},
        {TreeStoredNames::kSharedGameObjectClassName, &scripting::ClassOf<QuarnEngine::GameObject>},
    };
    for (const BasicVariable& basic : s_Basic)
        if (cls == FindTaskTypeByName(basic.className))
            return basic.valueType();
    return nullptr;
}

TaskReflection::PlatformLookup TaskReflection::SetPlatformLookup(PlatformLookup lookup)
{
    PlatformLookup previous = Reflection().platform;
    Reflection().platform = lookup != nullptr ? lookup : &ReflectionRegistryFind;
    return previous;
}

void TaskReflection::ClearTypeCache()
{
    Reflection().typeCache.clear();
    Reflection().assemblyNames.reset();
}
} // namespace Quarn::BehaviourTree
