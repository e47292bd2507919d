/*
 * Carries one pointer press from start to end, with all state kept in the PointerEventInfo.
 * BeginPress resets the per-press values, PressObjectUnder picks the pressed and dragged objects
 * and counts clicks, and Release turns them into up, click, drop and end-drag events. Release
 * reads what the other two stored, so they must have run before it on the same event info.
 */
#include "Scripts/UI/Internal/PointerPress.h"

#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/EventDispatch.h"
#include "Scripts/UI/PointerEventInfo.h"

namespace QuarnEngine::UI::PointerPress
{
namespace
{
// Presses closer together than this count as one multi-click; seconds.
constexpr float kPointerPressClickInterval = 0.3f;
} // namespace

void BeginPress(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    eventInfo->SetEligibleForClick(true);
    eventInfo->SetDelta(Vector2());
    eventInfo->SetDragging(false);
    eventInfo->SetUseDragThreshold(true);
    eventInfo->SetPressPosition(eventInfo->GetPosition());
    eventInfo->SetPointerPressRaycast(eventInfo->GetPointerCurrentRaycast());
}

void PressObjectUnder(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<GameObject>& currentOverGo, float now)
{
    scripting::Ref<GameObject> newPressed =
        EventDispatch::DispatchUpHierarchy<PointerDownReceiver>(currentOverGo, eventInfo, EventDispatch::PointerDownFunction());
    // With no pointer-down receiver, the click receiver becomes the pressed object, so that
    // Release can still match it and send the click.
    if (Object::OperatorEqual(newPressed, nullptr))
        newPressed = EventDispatch::FindReceiverUpHierarchy<PointerClickReceiver>(currentOverGo);

    if (Object::OperatorEqual(newPressed, eventInfo->GetLastPress()))
    {
        // The old click time must be read before it is overwritten below. A second press on the
        // same object after 0.2 s raises a count of 1 to 2; after exactly 0.3 s the count starts
        // again at 1.
        const float sinceLast = now - eventInfo->GetClickTime();
        eventInfo->SetClickCount(sinceLast < kPointerPressClickInterval ? eventInfo->GetClickCount() + 1 : 1);
        eventInfo->SetClickTime(now);
    }
    else
    {
        eventInfo->SetClickCount(1);
    }
    eventInfo->SetPressObject(newPressed);
    eventInfo->SetRawPointerPress(currentOverGo);
    eventInfo->SetClickTime(now);

    eventInfo->SetPointerDrag(EventDispatch::FindReceiverUpHierarchy<DragReceiver>(currentOverGo));
    if (!Object::OperatorEqual(eventInfo->GetPointerDrag(), nullptr))
        EventDispatch::Dispatch<PrepareDragReceiver>(eventInfo->GetPointerDrag(), eventInfo, EventDispatch::PrepareDragFunction());
}

void Release(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<GameObject>& currentOverGo)
{
    EventDispatch::Dispatch<PointerUpReceiver>(eventInfo->GetPointerPress(), eventInfo, EventDispatch::PointerUpFunction());

    scripting::Ref<GameObject> clickHandler = EventDispatch::FindReceiverUpHierarchy<PointerClickReceiver>(currentOverGo);
    // A click needs the release to resolve to the pressed object while the press is still
    // eligible. Otherwise a drag object, if there is one, is offered as a drop to whatever lies
    // under the pointer.
    if (Object::OperatorEqual(eventInfo->GetPointerPress(), clickHandler) && eventInfo->GetEligibleForClick())
        EventDispatch::Dispatch<PointerClickReceiver>(eventInfo->GetPointerPress(), eventInfo, EventDispatch::PointerClickFunction());
    else if (!Object::OperatorEqual(eventInfo->GetPointerDrag(), nullptr))
        EventDispatch::DispatchUpHierarchy<DropReceiver>(currentOverGo, eventInfo, EventDispatch::DropFunction());

    eventInfo->SetEligibleForClick(false);
    eventInfo->SetPressObject(nullptr);
    eventInfo->SetRawPointerPress(nullptr);

    // Reads the dragging flag and the drag object, so both are cleared after it.
    if (!Object::OperatorEqual(eventInfo->GetPointerDrag(), nullptr) && eventInfo->GetDragging())
        EventDispatch::Dispatch<EndDragReceiver>(eventInfo->GetPointerDrag(), eventInfo, EventDispatch::EndDragFunction());
    eventInfo->SetDragging(false);
    eventInfo->SetPointerDrag(nullptr);
}
} // namespace QuarnEngine::UI::PointerPress
