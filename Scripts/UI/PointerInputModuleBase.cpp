/*
 * Keeps one event record per pointer id in m_PointerRecords and refreshes it from touch or mouse
 * input, with one raycast for a finger and one for the whole mouse. A refresh fills in position,
 * delta, button and current raycast; ProcessMove and ProcessDrag then read those fields to send
 * hover, drag and pointer-up events, so a record has to be refreshed before it is processed. The
 * mouse uses the three negative ids, and its right and middle records take their position and hit
 * from the left one. ClearSelection sends the exits, forgets the records and drops the selection.
 */
#include "Scripts/UI/PointerInputModuleBase.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/UI/EventDispatch.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// Goes through Object's own equality, which also counts a destroyed object as null; a plain test
// of the reference would not.
bool PointerModuleIsNull(const scripting::Ref<Object>& object)
{
    return Object::OperatorEqual(object, nullptr);
}

// Drops z, so that the result can be subtracted from the two-component position kept in a record.
Vector2 PointerModuleMousePosition()
{
    const Vector3 position = Input::get_mousePosition();
    return Vector2(position.x, position.y);
}
} // namespace

// The mouse state is allocated once and handed out again by GetMousePointerRecords, so a caller
// that keeps it sees the next refresh in the same object.
PointerInputModuleBase::PointerInputModuleBase() : m_MouseState(new MouseButtonStates()) {}
PointerInputModuleBase::~PointerInputModuleBase() = default;

// The result tells only whether a record was made, not whether one was found: an existing record
// and a missing one with create off both return false, and the caller tells them apart by
// eventInfo being null.
bool PointerInputModuleBase::GetPointerRecord(int32_t pointerId, scripting::Ref<PointerEventInfo>& eventInfo, bool create)
{
    auto found = m_PointerRecords.find(pointerId);
    if (found != m_PointerRecords.end())
    {
        eventInfo = found->second;
        return false;
    }
    if (!create)
    {
        eventInfo = nullptr;
        return false;
    }
    eventInfo = scripting::Ref<PointerEventInfo>(new PointerEventInfo(m_EventSystem));
    // The id stored in the record must equal its map key, because RemovePointerRecord erases by
    // the record's own id.
    eventInfo->SetPointerId(pointerId);
    m_PointerRecords[pointerId] = eventInfo;
    return true;
}

scripting::Ref<PointerEventInfo> PointerInputModuleBase::GetLastPointerRecord(int32_t pointerId)
{
    scripting::Ref<PointerEventInfo> eventInfo;
    GetPointerRecord(pointerId, eventInfo, false);
    return eventInfo;
}

// Null is ignored, and an id without a record erases nothing. The match is by id and not by
// identity, so whichever record is stored under that id goes.
void PointerInputModuleBase::RemovePointerRecord(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    if (eventInfo)
        m_PointerRecords.erase(eventInfo->GetPointerId());
}

scripting::Ref<PointerEventInfo> PointerInputModuleBase::GetTouchPointerRecord(const Touch& touch, bool& pressed, bool& released)
{
    scripting::Ref<PointerEventInfo> eventInfo;
    // The record outlives the frame: the position left in it by the last refresh is what this
    // frame's delta is measured from.
    const bool created = GetPointerRecord(touch.get_fingerId(), eventInfo, true);
    eventInfo->Reset();
    const TouchPhase phase = touch.get_phase();
    // A finger without a record counts as pressed in whatever phase it is first seen. Both flags
    // can be true at once, as for a new finger whose phase is already Ended.
    pressed = created || phase == TouchPhase::Began;
    released = phase == TouchPhase::Canceled || phase == TouchPhase::Ended;
    if (created)
        eventInfo->SetPosition(touch.get_position());
    // The delta has to be taken before the stored position is overwritten: from (100, 50) to a
    // touch at (103, 54) it is (3, 4). On a press it is zero, so a reused finger id does not
    // report the jump from its last place as movement.
    eventInfo->SetDelta(pressed ? Vector2() : Vector2::Subtract(touch.get_position(), eventInfo->GetPosition()));
    eventInfo->SetPosition(touch.get_position());
    eventInfo->SetButton(PointerButton::Left);
    // Raycasters work from the record's position, so it must be set by now. The result list is
    // shared with the mouse path; the first valid hit is taken out before the list is emptied.
    m_EventSystem->RaycastAll(eventInfo, m_RaycastResultCache);
    eventInfo->SetPointerCurrentRaycast(FirstValidRaycast(m_RaycastResultCache));
    m_RaycastResultCache->Clear();
    return eventInfo;
}

// Copies what the mouse buttons share. Pointer id, button, press object, drag object and dragging
// flag stay the target's own, so that each button follows its own press and drag.
void PointerInputModuleBase::CopyPointerState(const scripting::Ref<PointerEventInfo>& from, const scripting::Ref<PointerEventInfo>& to)
{
    to->SetPosition(from->GetPosition());
    to->SetDelta(from->GetDelta());
    to->SetScrollDelta(from->GetScrollDelta());
    to->SetPointerCurrentRaycast(from->GetPointerCurrentRaycast());
    to->SetPointerPressRaycast(from->GetPointerPressRaycast());
    to->SetPointerEnter(from->GetPointerEnter());
}

ButtonFrameState PointerInputModuleBase::ButtonStateThisFrame(int32_t buttonIndex)
{
    const bool down = Input::GetMouseButtonDown(buttonIndex);
    const bool up = Input::GetMouseButtonUp(buttonIndex);
    // Tested before the single cases: a click that starts and ends within one frame would
    // otherwise be reported as a press without its release.
    if (down && up)
        return ButtonFrameState::PressedAndReleased;
    if (down)
        return ButtonFrameState::Pressed;
    if (up)
        return ButtonFrameState::Released;
    return ButtonFrameState::NotChanged;
}

scripting::Ref<MouseButtonStates> PointerInputModuleBase::GetMousePointerRecords(int32_t /*pointerId*/)
{
    scripting::Ref<PointerEventInfo> left;
    const bool created = GetPointerRecord(kMouseLeftId, left, true);
    left->Reset();
    const Vector2 mouse = PointerModuleMousePosition();
    // A new record starts at the mouse, so its first delta is zero instead of a jump from the
    // initial position. After that, a move from (200, 100) to (206, 92) gives (6, -8).
    if (created)
        left->SetPosition(mouse);
    left->SetDelta(Vector2::Subtract(mouse, left->GetPosition()));
    left->SetPosition(mouse);
    left->SetScrollDelta(Input::get_mouseScrollDelta());
    left->SetButton(PointerButton::Left);
    m_EventSystem->RaycastAll(left, m_RaycastResultCache);
    left->SetPointerCurrentRaycast(FirstValidRaycast(m_RaycastResultCache));
    m_RaycastResultCache->Clear();

    scripting::Ref<PointerEventInfo> right;
    GetPointerRecord(kMouseRightId, right, true);
    // Copied after the left record's raycast, so the right and middle records get the same hit
    // without one of their own. The button is set separately, as the copy leaves it out.
    CopyPointerState(left, right);
    right->SetButton(PointerButton::Right);

    scripting::Ref<PointerEventInfo> middle;
    GetPointerRecord(kMouseMiddleId, middle, true);
    CopyPointerState(left, middle);
    middle->SetButton(PointerButton::Middle);

    // Input numbers the buttons 0, 1 and 2, while the records use the ids -1, -2 and -3. Each
    // entry pairs the button's change this frame with its record.
    m_MouseState->SetEntry(PointerButton::Left, ButtonStateThisFrame(0), left);
    m_MouseState->SetEntry(PointerButton::Right, ButtonStateThisFrame(1), right);
    m_MouseState->SetEntry(PointerButton::Middle, ButtonStateThisFrame(2), middle);
    return m_MouseState;
}

bool PointerInputModuleBase::DragThresholdPassed(Vector2 pressPosition, Vector2 currentPosition, float threshold, bool useDragThreshold)
{
    if (!useDragThreshold)
        return true;
    // Compares squares, which spares the root and makes the direction of the subtraction
    // irrelevant. From (10, 10) to (16, 18) with a threshold of 10, 36 + 64 = 100 reaches 100 and
    // passes.
    const Vector2 offset = Vector2::Subtract(pressPosition, currentPosition);
    return offset.x * offset.x + offset.y * offset.y >= threshold * threshold;
}

float PointerInputModuleBase::DragThreshold() const
{
    return static_cast<float>(m_EventSystem->GetDragThreshold());
}

// When the current raycast has no object, null is passed on, the same target ClearSelection uses
// to send the exits.
void PointerInputModuleBase::ProcessMove(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    UpdateHoverTargets(eventInfo, eventInfo->GetPointerCurrentRaycast().get_gameObject());
}

void PointerInputModuleBase::ProcessDrag(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    const Vector2 delta = eventInfo->GetDelta();
    if (delta.x * delta.x + delta.y * delta.y == 0.0f)
        return;
    // The dragging flag keeps the begin event to one per drag. It is set after the dispatch, so
    // during the begin event the record does not yet count as dragging.
    if (!PointerModuleIsNull(eventInfo->GetPointerDrag()) && !eventInfo->GetDragging() &&
        DragThresholdPassed(eventInfo->GetPressPosition(), eventInfo->GetPosition(), DragThreshold(), eventInfo->GetUseDragThreshold()))
    {
        EventDispatch::Dispatch<BeginDragReceiver>(eventInfo->GetPointerDrag(), eventInfo, EventDispatch::BeginDragFunction());
        eventInfo->SetDragging(true);
    }
    // Not an else branch: the frame that begins a drag also sends its first drag event. The drag
    // object is read again because the begin receiver may have changed it.
    if (eventInfo->GetDragging() && !PointerModuleIsNull(eventInfo->GetPointerDrag()))
    {
        // When another object takes over the drag, the pressed one gets its pointer-up and loses
        // its click, as with a button pressed inside a scroll view that is then dragged. An object
        // that drags itself keeps its press.
        if (!Object::OperatorEqual(eventInfo->GetPointerPress(), eventInfo->GetPointerDrag()))
        {
            EventDispatch::Dispatch<PointerUpReceiver>(eventInfo->GetPointerPress(), eventInfo, EventDispatch::PointerUpFunction());
            eventInfo->SetEligibleForClick(false);
            eventInfo->SetPressObject(nullptr);
            eventInfo->SetRawPointerPress(nullptr);
        }
        EventDispatch::Dispatch<DragReceiver>(eventInfo->GetPointerDrag(), eventInfo, EventDispatch::DragFunction());
    }
}

// Answers from the object last entered and casts no ray, so the result is as old as the pointer's
// last hover update.
bool PointerInputModuleBase::IsPointerOverObject(int32_t pointerId)
{
    scripting::Ref<PointerEventInfo> eventInfo = GetLastPointerRecord(pointerId);
    return eventInfo && !PointerModuleIsNull(eventInfo->GetPointerEnter());
}

void PointerInputModuleBase::ClearSelection()
{
    scripting::Ref<BaseEventInfo> baseEventInfo = GetBaseEventInfo();
    // Moved out first: an exit receiver may ask for records while the exits go out.
    std::map<int32_t, scripting::Ref<PointerEventInfo>> records;
    records.swap(m_PointerRecords);
    for (auto& [pointerId, eventInfo] : records)
        UpdateHoverTargets(eventInfo, nullptr);
    // Drops the records that receivers may have created while the exits were sent.
    m_PointerRecords.clear();
    m_EventSystem->SetSelectedGameObject(nullptr, baseEventInfo);
}

void PointerInputModuleBase::DropSelectionIfElsewhere(const scripting::Ref<GameObject>& currentOverGo, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    // Searching upwards means that pressing a child of the selected object keeps the selection. If
    // no receiver is found while something is selected, the selection is dropped.
    scripting::Ref<GameObject> selectHandler = EventDispatch::FindReceiverUpHierarchy<SelectReceiver>(currentOverGo);
    if (!Object::OperatorEqual(selectHandler, m_EventSystem->GetSelectedGameObject()))
        m_EventSystem->SetSelectedGameObject(nullptr, eventInfo);
}

std::string PointerInputModuleBase::Describe()
{
    std::string text = "Pointer input module of type: " + GetClass()->GetFullName() + "\n\n";
    // The map is ordered by id, so the mouse records (-3, -2, -1) are listed before the fingers.
    for (const auto& [pointerId, eventInfo] : m_PointerRecords)
    {
        if (!eventInfo)
            continue;
        text += "Pointer: " + std::to_string(pointerId) + "\n" + eventInfo->Describe() + "\n";
    }
    return text;
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::PointerInputModuleBase, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "PointerInputModuleBase")
{
    using QuarnEngine::UI::PointerInputModuleBase;
    c.Base<QuarnEngine::UI::InputModuleBase>();
    // The script-side names are plain strings: renaming a C++ method does not rename what scripts
    // see.
    c.Method<&PointerInputModuleBase::GetMousePointerRecords>("GetMousePointerRecords", scripting::kMethodFamily);
    c.Method<&PointerInputModuleBase::ProcessMove>("ProcessMove", scripting::kMethodFamily);
    c.Method<&PointerInputModuleBase::ProcessDrag>("ProcessDrag", scripting::kMethodFamily);
    c.Method<&PointerInputModuleBase::GetPointerRecord>("GetPointerRecord", scripting::kMethodFamily);
    c.Method<&PointerInputModuleBase::GetLastPointerRecord>("GetLastPointerRecord", scripting::kMethodFamily);
    c.Method<&PointerInputModuleBase::RemovePointerRecord>("RemovePointerRecord", scripting::kMethodFamily);
    c.Method<&PointerInputModuleBase::GetTouchPointerRecord>("GetTouchPointerRecord", scripting::kMethodFamily);
    c.Method<&PointerInputModuleBase::CopyPointerState>("CopyPointerState", scripting::kMethodFamily);
    c.Method<&PointerInputModuleBase::ButtonStateThisFrame>("ButtonStateThisFrame", scripting::kMethodFamily);
    c.Method<&PointerInputModuleBase::DragThresholdPassed>("DragThresholdPassed");
    c.Method<&PointerInputModuleBase::ClearSelection>("ClearSelection", scripting::kMethodFamily);
    c.Method<&PointerInputModuleBase::DropSelectionIfElsewhere>("DropSelectionIfElsewhere", scripting::kMethodFamily);
}
