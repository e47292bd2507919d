/*
 * Declares the three query tasks from field-list macros, which keep a field's type, name, initial
 * value and notes in one place. Each list is expanded inside its class by SCRIPT_DECLARE_FIELDS
 * and handed to the class registration in the source file. Inputs held in shared variables are
 * read when the task steps, while the layer mask and space are plain values stored in the task
 * itself. Results leave through the variables marked with OutputVariableNote.
 */
#pragma once
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Tasks of the "Basic/Physics" category: they ask the 3D physics world whether a line, ray or sphere
// meets a collider, store what was hit, and succeed on a hit and fail on a miss.
namespace Quarn::BehaviourTree::Tasks::PhysicsQueryTasks
{
// The arguments of FIELD are access, type, name, initial value and notes, in that order. An empty
// fourth argument, as for both positions here, gives the field no explicit initial value;
// RestoreDefaults is what assigns them zero vectors.
#define PHYSICS_LINECAST_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, startPosition, , .Attr<TooltipNote>("The starting position of the linecast")) \
    FIELD(public, scripting::Ref<SharedVector3>, endPosition, , .Attr<TooltipNote>("The ending position of the linecast")) \
    FIELD(public, QuarnEngine::LayerMask, layerMask, QuarnEngine::LayerMask::FromInt(-1), .Attr<TooltipNote>("Selectively ignore colliders."))

// Reports through its status alone, so a tree that needs the object or point that was hit has to
// use one of the other two tasks.
class Linecast : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Linecast, PHYSICS_LINECAST_FIELDS);
    // Defaulted in the source file rather than here, so code that includes this header does not
    // generate the destructor itself.
    ~Linecast() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Only distance, layerMask and space carry initial values, and these match what RestoreDefaults
// assigns. The four store fields come last and are the ones StoreHit3D writes on a hit. The
// backslash must end each line but the last, or the list is cut short.
#define PHYSICS_RAYCAST_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, originGameObject, , .Attr<TooltipNote>("Starts the ray at the GameObject's position. If null the originPosition will be used")) \
    FIELD(public, scripting::Ref<SharedVector3>, originPosition, , .Attr<TooltipNote>("Starts the ray at the position. Only used if originGameObject is null")) \
    FIELD(public, scripting::Ref<SharedVector3>, direction, , .Attr<TooltipNote>("The direction of the ray")) \
    FIELD(public, scripting::Ref<SharedFloat>, distance, SharedFloat::FromFloat(-1.0f), .Attr<TooltipNote>("The length of the ray. Set to -1 for infinity")) \
    FIELD(public, QuarnEngine::LayerMask, layerMask, QuarnEngine::LayerMask::FromInt(-1), .Attr<TooltipNote>("Selectively ignore colliders")) \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::Self, .Attr<TooltipNote>("Cast the ray in world or local space. The direction is in world space if no GameObject is specified")) \
    FIELD(public, scripting::Ref<SharedGameObject>, storeHitObject, , .Attr<TooltipNote>("Stores the hit object of the raycast").Attr<OutputVariableNote>()) \
    FIELD(public, scripting::Ref<SharedVector3>, storeHitPoint, , .Attr<TooltipNote>("Stores the hit point of the raycast").Attr<OutputVariableNote>()) \
    FIELD(public, scripting::Ref<SharedVector3>, storeHitNormal, , .Attr<TooltipNote>("Stores the hit normal of the raycast").Attr<OutputVariableNote>()) \
    FIELD(public, scripting::Ref<SharedFloat>, storeHitDistance, , .Attr<TooltipNote>("Stores the hit distance of the raycast").Attr<OutputVariableNote>())

// Casts an infinitely thin ray. Its origin, direction, distance and space fields are resolved
// together by ResolveRay3D, so a change in the meaning of one of them also affects Spherecast.
class Raycast : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Raycast, PHYSICS_RAYCAST_FIELDS);
    ~Raycast() override;
    TaskStatus Step() override;
    // Resets the inputs only; the four store references keep whatever they were bound to.
    void RestoreDefaults() override;
};

// Matches the Raycast list apart from the added radius and the wording of the tooltips. The shared
// field names and types must stay compatible with the parameters of ResolveRay3D and StoreHit3D,
// which serve both tasks.
#define PHYSICS_SPHERECAST_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, originGameObject, , .Attr<TooltipNote>("Starts the spherecast at the GameObject's position. If null the originPosition will be used")) \
    FIELD(public, scripting::Ref<SharedVector3>, originPosition, , .Attr<TooltipNote>("Starts the sherecast at the position. Only used if originGameObject is null")) \
    FIELD(public, scripting::Ref<SharedFloat>, radius, , .Attr<TooltipNote>("The radius of the spherecast")) \
    FIELD(public, scripting::Ref<SharedVector3>, direction, , .Attr<TooltipNote>("The direction of the spherecast")) \
    FIELD(public, scripting::Ref<SharedFloat>, distance, SharedFloat::FromFloat(-1.0f), .Attr<TooltipNote>("The length of the spherecast. Set to -1 for infinity")) \
    FIELD(public, QuarnEngine::LayerMask, layerMask, QuarnEngine::LayerMask::FromInt(-1), .Attr<TooltipNote>("Selectively ignore colliders")) \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::Self, .Attr<TooltipNote>("Use world or local space. The direction is in world space if no GameObject is specified")) \
    FIELD(public, scripting::Ref<SharedGameObject>, storeHitObject, , .Attr<TooltipNote>("Stores the hit object of the spherecast").Attr<OutputVariableNote>()) \
    FIELD(public, scripting::Ref<SharedVector3>, storeHitPoint, , .Attr<TooltipNote>("Stores the hit point of the spherecast").Attr<OutputVariableNote>()) \
    FIELD(public, scripting::Ref<SharedVector3>, storeHitNormal, , .Attr<TooltipNote>("Stores the hit normal of the spherecast").Attr<OutputVariableNote>()) \
    FIELD(public, scripting::Ref<SharedFloat>, storeHitDistance, , .Attr<TooltipNote>("Stores the hit distance of the spherecast").Attr<OutputVariableNote>())

// Sweeps a sphere along the path Raycast would follow, so it can meet colliders that a thin ray
// along the same line passes by.
class Spherecast : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Spherecast, PHYSICS_SPHERECAST_FIELDS);
    ~Spherecast() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};
} // namespace Quarn::BehaviourTree::Tasks::PhysicsQueryTasks
