#pragma once
// Classes declared with field lists, laid out as action and task libraries lay theirs out: a
// base with non-public bookkeeping, actions over it, and like-named classes in two libraries.
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Tests/ScriptRuntime/SampleClasses.h"

namespace declaredsample
{
using scripting::Array;
using scripting::Ref;

inline constexpr scripting::ScriptLibrary kActionsLibrary{"Quarn.Tests.Actions.dll", "Quarn.Tests.Actions"};
inline constexpr scripting::ScriptLibrary kTasksLibrary{"Quarn.Tests.Tasks.dll", "Quarn.Tests.Tasks"};

// Stands in for the engine's game object, under the name stored data uses for it.
class GameObject : public scripting::ScriptObject
{
};

using FloatArray = Ref<Array<float>>;

#define DECLARED_SAMPLE_ACTION_FIELDS(FIELD)    \
    FIELD(protected, std::string, name, )       \
    FIELD(protected, bool, enabled, true)       \
    FIELD(protected, bool, isOpen, true)        \
    FIELD(protected, bool, active, false)       \
    FIELD(protected, bool, finished, false)     \
    FIELD(protected, Ref<GameObject>, owner, ) \
    FIELD(private, bool, entered, false)

// Bookkeeping only: nothing of it is a stored parameter.
class Action : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(Action, DECLARED_SAMPLE_ACTION_FIELDS);
    bool IsEnabled() const { return enabled; }
    bool IsOpen() const { return isOpen; }
    bool IsEntered() const { return entered; }
};

#define DECLARED_SAMPLE_MOVER_FIELDS(FIELD)                                   \
    FIELD(public, float, speed, 2.5f, .Attr<sample::TagAttribute>("metres")) \
    FIELD(public, int32_t, count, 3)                                          \
    FIELD(public, Ref<GameObject>, target, nullptr)                           \
    FIELD(public, FloatArray, weights, )                                      \
    FIELD(protected, float, travelled, 0.0f)

class Mover : public Action
{
    SCRIPT_DECLARE_FIELDS(Mover, DECLARED_SAMPLE_MOVER_FIELDS);
};

#define DECLARED_SAMPLE_FAST_MOVER_FIELDS(FIELD)      \
    FIELD(public, bool, boost, true)                  \
    FIELD(public, sample::Mood, mood, sample::Mood::Angry)

class FastMover : public Mover
{
    SCRIPT_DECLARE_FIELDS(FastMover, DECLARED_SAMPLE_FAST_MOVER_FIELDS);
};

// A class with no public field at all.
#define DECLARED_SAMPLE_WAIT_FIELDS(FIELD) FIELD(private, double, elapsed, 0.0)

class Wait : public Action
{
    SCRIPT_DECLARE_FIELDS(Wait, DECLARED_SAMPLE_WAIT_FIELDS);
};

// Two classes with one short name, in two libraries.
namespace actions
{
#define DECLARED_SAMPLE_ACTION_MOVE_TOWARDS_FIELDS(FIELD) \
    FIELD(public, Ref<GameObject>, goal, )               \
    FIELD(public, float, maxSpeed, 1.0f)

class MoveTowards : public Action
{
    SCRIPT_DECLARE_FIELDS(MoveTowards, DECLARED_SAMPLE_ACTION_MOVE_TOWARDS_FIELDS);
};
} // namespace actions

namespace tasks
{
#define DECLARED_SAMPLE_TASK_MOVE_TOWARDS_FIELDS(FIELD) \
    FIELD(public, std::string, goalName, "home")       \
    FIELD(public, double, arriveDistance, 0.5)

class MoveTowards : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(MoveTowards, DECLARED_SAMPLE_TASK_MOVE_TOWARDS_FIELDS);
};
} // namespace tasks
} // namespace declaredsample
