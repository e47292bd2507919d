#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/UpdateTypeAction.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Random 2D and 3D vectors from the engine's shared generator. A seed re-seeds that shared generator,
// which every other user of it sees too.
namespace Quarn::StateMachine::Actions
{
enum class CirclePlacement : int32_t
{
    OnPerimeter = 0,
    InsideCircle = 1,
};

enum class SpherePlacement : int32_t
{
    OnSurface = 0,
    InsideSphere = 1,
};

#define VECTOR2_RANDOM_IN_CIRCLE_FIELDS(FIELD)                                                        \
    FIELD(public, scripting::Ref<FsmInteger>, seed, , FSM_TIP("Optional seed of the random generator, applied on entering.")) \
    FIELD(public, scripting::Ref<FsmFloat>, unitCircleRadius, , FSM_TIP("The radius of the circle.")) \
    FIELD(public, CirclePlacement, placement, CirclePlacement::OnPerimeter)                          \
    FIELD(public, scripting::Ref<FsmVector2>, storeResult, , FSM_REQUIRED FSM_RESULT)               \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// A point inside the circle; "on the perimeter" takes x and y of a point on the unit sphere, so it lies
// within the circle and on its edge only when that point's z was 0.
class Vector2RandomInCircle : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2RandomInCircle, VECTOR2_RANDOM_IN_CIRCLE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

using FsmVector2Array = scripting::Array<scripting::Ref<FsmVector2>>;
using FsmFloatArray = scripting::Array<scripting::Ref<FsmFloat>>;

#define VECTOR2_PICK_RANDOM_FIELDS(FIELD)                                                              \
    FIELD(public, scripting::Ref<FsmVector2Array>, vectors, , .Attr<FsmCompoundArrayAttribute>("Vectors", "Vector", "Weight")) \
    FIELD(public, scripting::Ref<FsmFloatArray>, weights, , .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f)) \
    FIELD(public, scripting::Ref<FsmVector2>, storeVector, , FSM_REQUIRED FSM_RESULT)

// One of the vectors, drawn in proportion to its weight. A drawn entry that the vector list lacks or
// leaves empty stores nothing.
class Vector2PickRandom : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector2PickRandom, VECTOR2_PICK_RANDOM_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define VECTOR3_RANDOM_FIELDS(FIELD)                                                                   \
    FIELD(public, scripting::Ref<FsmInteger>, seed, , FSM_TIP("Optional seed of the random generator, applied on entering.")) \
    FIELD(public, scripting::Ref<FsmFloat>, unitSphereRadius, , FSM_TIP("The radius of the sphere.")) \
    FIELD(public, SpherePlacement, placement, SpherePlacement::OnSurface)                             \
    FIELD(public, scripting::Ref<FsmVector3>, storeResult, , FSM_REQUIRED FSM_RESULT)                \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

class Vector3Random : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Vector3Random, VECTOR3_RANDOM_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define VECTOR3_RANDOM_ON_SPHERE_FIELDS(FIELD)                                                         \
    FIELD(public, scripting::Ref<FsmVector3>, center, , FSM_TIP("The centre of the sphere; the origin when None.")) \
    FIELD(public, scripting::Ref<FsmFloat>, radius, , FSM_TIP("The radius; 1 when None."))            \
    FIELD(public, scripting::Ref<FsmVector3>, storeResult, , FSM_REQUIRED FSM_RESULT)

// A random point on a sphere around the centre.
class Vector3RandomOnSphere : public UpdateTypeAction
{
    SCRIPT_DECLARE_FIELDS(Vector3RandomOnSphere, VECTOR3_RANDOM_ON_SPHERE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void PerformUpdate() override;
};
} // namespace Quarn::StateMachine::Actions
