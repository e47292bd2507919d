#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine
{
// 0 selects the machine's owner; every other value selects the object in the variable.
enum class FsmOwnerOrObjectMode : int32_t
{
    UseOwner = 0,
    SpecifyGameObject = 1,
};

#define FSM_OWNER_OR_OBJECT_FIELDS(FIELD)                                     \
    FIELD(public, FsmOwnerOrObjectMode, mode, FsmOwnerOrObjectMode::UseOwner) \
    FIELD(public, scripting::Ref<FsmGameObject>, objectVariable, )

// Names a game object without code: the machine's owner, or the one a game-object variable holds.
// The machine resolves it.
class FsmOwnerOrObject final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmOwnerOrObject, FSM_OWNER_OR_OBJECT_FIELDS);
    // The owner, with an unbound variable (named with the empty text) ready.
    FsmOwnerOrObject();
    // The source's mode and a copy of its variable; for null, the owner and no variable.
    explicit FsmOwnerOrObject(const FsmOwnerOrObject* source);
    ~FsmOwnerOrObject() override;

    FsmOwnerOrObjectMode GetMode() const { return mode; }
    void SetMode(FsmOwnerOrObjectMode newMode) { mode = newMode; }
    const scripting::Ref<FsmGameObject>& GetObjectVariable() const { return objectVariable; }
    void SetObjectVariable(scripting::Ref<FsmGameObject> variable) { objectVariable = std::move(variable); }
    // Mode 0 only; any other code, known or not, selects the variable's object.
    bool SelectsOwner() const { return mode == FsmOwnerOrObjectMode::UseOwner; }
};
} // namespace Quarn::StateMachine
