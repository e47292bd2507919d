#include "BehaviourTreeTestSupport.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/BehaviourTree/TaskRoutines.h"
#include "Tests/Support/ScriptingEnvironment.h"

namespace
{
constexpr scripting::ScriptLibrary kBehaviourTreeTestLibrary{"Quarn.BehaviourTree.TestTasks.dll", "Quarn.BehaviourTree.TestTasks"};
}

scripting::Ref<QuarnEngine::GameObject> MakeStandInGameObject(int32_t objectId, bool alive)
{
    static int s_NativeAnchor = 0;
    scripting::Ref<QuarnEngine::GameObject> wrapper = scripting::MakeRef<QuarnEngine::GameObject>();
    wrapper->objectId = objectId;
    wrapper->nativePtr = alive ? reinterpret_cast<::Object*>(&s_NativeAnchor) : nullptr;
    return wrapper;
}

void BehaviourTreeTest::SetUpTestSuite()
{
    // GoogleTest runs this once per suite, so a program with several suites on this fixture gets
    // here more than once.
    EnsureScriptingEnvironment();
}

SCRIPT_REGISTER_DECLARED_CLASS(BehaviourTreeTests::PatrolComposite, kBehaviourTreeTestLibrary, "PatrolComposite", PATROL_COMPOSITE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeComposite>(c);
}

SCRIPT_REGISTER_DECLARED_CLASS(BehaviourTreeTests::PrivateOnlyAction, kBehaviourTreeTestLibrary, "PrivateOnlyAction", PRIVATE_ONLY_ACTION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
}

SCRIPT_REGISTER_CLASS(BehaviourTreeTests::TriggerWatcher, kBehaviourTreeTestLibrary.assembly, kBehaviourTreeTestLibrary.nameSpace, "TriggerWatcher")
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
}

SCRIPT_REGISTER_CLASS(BehaviourTreeTests::InheritedWatcher, kBehaviourTreeTestLibrary.assembly, kBehaviourTreeTestLibrary.nameSpace,
                      "InheritedWatcher")
{
    Quarn::BehaviourTree::DeclareTaskClass<BehaviourTreeTests::TriggerWatcher>(c);
}

SCRIPT_REGISTER_CLASS(BehaviourTreeTests::CountingAction, kBehaviourTreeTestLibrary.assembly, kBehaviourTreeTestLibrary.nameSpace, "CountingAction")
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
}

SCRIPT_REGISTER_CLASS(BehaviourTreeTests::DerivedCountingAction, kBehaviourTreeTestLibrary.assembly, kBehaviourTreeTestLibrary.nameSpace,
                      "DerivedCountingAction")
{
    Quarn::BehaviourTree::DeclareTaskClass<BehaviourTreeTests::CountingAction>(c);
}

namespace BehaviourTreeTests
{
// Two yields split the body into three steps. An enumerator dropped at the second yield leaves
// "patrol 1" and "patrol 2" in trace, without "patrol done".
scripting::Ref<scripting::IEnumerator> RoutineAction::Patrol()
{
    trace.push_back("patrol 1");
    co_yield nullptr;
    trace.push_back("patrol 2");
    co_yield nullptr;
    trace.push_back("patrol done");
}

// The argument is taken by value, so the coroutine frame keeps its own copy across yields. The
// loop has no exit, so a caller must stop stepping it; running it to completion would never
// return.
scripting::Ref<scripting::IEnumerator> RoutineAction::Hold(scripting::Value argument)
{
    for (;;)
    {
        trace.push_back("hold " + argument.ToString());
        co_yield nullptr;
    }
}
} // namespace BehaviourTreeTests

SCRIPT_REGISTER_CLASS(BehaviourTreeTests::RoutineAction, kBehaviourTreeTestLibrary.assembly, kBehaviourTreeTestLibrary.nameSpace, "RoutineAction")
{
    using BehaviourTreeTests::RoutineAction;
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    Quarn::BehaviourTree::DeclareTaskRoutine<&RoutineAction::Patrol>(c, "Patrol");
    Quarn::BehaviourTree::DeclareTaskRoutine<&RoutineAction::Hold>(c, "Hold");
}

SCRIPT_REGISTER_CLASS(BehaviourTreeTests::DerivedRoutineAction, kBehaviourTreeTestLibrary.assembly, kBehaviourTreeTestLibrary.nameSpace,
                      "DerivedRoutineAction")
{
    // Patrol and Hold are not declared again here; RoutineAction is named as the base instead.
    Quarn::BehaviourTree::DeclareTaskClass<BehaviourTreeTests::RoutineAction>(c);
}
