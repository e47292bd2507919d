// The enemies: a trigger zone each, watched by a behaviour tree that patrols (counts a round every
// second) until a tagged body enters, then raises its alert.
#include <stdexcept>
#include <string>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/Tasks/Composites/CompositeTasks.h"
#include "Scripts/BehaviourTree/Tasks/Decorators/DecoratorTasks.h"
#include "Scripts/BehaviourTree/Tasks/General/GeneralActions.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Math/MathTasks.h"
#include "Scripts/BehaviourTree/Tasks/Physics/PhysicsTasks.h"
#include "Scripts/BehaviourTree/Tasks/SharedVariable/SharedVariableTasks.h"
#include "Tools/DemoLevel/DemoLevel.h"
#include "Tools/DemoLevel/DemoLevelParts.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tools/TreeWriter/TreeWriter.h"

using Layout = DemoLevelLayout;
using scripting::MakeRef;
using scripting::Ref;
namespace bt = Quarn::BehaviourTree;
namespace btt = Quarn::BehaviourTree::Tasks;

namespace
{
// A task field's reference to the tree variable of the name.
template<class T>
Ref<T> DemoEnemyShared(const char* name)
{
    Ref<T> variable = MakeRef<T>();
    variable->SetName(name);
    variable->SetIsShared(true);
    return variable;
}

template<class T>
Ref<T> DemoEnemyVariable(const char* name)
{
    Ref<T> variable = MakeRef<T>();
    variable->SetName(name);
    return variable;
}

// The composite's conditional abort, a field the class keeps to itself.
bool DemoEnemySetAbortKind(bt::TreeComposite& composite, bt::ConditionalAbortKind kind)
{
    const scripting::ScriptField* field = composite.GetClass()->GetField("AbortKind", scripting::kBindingInstance | scripting::kBindingNonPublic);
    if (field == nullptr)
        return false;
    *static_cast<bt::ConditionalAbortKind*>(field->GetAddress(&composite)) = kind;
    return true;
}

template<class Branch>
Ref<Branch> DemoEnemyBranch(std::initializer_list<Ref<bt::TreeTask>> children)
{
    Ref<Branch> branch = MakeRef<Branch>();
    int32_t index = 0;
    for (const Ref<bt::TreeTask>& child : children)
        branch->InsertChild(child, index++);
    return branch;
}

// Selector: the alert (aborting the patrol below it the moment a tagged body enters the zone), else
// the patrol round.
TreeWriter::Tree DemoEnemyTree(const std::string& enemyName)
{
    Ref<btt::PhysicsTasks::HasEnteredTrigger2D> entered = MakeRef<btt::PhysicsTasks::HasEnteredTrigger2D>();
    entered->tag = bt::SharedString::FromString(Layout::kDemoTag);
    entered->otherGameObject = DemoEnemyShared<bt::SharedGameObject>(Layout::kTargetVariable);
    Ref<btt::SharedVariableTasks::SetSharedBool> raise = MakeRef<btt::SharedVariableTasks::SetSharedBool>();
    raise->targetValue = bt::SharedBool::FromBool(true);
    raise->targetVariable = DemoEnemyShared<bt::SharedBool>(Layout::kAlertedVariable);
    Ref<btt::Log> log = MakeRef<btt::Log>();
    log->text = bt::SharedString::FromString(enemyName + Layout::kAlertLogSuffix);
    Ref<btt::Sequence> alert = DemoEnemyBranch<btt::Sequence>({entered, raise, log});
    if (!DemoEnemySetAbortKind(*alert, bt::ConditionalAbortKind::AbortLowerBranches))
        throw std::invalid_argument("the alert sequence has no conditional abort");

    Ref<btt::Wait> wait = MakeRef<btt::Wait>();
    wait->waitTime = bt::SharedFloat::FromFloat(Layout::kPatrolWait);
    Ref<btt::MathTasks::CombineInts> count = MakeRef<btt::MathTasks::CombineInts>();
    count->operation = static_cast<int32_t>(btt::MathTasks::ArithmeticKind::Add);
    count->integer1 = DemoEnemyShared<bt::SharedInt>(Layout::kCounterVariable);
    count->integer2 = bt::SharedInt::FromInt(1);
    count->storeResult = DemoEnemyShared<bt::SharedInt>(Layout::kCounterVariable);
    Ref<btt::Sequence> patrol = DemoEnemyBranch<btt::Sequence>({wait, count});

    TreeWriter::Tree tree;
    tree.entry = MakeRef<btt::Entry>();
    tree.root = DemoEnemyBranch<btt::Selector>({alert, patrol});
    tree.variables = {DemoEnemyVariable<bt::SharedGameObject>(Layout::kTargetVariable), DemoEnemyVariable<bt::SharedBool>(Layout::kAlertedVariable),
                      DemoEnemyVariable<bt::SharedInt>(Layout::kCounterVariable)};
    return tree;
}
} // namespace

bool DemoLevelAddEnemies(DataFolderWriter& data, SceneWriter& scene, std::string& error)
{
    for (const Layout::Enemy& enemy : Layout::kEnemies)
    {
        GameObject& zone = scene.AddGameObject(enemy.name);
        SceneWriter::TransformOf(zone).SetLocalPosition(Layout::At(enemy.center));
        auto* collider = dynamic_cast<BoxCollider2D*>(scene.AddComponent(zone, "BoxCollider2D"));
        if (collider == nullptr)
        {
            error = "the demo level cannot be made: " + scene.GetError();
            return false;
        }
        collider->SetSize(Vector2f(Layout::kEnemyZoneSize[0], Layout::kEnemyZoneSize[1]));
        collider->SetIsTrigger(true);
        if (DemoLevelAddSpriteRenderer(data, scene, zone, Layout::kEnemyColor, Layout::kEnemySpriteSize, Layout::kEnemySpriteSize, error) == nullptr)
            return false;
        const scripting::ScriptLibrary& tasks = btt::kGeneralTasks;
        auto* behaviour = dynamic_cast<ScriptBehaviour*>(scene.AddScript(zone, tasks.assembly, tasks.nameSpace, "BehaviorTree"));
        auto* owner = behaviour != nullptr ? dynamic_cast<bt::TreeOwnerBehavior*>(behaviour->GetInstance()) : nullptr;
        if (owner == nullptr)
        {
            error = "the demo level cannot be made: the behaviour tree cannot be added: " + scene.GetError();
            return false;
        }
        owner->SetRestartOnComplete(true);
        try
        {
            TreeWriter::StoreTree(*owner, DemoEnemyTree(enemy.name), enemy.json ? TreeWriter::Form::Json : TreeWriter::Form::Binary);
        }
        catch (const std::exception& exception)
        {
            error = std::string("the demo level cannot be made: the enemy's tree cannot be stored: ") + exception.what();
            return false;
        }
    }
    return true;
}
