// The enemies: a zone around a home point each, watched by a behaviour tree that moves the enemy's
// face with the transform tasks: back and forth between two patrol points, and after the player while
// the ball overlaps the zone. The face is a kinematic trigger on the enemy layer with a point effector
// that pushes the ball's points away.
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/Tasks/Composites/CompositeTasks.h"
#include "Scripts/BehaviourTree/Tasks/Decorators/DecoratorTasks.h"
#include "Scripts/BehaviourTree/Tasks/General/GeneralActions.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Math/MathTasks.h"
#include "Scripts/BehaviourTree/Tasks/SharedVariable/SharedVariableTasks.h"
#include "Scripts/BehaviourTree/Tasks/Transform/TransformTasks.h"
#include "Scripts/BehaviourTree/Tasks/Vector3/Vector3Tasks.h"
#include "Scripts/Engine/GameObject.h"
#include "Tools/DemoLevel/DemoLevel.h"
#include "Tools/DemoLevel/DemoLevelArt.h"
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
// Always returns false, so a function returning bool can fail in one statement with return
// DemoEnemyFail(...); DemoEnemyFace returns a pointer and so drops this result and returns null
// itself.
bool DemoEnemyFail(std::string& error, const std::string& what)
{
    error = "the demo level's enemies cannot be made: " + what;
    return false;
}

// A task field's reference to the tree variable of the name.
template<class T>
Ref<T> Shared(const char* name)
{
    // Each call makes a separate object that carries a name and no value. Tasks share data only
    // because the names agree, so a name used here has to appear, with the same type, in the
    // variables list that DemoEnemyTree fills.
    Ref<T> variable = MakeRef<T>();
    variable->SetName(name);
    variable->SetIsShared(true);
    return variable;
}

// A tree variable of the name holding the value.
template<class T>
Ref<T> Named(Ref<T> variable, const char* name)
{
    variable->SetName(name);
    return variable;
}

// Inserts the children at indices 0, 1, 2 and so on in the order of the list. For a Sequence or a
// Selector that order is the order of running, so swapping list entries changes behaviour.
template<class B>
Ref<B> MakeBranch(std::initializer_list<Ref<bt::TreeTask>> children)
{
    Ref<B> branch = MakeRef<B>();
    int32_t index = 0;
    for (const Ref<bt::TreeTask>& child : children)
        branch->InsertChild(child, index++);
    return branch;
}

// Layout points are flat; the tree works with three-component vectors, so z is set to 0.
QuarnEngine::Vector3 At(const float (&xy)[2]) { return QuarnEngine::Vector3(xy[0], xy[1], 0.0f); }

// Copies the position of the object held by one tree variable into another tree variable when the
// task runs. The defaults are restored first so that the fields assigned afterwards stand.
Ref<bt::TreeTask> GetPosition(const char* objectVariable, const char* into)
{
    Ref<btt::TransformTasks::GetPosition> get = MakeRef<btt::TransformTasks::GetPosition>();
    get->RestoreDefaults();
    get->targetGameObject = Shared<bt::SharedGameObject>(objectVariable);
    get->storeResult = Shared<bt::SharedVector3>(into);
    return get;
}

// The face one step of speed units a second towards the point variable, from where it is.
std::vector<Ref<bt::TreeTask>> StepFaceTowards(const char* pointVariable, float speed)
{
    // The order is read, move, write. The position is read from the transform again on every pass,
    // so chase and patrol can share one position variable without either going on from a stale
    // value.
    std::vector<Ref<bt::TreeTask>> tasks(3);
    tasks[0] = GetPosition(Layout::kFaceVariable, Layout::kFacePositionVariable);
    Ref<btt::Vector3Tasks::MoveTowards> move = MakeRef<btt::Vector3Tasks::MoveTowards>();
    move->RestoreDefaults();
    move->currentPosition = Shared<bt::SharedVector3>(Layout::kFacePositionVariable);
    move->targetPosition = Shared<bt::SharedVector3>(pointVariable);
    move->speed = bt::SharedFloat::FromFloat(speed);
    // The result replaces the input, so after the step the variable holds the new position: the
    // next task writes it to the face, and the patrol's arrival test reads it.
    move->storeResult = Shared<bt::SharedVector3>(Layout::kFacePositionVariable);
    tasks[1] = move;
    Ref<btt::TransformTasks::SetPosition> set = MakeRef<btt::TransformTasks::SetPosition>();
    set->RestoreDefaults();
    set->targetGameObject = Shared<bt::SharedGameObject>(Layout::kFaceVariable);
    set->position = Shared<bt::SharedVector3>(Layout::kFacePositionVariable);
    tasks[2] = set;
    return tasks;
}

// The flag remembers across passes whether the last one was a chase. The chase sets it after its
// announcement and the patrol clears it, so a player who leaves the zone and comes back is
// announced again.
Ref<bt::TreeTask> SetAlerted(bool value)
{
    Ref<btt::SharedVariableTasks::SetSharedBool> set = MakeRef<btt::SharedVariableTasks::SetSharedBool>();
    set->targetValue = bt::SharedBool::FromBool(value);
    set->targetVariable = Shared<bt::SharedBool>(Layout::kAlertedVariable);
    return set;
}

// The alert's one log line, on the frame the chase begins: while the enemy was not yet alerted.
Ref<bt::TreeTask> AnnounceAlert(const Layout::Enemy& enemy)
{
    Ref<btt::SharedVariableTasks::CompareSharedBool> calm = MakeRef<btt::SharedVariableTasks::CompareSharedBool>();
    calm->variable = Shared<bt::SharedBool>(Layout::kAlertedVariable);
    calm->compareTo = bt::SharedBool::FromBool(false);
    Ref<btt::Log> log = MakeRef<btt::Log>();
    log->text = bt::SharedString::FromString(std::string(enemy.name) + Layout::kAlertLogSuffix);
    // When the enemy is already alerted the comparison fails and the inner sequence stops before
    // the log. ReturnSuccess hides that failure; without it the chase would break off here on its
    // second pass, before any step, and the selector would fall through to the patrol.
    return MakeBranch<btt::ReturnSuccess>({MakeBranch<btt::Sequence>({calm, log})});
}

// Selector, ticked whole every frame (the tree restarts once it completes):
//  - the chase, while the player's centre is within the zone's radius plus the ball's of home: the face
//    steps towards the player, and the enemy logs its alert when the chase begins;
//  - else the patrol: the face steps towards the waypoint, and once there the waypoint becomes the
//    other patrol point.
TreeWriter::Tree DemoEnemyTree(const Layout::Enemy& enemy, const Ref<QuarnEngine::GameObject>& face,
                               const Ref<QuarnEngine::GameObject>& player)
{
    Ref<btt::Vector3Tasks::GetDistance> distance = MakeRef<btt::Vector3Tasks::GetDistance>();
    distance->RestoreDefaults();
    // The goal variable holds the player's position by now, because the chase runs GetPosition
    // into it ahead of this task.
    distance->firstVector3 = Shared<bt::SharedVector3>(Layout::kGoalVariable);
    distance->secondVector3 = Shared<bt::SharedVector3>(Layout::kHomeVariable);
    distance->storeResult = Shared<bt::SharedFloat>(Layout::kDistanceVariable);
    Ref<btt::MathTasks::CompareFloats> inZone = MakeRef<btt::MathTasks::CompareFloats>();
    inZone->RestoreDefaults();
    inZone->operation = static_cast<int32_t>(btt::MathTasks::ComparisonKind::LessThan);
    inZone->float1 = Shared<bt::SharedFloat>(Layout::kDistanceVariable);
    // The size is a diameter, hence the half. With a zone radius of 3 and a ball of size 1, say,
    // the limit is 3.5: the chase runs at a distance of 3.4 and not at exactly 3.5, as the
    // comparison is strict.
    inZone->float2 = bt::SharedFloat::FromFloat(Layout::kEnemyZoneRadius + 0.5f * Layout::kPlayerSize);
    Ref<btt::Sequence> chase = MakeRef<btt::Sequence>();
    {
        int32_t index = 0;
        // The range test comes before everything with an effect: if it fails, the sequence ends
        // with the alert flag and the face untouched, and the selector tries the patrol. The
        // announcement has to precede SetAlerted(true), or it would find the flag already set and
        // never log.
        for (const Ref<bt::TreeTask>& task : {GetPosition(Layout::kTargetVariable, Layout::kGoalVariable), Ref<bt::TreeTask>(distance),
                                              Ref<bt::TreeTask>(inZone), AnnounceAlert(enemy), SetAlerted(true)})
            chase->InsertChild(task, index++);
        for (const Ref<bt::TreeTask>& task : StepFaceTowards(Layout::kGoalVariable, Layout::kChaseSpeed))
            chase->InsertChild(task, index++);
    }

    // The waypoint: the second patrol point while toSecond holds, else the first.
    Ref<btt::SharedVariableTasks::CompareSharedBool> toSecond = MakeRef<btt::SharedVariableTasks::CompareSharedBool>();
    toSecond->variable = Shared<bt::SharedBool>(Layout::kToSecondVariable);
    toSecond->compareTo = bt::SharedBool::FromBool(true);
    // Builds a new task at each call, with the point stored in it as a constant.
    auto setWaypoint = [](const float (&point)[2]) {
        Ref<btt::SharedVariableTasks::SetSharedVector3> set = MakeRef<btt::SharedVariableTasks::SetSharedVector3>();
        set->targetValue = bt::SharedVector3::FromVector3(At(point));
        set->targetVariable = Shared<bt::SharedVector3>(Layout::kWaypointVariable);
        return set;
    };
    // If the flag is false the inner sequence fails at its first child, and the selector goes on
    // to set patrolA. If it is true, patrolB is set, the sequence succeeds and patrolA is not
    // reached.
    Ref<btt::Selector> pick = MakeBranch<btt::Selector>({MakeBranch<btt::Sequence>({toSecond, setWaypoint(enemy.patrolB)}), setWaypoint(enemy.patrolA)});
    // Arrived (MoveTowards lands on the point exactly): turn round.
    Ref<btt::Vector3Tasks::GetDistance> left = MakeRef<btt::Vector3Tasks::GetDistance>();
    left->RestoreDefaults();
    left->firstVector3 = Shared<bt::SharedVector3>(Layout::kFacePositionVariable);
    left->secondVector3 = Shared<bt::SharedVector3>(Layout::kWaypointVariable);
    // The chase uses this same distance variable. That works because each branch writes it just
    // before its own comparison reads it.
    left->storeResult = Shared<bt::SharedFloat>(Layout::kDistanceVariable);
    Ref<btt::MathTasks::CompareFloats> arrived = MakeRef<btt::MathTasks::CompareFloats>();
    arrived->RestoreDefaults();
    arrived->operation = static_cast<int32_t>(btt::MathTasks::ComparisonKind::LessThanOrEqualTo);
    arrived->float1 = Shared<bt::SharedFloat>(Layout::kDistanceVariable);
    // A small tolerance in place of a test for zero. A face 0.05 from the waypoint with a step of
    // 0.08 lands on it, the distance is 0 and the turn follows; with a step of 0.02 it is still
    // 0.03 away and keeps its direction.
    arrived->float2 = bt::SharedFloat::FromFloat(0.001f);
    Ref<btt::MathTasks::FlipBool> turn = MakeRef<btt::MathTasks::FlipBool>();
    // Only the flag changes here; the waypoint variable follows on the next patrol pass, when the
    // pick runs again.
    turn->boolVariable = Shared<bt::SharedBool>(Layout::kToSecondVariable);
    // On most of the way the arrival test fails. The wrapper turns that into success, so the
    // patrol does not report failure merely because the face is still walking.
    Ref<btt::ReturnSuccess> turnIfArrived = MakeBranch<btt::ReturnSuccess>({MakeBranch<btt::Sequence>({left, arrived, turn})});
    Ref<btt::Sequence> patrol = MakeRef<btt::Sequence>();
    {
        int32_t index = 0;
        // The waypoint is picked before the step that uses it, and the arrival test goes last
        // because it needs the position after the step.
        for (const Ref<bt::TreeTask>& task : {SetAlerted(false), Ref<bt::TreeTask>(pick)})
            patrol->InsertChild(task, index++);
        for (const Ref<bt::TreeTask>& task : StepFaceTowards(Layout::kWaypointVariable, Layout::kPatrolSpeed))
            patrol->InsertChild(task, index++);
        patrol->InsertChild(turnIfArrived, index++);
    }

    TreeWriter::Tree tree;
    tree.entry = MakeRef<btt::Entry>();
    // The chase stands first, so it takes precedence; the patrol runs only on a pass where the
    // chase fails.
    tree.root = MakeBranch<btt::Selector>({chase, patrol});
    // The starting values agree with each other: the flag is true and the waypoint is patrolB, so
    // an enemy that sees no player first heads for its second point. Home is never written by a
    // task, which keeps the zone fixed while the face moves.
    tree.variables = {Named(bt::SharedGameObject::FromGameObject(player), Layout::kTargetVariable),
                      Named(bt::SharedGameObject::FromGameObject(face), Layout::kFaceVariable),
                      Named(bt::SharedBool::FromBool(false), Layout::kAlertedVariable),
                      Named(bt::SharedBool::FromBool(true), Layout::kToSecondVariable),
                      Named(bt::SharedVector3::FromVector3(At(enemy.center)), Layout::kHomeVariable),
                      Named(bt::SharedVector3::FromVector3(At(enemy.patrolB)), Layout::kWaypointVariable),
                      Named(bt::SharedVector3::FromVector3(At(enemy.center)), Layout::kFacePositionVariable),
                      Named(bt::SharedVector3::FromVector3(At(enemy.center)), Layout::kGoalVariable),
                      Named(bt::SharedFloat::FromFloat(0.0f), Layout::kDistanceVariable)};
    return tree;
}

// The face: the enemy image on a kinematic trigger of the enemy layer whose effector repels the ball.
GameObject* DemoEnemyFace(DataFolderWriter& data, SceneWriter& scene, GameObject& zone, const Layout::Enemy& enemy, std::string& error)
{
    // The face is a child of the zone, and the tree moves only the face, so the zone object stays
    // at the home point.
    GameObject& face = scene.AddGameObject(std::string(enemy.name) + Layout::kEnemyFaceSuffix, &zone, true, Layout::kEnemyLayer);
    SceneWriter::TransformOf(face).SetLocalPosition(Vector3f(0.0f, 0.0f, -0.05f));
    if (DemoLevelAddImageRenderer(data, scene, face, DemoImage::EnemyFace, Layout::kEnemySpriteSize, Layout::kEnemySpriteSize,
                                  Layout::kEnemyColor, error) == nullptr)
        return nullptr;
    auto* body = dynamic_cast<Rigidbody2D*>(scene.AddComponent(face, "Rigidbody2D"));
    auto* collider = dynamic_cast<CircleCollider2D*>(scene.AddComponent(face, "CircleCollider2D"));
    auto* effector = dynamic_cast<PointEffector2D*>(scene.AddComponent(face, "PointEffector2D"));
    if (body == nullptr || collider == nullptr || effector == nullptr)
    {
        DemoEnemyFail(error, scene.GetError());
        return nullptr;
    }
    // Kinematic, so that forces and gravity do not move the face and its position is left to the
    // tree.
    body->SetIsKinematic(true);
    // The sprite size is a width and the collider wants a radius: a size of 2 would give a radius
    // of 1, a circle touching the picture's edges.
    collider->SetRadius(0.5f * Layout::kEnemySpriteSize);
    collider->SetIsTrigger(true);
    // The effector acts only through a collider marked for it; without this the trigger would
    // overlap the ball and push nothing.
    collider->SetUsedByEffector(true);
    // The sign matters: a positive magnitude pushes away from the point, a negative one pulls
    // towards it.
    effector->SetForceMagnitude(Layout::kEnemyPushForce);
    return &face;
}

// Searches the existing game objects for an exact match of the name and returns the first, so a
// second object of that name could be taken instead. Null means the player has not been made yet.
GameObject* DemoEnemyFindPlayer()
{
    std::vector<Object*> objects;
    FindObjectsOfClass(ClassIDs::GameObject, &objects, true);
    for (Object* object : objects)
        if (std::string(object->GetName()) == Layout::kPlayerName)
            return static_cast<GameObject*>(object);
    return nullptr;
}
} // namespace

// Needs the player to exist, since each tree stores a reference to it. The first failure ends the
// work with the error set, and objects added up to then stay in the scene.
bool DemoLevelAddEnemies(DataFolderWriter& data, SceneWriter& scene, std::string& error)
{
    GameObject* player = DemoEnemyFindPlayer();
    if (player == nullptr)
        return DemoEnemyFail(error, "the player was not made first");
    const Ref<QuarnEngine::GameObject> playerObject(dynamic_cast<QuarnEngine::GameObject*>(GetOrCreateScriptingWrapper(player)));
    for (const Layout::Enemy& enemy : Layout::kEnemies)
    {
        GameObject& zone = scene.AddGameObject(enemy.name);
        // The tree measures from its home variable and not from this transform. Both come from
        // enemy.center and have to stay equal, or the chase would begin around a different place
        // from the zone object.
        SceneWriter::TransformOf(zone).SetLocalPosition(Layout::At(enemy.center));
        GameObject* face = DemoEnemyFace(data, scene, zone, enemy, error);
        if (face == nullptr)
            return false;
        const scripting::ScriptLibrary& tasks = btt::kGeneralTasks;
        auto* behaviour = dynamic_cast<ScriptBehaviour*>(scene.AddScript(zone, tasks.assembly, tasks.nameSpace, "BehaviorTree"));
        auto* owner = behaviour != nullptr ? dynamic_cast<bt::TreeOwnerBehavior*>(behaviour->GetInstance()) : nullptr;
        if (owner == nullptr)
            return DemoEnemyFail(error, "the behaviour tree cannot be added: " + scene.GetError());
        // One pass of the tree moves the face by one step and then completes. Without the restart
        // the enemy would take a single step and stand still.
        owner->SetRestartOnComplete(true);
        try
        {
            const Ref<QuarnEngine::GameObject> faceObject(dynamic_cast<QuarnEngine::GameObject*>(GetOrCreateScriptingWrapper(face)));
            TreeWriter::StoreTree(*owner, DemoEnemyTree(enemy, faceObject, playerObject),
                                  enemy.json ? TreeWriter::Form::Json : TreeWriter::Form::Binary);
        }
        catch (const std::exception& exception)
        {
            // Building and storing the tree report trouble by exception; it is turned here into
            // the error text and false result that callers of this function expect.
            return DemoEnemyFail(error, std::string("the enemy's tree cannot be stored: ") + exception.what());
        }
    }
    return true;
}
