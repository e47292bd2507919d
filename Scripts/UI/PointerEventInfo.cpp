/*
 * Implements the parts of a pointer's record that are more than plain storage: press history,
 * movement tests, camera lookup and a text dump. The record does not update itself; callers write
 * positions, deltas, objects and raycasts through the setters, and the methods here derive their
 * answers from those fields when asked. The press object is the exception, as setting it also
 * moves the old one to the last press. The rest registers the class and its button enum for
 * scripts.
 */
#include "Scripts/UI/PointerEventInfo.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/RaycasterBase.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// A missing object gives the word null, so Describe can print each object field without testing it
// first.
std::string PointerEventObjectText(const scripting::Ref<GameObject>& gameObject)
{
    return Object::OperatorEqual(gameObject, nullptr) ? std::string("null") : gameObject->get_name();
}

// The raycaster is asked on each call and the camera is not stored, so the answer follows later
// changes. A raycast result that names no raycaster gives null.
scripting::Ref<Camera> PointerEventCameraOf(const RaycastResultInfo& result)
{
    return Object::OperatorEqual(result.raycaster, nullptr) ? nullptr : result.raycaster->GetEventCamera();
}
} // namespace

// The hovered list is made once and has no setter, so callers change the contents of this one list
// through GetHovered.
PointerEventInfo::PointerEventInfo(scripting::Ref<EventSystem> eventSystem)
    : BaseEventInfo(std::move(eventSystem)), m_Hovered(GameObjectList::New())
{
}

PointerEventInfo::~PointerEventInfo() = default;

void PointerEventInfo::SetPressObject(const scripting::Ref<GameObject>& pressObject)
{
    // Setting the same object again must not touch the history, or the last press would become the
    // current one. Setting A, then B, then B again leaves B as the press and A as the last press.
    if (Object::OperatorEqual(m_PointerPress, pressObject))
        return;
    // The old object has to be saved before it is overwritten. A null press object shifts the
    // history too: after A, passing null leaves A as the last press, which is how a release can
    // keep what was pressed.
    m_LastPress = m_PointerPress;
    m_PointerPress = pressObject;
}

bool PointerEventInfo::IsPointerMoving() const
{
    // The squared length is enough for a test against zero and needs no square root. Direction
    // does not matter: a delta of (3, -4) gives 25 and counts as moving. There is no threshold
    // here; the drag threshold is a separate flag that this test does not read.
    return m_Delta.get_sqrMagnitude() > 0.0f;
}

bool PointerEventInfo::IsScrolling() const
{
    // Both axes count, so a purely horizontal scroll also answers true.
    return m_ScrollDelta.get_sqrMagnitude() > 0.0f;
}

scripting::Ref<Camera> PointerEventInfo::GetEnterEventCamera() const
{
    // Uses the raycast under the pointer now, so the camera can differ from the press camera once
    // the pointer has moved to something hit by another raycaster.
    return PointerEventCameraOf(m_PointerCurrentRaycast);
}

scripting::Ref<Camera> PointerEventInfo::GetPressEventCamera() const
{
    // Uses the raycast stored with SetPointerPressRaycast, so it stays the same raycaster's camera
    // while the pointer moves, until that result is replaced.
    return PointerEventCameraOf(m_PointerPressRaycast);
}

// Builds one labelled line per field and ends with the current raycast's own text. The press
// raycast, the raw press object and the hovered list are not included.
std::string PointerEventInfo::Describe() const
{
    std::string text;
    text += "Position: " + m_Position.ToString() + "\n";
    text += "Delta: " + m_Delta.ToString() + "\n";
    // The explicit std::string is needed because the conditional yields a character pointer, and
    // two such pointers cannot be joined with a plus.
    text += std::string("Eligible for click: ") + (m_EligibleForClick ? "True" : "False") + "\n";
    text += "Pointer enter: " + PointerEventObjectText(m_PointerEnter) + "\n";
    text += "Pointer press: " + PointerEventObjectText(m_PointerPress) + "\n";
    text += "Last pointer press: " + PointerEventObjectText(m_LastPress) + "\n";
    text += "Pointer drag: " + PointerEventObjectText(m_PointerDrag) + "\n";
    text += std::string("Use drag threshold: ") + (m_UseDragThreshold ? "True" : "False") + "\n";
    text += "Current raycast:\n";
    text += m_PointerCurrentRaycast.Describe();
    return text;
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::PointerButton, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "PointerButton")
{
    // Scripts find the buttons by these names, so renaming an enumerator in C++ does not require
    // changing the text here.
    c.Item("Left", QuarnEngine::UI::PointerButton::Left);
    c.Item("Right", QuarnEngine::UI::PointerButton::Right);
    c.Item("Middle", QuarnEngine::UI::PointerButton::Middle);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::PointerEventInfo, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "PointerEventInfo")
{
    using QuarnEngine::UI::PointerEventInfo;
    c.Base<QuarnEngine::UI::BaseEventInfo>();
    // Accessors are registered as methods rather than properties, so scripts call them by these
    // exact names. SetPressObject is the registered way to change the press object, which keeps
    // the history step in force for scripts too.
    c.Method<&PointerEventInfo::GetPointerPress>("GetPointerPress");
    c.Method<&PointerEventInfo::SetPressObject>("SetPressObject");
    c.Method<&PointerEventInfo::GetLastPress>("GetLastPress");
    c.Method<&PointerEventInfo::SetLastPress>("SetLastPress");
    c.Method<&PointerEventInfo::GetHovered>("GetHovered");
    c.Method<&PointerEventInfo::GetPointerEnter>("GetPointerEnter");
    c.Method<&PointerEventInfo::SetPointerEnter>("SetPointerEnter");
    c.Method<&PointerEventInfo::GetRawPointerPress>("GetRawPointerPress");
    c.Method<&PointerEventInfo::SetRawPointerPress>("SetRawPointerPress");
    c.Method<&PointerEventInfo::GetPointerDrag>("GetPointerDrag");
    c.Method<&PointerEventInfo::SetPointerDrag>("SetPointerDrag");
    c.Method<&PointerEventInfo::GetPointerCurrentRaycast>("GetPointerCurrentRaycast");
    c.Method<&PointerEventInfo::SetPointerCurrentRaycast>("SetPointerCurrentRaycast");
    c.Method<&PointerEventInfo::GetPointerPressRaycast>("GetPointerPressRaycast");
    c.Method<&PointerEventInfo::SetPointerPressRaycast>("SetPointerPressRaycast");
    c.Method<&PointerEventInfo::GetEligibleForClick>("GetEligibleForClick");
    c.Method<&PointerEventInfo::SetEligibleForClick>("SetEligibleForClick");
    c.Method<&PointerEventInfo::GetPointerId>("GetPointerId");
    c.Method<&PointerEventInfo::SetPointerId>("SetPointerId");
    c.Method<&PointerEventInfo::GetPosition>("GetPosition");
    c.Method<&PointerEventInfo::SetPosition>("SetPosition");
    c.Method<&PointerEventInfo::GetDelta>("GetDelta");
    c.Method<&PointerEventInfo::SetDelta>("SetDelta");
    c.Method<&PointerEventInfo::GetPressPosition>("GetPressPosition");
    c.Method<&PointerEventInfo::SetPressPosition>("SetPressPosition");
    c.Method<&PointerEventInfo::GetWorldPosition>("GetWorldPosition");
    c.Method<&PointerEventInfo::SetWorldPosition>("SetWorldPosition");
    c.Method<&PointerEventInfo::GetWorldNormal>("GetWorldNormal");
    c.Method<&PointerEventInfo::SetWorldNormal>("SetWorldNormal");
    c.Method<&PointerEventInfo::GetClickTime>("GetClickTime");
    c.Method<&PointerEventInfo::SetClickTime>("SetClickTime");
    c.Method<&PointerEventInfo::GetClickCount>("GetClickCount");
    c.Method<&PointerEventInfo::SetClickCount>("SetClickCount");
    c.Method<&PointerEventInfo::GetScrollDelta>("GetScrollDelta");
    c.Method<&PointerEventInfo::SetScrollDelta>("SetScrollDelta");
    c.Method<&PointerEventInfo::GetUseDragThreshold>("GetUseDragThreshold");
    c.Method<&PointerEventInfo::SetUseDragThreshold>("SetUseDragThreshold");
    c.Method<&PointerEventInfo::GetDragging>("GetDragging");
    c.Method<&PointerEventInfo::SetDragging>("SetDragging");
    c.Method<&PointerEventInfo::GetButton>("GetButton");
    c.Method<&PointerEventInfo::SetButton>("SetButton");
    c.Method<&PointerEventInfo::IsPointerMoving>("IsPointerMoving");
    c.Method<&PointerEventInfo::IsScrolling>("IsScrolling");
    c.Method<&PointerEventInfo::GetEnterEventCamera>("GetEnterEventCamera");
    c.Method<&PointerEventInfo::GetPressEventCamera>("GetPressEventCamera");
    c.Method<&PointerEventInfo::Describe>("Describe");
}
