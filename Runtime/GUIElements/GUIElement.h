#pragma once
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Rectf.h"

// The base of the screen-space GUI elements (text, textures): a behaviour that a camera's GUI layer
// draws over the camera's image, with a rectangle on the screen for hit tests. Both operations take
// the camera's pixel rectangle and work in its pixels with y upwards, relative to its origin. While
// active and enabled an element is in the GUI element registry (the add and the remove wait for the
// next layer draw). Main thread only.
class GUIElement : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(GUIElement, Behaviour)
    explicit GUIElement(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Behaviour(label, mode) {}

    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;
    // Whether the point lies in the screen rectangle: left and bottom edges inside, right and top outside.
    bool HitTest(float x, float y, const Rectf& cameraRect);

    void JoinManagers() override;
    void LeaveManagers() override;
};
