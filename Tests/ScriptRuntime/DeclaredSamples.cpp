/*
 * Registers the sample classes with the script runtime. The field list macros used here are the
 * ones that declare the C++ members in the header, so both sides stay alike. The bodies add what a
 * list does not carry, the base class and class attributes.
 */
#include "Tests/ScriptRuntime/DeclaredSamples.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"

SCRIPT_REGISTER_CLASS(declaredsample::GameObject, "QuarnEngine.dll", "QuarnEngine", "GameObject") {}

SCRIPT_REGISTER_DECLARED_CLASS(declaredsample::Action, declaredsample::kActionsLibrary, "Action", DECLARED_SAMPLE_ACTION_FIELDS)
{
}

SCRIPT_REGISTER_DECLARED_CLASS(declaredsample::Mover, declaredsample::kActionsLibrary, "Mover", DECLARED_SAMPLE_MOVER_FIELDS)
{
    // The base has to be named here as well as in C++, since the field list carries only the
    // class's own fields.
    c.Base<declaredsample::Action>();
    c.ClassAttr<sample::TagAttribute>("moves");
}

SCRIPT_REGISTER_DECLARED_CLASS(declaredsample::FastMover, declaredsample::kActionsLibrary, "FastMover", DECLARED_SAMPLE_FAST_MOVER_FIELDS)
{
    c.Base<declaredsample::Mover>();
}

SCRIPT_REGISTER_DECLARED_CLASS(declaredsample::Wait, declaredsample::kActionsLibrary, "Wait", DECLARED_SAMPLE_WAIT_FIELDS)
{
    c.Base<declaredsample::Action>();
}

SCRIPT_REGISTER_DECLARED_CLASS(declaredsample::actions::MoveTowards, declaredsample::kActionsLibrary, "MoveTowards",
                               DECLARED_SAMPLE_ACTION_MOVE_TOWARDS_FIELDS)
{
    c.Base<declaredsample::Action>();
}

SCRIPT_REGISTER_DECLARED_CLASS(declaredsample::tasks::MoveTowards, declaredsample::kTasksLibrary, "MoveTowards",
                               DECLARED_SAMPLE_TASK_MOVE_TOWARDS_FIELDS)
{
}
