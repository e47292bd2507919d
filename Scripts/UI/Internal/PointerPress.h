#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
class GameObject;
}

namespace QuarnEngine::UI
{
class PointerEventInfo;

// The press and release steps the mouse and the touch module share.
namespace PointerPress
{
// Click eligible, no delta, not dragging, the threshold in use, the press position and raycast taken.
void BeginPress(const scripting::Ref<PointerEventInfo>& eventInfo);
// Pointer-down up the hierarchy from the object under the pointer, the click count, the press and
// raw press objects, and the drag object with its prepare-drag event. Time in seconds, unscaled.
void PressObjectUnder(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<GameObject>& currentOverGo, float now);
// Pointer-up, then click or drop, the press forgotten, end-drag when dragging, the drag object cleared.
void Release(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<GameObject>& currentOverGo);
} // namespace PointerPress
} // namespace QuarnEngine::UI
