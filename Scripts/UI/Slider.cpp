/*
 * Keeps a value between two limits, shows it by moving the anchors of a fill rect and a handle
 * rect, and turns presses, drags and directional moves back into a value. Setters and input go
 * through ApplyValue, which clamps, stores, redraws and then notifies; values written by an
 * animation skip that path and are caught up with afterwards. RefreshReferences has to run before
 * RefreshVisuals when a rect changes, because the container rects it finds decide what is drawn
 * and where dragging is measured. Registration with the script runtime comes last.
 */
#include "Scripts/UI/Slider.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/UI/AxisEventInfo.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/Internal/AxisWidget.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// Asks the engine object's own conversion to bool rather than testing the reference.
bool SliderIsSet(const scripting::Ref<Object>& object)
{
    return Object::OperatorBool(object);
}

bool SliderIsNull(const scripting::Ref<Object>& object)
{
    return Object::OperatorEqual(object, nullptr);
}

// Lets the rect setters leave early when the same object is assigned again.
bool SliderSameObject(const scripting::Ref<Object>& a, const scripting::Ref<Object>& b)
{
    return Object::OperatorEqual(a, b);
}

// Null when the transform sits at the root. The transform itself must not be null, since it is
// used unchecked.
scripting::Ref<RectTransform> SliderParentRect(const scripting::Ref<Transform>& transform)
{
    scripting::Ref<Transform> parent = transform->get_parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}
} // namespace

SliderEvent::SliderEvent() = default;
SliderEvent::~SliderEvent() = default;

// The event exists from the start, so listeners can be added at once. It can still be replaced
// through its property, which is why it is checked before each Invoke.
Slider::Slider() : m_OnValueChanged(scripting::MakeRef<SliderEvent>()) {}
Slider::~Slider() = default;

// The references are refreshed first so that the redraw uses the new rect's container and image,
// not those of the old one. Passing null drops the container, and the redraw then skips the fill.
void Slider::SetFillRect(const scripting::Ref<RectTransform>& value)
{
    if (SliderSameObject(scripting::Ref<Object>(m_FillRect), scripting::Ref<Object>(value)))
        return;
    m_FillRect = value;
    RefreshReferences();
    RefreshVisuals();
}

// Also affects dragging: without a handle container, DragTo measures along the fill's container
// instead.
void Slider::SetHandleRect(const scripting::Ref<RectTransform>& value)
{
    if (SliderSameObject(scripting::Ref<Object>(m_HandleRect), scripting::Ref<Object>(value)))
        return;
    m_HandleRect = value;
    RefreshReferences();
    RefreshVisuals();
}

// Moves only the anchors and keeps the value. SetDirectionAndLayout is the call that turns the
// layout as well.
void Slider::SetDirection(SliderDirection value)
{
    if (m_Direction == value)
        return;
    m_Direction = value;
    RefreshVisuals();
}

// The limit is stored before ApplyValue because the clamp reads it. Raising the minimum from 0 to
// 5 with the value at 2 moves the value to 5 and notifies listeners.
void Slider::SetMinValue(float value)
{
    if (m_MinValue == value)
        return;
    m_MinValue = value;
    ApplyValue(m_Value, true);
    RefreshVisuals();
}

void Slider::SetMaxValue(float value)
{
    if (m_MaxValue == value)
        return;
    m_MaxValue = value;
    ApplyValue(m_Value, true);
    // Needed even when the value stays, as ApplyValue then returns without drawing: a value of 5
    // sits at 0.5 in the range 0 to 10 but at 0.25 once the maximum is 20.
    RefreshVisuals();
}

// Switching this on rounds the stored value, so 2.6 becomes 3 and stays 3 when it is switched off
// again.
void Slider::SetWholeNumbers(bool value)
{
    if (m_WholeNumbers == value)
        return;
    m_WholeNumbers = value;
    ApplyValue(m_Value, true);
    RefreshVisuals();
}

// Rounds on reading too, because the stored field can hold a fraction that has not yet been
// through ClampToRange, such as one just loaded.
float Slider::GetValue() const
{
    return m_WholeNumbers ? Mathf::Round(m_Value) : m_Value;
}

void Slider::SetValue(float value)
{
    ApplyValue(value, true);
}

// Equal limits leave no range to divide by, so the slider then counts as being at its start.
float Slider::GetNormalizedValue() const
{
    if (Mathf::NearlyEqual(m_MinValue, m_MaxValue))
        return 0.0f;
    return Mathf::LerpFactor(m_MinValue, m_MaxValue, GetValue());
}

// Whole numbers can shift the result: 0.34 in the range 0 to 10 gives 3.4, which is stored as 3
// and reads back as 0.3.
void Slider::SetNormalizedValue(float value)
{
    ApplyValue(Mathf::Lerp(m_MinValue, m_MaxValue, value), true);
}

// The distance of one directional move: 1 for whole numbers, otherwise a tenth of the range, so 5
// for limits 0 and 50.
float Slider::GetStepSize() const
{
    return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f;
}

// The result indexes Vector2 components, 0 for x and 1 for y.
int32_t Slider::GetAxis() const
{
    return m_Direction == SliderDirection::LeftToRight || m_Direction == SliderDirection::RightToLeft ? 0 : 1;
}

// True when the value grows against the axis, leftwards or downwards; positions are then mirrored
// as 1 minus the normalised value.
bool Slider::IsReversed() const
{
    return m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom;
}

// Rounding follows the clamp: with whole numbers in the range 0 to 10, 12.4 gives 10 and 3.6 gives
// 4.
float Slider::ClampToRange(float value) const
{
    // The minimum first: with the limits crossed, anything not below the minimum gives the maximum.
    float clamped = Mathf::Clamp(value, m_MinValue, m_MaxValue);
    if (m_WholeNumbers)
        clamped = Mathf::Round(clamped);
    return clamped;
}

// The clamped value is what gets compared, so asking for 12 while already at a maximum of 10
// neither redraws nor notifies. Storing and drawing come before the callback, so a listener finds
// the slider up to date and may set the value again.
void Slider::ApplyValue(float value, bool sendCallback)
{
    const float clamped = ClampToRange(value);
    if (m_Value == clamped)
        return;
    m_Value = clamped;
    RefreshVisuals();
    if (sendCallback && m_OnValueChanged)
        m_OnValueChanged->Invoke(clamped);
}

// Keeps the rule the rest of the class leans on: a container is set only while its rect is, so
// code that finds a container uses the rect without another check.
void Slider::RefreshReferences()
{
    if (SliderIsSet(scripting::Ref<Object>(m_FillRect)))
    {
        m_FillTransform = m_FillRect;
        // The fill need not have an image; RefreshVisuals then sizes it by its anchors.
        m_FillImage = m_FillRect->GetComponent<Image>();
        // A fill rect at the root keeps the container it had.
        if (m_FillTransform->get_parent())
            m_FillContainerRect = SliderParentRect(m_FillTransform);
    }
    else
    {
        m_FillContainerRect = nullptr;
        m_FillImage = nullptr;
    }
    if (SliderIsSet(scripting::Ref<Object>(m_HandleRect)))
    {
        m_HandleTransform = m_HandleRect;
        if (m_HandleTransform->get_parent())
            m_HandleContainerRect = SliderParentRect(m_HandleTransform);
    }
    else
    {
        m_HandleContainerRect = nullptr;
    }
}

void Slider::RefreshVisuals()
{
    // Everything is released first and registered again below, so a rect that is no longer driven
    // does not stay registered.
    m_Tracker.Clear();
    const float normalized = GetNormalizedValue();
    const int32_t axis = GetAxis();
    if (!SliderIsNull(scripting::Ref<Object>(m_FillContainerRect)))
    {
        m_Tracker.Add(scripting::Ref<Object>(this), m_FillRect, kDrivenAnchors);
        // Starts from anchors that span the whole container, then changes one end on the slider's
        // axis. At 0.3, left to right sets the maximum x to 0.3, and right to left sets the
        // minimum x to 0.7.
        Vector2 anchorMin(0.0f, 0.0f);
        Vector2 anchorMax(1.0f, 1.0f);
        // A filled image shows the value through its fill amount, so its anchors keep spanning the
        // container.
        if (!SliderIsNull(scripting::Ref<Object>(m_FillImage)) && m_FillImage->GetImageType() == ImageType::Filled)
            m_FillImage->SetFillAmount(normalized);
        else if (IsReversed())
            anchorMin.set_Item(axis, 1.0f - normalized);
        else
            anchorMax.set_Item(axis, normalized);
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (!SliderIsNull(scripting::Ref<Object>(m_HandleContainerRect)))
    {
        m_Tracker.Add(scripting::Ref<Object>(this), m_HandleRect, kDrivenAnchors);
        Vector2 anchorMin(0.0f, 0.0f);
        Vector2 anchorMax(1.0f, 1.0f);
        // Both anchors get the same place on the axis, which pins the handle to a point instead of
        // stretching it. At 0.3 a reversed slider puts it at 0.7.
        const float place = IsReversed() ? 1.0f - normalized : normalized;
        anchorMin.set_Item(axis, place);
        anchorMax.set_Item(axis, place);
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

void Slider::SetDirectionAndLayout(SliderDirection direction, bool includeRectLayouts)
{
    // Read before SetDirection overwrites the direction, since TurnLayout needs the old axis and
    // order as well as the new.
    const int32_t oldAxis = GetAxis();
    const bool oldReversed = IsReversed();
    SetDirection(direction);
    if (includeRectLayouts)
        AxisWidget::TurnLayout(get_transform(), oldAxis, oldReversed, GetAxis(), IsReversed());
}

// Checked again on every drag event, so a slider that stops being interactable in mid-drag stops
// following the pointer.
bool Slider::CanDrag(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    return IsActive() && IsInteractable() && eventInfo->GetButton() == PointerButton::Left;
}

void Slider::DragTo(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<Camera>& camera)
{
    const scripting::Ref<RectTransform> clickRect = m_HandleContainerRect ? m_HandleContainerRect : m_FillContainerRect;
    const int32_t axis = GetAxis();
    if (SliderIsNull(scripting::Ref<Object>(clickRect)))
        return;
    const Rect area = clickRect->get_rect();
    // Guards the division below. Written as a negated comparison, it also rejects a NaN size.
    if (!(area.get_size().get_Item(axis) > 0.0f))
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalInRect(clickRect, eventInfo->GetPosition(), camera, local))
        return;
    // Measures from the rect's minimum corner instead of its pivot. For a width of 200 with the
    // pivot in the middle, a local x of 50 becomes 150, which gives 0.75 with no offset, or 0.25
    // when reversed.
    local = local - area.get_position();
    // Taking off the grab offset keeps the handle under the point where it was touched, and the
    // clamp holds the value at a limit when the pointer runs past the end.
    const float t = Mathf::ClampUnit((local - m_Offset).get_Item(axis) / area.get_size().get_Item(axis));
    SetNormalizedValue(IsReversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    if (!CanDrag(eventInfo))
        return;
    Selectable::OnPointerDown(eventInfo);
    // Cleared on each press, otherwise a press beside the handle would reuse the offset of an
    // earlier grab.
    m_Offset = Vector2::get_zero();
    if (!SliderIsNull(scripting::Ref<Object>(m_HandleContainerRect)) &&
        RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventInfo->GetPosition(), eventInfo->GetEnterEventCamera()))
    {
        // A press on the handle grabs it where it was touched: the value stays.
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalInRect(m_HandleRect, eventInfo->GetPosition(), eventInfo->GetPressEventCamera(), local))
            m_Offset = local;
    }
    else
    {
        // A press anywhere else moves the value to that point at once, without waiting for a drag.
        DragTo(eventInfo, eventInfo->GetPressEventCamera());
    }
}

void Slider::OnDrag(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    if (!CanDrag(eventInfo))
        return;
    DragTo(eventInfo, eventInfo->GetPressEventCamera());
}

// Without a threshold the drag begins with the first movement, so small adjustments are not
// swallowed.
void Slider::OnPrepareDrag(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    eventInfo->SetUseDragThreshold(false);
}

// A move either changes the value or navigates, not both. At a limit a further step along the axis
// is still taken as a value change, so it has no effect and the selection stays.
void Slider::OnMove(const scripting::Ref<AxisEventInfo>& eventInfo)
{
    if (!IsActive() || !IsInteractable())
    {
        Selectable::OnMove(eventInfo);
        return;
    }
    const float sign = AxisWidget::StepSign(*this, eventInfo->GetDirection(), GetAxis(), IsReversed());
    if (sign != 0.0f)
        ApplyValue(GetValue() + sign * GetStepSize(), true);
    else
        Selectable::OnMove(eventInfo);
}

// The last argument is the axis being searched: 0 for left and right, 1 for up and down. A null
// result means there is no neighbour to go to, which leaves moves along the slider's own axis to
// the value.
scripting::Ref<Selectable> Slider::FindLeftSelectable()
{
    return AxisWidget::SkipsSearch(m_Navigation, GetAxis(), 0) ? nullptr : Selectable::FindLeftSelectable();
}

scripting::Ref<Selectable> Slider::FindRightSelectable()
{
    return AxisWidget::SkipsSearch(m_Navigation, GetAxis(), 0) ? nullptr : Selectable::FindRightSelectable();
}

scripting::Ref<Selectable> Slider::FindUpSelectable()
{
    return AxisWidget::SkipsSearch(m_Navigation, GetAxis(), 1) ? nullptr : Selectable::FindUpSelectable();
}

scripting::Ref<Selectable> Slider::FindDownSelectable()
{
    return AxisWidget::SkipsSearch(m_Navigation, GetAxis(), 1) ? nullptr : Selectable::FindDownSelectable();
}

// Nothing is left to do at rebuild time because the anchors are written as soon as something
// changes.
void Slider::Rebuild(CanvasRebuildStage) {}

scripting::Ref<Transform> Slider::GetTransform()
{
    return get_transform();
}

// The qualified name matters: a plain call would come straight back to this method.
bool Slider::IsDestroyed()
{
    return UIComponentBase::IsDestroyed();
}

// Brings a freshly loaded value into range without notifying listeners. The last call is not
// redundant, since ApplyValue draws nothing when the value was already in range.
void Slider::OnEnable()
{
    Selectable::OnEnable();
    RefreshReferences();
    ApplyValue(m_Value, false);
    RefreshVisuals();
}

void Slider::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Slider::OnRectTransformDimensionsChange()
{
    // A slider that is not active can skip this, as OnEnable redraws it.
    if (IsActive())
        RefreshVisuals();
}

// An animation writes the fields directly, past the setters, so the change is found by comparing
// what the rects still show with what the value now calls for. With limits 0 and 10, a fill
// anchored at 0.3 and a value animated to 6 redraw at 0.6 and notify with 6.
void Slider::OnDidApplyAnimationProperties()
{
    m_Value = ClampToRange(m_Value);
    // Used as it stands when there is neither fill nor handle; the comparison below then finds no
    // change.
    float shown = GetNormalizedValue();
    const int32_t axis = GetAxis();
    if (!SliderIsNull(scripting::Ref<Object>(m_FillContainerRect)))
    {
        if (!SliderIsNull(scripting::Ref<Object>(m_FillImage)) && m_FillImage->GetImageType() == ImageType::Filled)
            shown = m_FillImage->GetFillAmount();
        else
            shown = IsReversed() ? 1.0f - m_FillRect->get_anchorMin().get_Item(axis) : m_FillRect->get_anchorMax().get_Item(axis);
    }
    else if (!SliderIsNull(scripting::Ref<Object>(m_HandleContainerRect)))
    {
        shown = IsReversed() ? 1.0f - m_HandleRect->get_anchorMin().get_Item(axis) : m_HandleRect->get_anchorMin().get_Item(axis);
    }
    // Has to follow the reads above, because it overwrites the anchors and fill amount they rely
    // on.
    RefreshVisuals();
    if (shown != GetNormalizedValue() && m_OnValueChanged)
        m_OnValueChanged->Invoke(m_Value);
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::SliderDirection, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "SliderDirection")
{
    using QuarnEngine::UI::SliderDirection;
    c.Item("LeftToRight", SliderDirection::LeftToRight);
    c.Item("RightToLeft", SliderDirection::RightToLeft);
    c.Item("BottomToTop", SliderDirection::BottomToTop);
    c.Item("TopToBottom", SliderDirection::TopToBottom);
}

// Gives the float event a named, serializable type, so that it can be a stored field of the
// slider.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::SliderEvent, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "SliderEvent")
{
    c.Base<QuarnEngine::ScriptEvent<float>>();
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::Slider, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "Slider")
{
    using QuarnEngine::SerializeField;
    using QuarnEngine::UI::Slider;
    namespace UI = QuarnEngine::UI;
    c.Base<UI::Selectable>();
    // Tells the script runtime about the interfaces, beyond those that come with Selectable.
    c.Implements<UI::DragReceiver>();
    c.Implements<UI::PrepareDragReceiver>();
    c.Implements<UI::CanvasElement>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("UI/Slider");
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::RectTransform>());
    // Only settings and the value are registered as fields. The containers and the fill image are
    // worked out again by RefreshReferences when the slider is enabled.
    c.Field("m_FillRect", &Slider::m_FillRect, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_HandleRect", &Slider::m_HandleRect, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_Direction", &Slider::m_Direction, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_MinValue", &Slider::m_MinValue, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_MaxValue", &Slider::m_MaxValue, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_WholeNumbers", &Slider::m_WholeNumbers, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_Value", &Slider::m_Value, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_OnValueChanged", &Slider::m_OnValueChanged, scripting::kFieldPrivate).Attr<SerializeField>();
    // Scripts go through the setters, so their values are clamped, drawn and reported like any
    // other.
    c.Property<&Slider::GetFillRect, &Slider::SetFillRect>("fillRect");
    c.Property<&Slider::GetHandleRect, &Slider::SetHandleRect>("handleRect");
    c.Property<&Slider::GetDirection, &Slider::SetDirection>("direction");
    c.Property<&Slider::GetMinValue, &Slider::SetMinValue>("minValue");
    c.Property<&Slider::GetMaxValue, &Slider::SetMaxValue>("maxValue");
    c.Property<&Slider::GetWholeNumbers, &Slider::SetWholeNumbers>("wholeNumbers");
    c.Property<&Slider::GetValue, &Slider::SetValue>("value");
    c.Property<&Slider::GetNormalizedValue, &Slider::SetNormalizedValue>("normalizedValue");
    c.Property<&Slider::GetOnValueChanged, &Slider::SetOnValueChanged>("onValueChanged");
    // Getter only: the step follows from the limits and the whole-number setting.
    c.Property<&Slider::GetStepSize>("stepSize");
    c.Method<&Slider::GetAxis>("GetAxis");
    c.Method<&Slider::IsReversed>("IsReversed");
    c.Method<&Slider::ApplyValue>("ApplyValue");
    c.Method<&Slider::ClampToRange>("ClampToRange");
    c.Method<&Slider::RefreshReferences>("RefreshReferences");
    c.Method<&Slider::RefreshVisuals>("RefreshVisuals");
    c.Method<&Slider::SetDirectionAndLayout>("SetDirectionAndLayout");
    c.Method<&Slider::CanDrag>("CanDrag");
    c.Method<&Slider::DragTo>("DragTo");
}
