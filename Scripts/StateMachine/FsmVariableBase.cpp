/*
 * Holds what the typed variables share: name, flags, tooltip and comparison by name. A null name
 * is stored as empty text plus a flag, and the name checks consult both.
 */
#include "Scripts/StateMachine/FsmVariableBase.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine
{
FsmVariableBase::FsmVariableBase(FsmNameArg variableName)
{
    // Inside a constructor the virtual call reaches this class's SetName, not an override.
    SetName(variableName);
    useVariable = variableName.has_value() && !variableName->empty();
}

FsmVariableBase::FsmVariableBase(const FsmVariableBase* source)
{
    if (source == nullptr)
    {
        nameIsNull = true;
        return;
    }
    // Read through the source's virtual getters, so its overrides decide what is copied.
    useVariable = source->GetUseVariable();
    name = source->GetName();
    nameIsNull = source->IsNameNull();
    tooltip = source->GetTooltip();
    showInEditor = source->GetShowInEditor();
    networkSync = source->GetNetworkSync();
}

FsmVariableBase::~FsmVariableBase() = default;

// Sets flag and text together, so a null name always has empty text.
void FsmVariableBase::SetName(FsmNameArg newName)
{
    nameIsNull = !newName.has_value();
    name = newName.has_value() ? std::string(*newName) : std::string();
}

// A null name does not match "", nor an empty name null.
bool FsmVariableBase::HasName(FsmNameArg other) const
{
    if (!other.has_value())
        return nameIsNull;
    return !nameIsNull && name == *other;
}

int32_t FsmVariableBase::CompareTo(const scripting::ScriptObject* other) const
{
    const auto* that = dynamic_cast<const FsmVariableBase*>(other);
    if (that == nullptr)
        return 0;
    if (IsNameNull() || that->IsNameNull())
        return IsNameNull() == that->IsNameNull() ? 0 : (IsNameNull() ? -1 : 1);
    // Ordinal order is the order of UTF-16 units, which differs from the order of UTF-8 bytes
    // for characters beyond U+FFFF against those from U+E000 up.
    const std::u16string mine = scripting::Utf8ToUtf16(GetName());
    const std::u16string theirs = scripting::Utf8ToUtf16(that->GetName());
    // U+1F600 starts with unit D83D and so sorts before U+E000, though its UTF-8 bytes sort after.
    const int compared = mine.compare(theirs);
    return compared < 0 ? -1 : (compared > 0 ? 1 : 0);
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::IFsmNamedVariable, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "IFsmNamedVariable")
{
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmVariableBase, FsmStoredNames::kStateMachineLibrary, "FsmVariableBase",
                               FSM_VARIABLE_BASE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Implements<Quarn::StateMachine::IFsmNamedVariable>();
}
