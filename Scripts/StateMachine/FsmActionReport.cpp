/*
 * Collects problems found in actions as a list without duplicates and writes errors to the engine
 * log. New records go through Add, which fills one in and lists it unless Exists finds its equal.
 * LogError and LogErrorText call Add first, then log and count on their own, so a repeated error
 * is listed once but logged and counted each time. The list and the two counters are shared
 * statics made on first use.
 */
#include "Scripts/StateMachine/FsmActionReport.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmLabels.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine
{
namespace
{
struct ActionReportCounters
{
    int32_t reportCount = 0;
    int32_t errorCount = 0;
};

ActionReportCounters& ActionReportCountersOf()
{
    static ActionReportCounters s_Counters;
    return s_Counters;
}

bool ActionReportSameComponent(const PlovanFSM* a, const PlovanFSM* b)
{
    return QuarnEngine::Object::SameNativeObject(a, b);
}
} // namespace

FsmActionReport::~FsmActionReport() = default;

bool FsmActionReport::SameAs(const FsmActionReport& other) const
{
    // The texts are compared field by field, so where the text was put matters: LogErrorText with
    // "X" stores parameter name "X" and an empty message, which differs from LogError with an
    // empty parameter name and message "X", and both are listed.
    return ActionReportSameComponent(component.Get(), other.component.Get()) && state.Get() == other.state.Get() &&
           actionIndex == other.actionIndex && message == other.message && isError == other.isError &&
           parameterName == other.parameterName;
}

const scripting::Ref<FsmActionReportList>& FsmActionReport::Reports()
{
    static const scripting::Ref<FsmActionReportList> s_Reports = FsmActionReportList::New();
    return s_Reports;
}

bool FsmActionReport::Exists(const FsmActionReport& report)
{
    const FsmActionReportList& list = *Reports();
    // A linear scan that passes over null entries; its cost grows with the list, once for every
    // Add in the editor.
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list[i] && list[i]->SameAs(report))
            return true;
    return false;
}

scripting::Ref<FsmActionReport> FsmActionReport::Add(PlovanFSM* component, FsmStateNode* state, FsmAction* action, int32_t actionIndex,
                                                     const std::string& parameterName, const std::string& message, bool isError)
{
    // Leaves before anything is made or counted, so outside the editor ReportCount stays 0 while
    // ErrorCount still rises.
    if (!QuarnEngine::Application::get_isEditor())
        return nullptr;
    scripting::Ref<FsmActionReport> report = scripting::MakeRef<FsmActionReport>();
    report->component = component;
    report->state = state;
    report->action = action;
    report->actionIndex = actionIndex;
    report->parameterName = parameterName;
    report->message = message;
    report->isError = isError;
    // Must come before the append, or the record would find itself and never count as new.
    if (Exists(*report))
        return nullptr;
    Reports()->Add(report);
    ++ActionReportCountersOf().reportCount;
    return report;
}

void FsmActionReport::LogError(PlovanFSM* component, FsmStateNode* state, FsmAction* action, int32_t actionIndex,
                               const std::string& parameterName, const std::string& message)
{
    Add(component, state, action, actionIndex, parameterName, message, true);
    FsmEngineLog(2, FsmLabels::ActionPath(state, action) + message);
    // Counted whatever Add returned: the same error three times in the editor gives one record,
    // three log lines and an error count of 3.
    ++ActionReportCountersOf().errorCount;
}

void FsmActionReport::LogErrorText(PlovanFSM* component, FsmStateNode* state, FsmAction* action, int32_t actionIndex,
                                   const std::string& message)
{
    Add(component, state, action, actionIndex, message, std::string(), true);
    FsmEngineLog(2, FsmLabels::ActionPath(state, action) + message);
    ++ActionReportCountersOf().errorCount;
}

void FsmActionReport::Clear()
{
    Reports()->Clear();
    ActionReportCountersOf() = ActionReportCounters();
}

void FsmActionReport::ClearWithNote()
{
    FsmEngineLog(0, kClearedNote);
    Reports()->Clear();
}

int32_t FsmActionReport::Count()
{
    return Reports()->Count();
}

int32_t FsmActionReport::ReportCount()
{
    // Counts appends since the last Clear, not the list's present length: after four appends and a
    // ClearWithNote this is 4 while Count gives 0.
    return ActionReportCountersOf().reportCount;
}

int32_t FsmActionReport::ErrorCount()
{
    return ActionReportCountersOf().errorCount;
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmActionReport, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmActionReport")
{
}
