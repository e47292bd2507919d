/*
 * Checks which state another machine is in and answers with an event and an optional stored bool.
 * Enter hands Work to a shared helper together with everyFrame, and Tick calls Work again. Work
 * finds the machine through WatchedMachine, which keeps its last lookup in previousGo and fsm, so
 * both members carry over from one call to the next.
 */
#include "Scripts/StateMachine/Actions/Logic/FsmStateTest.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Logic/FsmStateSwitch.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
FsmStateTest::~FsmStateTest() = default;

void FsmStateTest::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = nullptr;
    stateName = nullptr;
    trueEvent = nullptr;
    falseEvent = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

void FsmStateTest::Enter()
{
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { Work(); });
}

void FsmStateTest::Tick()
{
    Work();
}

void FsmStateTest::Work()
{
    const scripting::Ref<PlovanFSM> watched = WatchedMachine(ValueOr(gameObject, scripting::Ref<QuarnEngine::GameObject>()),
                                                             ValueOr(fsmName, std::string()), previousGo, fsm);
    if (!watched)
        return;
    // The names are compared exactly. With stateName "Idle" and the machine in "Run", inState is
    // false, which selects falseEvent and stores false.
    const bool inState = watched->GetActiveStateName() == ValueOr(stateName, std::string());
    GetInstance()->RaiseEvent(inState ? trueEvent.Get() : falseEvent.Get());
    if (storeResult)
        storeResult->WriteValue(inState);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::FsmStateTest, FsmStoredNames::kStandardActionsLibrary, "FsmStateTest",
                               FSM_STATE_TEST_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Tests if an FSM is in the specified State.");
}
