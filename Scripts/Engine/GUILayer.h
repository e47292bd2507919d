#pragma once
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class GUIElement;

// The component on a camera's game object that draws the screen-space GUI elements its camera sees
// and finds the one under a screen point.
class GUILayer : public Behaviour
{
public:
    static scripting::Ref<GUIElement> INTERNAL_CALL_HitTest(const scripting::Ref<GUILayer>& self, Vector3& screenPosition);
    // The element under the screen position (pixels from the bottom left): among the elements in the
    // camera's culling mask whose rectangle contains it, the frontmost; null when none, or when the
    // position lies outside the camera's viewport.
    scripting::Ref<GUIElement> HitTest(Vector3 screenPosition);
};
} // namespace QuarnEngine
