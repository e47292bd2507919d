#pragma once
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/TouchControl.h"

namespace QuarnEngine
{
class Camera;
}

namespace Ruskel2
{
// One finger (or the mouse) as the touch controls see it. The router presses, moves and releases it;
// controls attach themselves when they accept it and are then told of every move and of the end. From
// its holders the record also works out where the finger may be swiped on to: anywhere, nowhere, or
// only to the union of the holders' target lists. Main thread only.
class PointerTouch : public scripting::ScriptObject
{
public:
    using Vector2 = QuarnEngine::Vector2;
    using ControlList = TouchControl::ControlList;
    using TouchEndMode = TouchControl::TouchEndMode;
    using TouchControlFilter = TouchControl::TouchControlFilter;

    PointerTouch();
    ~PointerTouch() override;

    bool IsPressed() const { return pressed; }
    bool IsMouse() const { return isMouse; }
    int32_t GetControlCount() const { return controls->Count(); }
    const scripting::Ref<ControlList>& GetControls() const { return controls; }
    Vector2 GetPosition() const { return position; }
    Vector2 GetStartPosition() const { return startPosition; }
    const scripting::Ref<QuarnEngine::Camera>& GetCamera() const { return camera; }
    bool IsSwipeRestricted() const { return swipeRestricted; }
    bool IsAttached(const TouchControl* control) const;

    void Press(const scripting::Ref<QuarnEngine::Camera>& eventCamera, bool mouse, Vector2 start, Vector2 current);
    // Every holder gets OnTouchMove, in attach order.
    void Move(const scripting::Ref<QuarnEngine::Camera>& eventCamera, float x, float y);
    // Nothing when both the camera and the position are unchanged.
    void MoveIfChanged(const scripting::Ref<QuarnEngine::Camera>& eventCamera, float x, float y);
    // Tells every holder the touch ended and lets go of them all; on an idle record it only clears.
    void Release(TouchEndMode endMode);
    // None and controls already attached are ignored.
    void Attach(TouchControl* control);
    // Tells the control the touch ended for it; ignored when it does not hold the touch.
    void Detach(TouchControl* control, TouchEndMode endMode);
    // False as soon as one holder disagrees; true without holders.
    bool AllControlsAgree(bool value) const;
    // The allowed swipe targets while the finger is restricted (possibly empty), else null.
    scripting::Ref<ControlList> GetSwipeTargets() const;

    // Hit-list filters: a control the finger may be swiped onto, one that takes this press directly.
    bool FilterSwipeOnto(TouchControl* control);
    bool FilterDirectTouch(TouchControl* control);
    // The two filters as hit-list callbacks, made once with the record.
    const scripting::Ref<TouchControlFilter>& GetSwipeOntoFilter() const { return m_SwipeOntoFilter; }
    const scripting::Ref<TouchControlFilter>& GetDirectTouchFilter() const { return m_DirectTouchFilter; }

    bool pressed = false;
    bool isMouse = false;
    scripting::Ref<ControlList> controls;
    Vector2 position;
    Vector2 startPosition;
    scripting::Ref<QuarnEngine::Camera> camera;
    bool swipeRestricted = false;
    scripting::Ref<ControlList> swipeTargets;

private:
    void UpdateSwipeRestrictions();

    // They call back into this record without holding it, so that the record and its filters form no cycle.
    scripting::Ref<TouchControlFilter> m_SwipeOntoFilter;
    scripting::Ref<TouchControlFilter> m_DirectTouchFilter;
};
} // namespace Ruskel2
