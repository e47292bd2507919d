#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Logic/SwitchCases.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
FloatSwitch::~FloatSwitch() = default;

void FloatSwitch::RestoreDefaults()
{
    floatVariable = nullptr;
    lessThan = scripting::Array<scripting::Ref<FsmFloat>>::New(1);
    sendEvent = scripting::Array<scripting::Ref<FsmNamedEvent>>::New(1);
    everyFrame = false;
}

void FloatSwitch::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void FloatSwitch::Tick()
{
    Test();
}

void FloatSwitch::Test()
{
    if (!floatVariable || floatVariable->IsUnset() || !lessThan)
        return;
    const float value = floatVariable->ReadValue();
    RaiseFirstMatchingCase(*this, *lessThan, sendEvent.Get(), [&value](float entry) { return value < entry; });
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::FloatSwitch, FsmStoredNames::kStandardActionsLibrary, "FloatSwitch", FLOAT_SWITCH_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Sends an Event based on the value of a Float Variable. The float could represent distance, angle to a target, health left... The array sets up float ranges that correspond to Events.");
}
