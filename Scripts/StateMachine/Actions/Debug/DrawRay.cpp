/*
 * Draws a line on every Tick from a start point along a direction. Only the start goes through
 * TargetPosition; the end is derived from it, so the whole ray moves with the start object.
 */
#include "Scripts/StateMachine/Actions/Debug/DebugActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
DrawRay::~DrawRay() = default;

void DrawRay::RestoreDefaults()
{
    fromObject = UnsetGameObjectVariable();
    fromPosition = UnsetVector3Variable();
    // Until a direction is chosen it reads as zero, which makes the end equal to the start.
    direction = UnsetVector3Variable();
    color = FsmColor::FromColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void DrawRay::Tick()
{
    if (!fromObject || !fromPosition || !direction || !color)
        return;
    QuarnEngine::Vector3 start = FsmActionUtil::TargetPosition(fromObject.Get(), fromPosition.Get());
    // The direction is added as it stands, without turning it by fromObject, and its length is the
    // ray's length: start (1, 0, 0) with direction (0, 0, 5) ends at (1, 0, 5).
    QuarnEngine::Vector3 end = start + direction->ReadValue();
    QuarnEngine::Color colour = color->ReadValue();
    QuarnEngine::Debug::INTERNAL_CALL_DrawLine(start, end, colour, 0.0f, true);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::DrawRay, FsmStoredNames::kStandardActionsLibrary, "DrawRay", DRAW_RAY_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Debug);
    c.ClassAttr<FsmTooltipAttribute>("Draws a line from a Start point in a direction. Specify the start point as Game Objects or Vector3 world positions. If both are specified, position is used as a local offset from the Object's position.");
}
