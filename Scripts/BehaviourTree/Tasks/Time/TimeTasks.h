/*
 * Declares five tasks that work on the global clock and need no target object, which is why they
 * override Step and RestoreDefaults but no Begin. The fields of each task are written once, in a
 * macro list that is used twice: by SCRIPT_DECLARE_FIELDS inside the class and by the registration
 * in the source file. A field added to a list therefore reaches both places.
 */
#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Tasks of the "Basic/Time" category: they store the engine clock's readings and set its time scale.
namespace Quarn::BehaviourTree::Tasks::TimeTasks
{
// Step writes through storeResult without a null test of its own, so a variable has to be bound
// before the task runs.
#define TIME_GET_DELTA_TIME_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The variable to store the result").Attr<OutputVariableNote>())

class GetDeltaTime : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetDeltaTime, TIME_GET_DELTA_TIME_FIELDS);
    ~GetDeltaTime() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define TIME_GET_REALTIME_SINCE_STARTUP_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The variable to store the result").Attr<OutputVariableNote>())

class GetRealtimeSinceStartup : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetRealtimeSinceStartup, TIME_GET_REALTIME_SINCE_STARTUP_FIELDS);
    ~GetRealtimeSinceStartup() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define TIME_GET_TIME_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The variable to store the result").Attr<OutputVariableNote>())

class GetTime : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetTime, TIME_GET_TIME_FIELDS);
    ~GetTime() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define TIME_GET_TIME_SCALE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The variable to store the result").Attr<OutputVariableNote>())

class GetTimeScale : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetTimeScale, TIME_GET_TIME_SCALE_FIELDS);
    ~GetTimeScale() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// This variable is an input, so unlike the storeResult lists it carries no OutputVariableNote.
#define TIME_SET_TIME_SCALE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, timeScale, , .Attr<TooltipNote>("The timescale"))

// The one task here that changes engine state: the scale it sets is global and stays in force
// after the task has finished.
class SetTimeScale : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetTimeScale, TIME_SET_TIME_SCALE_FIELDS);
    ~SetTimeScale() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

} // namespace Quarn::BehaviourTree::Tasks::TimeTasks
