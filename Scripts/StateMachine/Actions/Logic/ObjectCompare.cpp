/*
 * Compares two object variables for equality, optionally stores the answer and raises one of two
 * events. Entering the state tests once and finishes, unless everyFrame is set; then the action
 * stays unfinished and Tick repeats the test.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
ObjectCompare::~ObjectCompare() = default;

void ObjectCompare::RestoreDefaults()
{
    objectVariable = nullptr;
    compareTo = nullptr;
    equalEvent = nullptr;
    notEqualEvent = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

void ObjectCompare::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void ObjectCompare::Tick()
{
    Test();
}

void ObjectCompare::Test()
{
    // With either variable missing there is no answer, so storeResult keeps its old value and
    // neither event is raised.
    if (!objectVariable || !compareTo)
        return;
    const bool equal = QuarnEngine::Object::OperatorEqual(objectVariable->ReadValue(), compareTo->ReadValue());
    // Stored ahead of the event, so whatever the event sets off can already read this result.
    if (storeResult)
        storeResult->WriteValue(equal);
    GetInstance()->RaiseEvent(equal ? equalEvent.Get() : notEqualEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::ObjectCompare, FsmStoredNames::kStandardActionsLibrary, "ObjectCompare", OBJECT_COMPARE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Compare 2 Object Variables and send events based on the result.");
}
