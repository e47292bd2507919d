#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptableObject.h"

namespace Quarn::StateMachine
{
class FsmInstance;

#define FSM_TEMPLATE_FIELDS(FIELD)                                                          \
    FIELD(protected, std::string, category, , .Attr<QuarnEngine::SerializeField>())        \
    FIELD(protected, std::string, description, , .Attr<QuarnEngine::SerializeField>())     \
    FIELD(protected, scripting::Ref<FsmInstance>, machine, , .Attr<QuarnEngine::SerializeField>())

// A machine saved as an asset: machine components run copies of it, sub-machine controls
// instantiate it. The runtime reads only the machine; the two texts are for the editing tools.
class FsmTemplate final : public QuarnEngine::ScriptableObject
{
    SCRIPT_DECLARE_FIELDS(FsmTemplate, FSM_TEMPLATE_FIELDS);
    FsmTemplate();
    ~FsmTemplate() override;

    // Called by the engine when the asset is enabled (loaded): marks the machine as this template's.
    void ClaimMachine();

    const std::string& GetDescription() const { return description; }
    void SetDescription(std::string value) { description = std::move(value); }
    FsmInstance* GetMachine() const { return machine.Get(); }
    void SetMachine(scripting::Ref<FsmInstance> value);
};
} // namespace Quarn::StateMachine
