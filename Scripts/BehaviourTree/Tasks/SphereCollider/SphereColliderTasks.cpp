/*
 * Generates the bodies of the sphere collider tasks and registers each class with the script
 * runtime. One macro writes a task's methods from a name, a reset expression and a work
 * expression; a second writes its registration from the field list in the header. Begin refreshes
 * the task's cache for the target and the SphereCollider class, and Step asks that cache for the
 * collider, so Begin has to run before Step.
 */
#include "Scripts/BehaviourTree/Tasks/SphereCollider/SphereColliderTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/GameObject.h"

namespace Quarn::BehaviourTree::Tasks::SphereColliderTasks
{
namespace
{
constexpr const char* kSphereColliderMissingWarning = "The target GameObject has no SphereCollider.";

// The cast is unchecked. It holds because Begin refreshes these caches with the SphereCollider
// class and no other; a task that caches another component needs its own helper. A null result is
// what makes Step fail.
QuarnEngine::SphereCollider* RequireSphereCollider(ComponentCache& cache)
{
    return static_cast<QuarnEngine::SphereCollider*>(cache.Require(kSphereColliderMissingWarning));
}
} // namespace

// Both expressions are pasted in as text. The work expression may use the local collider, which is
// not null by then, and it is skipped on failure, so a getter without a collider leaves its result
// variable untouched. With a collider of radius 0.5, GetRadius writes 0.5 and succeeds. A reset
// that makes several assignments needs its outer parentheses, because a bare comma would start a
// new macro argument.
#define SPHERE_COLLIDER_TASK_STEPS(Name, reset, work)                                       \
    Name::~Name() = default;                                                                \
    void Name::Begin() { m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::SphereCollider>()); } \
    void Name::RestoreDefaults() { reset; }                                                 \
    TaskStatus Name::Step()                                                                 \
    {                                                                                       \
        QuarnEngine::SphereCollider* collider = RequireSphereCollider(m_Cache);             \
        if (collider == nullptr)                                                            \
            return TaskStatus::Failure;                                                     \
        work;                                                                               \
        return TaskStatus::Success;                                                         \
    }

// The centre getter leaves its target as it was.
SPHERE_COLLIDER_TASK_STEPS(GetCenter, storeResult = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f)),
                           storeResult->WriteValue(collider->get_center()))
SPHERE_COLLIDER_TASK_STEPS(GetRadius, (targetGameObject = nullptr, storeResult = SharedFloat::FromFloat(0.0f)),
                           storeResult->WriteValue(collider->get_radius()))
SPHERE_COLLIDER_TASK_STEPS(SetCenter, (targetGameObject = nullptr, center = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f))),
                           collider->set_center(center->ReadValue()))
SPHERE_COLLIDER_TASK_STEPS(SetRadius, (targetGameObject = nullptr, radius = SharedFloat::FromFloat(0.0f)),
                           collider->set_radius(radius->ReadValue()))
#undef SPHERE_COLLIDER_TASK_STEPS
} // namespace Quarn::BehaviourTree::Tasks::SphereColliderTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// Expanded outside the namespace, hence the full names. The stringised class name serves both as
// the registered name and as the end of the help link, so renaming a class changes both. The base
// given to DeclareTaskClass has to match the one the header derives from, here TreeAction.
#define SPHERE_COLLIDER_TASK_CLASS(Name, FIELDS, description)                                                                                   \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SphereColliderTasks::Name, Quarn::BehaviourTree::Tasks::kSphereColliderTasks, #Name, \
                                   FIELDS)                                                                                                       \
    {                                                                                                                                            \
        Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);                                                             \
        c.ClassAttr<CategoryNote>("Basic/SphereCollider");                                                                                       \
        c.ClassAttr<DescriptionNote>(description);                                                                                               \
        c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/SphereCollider", #Name));                                                                  \
    }
// Pair each class with its own field list: both getters have a storeResult, but one is a vector
// and the other a float.
SPHERE_COLLIDER_TASK_CLASS(GetCenter, SPHERE_COLLIDER_GET_CENTER_FIELDS, "Stores the center of the SphereCollider. Returns Success.")
SPHERE_COLLIDER_TASK_CLASS(GetRadius, SPHERE_COLLIDER_GET_RADIUS_FIELDS, "Stores the radius of the SphereCollider. Returns Success.")
SPHERE_COLLIDER_TASK_CLASS(SetCenter, SPHERE_COLLIDER_SET_CENTER_FIELDS, "Sets the center of the SphereCollider. Returns Success.")
SPHERE_COLLIDER_TASK_CLASS(SetRadius, SPHERE_COLLIDER_SET_RADIUS_FIELDS, "Sets the radius of the SphereCollider. Returns Success.")
#undef SPHERE_COLLIDER_TASK_CLASS
