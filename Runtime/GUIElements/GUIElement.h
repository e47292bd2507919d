#pragma once
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Rectf.h"

// The base of the screen-space GUI elements (text, textures): a behaviour that a camera's GUI layer
// draws over the camera's image, with a rectangle on the screen for hit tests. Both operations take
// the camera's pixel rectangle. Main thread only.
class GUIElement : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(GUIElement, Behaviour)
    explicit GUIElement(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Behaviour(label, mode) {}

    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    // Membership of the GUI layer's element list, which the layer keeps; there is no GUI layer in this
    // build, so an element joins nothing.
    void JoinManagers() override {}
    void LeaveManagers() override {}
};
