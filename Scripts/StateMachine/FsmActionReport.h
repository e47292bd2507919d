#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Quarn::StateMachine
{
class FsmAction;
class FsmActionReport;
class FsmStateNode;
class PlovanFSM;
using FsmActionReportList = scripting::List<scripting::Ref<FsmActionReport>>;

// One problem met while a state's actions were built or run. The list of them is kept only inside
// the editor, for its tools; the error lines go to the engine log in every build. Main thread.
class FsmActionReport final : public scripting::ScriptObject
{
public:
    FsmActionReport() = default;
    ~FsmActionReport() override;

    scripting::Ref<PlovanFSM> component;
    scripting::Ref<FsmStateNode> state;
    scripting::Ref<FsmAction> action;
    int32_t actionIndex = 0;
    std::string message;
    bool isError = false;
    // The parameter being built, or for LogErrorText the message itself.
    std::string parameterName;

    // Same component (engine identity), same state object, index, message, error flag and parameter
    // name; the action is not compared.
    bool SameAs(const FsmActionReport& other) const;

    // Inside the editor only: the new record, appended unless an equal one is listed (then null).
    static scripting::Ref<FsmActionReport> Add(PlovanFSM* component, FsmStateNode* state, FsmAction* action, int32_t actionIndex,
                                               const std::string& parameterName, const std::string& message, bool isError);
    static bool Exists(const FsmActionReport& report);
    // Add as an error, then the error line "<action path><message>" in the engine log, counted.
    static void LogError(PlovanFSM* component, FsmStateNode* state, FsmAction* action, int32_t actionIndex,
                         const std::string& parameterName, const std::string& message);
    // The same with the message kept in the parameter-name field and an empty message.
    static void LogErrorText(PlovanFSM* component, FsmStateNode* state, FsmAction* action, int32_t actionIndex,
                             const std::string& message);
    static void Clear();
    // A line in the engine log and an empty list; the counters stay.
    static void ClearWithNote();
    static int32_t Count();
    static const scripting::Ref<FsmActionReportList>& Reports();
    static int32_t ReportCount();
    static int32_t ErrorCount();

    static constexpr const char* kClearedNote = "State-machine action reports cleared.";
};
} // namespace Quarn::StateMachine
