/*
 * Answers the UI raycast from one stored switch, whatever the screen point or the camera, so the
 * answer is the same over the whole object.
 */
#include "Scripts/StateMachine/Actions/UI/PlovanQGuiCanvasRaycastFilterEventsProxy.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
PlovanQGuiCanvasRaycastFilterEventsProxy::~PlovanQGuiCanvasRaycastFilterEventsProxy() = default;

bool PlovanQGuiCanvasRaycastFilterEventsProxy::IsValidRaycastLocation(QuarnEngine::Vector2, const scripting::Ref<QuarnEngine::Camera>&)
{
    return raycastingEnabled;
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanQGuiCanvasRaycastFilterEventsProxy, FsmStoredNames::kAddOnActionsLibrary,
                               "PlovanQGuiCanvasRaycastFilterEventsProxy", PLOVAN_QGUI_CANVAS_RAYCAST_FILTER_EVENTS_PROXY_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The interface is listed beside the base so that the script runtime knows the component as a
    // raycast filter too.
    c.Implements<QuarnEngine::UI::RaycastFilter>();
}
