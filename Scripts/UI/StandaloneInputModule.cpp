/*
 * Turns mouse, axis and button input into events for the object under the pointer and for the
 * selected object. Tick keeps the last two mouse positions, which WantsActivation compares to
 * notice movement. Process sends the selected update, then a move, then submit or cancel, where a
 * used record stops the later navigation steps, and finishes with mouse buttons and wheel.
 * SendMoveEvent keeps its count, time and vector between calls to pace the repeats of a held
 * direction.
 */
#include "Scripts/UI/StandaloneInputModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/EventDispatch.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/Internal/PointerPress.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
Vector2 StandaloneMousePosition()
{
    const Vector3 position = Input::get_mousePosition();
    return Vector2(position.x, position.y);
}

float StandaloneSqrMagnitude(Vector2 v)
{
    return v.x * v.x + v.y * v.y;
}
} // namespace

StandaloneInputModule::StandaloneInputModule() = default;
StandaloneInputModule::~StandaloneInputModule() = default;

void StandaloneInputModule::Tick()
{
    // The old position is saved before the new one is read; the other way round, both fields would
    // hold the same point and no movement would show.
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = StandaloneMousePosition();
}

bool StandaloneInputModule::IsSupported()
{
    return m_AllowActivationOnMobileDevice || Input::get_mousePresent();
}

bool StandaloneInputModule::WantsActivation()
{
    if (!InputModuleBase::WantsActivation())
        return false;
    // Buttons count only on the frame they go down, an axis for as long as it is off centre. Any
    // shift between the last two Tick readings counts as mouse movement.
    return Input::GetButtonDown(m_SubmitButton) || Input::GetButtonDown(m_CancelButton) ||
           !Mathf::NearlyEqual(Input::GetAxisRaw(m_HorizontalAxis), 0.0f) || !Mathf::NearlyEqual(Input::GetAxisRaw(m_VerticalAxis), 0.0f) ||
           StandaloneSqrMagnitude(Vector2::Subtract(m_MousePosition, m_LastMousePosition)) > 0.0f || Input::GetMouseButtonDown(0);
}

void StandaloneInputModule::Activate()
{
    InputModuleBase::Activate();
    // Both positions start at the same point, so a move made before activation does not count as
    // movement.
    m_MousePosition = StandaloneMousePosition();
    m_LastMousePosition = m_MousePosition;
    // An existing selection is kept; the first selected object is only the fallback.
    // SetSelectedGameObject is called in both cases.
    scripting::Ref<GameObject> toSelect = m_EventSystem->GetSelectedGameObject();
    if (Object::OperatorEqual(toSelect, nullptr))
        toSelect = m_EventSystem->GetFirstSelectedGameObject();
    m_EventSystem->SetSelectedGameObject(toSelect, GetBaseEventInfo());
}

void StandaloneInputModule::Deactivate()
{
    InputModuleBase::Deactivate();
    ClearSelection();
}

void StandaloneInputModule::Process()
{
    // A used selected update holds back both move and submit, and a used move holds back submit,
    // so one input does not act twice. The mouse is handled whatever navigation did, and also with
    // navigation events turned off.
    bool used = SendSelectedUpdate();
    if (m_EventSystem->GetSendNavigationEvents())
    {
        if (!used)
            used = SendMoveEvent();
        if (!used)
            SendSubmitEvents();
    }
    ProcessMouseEvent(0);
}

bool StandaloneInputModule::SendSelectedUpdate()
{
    scripting::Ref<GameObject> selected = m_EventSystem->GetSelectedGameObject();
    if (Object::OperatorEqual(selected, nullptr))
        return false;
    scripting::Ref<BaseEventInfo> eventInfo = GetBaseEventInfo();
    EventDispatch::Dispatch<SelectedUpdateReceiver>(selected, eventInfo, EventDispatch::SelectedUpdateFunction());
    return eventInfo->IsUsed();
}

// Sends at most one move per call. A fresh press goes out at once, and a held direction is paced
// by the two intervals below. With the defaults 0.5 and 10, a press at 2.0 s moves then, again
// just after 2.5 s, and from there about every 0.1 s.
bool StandaloneInputModule::SendMoveEvent()
{
    const float now = Time::get_unscaledTime();
    const Vector2 move = GetRawMoveVector();
    if (Mathf::NearlyEqual(move.x, 0.0f) && Mathf::NearlyEqual(move.y, 0.0f))
    {
        // Centred axes end the hold, so the next move counts as a first one and the long delay
        // follows it.
        m_ConsecutiveMoveCount = 0;
        return false;
    }
    bool allow = Input::GetButtonDown(m_HorizontalAxis) || Input::GetButtonDown(m_VerticalAxis);
    // The dot product is positive when the new vector is less than 90 degrees from the last one
    // sent. Right (1, 0) after up (0, 1) gives 0 and left after right gives -1, so both count as a
    // new direction.
    const bool similar = move.x * m_LastMoveVector.x + move.y * m_LastMoveVector.y > 0.0f;
    if (!allow)
    {
        // A count of 1 means only the first move of this hold has gone out. A changed direction
        // skips the long delay and waits just the rate interval.
        if (similar && m_ConsecutiveMoveCount == 1)
            allow = now > m_PrevActionTime + m_RepeatDelay;
        else
            allow = now > m_PrevActionTime + 1.0f / m_InputActionsPerSecond;
    }
    if (!allow)
        return false;

    scripting::Ref<AxisEventInfo> axisEventInfo = GetAxisEventInfo(move.x, move.y, 0.6f);
    if (axisEventInfo->GetDirection() == AxisDirection::None)
    {
        m_ConsecutiveMoveCount = 0;
    }
    else
    {
        EventDispatch::Dispatch<MoveReceiver>(m_EventSystem->GetSelectedGameObject(), axisEventInfo, EventDispatch::MoveFunction());
        // Resetting before the increment makes a turn the first move of a new hold, so the long
        // delay applies to its next repeat.
        if (!similar)
            m_ConsecutiveMoveCount = 0;
        ++m_ConsecutiveMoveCount;
        m_PrevActionTime = now;
        m_LastMoveVector = move;
    }
    return axisEventInfo->IsUsed();
}

// On the frame an axis button goes down, its value is pushed to full strength: 0.3 becomes 1 and
// -0.3 becomes -1, while an exact 0 stays 0. On other frames the raw value passes through.
Vector2 StandaloneInputModule::GetRawMoveVector()
{
    Vector2 move(Input::GetAxisRaw(m_HorizontalAxis), Input::GetAxisRaw(m_VerticalAxis));
    if (Input::GetButtonDown(m_HorizontalAxis))
    {
        if (move.x < 0.0f)
            move.x = -1.0f;
        if (move.x > 0.0f)
            move.x = 1.0f;
    }
    if (Input::GetButtonDown(m_VerticalAxis))
    {
        if (move.y < 0.0f)
            move.y = -1.0f;
        if (move.y > 0.0f)
            move.y = 1.0f;
    }
    return move;
}

bool StandaloneInputModule::SendSubmitEvents()
{
    scripting::Ref<GameObject> selected = m_EventSystem->GetSelectedGameObject();
    if (Object::OperatorEqual(selected, nullptr))
        return false;
    // Submit and cancel share one record. Both go out when both buttons go down in the same frame,
    // and the result covers use by either receiver.
    scripting::Ref<BaseEventInfo> eventInfo = GetBaseEventInfo();
    if (Input::GetButtonDown(m_SubmitButton))
        EventDispatch::Dispatch<SubmitReceiver>(selected, eventInfo, EventDispatch::SubmitFunction());
    if (Input::GetButtonDown(m_CancelButton))
        EventDispatch::Dispatch<CancelReceiver>(selected, eventInfo, EventDispatch::CancelFunction());
    return eventInfo->IsUsed();
}

void StandaloneInputModule::ProcessMouseEvent(int32_t pointerId)
{
    scripting::Ref<MouseButtonStates> mouse = GetMousePointerRecords(pointerId);
    // Only the left record goes through ProcessMove; right and middle just press and drag.
    scripting::Ref<ButtonFrameInfo> left = mouse->GetEntry(PointerButton::Left);
    ProcessMousePress(left);
    ProcessMove(left->eventInfo);
    ProcessDrag(left->eventInfo);

    scripting::Ref<ButtonFrameInfo> right = mouse->GetEntry(PointerButton::Right);
    ProcessMousePress(right);
    ProcessDrag(right->eventInfo);
    scripting::Ref<ButtonFrameInfo> middle = mouse->GetEntry(PointerButton::Middle);
    ProcessMousePress(middle);
    ProcessDrag(middle->eventInfo);

    const scripting::Ref<PointerEventInfo>& leftRecord = left->eventInfo;
    // The squared length catches scrolling on either axis and in either direction, since a
    // negative delta also squares to a positive number.
    if (!Mathf::NearlyEqual(StandaloneSqrMagnitude(leftRecord->GetScrollDelta()), 0.0f))
    {
        scripting::Ref<GameObject> scrollHandler =
            EventDispatch::FindReceiverUpHierarchy<ScrollReceiver>(leftRecord->GetPointerCurrentRaycast().get_gameObject());
        EventDispatch::DispatchUpHierarchy<ScrollReceiver>(scrollHandler, leftRecord, EventDispatch::ScrollFunction());
    }
}

void StandaloneInputModule::ProcessMousePress(const scripting::Ref<ButtonFrameInfo>& data)
{
    const scripting::Ref<PointerEventInfo>& eventInfo = data->eventInfo;
    const scripting::Ref<GameObject> currentOverGo = eventInfo->GetPointerCurrentRaycast().get_gameObject();
    // Press and release are tested separately because one frame can hold both. The press is
    // handled first so that Release has a press to end.
    if (data->PressedThisFrame())
    {
        PointerPress::BeginPress(eventInfo);
        DropSelectionIfElsewhere(currentOverGo, eventInfo);
        PointerPress::PressObjectUnder(eventInfo, currentOverGo, Time::get_unscaledTime());
    }
    if (data->ReleasedThisFrame())
    {
        PointerPress::Release(eventInfo, currentOverGo);
        // When the object under the pointer is not the one recorded as entered, the hover is
        // updated with null first and then with the current object, not moved across in one step.
        if (!Object::OperatorEqual(currentOverGo, eventInfo->GetPointerEnter()))
        {
            UpdateHoverTargets(eventInfo, nullptr);
            UpdateHoverTargets(eventInfo, currentOverGo);
        }
    }
}
} // namespace QuarnEngine::UI

// The strings are the registered names, separate from the C++ identifiers, so renaming a member in
// C++ does not rename it here. The serialized fields are registered as private, next to public
// getter and setter methods.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::StandaloneInputModule, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "StandaloneInputModule")
{
    using QuarnEngine::UI::StandaloneInputModule;
    c.Base<QuarnEngine::UI::PointerInputModuleBase>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Event/Standalone Input Module");
    c.Field("m_HorizontalAxis", &StandaloneInputModule::m_HorizontalAxis, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_VerticalAxis", &StandaloneInputModule::m_VerticalAxis, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_SubmitButton", &StandaloneInputModule::m_SubmitButton, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_CancelButton", &StandaloneInputModule::m_CancelButton, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_InputActionsPerSecond", &StandaloneInputModule::m_InputActionsPerSecond, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>();
    c.Field("m_RepeatDelay", &StandaloneInputModule::m_RepeatDelay, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_AllowActivationOnMobileDevice", &StandaloneInputModule::m_AllowActivationOnMobileDevice, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>();
    c.Method<&StandaloneInputModule::SendSelectedUpdate>("SendSelectedUpdate", scripting::kMethodFamily);
    c.Method<&StandaloneInputModule::SendMoveEvent>("SendMoveEvent", scripting::kMethodFamily);
    c.Method<&StandaloneInputModule::SendSubmitEvents>("SendSubmitEvents", scripting::kMethodFamily);
    c.Method<&StandaloneInputModule::GetRawMoveVector>("GetRawMoveVector", scripting::kMethodFamily);
    c.Method<&StandaloneInputModule::ProcessMouseEvent>("ProcessMouseEvent", scripting::kMethodFamily);
    c.Method<&StandaloneInputModule::ProcessMousePress>("ProcessMousePress", scripting::kMethodFamily);
    c.Property<&StandaloneInputModule::get_inputMode>("inputMode");
    c.Method<&StandaloneInputModule::GetHorizontalAxis>("GetHorizontalAxis");
    c.Method<&StandaloneInputModule::SetHorizontalAxis>("SetHorizontalAxis");
    c.Method<&StandaloneInputModule::GetVerticalAxis>("GetVerticalAxis");
    c.Method<&StandaloneInputModule::SetVerticalAxis>("SetVerticalAxis");
    c.Method<&StandaloneInputModule::GetSubmitButton>("GetSubmitButton");
    c.Method<&StandaloneInputModule::SetSubmitButton>("SetSubmitButton");
    c.Method<&StandaloneInputModule::GetCancelButton>("GetCancelButton");
    c.Method<&StandaloneInputModule::SetCancelButton>("SetCancelButton");
    c.Method<&StandaloneInputModule::GetInputActionsPerSecond>("GetInputActionsPerSecond");
    c.Method<&StandaloneInputModule::SetInputActionsPerSecond>("SetInputActionsPerSecond");
    c.Method<&StandaloneInputModule::GetRepeatDelay>("GetRepeatDelay");
    c.Method<&StandaloneInputModule::SetRepeatDelay>("SetRepeatDelay");
    c.Method<&StandaloneInputModule::GetAllowActivationOnMobileDevice>("GetAllowActivationOnMobileDevice");
    c.Method<&StandaloneInputModule::SetAllowActivationOnMobileDevice>("SetAllowActivationOnMobileDevice");
}
