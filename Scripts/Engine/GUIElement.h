#pragma once
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class Camera;

// The base of the screen-space GUI elements: an element has a rectangle on the screen, placed in a
// camera's pixel rectangle (the whole window without a camera).
class GUIElement : public Behaviour
{
public:
    static bool INTERNAL_CALL_HitTest(const scripting::Ref<GUIElement>& self, Vector3& screenPosition, const scripting::Ref<Camera>& camera);
    // Whether the element's screen rectangle contains the position (pixels from the bottom left).
    bool HitTest(Vector3 screenPosition, const scripting::Ref<Camera>& camera);
    bool HitTest(Vector3 screenPosition);
    Rect GetScreenRect(const scripting::Ref<Camera>& camera);
    Rect GetScreenRect();
};
} // namespace QuarnEngine
