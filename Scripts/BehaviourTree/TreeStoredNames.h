#pragma once
// Texts that stored tree data spells out or compares with, chosen once and shared by the tree
// runtime, its loaders and the Tools writers that make tree data. Changing any of them breaks
// trees already written.
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace TreeStoredNames
{
// The libraries tree data names classes from: the runtime's own classes, and the task library's
// tasks and variable classes.
inline constexpr const scripting::ScriptLibrary& kRuntimeLibrary = FsmStoredNames::kBehaviourTreeLibrary;
inline constexpr const scripting::ScriptLibrary& kTaskLibrary = FsmStoredNames::kBehaviourTreeTasksLibrary;

// A class name that does not name its assembly is tried with the runtime's own assembly first,
// and, when nothing else finds it, with each registered assembly after this separator.
inline constexpr const char* kRuntimeAssemblyQualifier = ", Quarn.BehaviourTree";
inline constexpr const char* kAssemblySeparator = ", ";
// The two assemblies a class name is tried in when a task asks whether a class has that name:
// the task library's first, then the game's.
inline constexpr const char* kTaskLibrarySuffix = ", Quarn.BehaviourTree.Tasks";
inline constexpr const char* kGameScriptsSuffix = ", Quarn.Game";

// The basic variable classes whose values older tree data stored as plain fields.
inline constexpr const char* kSharedIntClassName = "Quarn.BehaviourTree.Tasks.SharedInt";
inline constexpr const char* kSharedFloatClassName = "Quarn.BehaviourTree.Tasks.SharedFloat";
inline constexpr const char* kSharedBoolClassName = "Quarn.BehaviourTree.Tasks.SharedBool";
inline constexpr const char* kSharedStringClassName = "Quarn.BehaviourTree.Tasks.SharedString";
inline constexpr const char* kSharedVector2ClassName = "Quarn.BehaviourTree.Tasks.SharedVector2";
inline constexpr const char* kSharedVector3ClassName = "Quarn.BehaviourTree.Tasks.SharedVector3";
inline constexpr const char* kSharedGameObjectClassName = "Quarn.BehaviourTree.Tasks.SharedGameObject";

// How a reference-typed variable holding nothing prints itself.
inline constexpr const char* kNullValueText = "(null)";
// The class name a new variable holder records: it holds a new text variable.
inline constexpr const char* kHolderDefaultTypeName = kSharedStringClassName;
} // namespace TreeStoredNames

namespace TreeStoredNames
{
// The name a tree has until the editor gives it one.
inline constexpr const char* kDefaultTreeName = "Behavior";
// A tree's text form: the owner's name, then the tree's name.
inline constexpr const char* kTreeSourceTextFormat = "%s - %s";
}

namespace TreeStoredNames
{
// The game object a behavior manager made on demand lives on.
inline constexpr const char* kBehaviorManagerObjectName = "Behavior Manager";
// The icon a selected tree owner shows at its object.
inline constexpr const char* kTreeOwnerGizmoIcon = "Behavior Tree Icon.png";
// The coroutine, started and stopped by name, of the components that tick at a fixed interval.
inline constexpr const char* kIntervalRoutineName = "TimedTickRoutine";
}
