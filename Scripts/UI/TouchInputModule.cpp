/*
 * Turns touches, or the left mouse button where touch is not supported, into presses, moves, drags
 * and releases on UI objects. Tick keeps the last two mouse positions, which WantsActivation
 * compares to notice movement. Process picks one of the two input paths, and both run
 * ProcessTouchPress before any move or drag. The records that carry a pointer from frame to frame
 * come from the base class; a finger's record is removed on release, while the mouse path removes
 * none.
 */
#include "Scripts/UI/TouchInputModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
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
Vector2 TouchModuleMousePosition()
{
    const Vector3 position = Input::get_mousePosition();
    return Vector2(position.x, position.y);
}
} // namespace

TouchInputModule::TouchInputModule() = default;
TouchInputModule::~TouchInputModule() = default;

void TouchInputModule::Tick()
{
    // The old position has to be saved before the new one is read; the other way round both would
    // be equal and movement would never be seen.
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = TouchModuleMousePosition();
}

bool TouchInputModule::IsSupported()
{
    // The setting makes the module usable without touch support, which is the case in which the
    // mouse stands in for a finger.
    return m_AllowActivationOnStandalone || Input::get_touchSupported();
}

bool TouchInputModule::UsesMouseAsTouch()
{
    return !Input::get_touchSupported();
}

bool TouchInputModule::WantsActivation()
{
    if (!InputModuleBase::WantsActivation())
        return false;
    if (UsesMouseAsTouch())
    {
        // The squared length is enough to tell whether the mouse moved at all, and opposite signs
        // cannot cancel: a move of (3, -4) gives 25.
        const Vector2 moved = Vector2::Subtract(m_MousePosition, m_LastMousePosition);
        return Input::GetMouseButtonDown(0) || moved.x * moved.x + moved.y * moved.y > 0.0f;
    }
    const int32_t count = Input::get_touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const TouchPhase phase = Input::GetTouch(i).get_phase();
        // A touch in any other phase, such as one that is ending, does not ask for activation by
        // itself.
        if (phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary)
            return true;
    }
    return false;
}

void TouchInputModule::Deactivate()
{
    InputModuleBase::Deactivate();
    ClearSelection();
}

void TouchInputModule::Process()
{
    if (UsesMouseAsTouch())
        ProcessMouseAsTouch();
    else
        ProcessTouches();
}

void TouchInputModule::ProcessTouches()
{
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        const Touch touch = Input::GetTouch(i);
        bool pressed = false;
        bool released = false;
        scripting::Ref<PointerEventInfo> eventInfo = GetTouchPointerRecord(touch, pressed, released);
        // Runs before the record is removed, because the release still reads the pressed and
        // entered objects from it.
        ProcessTouchPress(eventInfo, pressed, released);
        if (!released)
        {
            ProcessMove(eventInfo);
            ProcessDrag(eventInfo);
        }
        else
        {
            // A finger that lifted gets no move or drag in this frame, and its record goes.
            RemovePointerRecord(eventInfo);
        }
    }
}

void TouchInputModule::ProcessMouseAsTouch()
{
    scripting::Ref<MouseButtonStates> mouse = GetMousePointerRecords(0);
    scripting::Ref<ButtonFrameInfo> left = mouse->GetEntry(PointerButton::Left);
    const scripting::Ref<PointerEventInfo>& eventInfo = left->eventInfo;
    // The press starts with no movement, so the way the mouse travelled before the button went
    // down does not count towards a drag.
    if (left->PressedThisFrame())
        eventInfo->SetDelta(Vector2());
    ProcessTouchPress(eventInfo, left->PressedThisFrame(), left->ReleasedThisFrame());
    // True only while the button is held, so a mouse that merely hovers sends no moves here, just
    // as a finger off the screen sends none.
    if (Input::GetMouseButton(0))
    {
        ProcessMove(eventInfo);
        ProcessDrag(eventInfo);
    }
}

void TouchInputModule::ProcessTouchPress(const scripting::Ref<PointerEventInfo>& eventInfo, bool pressed, bool released)
{
    // Read once, so the press and release steps below work on the same object even if a handler
    // changes what lies under the pointer.
    const scripting::Ref<GameObject> currentOverGo = eventInfo->GetPointerCurrentRaycast().get_gameObject();
    if (pressed)
    {
        PointerPress::BeginPress(eventInfo);
        DropSelectionIfElsewhere(currentOverGo, eventInfo);
        // A finger arrives without hovering first, so the press itself has to deliver the enter
        // events. Nothing is sent when the object is already the entered one.
        if (!Object::OperatorEqual(eventInfo->GetPointerEnter(), currentOverGo))
        {
            UpdateHoverTargets(eventInfo, currentOverGo);
            eventInfo->SetPointerEnter(currentOverGo);
        }
        // Unscaled time keeps click timing independent of a slowed or paused time scale.
        PointerPress::PressObjectUnder(eventInfo, currentOverGo, Time::get_unscaledTime());
    }
    // Not an else: when both flags are set for one frame, the press is completed first and then
    // released.
    if (released)
    {
        PointerPress::Release(eventInfo, currentOverGo);
        // A lifted finger hovers over nothing, so the exit is sent from the entered object
        // upwards. The field is cleared only afterwards, since the dispatch starts from it.
        EventDispatch::DispatchUpHierarchy<PointerExitReceiver>(eventInfo->GetPointerEnter(), eventInfo, EventDispatch::PointerExitFunction());
        eventInfo->SetPointerEnter(nullptr);
    }
}

std::string TouchInputModule::Describe()
{
    if (UsesMouseAsTouch())
    {
        std::string text = "Input: Mouse\n";
        // There may be no record for the left button yet; the text is then the heading alone.
        if (scripting::Ref<PointerEventInfo> left = GetLastPointerRecord(kMouseLeftId))
            text += left->Describe() + "\n";
        return text;
    }
    std::string text = "Input: Touch\n";
    for (const auto& [pointerId, eventInfo] : GetPointerRecords())
        if (eventInfo)
            text += eventInfo->Describe() + "\n";
    return text;
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::TouchInputModule, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "TouchInputModule")
{
    using QuarnEngine::UI::TouchInputModule;
    c.Base<QuarnEngine::UI::PointerInputModuleBase>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Event/Touch Input Module");
    c.Field("m_AllowActivationOnStandalone", &TouchInputModule::m_AllowActivationOnStandalone, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>();
    c.Method<&TouchInputModule::UsesMouseAsTouch>("UsesMouseAsTouch");
    c.Method<&TouchInputModule::ProcessMouseAsTouch>("ProcessMouseAsTouch", scripting::kMethodPrivate);
    c.Method<&TouchInputModule::ProcessTouches>("ProcessTouches", scripting::kMethodPrivate);
    c.Method<&TouchInputModule::ProcessTouchPress>("ProcessTouchPress", scripting::kMethodFamily);
    c.Method<&TouchInputModule::GetAllowActivationOnStandalone>("GetAllowActivationOnStandalone");
    c.Method<&TouchInputModule::SetAllowActivationOnStandalone>("SetAllowActivationOnStandalone");
}
