#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"
#include "Scripts/Engine/GameObject.h"

// A game-object wrapper standing for a live native object (a pointer that is never followed), or,
// with alive false, for one already destroyed.
scripting::Ref<QuarnEngine::GameObject> MakeStandInGameObject(int32_t objectId, bool alive = true);

// The script runtime started once for the whole program.
class BehaviourTreeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
};

// Test task classes: a composite with fields of its own, and tasks with handlers.
namespace BehaviourTreeTests
{
#define PATROL_COMPOSITE_FIELDS(FIELD)          \
    FIELD(public, float, speed, 2.0f)           \
    FIELD(private, int32_t, visited, 0)         \
    FIELD(public, int32_t, laps, 1)

class PatrolComposite : public Quarn::BehaviourTree::TreeComposite
{
    SCRIPT_DECLARE_FIELDS(PatrolComposite, PATROL_COMPOSITE_FIELDS);
};

#define PRIVATE_ONLY_ACTION_FIELDS(FIELD) FIELD(private, float, secret, 0.0f)

class PrivateOnlyAction : public Quarn::BehaviourTree::TreeAction
{
    SCRIPT_DECLARE_FIELDS(PrivateOnlyAction, PRIVATE_ONLY_ACTION_FIELDS);
};

// Defines its own trigger and late-step handlers.
class TriggerWatcher : public Quarn::BehaviourTree::TreeCondition
{
public:
    void LateStep() override {}
    void OnTriggerEnter(QuarnEngine::Collider*) override {}
};

// Inherits TriggerWatcher's handlers and defines none.
class InheritedWatcher : public TriggerWatcher
{
};

// Counts DrawGizmos calls and constructions.
class CountingAction : public Quarn::BehaviourTree::TreeAction
{
public:
    CountingAction() { ++constructed; }
    void DrawGizmos() override { ++gizmos; }
    int32_t gizmos = 0;
    static inline int32_t constructed = 0;
};

// Offers two routines: Patrol yields twice then ends, Hold yields until stopped.
class RoutineAction : public Quarn::BehaviourTree::TreeAction
{
public:
    scripting::Ref<scripting::IEnumerator> Patrol();
    scripting::Ref<scripting::IEnumerator> Hold(scripting::Value argument);
    std::vector<std::string> trace;
};

// Inherits RoutineAction's routines.
class DerivedRoutineAction : public RoutineAction
{
};

// A class derived from CountingAction, for searches by exact and by base class.
class DerivedCountingAction : public CountingAction
{
};
} // namespace BehaviourTreeTests
