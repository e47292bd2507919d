#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/UI/GraphicModifiers.h"

namespace Quarn::StateMachine::Actions
{
#define PLOVAN_QGUI_CANVAS_RAYCAST_FILTER_EVENTS_PROXY_FIELDS(FIELD) FIELD(public, bool, raycastingEnabled, true)

// Lets a machine switch pointer hits on its UI object and everything beneath it on and off: the UI
// raycast asks it about every graphic at or below its object, and it answers raycastingEnabled.
class PlovanQGuiCanvasRaycastFilterEventsProxy : public QuarnEngine::ScriptBehaviour, public QuarnEngine::UI::RaycastFilter
{
    SCRIPT_DECLARE_FIELDS(PlovanQGuiCanvasRaycastFilterEventsProxy, PLOVAN_QGUI_CANVAS_RAYCAST_FILTER_EVENTS_PROXY_FIELDS);
    ~PlovanQGuiCanvasRaycastFilterEventsProxy() override;
    bool IsValidRaycastLocation(QuarnEngine::Vector2 screenPoint, const scripting::Ref<QuarnEngine::Camera>& eventCamera) override;
};
} // namespace Quarn::StateMachine::Actions
