#pragma once
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
class Camera;

// Alpha and interaction switches shared by a subtree of UI elements; the values live on the native
// group.
class CanvasGroup : public Behaviour
{
public:
    float get_alpha();
    void set_alpha(float value);
    bool get_interactable();
    void set_interactable(bool value);
    bool get_blocksRaycasts();
    void set_blocksRaycasts(bool value);
    bool get_ignoreParentGroups();
    void set_ignoreParentGroups(bool value);

    // The group's answer to a raycast hit on an element below it: whether it blocks raycasts, for any
    // point and camera.
    bool FilterRaycast(Vector2 screenPoint, const scripting::Ref<Camera>& eventCamera);
};
} // namespace QuarnEngine
