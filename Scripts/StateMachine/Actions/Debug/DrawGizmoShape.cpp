/*
 * Draws one of four shapes at an object's position whenever the gizmo pass calls DrawGizmos. Each
 * call resolves the target, sets the gizmo colour and then draws. No result is kept between calls,
 * so the shape follows the object and any changed parameter.
 */
#include "Scripts/StateMachine/Actions/Debug/DebugActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
DrawGizmoShape::~DrawGizmoShape() = default;

void DrawGizmoShape::RestoreDefaults()
{
    gameObject = nullptr;
    shape = 0;
    // With these defaults a sphere is 2 units across and a cube 1 unit along each side.
    color = FsmColor::FromColor(0.5f, 0.5f, 0.5f, 1.0f);
    radius = FsmFloat::FromFloat(1.0f);
    size = FsmVector3::FromVector3(1.0f, 1.0f, 1.0f);
}

void DrawGizmoShape::DrawGizmos()
{
    // The gizmo pass reaches the actions of the state being edited, which need not have run.
    FsmInstance* machine = GetInstance();
    // The parameter objects are dereferenced below, so a missing one draws nothing. A null
    // gameObject, as RestoreDefaults leaves it, is passed on to ResolveOwnerOrObject instead.
    if (machine == nullptr || !color || !radius || !size)
        return;
    const scripting::Ref<QuarnEngine::GameObject> target = machine->ResolveOwnerOrObject(gameObject.Get());
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(target.Get())))
        return;
    const scripting::Ref<QuarnEngine::Transform> transform = target->get_transform();
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(transform.Get())))
        return;
    QuarnEngine::Color colour = color->ReadValue();
    // The colour is shared gizmo state, not an argument of the draw calls, so it must be set
    // before the switch.
    QuarnEngine::Gizmos::INTERNAL_set_color(colour);
    // Only the position is taken from the transform; the object's rotation and scale are not read.
    QuarnEngine::Vector3 centre = transform->get_position();
    QuarnEngine::Vector3 extent = size->ReadValue();
    switch (shape)
    {
        case 0:
            QuarnEngine::Gizmos::INTERNAL_CALL_DrawSphere(centre, radius->ReadValue());
            break;
        case 1:
            QuarnEngine::Gizmos::INTERNAL_CALL_DrawCube(centre, extent);
            break;
        case 2:
            QuarnEngine::Gizmos::INTERNAL_CALL_DrawWireSphere(centre, radius->ReadValue());
            break;
        case 3:
            QuarnEngine::Gizmos::INTERNAL_CALL_DrawWireCube(centre, extent);
            break;
        default:
            // Another shape number draws nothing, though the gizmo colour has already changed.
            break;
    }
}
} // namespace Quarn::StateMachine::Actions

// Uses the same field list as the class declaration, so a field is added or removed in one place.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::DrawGizmoShape, FsmStoredNames::kStandardActionsLibrary, "DrawGizmoShape", DRAW_GIZMO_SHAPE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Debug);
    c.ClassAttr<FsmTooltipAttribute>("Draw gizmos shape");
}
