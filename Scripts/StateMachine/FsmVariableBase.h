#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Quarn::StateMachine
{
// A variable name as lookups and constructors take it: a text, or null (std::nullopt). Null and
// the empty text differ only in what they match: a variable copied from nothing has a null name,
// and a lookup for null finds only such a variable. Never build one from a null const char*.
using FsmNameArg = std::optional<std::string_view>;

// How code that does not know a variable's class reaches its name and use-variable flag.
class IFsmNamedVariable : public scripting::ScriptInterface
{
public:
    // The empty text for a null name (see IsNameNull).
    virtual const std::string& GetName() const = 0;
    virtual bool GetUseVariable() const = 0;
    virtual void SetUseVariable(bool useVariable) = 0;
};

#define FSM_VARIABLE_BASE_FIELDS(FIELD)                                               \
    FIELD(protected, bool, useVariable, false, .Attr<QuarnEngine::SerializeField>())  \
    FIELD(protected, std::string, name, , .Attr<QuarnEngine::SerializeField>())       \
    FIELD(protected, std::string, tooltip, , .Attr<QuarnEngine::SerializeField>())    \
    FIELD(protected, bool, showInEditor, false, .Attr<QuarnEngine::SerializeField>()) \
    FIELD(protected, bool, networkSync, false, .Attr<QuarnEngine::SerializeField>())

// The base of the thirteen typed variables. A variable either holds its own value or, with the
// use-variable flag and a name, stands for a machine variable: binding replaces it by the
// machine's object of that name, so readers and writers share one object and never look it up.
class FsmVariableBase : public scripting::ScriptObject, public IFsmNamedVariable
{
    SCRIPT_DECLARE_FIELDS(FsmVariableBase, FSM_VARIABLE_BASE_FIELDS);
    ~FsmVariableBase() override;

    // Overridable accessors: the runtime reaches them through dispatch only.
    const std::string& GetName() const override { return name; }
    virtual void SetName(FsmNameArg newName);
    bool IsNameNull() const { return nameIsNull; }
    bool GetUseVariable() const override { return useVariable; }
    void SetUseVariable(bool value) override { useVariable = value; }
    virtual const std::string& GetTooltip() const { return tooltip; }
    virtual void SetTooltip(std::string text) { tooltip = std::move(text); }
    virtual bool GetShowInEditor() const { return showInEditor; }
    virtual void SetShowInEditor(bool value) { showInEditor = value; }
    virtual bool GetNetworkSync() const { return networkSync; }
    virtual void SetNetworkSync(bool value) { networkSync = value; }

    // Ordinal equality with the name; null matches only a null name.
    bool HasName(FsmNameArg other) const;
    // Switched to using a variable, but none chosen: actions skip such an optional parameter.
    bool IsUnset() const { return useVariable && name.empty(); }
    bool RefersToVariable() const { return useVariable && !name.empty(); }
    // The ordinal order of the names for another variable (negative, zero or positive; a null
    // name sorts first); 0 for anything else, null included.
    int32_t CompareTo(const scripting::ScriptObject* other) const;

    virtual std::string ToString() const = 0;

protected:
    // Unnamed: the empty name, use-variable clear.
    FsmVariableBase() = default;
    // Named: use-variable set exactly when the name is neither null nor empty.
    explicit FsmVariableBase(FsmNameArg variableName);
    // Copy of the source's flags, name and tooltip; a null source leaves a null name.
    explicit FsmVariableBase(const FsmVariableBase* source);

private:
    // Text slots hold no null; a null name is the empty text with this set.
    bool nameIsNull = false;
};
} // namespace Quarn::StateMachine
