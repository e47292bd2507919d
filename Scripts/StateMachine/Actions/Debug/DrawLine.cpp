/*
 * Draws a line between two points on every Tick. Each end is an object and position pair that
 * TargetPosition reduces to one point, so both ends are worked out by the same rule and follow
 * moving objects.
 */
#include "Scripts/StateMachine/Actions/Debug/DebugActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
DrawLine::~DrawLine() = default;

void DrawLine::RestoreDefaults()
{
    fromObject = UnsetGameObjectVariable();
    fromPosition = UnsetVector3Variable();
    toObject = UnsetGameObjectVariable();
    toPosition = UnsetVector3Variable();
    color = FsmColor::FromColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void DrawLine::Tick()
{
    // Tests that the parameters exist, not that they hold a value: the unset ones from
    // RestoreDefaults pass and go on to TargetPosition.
    if (!fromObject || !fromPosition || !toObject || !toPosition || !color)
        return;
    QuarnEngine::Vector3 start = FsmActionUtil::TargetPosition(fromObject.Get(), fromPosition.Get());
    QuarnEngine::Vector3 end = FsmActionUtil::TargetPosition(toObject.Get(), toPosition.Get());
    QuarnEngine::Color colour = color->ReadValue();
    // The zero duration means the line does not outlast its frame, so it has to be issued again on
    // the next Tick.
    QuarnEngine::Debug::INTERNAL_CALL_DrawLine(start, end, colour, 0.0f, true);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::DrawLine, FsmStoredNames::kStandardActionsLibrary, "DrawLine", DRAW_LINE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Debug);
    c.ClassAttr<FsmTooltipAttribute>("Draws a line from a Start point to an End point. Specify the points as Game Objects or Vector3 world positions. If both are specified, position is used as a local offset from the Object's position.");
}
