#pragma once
#include "Runtime/BaseClasses/Behaviour.h"

class GUIElement;

// The component on a camera's game object that draws the screen-space GUI elements the camera sees,
// after the camera rendered its scene (higher local z on top), and answers which element lies under a
// screen point. Main thread only.
class GUILayer : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(GUILayer, Behaviour)
    explicit GUILayer(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Behaviour(label, mode) {}

    // The element registry and the camera's call after rendering.
    static void InitializeClass();
    static void CleanupClass();

    void JoinManagers() override {}
    void LeaveManagers() override {}

    void RenderGUILayer();
    // The element under the screen point (pixels from the bottom left) among the registered elements on
    // layers the camera sees (layer 2 never hits): the greatest local z, the lowest instance ID on a tie;
    // null outside the camera's viewport or when none.
    GUIElement* HitTest(float x, float y);
};
