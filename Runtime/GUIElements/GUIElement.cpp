/*
 * Answers hit tests from the rectangle the derived class computes, and turns joining and leaving
 * the managers into queued registry requests.
 */
#include "Runtime/GUIElements/GUIElement.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GUIElements/GUIElementRegistry.h"

QUARN_IMPLEMENT_OBJECT_CLASS(GUIElement, kAbstractClass);

bool GUIElement::HitTest(float x, float y, const Rectf& cameraRect)
{
    const Rectf rect = GetScreenRect(cameraRect);
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

void GUIElement::JoinManagers()
{
    // With no registry the request is simply dropped, not kept for later.
    if (GUIElementRegistry* registry = GetGUIElementRegistry())
        registry->RequestAdd(GetInstanceID());
}

void GUIElement::LeaveManagers()
{
    if (GUIElementRegistry* registry = GetGUIElementRegistry())
        registry->RequestRemove(GetInstanceID());
}
