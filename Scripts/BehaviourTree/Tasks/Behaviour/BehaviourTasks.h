#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Tasks of the "Basic/Behaviour" category: read, test or switch the enabled state of the behaviour
// held by `targetObject` (any component whose class derives from Behaviour, script components
// included), within one Step. They look nothing up and keep no cache.
namespace Quarn::BehaviourTree::Tasks::BehaviourTasks
{
inline constexpr scripting::ScriptLibrary kLibrary{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Behaviour"};

#define BEHAVIOUR_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedObject>, targetObject, , .Attr<TooltipNote>("The Object to use"))
#define BEHAVIOUR_GET_ENABLED_FIELDS(FIELD) \
    BEHAVIOUR_TARGET_FIELD(FIELD)           \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The enabled/disabled state").Attr<OutputVariableNote>())
#define BEHAVIOUR_IS_ENABLED_FIELDS(FIELD) BEHAVIOUR_TARGET_FIELD(FIELD)
#define BEHAVIOUR_SET_ENABLED_FIELDS(FIELD) \
    BEHAVIOUR_TARGET_FIELD(FIELD)           \
    FIELD(public, scripting::Ref<SharedBool>, enabled, , .Attr<TooltipNote>("The enabled/disabled state"))

#define BEHAVIOUR_TASK_CLASS(Name, Kind, FIELDS) \
    class Name : public Kind                     \
    {                                            \
        SCRIPT_DECLARE_FIELDS(Name, FIELDS);     \
        ~Name() override;                        \
        TaskStatus Step() override;              \
        void RestoreDefaults() override;         \
    };
BEHAVIOUR_TASK_CLASS(GetEnabled, TreeAction, BEHAVIOUR_GET_ENABLED_FIELDS)
BEHAVIOUR_TASK_CLASS(IsEnabled, TreeCondition, BEHAVIOUR_IS_ENABLED_FIELDS)
BEHAVIOUR_TASK_CLASS(SetEnabled, TreeAction, BEHAVIOUR_SET_ENABLED_FIELDS)
#undef BEHAVIOUR_TASK_CLASS
} // namespace Quarn::BehaviourTree::Tasks::BehaviourTasks
