#pragma once
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/TreeTask.h"
#include "Scripts/BehaviourTree/Tasks/Movement/PerceptionUtility.h"

// The perception conditions over the sight tests: whether the owner sees an object, and whether an
// object lies within a distance of it. Both succeed or fail in every step; they never run on.
namespace Quarn::BehaviourTree::Tasks::Movement
{
#define CAN_SEE_OBJECT_FIELDS(FIELD)                                                                                                \
    FIELD(public, bool, use2D, false, .Attr<TooltipNote>("Should the 2D version be used?"))                                        \
    FIELD(public, scripting::Ref<SharedGameObject>, targetObject, ,                                                                \
          .Attr<TooltipNote>("The object that we are searching for. If this value is null then the objectLayerMask will be used"))  \
    FIELD(public, QuarnEngine::LayerMask, objectLayerMask, , .Attr<TooltipNote>("The LayerMask of the objects that we are searching for")) \
    FIELD(public, QuarnEngine::LayerMask, ignoreLayerMask, DefaultIgnoreLayerMask(),                                               \
          .Attr<TooltipNote>("The LayerMask of the objects to ignore when performing the line of sight check"))                      \
    FIELD(public, scripting::Ref<SharedFloat>, fieldOfViewAngle, SharedFloat::FromFloat(90.0f),                                    \
          .Attr<TooltipNote>("The field of view angle of the agent (in degrees)"))                                                  \
    FIELD(public, scripting::Ref<SharedFloat>, viewDistance, SharedFloat::FromFloat(1000.0f), .Attr<TooltipNote>("The distance that the agent can see")) \
    FIELD(public, scripting::Ref<SharedVector3>, offset, , .Attr<TooltipNote>("The offset relative to the pivot position"))        \
    FIELD(public, scripting::Ref<SharedVector3>, targetOffset, , .Attr<TooltipNote>("The target offset relative to the pivot position")) \
    FIELD(public, scripting::Ref<SharedGameObject>, seenObject, , .Attr<TooltipNote>("The object that is within sight"))

// Looks for targetObject, or, while it holds no object, for the object of objectLayerMask nearest to the
// centre of view; seenObject gets what was seen, or none, in every step.
class CanSeeObject : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CanSeeObject, CAN_SEE_OBJECT_FIELDS);
    ~CanSeeObject() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define CAN_HEAR_OBJECT_FIELDS(FIELD)                                                                                               \
    FIELD(public, bool, use2D, false, .Attr<TooltipNote>("Should the 2D version be used?"))                                        \
    FIELD(public, scripting::Ref<SharedGameObject>, targetObject, ,                                                                \
          .Attr<TooltipNote>("The object that we are searching for. If this value is null then the objectLayerMask will be used"))  \
    FIELD(public, QuarnEngine::LayerMask, objectLayerMask, , .Attr<TooltipNote>("The LayerMask of the objects that we are searching for")) \
    FIELD(public, scripting::Ref<SharedFloat>, hearingRadius, SharedFloat::FromFloat(50.0f), .Attr<TooltipNote>("How far away the unit can hear")) \
    FIELD(public, scripting::Ref<SharedFloat>, audibilityThreshold, SharedFloat::FromFloat(0.05f),                                 \
          .Attr<TooltipNote>("The further away a sound source is the less likely the agent will be able to hear it. Set a threshold " \
                             "for the the minimum audibility level that the agent can hear"))                                       \
    FIELD(public, scripting::Ref<SharedVector3>, offset, , .Attr<TooltipNote>("The offset relative to the pivot position"))        \
    FIELD(public, scripting::Ref<SharedGameObject>, heardObject, , .Attr<TooltipNote>("The returned object that is heard"))

// Listens for targetObject, or, while it holds no object, for the loudest object of objectLayerMask
// within the hearing radius; heardObject gets what was heard, or none, in every step.
class CanHearObject : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CanHearObject, CAN_HEAR_OBJECT_FIELDS);
    ~CanHearObject() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define WITHIN_DISTANCE_FIELDS(FIELD)                                                                                               \
    FIELD(public, bool, use2D, false, .Attr<TooltipNote>("Should the 2D version be used?"))                                        \
    FIELD(public, scripting::Ref<SharedFloat>, distance, , .Attr<TooltipNote>("The distance that the object needs to be within"))  \
    FIELD(public, scripting::Ref<SharedBool>, lineOfSight, ,                                                                       \
          .Attr<TooltipNote>("If true, the object must be within line of sight to be within distance. For example, if this option " \
                             "is enabled then an object behind a wall will not be within distance even though it may be physically " \
                             "close to the other object"))                                                                          \
    FIELD(public, QuarnEngine::LayerMask, ignoreLayerMask, DefaultIgnoreLayerMask(),                                               \
          .Attr<TooltipNote>("The LayerMask of the objects to ignore when performing the line of sight check"))                      \
    FIELD(public, scripting::Ref<SharedVector3>, offset, , .Attr<TooltipNote>("The offset relative to the pivot position"))        \
    FIELD(public, scripting::Ref<SharedVector3>, targetOffset, , .Attr<TooltipNote>("The target offset relative to the pivot position")) \
    FIELD(public, scripting::Ref<SharedGameObjectList>, objects, ,                                                                 \
          .Attr<TooltipNote>("An array of objects to check to see if they are within distance"))                                   \
    FIELD(public, scripting::Ref<SharedString>, objectTag, ,                                                                       \
          .Attr<TooltipNote>("If the object list is null then find the potential objects based off of the tag"))                     \
    FIELD(public, scripting::Ref<SharedGameObject>, foundObject, ,                                                                 \
          .Attr<TooltipNote>("The object variable that will be set when a object is found what the object is"))                      \
    FIELD(private, float, squaredDistance, 0.0f)

// Succeeds for the first object of the list (or, with objectTag, of the objects carrying the tag)
// closer than distance to the owner's position plus offset, and in line of sight when asked. The
// distance is squared once, when the task awakens; the tag's objects are looked up each time it begins,
// so objects tagged since are found. The offset is added unturned for the distance, through the
// owner's transform for the line of sight.
class WithinDistance : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(WithinDistance, WITHIN_DISTANCE_FIELDS);
    ~WithinDistance() override;
    void Awaken() override;
    void Begin() override;
    TaskStatus Step() override;
};
} // namespace Quarn::BehaviourTree::Tasks::Movement
