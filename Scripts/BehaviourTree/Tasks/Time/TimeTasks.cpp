/*
 * Moves single values between the engine clock and behaviour tree variables: four tasks copy a
 * clock reading into storeResult, and one passes its timeScale variable to the engine. A Step
 * completes in one call and reports Success, because there is no target to look up and no failure
 * branch. The registration blocks at the end tie the classes to their names, field lists and
 * descriptive texts.
 */
#include "Scripts/BehaviourTree/Tasks/Time/TimeTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/Time.h"

namespace Quarn::BehaviourTree::Tasks::TimeTasks
{
// Defaulted here and not in the class body, so the code that destroys the task's fields is
// generated in this source file.
GetDeltaTime::~GetDeltaTime() = default;

TaskStatus GetDeltaTime::Step()
{
    // The value is a snapshot: the variable keeps this frame's reading until the task steps again,
    // so a tree that needs a current delta has to run the task each frame.
    storeResult->WriteValue(QuarnEngine::Time::get_deltaTime());
    return TaskStatus::Success;
}

void GetDeltaTime::RestoreDefaults()
{
    // The field and its default go to the RestoreInto helper together; the 0.0f literal keeps the
    // default a float, matching SharedFloat.
    RestoreInto(storeResult, 0.0f);
}

GetRealtimeSinceStartup::~GetRealtimeSinceStartup() = default;

TaskStatus GetRealtimeSinceStartup::Step()
{
    storeResult->WriteValue(QuarnEngine::Time::get_realtimeSinceStartup());
    return TaskStatus::Success;
}

void GetRealtimeSinceStartup::RestoreDefaults()
{
    RestoreInto(storeResult, 0.0f);
}

GetTime::~GetTime() = default;

TaskStatus GetTime::Step()
{
    storeResult->WriteValue(QuarnEngine::Time::get_time());
    return TaskStatus::Success;
}

void GetTime::RestoreDefaults()
{
    RestoreInto(storeResult, 0.0f);
}

GetTimeScale::~GetTimeScale() = default;

TaskStatus GetTimeScale::Step()
{
    // Reads the same engine property that SetTimeScale writes, so a tree can store the scale here,
    // change it, and later put the stored value back.
    storeResult->WriteValue(QuarnEngine::Time::get_timeScale());
    return TaskStatus::Success;
}

void GetTimeScale::RestoreDefaults()
{
    RestoreInto(storeResult, 0.0f);
}

SetTimeScale::~SetTimeScale() = default;

TaskStatus SetTimeScale::Step()
{
    // The value is passed on as read, with no clamping or range check in this task.
    QuarnEngine::Time::set_timeScale(timeScale->ReadValue());
    return TaskStatus::Success;
}

void SetTimeScale::RestoreDefaults()
{
    // Zero is also the value Step would send to the engine, so a task left at its default sets the
    // time scale to 0, not to normal speed.
    RestoreInto(timeScale, 0.0f);
}

} // namespace Quarn::BehaviourTree::Tasks::TimeTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::IconNote;
using Quarn::BehaviourTree::OptionalVariableNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// Registration runs at global scope, so the using declarations above are what let the short note
// names resolve, both in this body and in the expanded field list.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TimeTasks::GetDeltaTime, Quarn::BehaviourTree::Tasks::kTimeTasks, "GetDeltaTime", TIME_GET_DELTA_TIME_FIELDS)
{
    // The template argument repeats the base class from the header; the two have to be changed
    // together.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Time");
    // "Returns" refers to the number left in storeResult; the value Step returns is a TaskStatus.
    c.ClassAttr<DescriptionNote>("Returns the time in seconds it took to complete the last frame.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Time", "GetDeltaTime"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TimeTasks::GetRealtimeSinceStartup, Quarn::BehaviourTree::Tasks::kTimeTasks, "GetRealtimeSinceStartup", TIME_GET_REALTIME_SINCE_STARTUP_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Time");
    c.ClassAttr<DescriptionNote>("Returns the real time in seconds since the game started.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Time", "GetRealtimeSinceStartup"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TimeTasks::GetTime, Quarn::BehaviourTree::Tasks::kTimeTasks, "GetTime", TIME_GET_TIME_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Time");
    c.ClassAttr<DescriptionNote>("Returns the time in second since the start of the game.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Time", "GetTime"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TimeTasks::GetTimeScale, Quarn::BehaviourTree::Tasks::kTimeTasks, "GetTimeScale", TIME_GET_TIME_SCALE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Time");
    c.ClassAttr<DescriptionNote>("Returns the scale at which time is passing.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Time", "GetTimeScale"));
}

// The quoted name appears again in the help link below, so renaming the task means changing both
// strings.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TimeTasks::SetTimeScale, Quarn::BehaviourTree::Tasks::kTimeTasks, "SetTimeScale", TIME_SET_TIME_SCALE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Time");
    c.ClassAttr<DescriptionNote>("Sets the scale at which time is passing.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Time", "SetTimeScale"));
}
