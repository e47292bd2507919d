#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
// The class-attribute questions the script bridge asks by name at start-up. Each walks from the
// class up through its bases and stops before QuarnEngine.ScriptBehaviour (matched by identity):
// neither it nor its bases are examined. Only attributes a class declares itself count.
class AttributeHelperEngine : public scripting::ScriptObject
{
public:
    using TypeArray = scripting::Array<const scripting::ScriptClass*>;

    // The types of every RequiredComponentsAttribute on the way, the set ones only, in walk
    // order; null when there is none. A class deriving directly from the behaviour base with
    // exactly one such attribute gets that attribute's three entries as they are, missing ones
    // included.
    static scripting::Ref<TypeArray> GetRequiredComponents(const scripting::ScriptClass* klass);
    // The most basic class on the way that declares DisallowMultipleInclusionAttribute, or null.
    static const scripting::ScriptClass* GetParentTypeDisallowingMultipleInclusion(const scripting::ScriptClass* klass);
    // Whether a class on the way declares EditorScriptAttribute.
    static bool CheckIsEditorScript(const scripting::ScriptClass* klass);

    // The same questions with the class that ends the walk given.
    static scripting::Ref<TypeArray> RequiredComponentsBelow(const scripting::ScriptClass* klass, const scripting::ScriptClass* behaviourBase);
    static const scripting::ScriptClass* DisallowingClassBelow(const scripting::ScriptClass* klass, const scripting::ScriptClass* behaviourBase);
    static bool IsEditorScriptBelow(const scripting::ScriptClass* klass, const scripting::ScriptClass* behaviourBase);
};
} // namespace QuarnEngine
