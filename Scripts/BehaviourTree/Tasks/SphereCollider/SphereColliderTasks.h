/*
 * Declares the four sphere collider tasks from one class macro and one field list per task. A list
 * takes another macro as its FIELD argument, so the same list declares the members here and
 * describes them again at registration, which keeps the two in step.
 */
#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/Engine/PhysicsShapes.h"

// Tasks of the "Basic/SphereCollider" category: the centre and radius of the target's sphere collider,
// read into a variable or set from one, within one Step. A target without a sphere collider warns and
// fails.
namespace Quarn::BehaviourTree::Tasks::SphereColliderTasks
{
// Shared by the four lists so that the target comes first in each. The fourth argument is empty,
// but its comma must stay or the attributes would move into the wrong position.
#define SPHERE_COLLIDER_TARGET_FIELD(FIELD)                                            \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, ,                 \
          .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

#define SPHERE_COLLIDER_GET_CENTER_FIELDS(FIELD) \
    SPHERE_COLLIDER_TARGET_FIELD(FIELD)          \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The center of the SphereCollider").Attr<OutputVariableNote>())
#define SPHERE_COLLIDER_GET_RADIUS_FIELDS(FIELD) \
    SPHERE_COLLIDER_TARGET_FIELD(FIELD)          \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The radius of the SphereCollider").Attr<OutputVariableNote>())
// Same value type as the centre getter, but without the output note, since Step reads this
// variable instead of writing it.
#define SPHERE_COLLIDER_SET_CENTER_FIELDS(FIELD) \
    SPHERE_COLLIDER_TARGET_FIELD(FIELD)          \
    FIELD(public, scripting::Ref<SharedVector3>, center, , .Attr<TooltipNote>("The center of the SphereCollider"))
#define SPHERE_COLLIDER_SET_RADIUS_FIELDS(FIELD) \
    SPHERE_COLLIDER_TARGET_FIELD(FIELD)          \
    FIELD(public, scripting::Ref<SharedFloat>, radius, , .Attr<TooltipNote>("The radius of the SphereCollider"))

// The bodies in the source file rely on the names targetGameObject and m_Cache. The cache sits
// outside the field list, so it is not registered as a field, and each task instance has its own.
// RestoreDefaults does not touch it; the next Begin refreshes it.
#define SPHERE_COLLIDER_TASK(Name, FIELDS)                \
    class Name : public TreeAction                        \
    {                                                     \
        SCRIPT_DECLARE_FIELDS(Name, FIELDS);              \
        ~Name() override;                                 \
        void Begin() override;                            \
        TaskStatus Step() override;                       \
        void RestoreDefaults() override;                  \
        const ComponentCache& GetCache() const { return m_Cache; } \
                                                          \
    private:                                              \
        ComponentCache m_Cache;                           \
    };
SPHERE_COLLIDER_TASK(GetCenter, SPHERE_COLLIDER_GET_CENTER_FIELDS)
SPHERE_COLLIDER_TASK(GetRadius, SPHERE_COLLIDER_GET_RADIUS_FIELDS)
SPHERE_COLLIDER_TASK(SetCenter, SPHERE_COLLIDER_SET_CENTER_FIELDS)
SPHERE_COLLIDER_TASK(SetRadius, SPHERE_COLLIDER_SET_RADIUS_FIELDS)
#undef SPHERE_COLLIDER_TASK
} // namespace Quarn::BehaviourTree::Tasks::SphereColliderTasks
