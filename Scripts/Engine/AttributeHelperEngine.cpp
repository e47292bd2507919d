#include "Scripts/Engine/AttributeHelperEngine.h"

#include <vector>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/EngineAttributes.h"

namespace QuarnEngine
{
namespace
{
// The behaviour base is found by name: its class belongs to the behaviour code, and a program
// without it simply walks to the root.
const scripting::ScriptClass* AttributeWalkBehaviourBase()
{
    return scripting::ScriptRegistry::Get().FindClass("QuarnEngine.dll", "QuarnEngine", "ScriptBehaviour");
}
} // namespace

scripting::Ref<AttributeHelperEngine::TypeArray> AttributeHelperEngine::GetRequiredComponents(const scripting::ScriptClass* klass)
{
    return RequiredComponentsBelow(klass, AttributeWalkBehaviourBase());
}

const scripting::ScriptClass* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(const scripting::ScriptClass* klass)
{
    return DisallowingClassBelow(klass, AttributeWalkBehaviourBase());
}

bool AttributeHelperEngine::CheckIsEditorScript(const scripting::ScriptClass* klass)
{
    return IsEditorScriptBelow(klass, AttributeWalkBehaviourBase());
}

scripting::Ref<AttributeHelperEngine::TypeArray> AttributeHelperEngine::RequiredComponentsBelow(const scripting::ScriptClass* klass,
                                                                                                 const scripting::ScriptClass* behaviour)
{
    if (klass == nullptr)
        return nullptr;
    const scripting::ScriptClass* attributeClass = scripting::ClassOf<RequiredComponentsAttribute>();
    std::vector<const scripting::ScriptClass*> found;
    bool anyFound = false;
    for (const scripting::ScriptClass* c = klass; c != nullptr && c != behaviour; c = c->GetParent())
    {
        const std::vector<scripting::Ref<System::Attribute>> declared = c->GetAttributes(attributeClass);
        for (const scripting::Ref<System::Attribute>& attribute : declared)
        {
            const auto& required = static_cast<const RequiredComponentsAttribute&>(*attribute);
            if (!anyFound)
            {
                if (declared.size() == 1 && c->GetParent() == behaviour)
                {
                    scripting::Ref<TypeArray> result = TypeArray::New(3);
                    (*result)[0] = required.m_Type0;
                    (*result)[1] = required.m_Type1;
                    (*result)[2] = required.m_Type2;
                    return result;
                }
                anyFound = true;
            }
            for (const scripting::ScriptClass* type : {required.m_Type0, required.m_Type1, required.m_Type2})
                if (type != nullptr)
                    found.push_back(type);
        }
    }
    if (!anyFound)
        return nullptr;
    scripting::Ref<TypeArray> result = TypeArray::New(static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        (*result)[static_cast<int32_t>(i)] = found[i];
    return result;
}

const scripting::ScriptClass* AttributeHelperEngine::DisallowingClassBelow(const scripting::ScriptClass* klass,
                                                                        const scripting::ScriptClass* behaviour)
{
    const scripting::ScriptClass* mark = scripting::ClassOf<DisallowMultipleInclusionAttribute>();
    const scripting::ScriptClass* mostBasic = nullptr;
    // The walk goes upwards; the last class that declares the mark is the most basic one.
    for (const scripting::ScriptClass* c = klass; c != nullptr && c != behaviour; c = c->GetParent())
        if (c->HasAttribute(mark))
            mostBasic = c;
    return mostBasic;
}

bool AttributeHelperEngine::IsEditorScriptBelow(const scripting::ScriptClass* klass, const scripting::ScriptClass* behaviour)
{
    const scripting::ScriptClass* mark = scripting::ClassOf<EditorScriptAttribute>();
    for (const scripting::ScriptClass* c = klass; c != nullptr && c != behaviour; c = c->GetParent())
        if (c->HasAttribute(mark))
            return true;
    return false;
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::AttributeHelperEngine, "QuarnEngine.dll", "QuarnEngine", "AttributeHelperEngine")
{
    c.Method<&QuarnEngine::AttributeHelperEngine::GetRequiredComponents>("GetRequiredComponents");
    c.Method<&QuarnEngine::AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion>("GetParentTypeDisallowingMultipleInclusion");
    c.Method<&QuarnEngine::AttributeHelperEngine::CheckIsEditorScript>("CheckIsEditorScript");
}
