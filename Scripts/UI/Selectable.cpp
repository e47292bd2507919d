/*
 * Keeps the interaction state of a UI widget, shows it as a colour tint, a sprite swap or an
 * animation trigger, and moves the selection between widgets. Pointer and selection handlers set
 * flags, EvaluateAndTransition derives a state from them, and TransitionToCurrentState hands that
 * state, or Disabled in its place, to ApplyStateTransition. A setter such as SetColors skips the
 * derivation and only replays the stored state. Enabled widgets sit in one shared list which
 * FindSelectableInDirection scans for a neighbour, so OnEnable and OnDisable have to stay paired.
 * The blocks at the end register the types with the script runtime.
 */
#include "Scripts/UI/Selectable.h"

#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ObsoleteAttribute.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/UI/AxisEventInfo.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// Asks the engine's own equality instead of testing the pointer, so whatever that operator counts
// as null is treated as absent here too.
bool SelectableIsNull(const scripting::Ref<Object>& object)
{
    return Object::OperatorEqual(object, nullptr);
}

bool SelectableHasModeBit(NavigationMode mode, int32_t bit)
{
    return (static_cast<int32_t>(mode) & bit) != 0;
}

// Masks over the numeric value of NavigationMode: a mode worth 3 passes both tests and searches
// along both axes. Changing the enum's values changes what these match.
constexpr int32_t kSelectableHorizontalBit = 1;
constexpr int32_t kSelectableVerticalBit = 2;
// The tolerance under which a direction counts as (0, 0).
constexpr float kSelectableZeroDirectionSquared = 9.99999944e-11f;
} // namespace

// The scratch list is made once per widget and reused by each walk in
// RefreshGroupsAllowInteraction, which saves an allocation per walk.
Selectable::Selectable()
    : m_AnimationTriggers(scripting::MakeRef<AnimationTriggers>()), m_GroupScratch(scripting::List<scripting::Ref<CanvasGroup>>::New())
{
}

Selectable::~Selectable() = default;

// One list for the whole program, created on the first call, so it exists whenever the first
// widget is enabled. The reference returned is the live list, not a snapshot: adding or removing
// through it affects navigation at once.
const scripting::Ref<SelectableList>& Selectable::GetAllSelectables()
{
    static const scripting::Ref<SelectableList> s_Selectables = SelectableList::New();
    return s_Selectables;
}

// Returns early on an equal value, so that assigning the same settings again doesn't restart a
// fade or fire a trigger. On a real change the stored state is shown again without waiting for the
// next event.
void Selectable::SetNavigation(const SelectableNavigation& value)
{
    if (m_Navigation == value)
        return;
    m_Navigation = value;
    TransitionToCurrentState(false);
}

void Selectable::SetTransition(Transition value)
{
    if (m_Transition == value)
        return;
    m_Transition = value;
    TransitionToCurrentState(false);
}

void Selectable::SetColors(const ColorBlock& value)
{
    if (m_Colors == value)
        return;
    m_Colors = value;
    TransitionToCurrentState(false);
}

void Selectable::SetSpriteState(const SpriteState& value)
{
    if (m_SpriteState == value)
        return;
    m_SpriteState = value;
    TransitionToCurrentState(false);
}

// Compares the references, not the contents: another record with the same names counts as a
// change, while editing the current record and assigning it again does nothing.
void Selectable::SetAnimationTriggers(const scripting::Ref<AnimationTriggers>& value)
{
    if (m_AnimationTriggers.Get() == value.Get())
        return;
    m_AnimationTriggers = value;
    TransitionToCurrentState(false);
}

scripting::Ref<Graphic> Selectable::GetTargetGraphic() const
{
    return m_TargetGraphic;
}

void Selectable::SetTargetGraphic(const scripting::Ref<Graphic>& value)
{
    if (Object::OperatorEqual(scripting::Ref<Object>(m_TargetGraphic), scripting::Ref<Object>(value)))
        return;
    m_TargetGraphic = value;
    TransitionToCurrentState(false);
}

void Selectable::SetInteractable(bool value)
{
    if (m_Interactable == value)
        return;
    m_Interactable = value;
    TransitionToCurrentState(false);
}

// Null when the target graphic is some other kind of Graphic; SwapSprite relies on this to do
// nothing for such a target.
scripting::Ref<Image> Selectable::GetImage() const
{
    return scripting::RefCast<Image>(m_TargetGraphic);
}

void Selectable::SetImage(const scripting::Ref<Image>& value)
{
    m_TargetGraphic = value;
}

scripting::Ref<Animator> Selectable::GetAnimator()
{
    return GetComponent<Animator>();
}

// Both the widget's own switch and the cached result of the canvas group walk must allow it. The
// cache is only as fresh as the last RefreshGroupsAllowInteraction.
bool Selectable::IsInteractable()
{
    return m_CanvasGroupsAllow && m_Interactable;
}

// The press must have begun here and the pointer must still be over the widget; sliding off ends
// the pressed look while m_PointerDown stays set, so sliding back restores it.
bool Selectable::IsPressed()
{
    if (!IsActive())
        return false;
    return m_PointerInside && m_PointerDown;
}

// The event is ignored; this overload stays for scripts that still pass one and is registered as
// obsolete below.
bool Selectable::IsPressed(const scripting::Ref<BaseEventInfo>&)
{
    return IsPressed();
}

// Pressed wins over highlighted, and a selected widget is highlighted wherever the pointer is.
// Otherwise a pointer event is judged by what is being pressed, and other events by hover alone.
bool Selectable::IsHighlighted(const scripting::Ref<BaseEventInfo>& eventInfo)
{
    if (!IsActive() || IsPressed())
        return false;
    bool highlighted = m_HasSelection;
    if (scripting::Ref<PointerEventInfo> pointer = scripting::RefCast<PointerEventInfo>(eventInfo))
    {
        const scripting::Ref<Object> press(pointer->GetPointerPress());
        const bool pressIsThis = Object::OperatorEqual(press, scripting::Ref<Object>(get_gameObject()));
        const bool pressIsNull = SelectableIsNull(press);
        // Three cases highlight: this widget is held but the pointer has slid off, the pointer is
        // over it and the press recorded in the event is its own, or the pointer hovers with
        // nothing pressed. Entering while another object is pressed matches none of them, so
        // dragging across a row of buttons doesn't light them up.
        highlighted |= (m_PointerDown && !m_PointerInside && pressIsThis) || (!m_PointerDown && m_PointerInside && pressIsThis) ||
                       (!m_PointerDown && m_PointerInside && pressIsNull);
    }
    else
    {
        highlighted |= m_PointerInside;
    }
    return highlighted;
}

// The order sets the priority: Pressed, then Highlighted, then Normal. Disabled is never stored
// here; it is put on top when the state is shown.
void Selectable::RecomputeState(const scripting::Ref<BaseEventInfo>& eventInfo)
{
    if (IsPressed())
        m_CurrentState = SelectionState::Pressed;
    else if (IsHighlighted(eventInfo))
        m_CurrentState = SelectionState::Highlighted;
    else
        m_CurrentState = SelectionState::Normal;
}

// While inactive nothing is derived or shown, but the handlers have already set their flags, and
// OnEnable picks up m_HasSelection from them.
void Selectable::EvaluateAndTransition(const scripting::Ref<BaseEventInfo>& eventInfo)
{
    if (!IsActive())
        return;
    RecomputeState(eventInfo);
    TransitionToCurrentState(false);
}

// Disabled replaces the state for display only and m_CurrentState is kept. A highlighted widget
// that is made non-interactable and then interactable again therefore returns to Highlighted
// without a new pointer event.
void Selectable::TransitionToCurrentState(bool instant)
{
    SelectionState shown = m_CurrentState;
    if (IsActive() && !IsInteractable())
        shown = SelectionState::Disabled;
    ApplyStateTransition(shown, instant);
}

void Selectable::ApplyStateTransition(SelectionState state, bool instant)
{
    // The trigger record is read for every state (a script that set it to null gets the null
    // reference here).
    const AnimationTriggers& triggers = *m_AnimationTriggers;
    Color tint;
    scripting::Ref<Sprite> sprite;
    std::string trigger;
    switch (state)
    {
        // No sprite is set for Normal, so a swap passes null and takes the override from an
        // earlier state off the image.
        case SelectionState::Normal:
            tint = m_Colors.m_NormalColor;
            trigger = triggers.m_NormalTrigger;
            break;
        case SelectionState::Highlighted:
            tint = m_Colors.m_HighlightedColor;
            sprite = m_SpriteState.m_HighlightedSprite;
            trigger = triggers.m_HighlightedTrigger;
            break;
        case SelectionState::Pressed:
            tint = m_Colors.m_PressedColor;
            sprite = m_SpriteState.m_PressedSprite;
            trigger = triggers.m_PressedTrigger;
            break;
        case SelectionState::Disabled:
            tint = m_Colors.m_DisabledColor;
            sprite = m_SpriteState.m_DisabledSprite;
            trigger = triggers.m_DisabledTrigger;
            break;
        default:
            tint = Color::get_black();
            break;
    }
    // Checked after the lookup above, so an inactive object still reads the trigger record but
    // changes nothing on screen.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
        // The multiplier scales the tint just before it is shown and the stored colours stay as
        // they are: a channel of 0.4 with a multiplier of 2 is shown as 0.8.
        case Transition::ColorTint: StartColorTint(tint * m_Colors.m_ColorMultiplier, instant); break;
        case Transition::SpriteSwap: SwapSprite(sprite); break;
        case Transition::Animation: FireAnimationTrigger(trigger); break;
        default: break;
    }
}

// An instant change is a fade of zero length, so both kinds take the same path. Without a target
// graphic there is nothing to tint.
void Selectable::StartColorTint(Color color, bool instant)
{
    if (SelectableIsNull(scripting::Ref<Object>(m_TargetGraphic)))
        return;
    m_TargetGraphic->FadeColorTo(color, instant ? 0.0f : m_Colors.m_FadeDuration, true, true);
}

void Selectable::SwapSprite(const scripting::Ref<Sprite>& sprite)
{
    scripting::Ref<Image> image = GetImage();
    if (SelectableIsNull(scripting::Ref<Object>(image)))
        return;
    image->SetOverrideSprite(sprite);
}

// Does nothing unless there is an enabled, active animator with a controller and the name isn't
// empty. An empty name thus leaves the animator in its present state and doesn't clear the pending
// triggers either.
void Selectable::FireAnimationTrigger(const std::string& triggerName)
{
    scripting::Ref<Animator> animator = GetAnimator();
    if (SelectableIsNull(scripting::Ref<Object>(animator)) || !animator->get_enabled() || !animator->get_isActiveAndEnabled() ||
        SelectableIsNull(scripting::Ref<Object>(animator->get_runtimeAnimatorController())) || triggerName.empty())
        return;
    // A trigger stays set until a transition consumes it. Clearing all four first keeps one left
    // over from a quick earlier change from firing after the new one.
    animator->ResetTrigger(m_AnimationTriggers->m_NormalTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_PressedTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_HighlightedTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_DisabledTrigger);
    animator->SetTrigger(triggerName);
}

// Drops the pointer and selection flags and removes the visual effect of the active transition.
// m_CurrentState isn't touched; OnEnable sets it afresh from m_HasSelection, which is false after
// this unless a selection arrives in between.
void Selectable::ClearStateInstantly()
{
    // Read before the switch, so the trigger record has to exist even when the transition isn't
    // Animation.
    const std::string normalTrigger = m_AnimationTriggers->m_NormalTrigger;
    m_PointerInside = false;
    m_PointerDown = false;
    m_HasSelection = false;
    switch (m_Transition)
    {
        // White itself, not the normal tint: the graphic goes back to its own colour.
        case Transition::ColorTint: StartColorTint(Color::get_white(), true); break;
        case Transition::SpriteSwap: SwapSprite(nullptr); break;
        case Transition::Animation: FireAnimationTrigger(normalTrigger); break;
        default: break;
    }
}

// Walks from this object up through its parents and blocks interaction if a group met on the way
// is not interactable. The walk ends at the first object with a blocking group or one that ignores
// its parents. For example, an interactable group that ignores its parents on a panel keeps the
// widget usable although the panel's own parent is blocked.
void Selectable::RefreshGroupsAllowInteraction()
{
    bool allow = true;
    scripting::Ref<Transform> walked = get_transform();
    while (!SelectableIsNull(scripting::Ref<Object>(walked)))
    {
        walked->GetComponents<CanvasGroup>(m_GroupScratch);
        bool stop = false;
        // Every group of one object counts, even after one of them has ended the walk.
        for (int32_t i = 0; i < m_GroupScratch->Count(); ++i)
        {
            const scripting::Ref<CanvasGroup>& group = (*m_GroupScratch)[i];
            if (!group->get_interactable())
            {
                allow = false;
                // One blocking group settles the answer, so looking further up can't change it.
                stop = true;
            }
            if (group->get_ignoreParentGroups())
                stop = true;
        }
        if (stop)
            break;
        walked = walked->get_parent();
    }
    // Emptied so the widget doesn't hold references to the groups between walks.
    m_GroupScratch->Clear();
    // Group changes that leave the answer as it was don't replay the transition.
    if (allow == m_CanvasGroupsAllow)
        return;
    m_CanvasGroupsAllow = allow;
    TransitionToCurrentState(false);
}

// Takes a direction in world space and returns the best widget ahead, or null when there is none.
// Distances run from the point on this widget's edge in that direction to the centre of each
// candidate, so a wide widget doesn't favour neighbours beside its middle.
scripting::Ref<Selectable> Selectable::FindSelectableInDirection(Vector3 direction)
{
    const Vector3 dir = Vector3::Normalize(direction);
    scripting::Ref<Transform> own = get_transform();
    // The edge point is worked out in the widget's own space, so the world direction has to be
    // turned back by its rotation first; TransformPoint then brings the point to world space.
    const Vector3 local = Quaternion::MultiplyVector(Quaternion::Inverse(own->get_rotation()), dir);
    const scripting::Ref<RectTransform> ownRect(dynamic_cast<RectTransform*>(own.Get()));
    const Vector3 origin = own->TransformPoint(EdgePointTowards(ownRect, Vector2(local.x, local.y)));

    scripting::Ref<Selectable> best;
    float bestScore = -std::numeric_limits<float>::infinity();
    const scripting::Ref<SelectableList>& all = GetAllSelectables();
    for (int32_t i = 0; i < all->Count(); ++i)
    {
        const scripting::Ref<Selectable> candidate = (*all)[i];
        if (candidate.Get() == this || SelectableIsNull(scripting::Ref<Object>(candidate)))
            continue;
        // Mode None takes a widget out of the search as a target as well.
        if (!candidate->IsInteractable() || candidate->m_Navigation.m_Mode == NavigationMode::None)
            continue;
        scripting::Ref<Transform> theirs = candidate->get_transform();
        Vector3 centre;
        if (auto* rect = dynamic_cast<RectTransform*>(theirs.Get()))
        {
            const Rect r = rect->get_rect();
            centre = Vector3(r.get_center().x, r.get_center().y, 0.0f);
        }
        const Vector3 toward = theirs->TransformPoint(centre) - origin;
        const float along = Vector3::Dot(dir, toward);
        // Leaves out what lies behind or exactly sideways. It also catches a centre that coincides
        // with the origin, where the division below would be by zero.
        if (along <= 0.0f)
            continue;
        // This equals the cosine of the angle divided by the distance, so near and straight ahead
        // both score well. Going right, a centre at (100, 0) scores 100 / 10000 = 0.01 and one at
        // (100, 100) scores 100 / 20000 = 0.005, so the first wins.
        const float score = along / Vector3::SqrMagnitude(toward);
        // Strictly greater, so on a tie the widget earlier in the shared list is kept.
        if (score > bestScore)
        {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

// Gives the point on the rect's border, in local space, that lies towards the direction; without a
// rect it gives the default vector.
Vector3 Selectable::EdgePointTowards(const scripting::Ref<RectTransform>& rect, Vector2 direction)
{
    if (SelectableIsNull(scripting::Ref<Object>(rect)))
        return Vector3();
    // Scales the larger component to 1 so the point lands on the border. Direction (0.6, 0.8)
    // becomes (0.75, 1), and on a 160 by 30 rect centred on (0, 0) that gives (60, 15), on the top
    // edge. A direction near zero isn't scaled, which avoids dividing by zero and leaves the point
    // at about the centre.
    if (Vector2::SqrMagnitude(direction) >= kSelectableZeroDirectionSquared)
        direction = direction / Mathf::Max(Mathf::Abs(direction.x), Mathf::Abs(direction.y));
    const Rect r = rect->get_rect();
    const Vector2 centre = r.get_center();
    return Vector3(centre.x + r.width * direction.x * 0.5f, centre.y + r.height * direction.y * 0.5f, 0.0f);
}

// Explicit mode returns the assigned neighbour even if it is null and never falls back to a
// search. Otherwise left is meant in the widget's own orientation: turned 90 degrees
// anticlockwise, it searches downwards in the world. The other three finds work the same way.
scripting::Ref<Selectable> Selectable::FindLeftSelectable()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnLeft;
    if (SelectableHasModeBit(m_Navigation.m_Mode, kSelectableHorizontalBit))
        return FindSelectableInDirection(Quaternion::MultiplyVector(get_transform()->get_rotation(), Vector3::get_left()));
    return nullptr;
}

scripting::Ref<Selectable> Selectable::FindRightSelectable()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnRight;
    if (SelectableHasModeBit(m_Navigation.m_Mode, kSelectableHorizontalBit))
        return FindSelectableInDirection(Quaternion::MultiplyVector(get_transform()->get_rotation(), Vector3::get_right()));
    return nullptr;
}

scripting::Ref<Selectable> Selectable::FindUpSelectable()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnUp;
    if (SelectableHasModeBit(m_Navigation.m_Mode, kSelectableVerticalBit))
        return FindSelectableInDirection(Quaternion::MultiplyVector(get_transform()->get_rotation(), Vector3::get_up()));
    return nullptr;
}

scripting::Ref<Selectable> Selectable::FindDownSelectable()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnDown;
    if (SelectableHasModeBit(m_Navigation.m_Mode, kSelectableVerticalBit))
        return FindSelectableInDirection(Quaternion::MultiplyVector(get_transform()->get_rotation(), Vector3::get_down()));
    return nullptr;
}

// A missing or inactive target leaves the selection where it is, so a move at the end of a row has
// no effect.
void Selectable::NavigateTo(const scripting::Ref<AxisEventInfo>& eventInfo, const scripting::Ref<Selectable>& target)
{
    if (SelectableIsNull(scripting::Ref<Object>(target)) || !target->IsActive())
        return;
    eventInfo->SetSelectedObject(target->get_gameObject());
}

void Selectable::Select()
{
    scripting::Ref<EventSystem> eventSystem = EventSystem::GetActiveSystem();
    // A selection change already under way isn't interrupted by a second one, so a call made from
    // inside it is dropped and not queued.
    if (SelectableIsNull(scripting::Ref<Object>(eventSystem)) || eventSystem->IsSelecting())
        return;
    eventSystem->SetSelectedGameObject(get_gameObject(), eventSystem->GetSharedEventInfo());
}

// An assigned target is kept; the graphic on the same object is only the fallback.
void Selectable::Awake()
{
    UIComponentBase::Awake();
    if (SelectableIsNull(scripting::Ref<Object>(m_TargetGraphic)))
        m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    UIComponentBase::OnEnable();
    GetAllSelectables()->Add(scripting::Ref<Selectable>(this));
    // The pointer flags aren't consulted; hover shows again with the next pointer event. The
    // transition is instant so that a widget which has just appeared doesn't fade in from an old
    // look.
    m_CurrentState = m_HasSelection ? SelectionState::Highlighted : SelectionState::Normal;
    TransitionToCurrentState(true);
}

// Leaves the list first, so a search can no longer pick this widget, then resets the look while
// the base class is still enabled. A subclass that overrides this or OnEnable has to call it, or
// the shared list goes wrong.
void Selectable::OnDisable()
{
    GetAllSelectables()->Remove(scripting::Ref<Selectable>(this));
    ClearStateInstantly();
    UIComponentBase::OnDisable();
}

// Lets go of the explicit neighbours, which could otherwise hold one another in a ring of
// references.
void Selectable::OnDestroy()
{
    m_Navigation.m_SelectOnUp = nullptr;
    m_Navigation.m_SelectOnDown = nullptr;
    m_Navigation.m_SelectOnLeft = nullptr;
    m_Navigation.m_SelectOnRight = nullptr;
    UIComponentBase::OnDestroy();
}

void Selectable::OnCanvasGroupChanged()
{
    RefreshGroupsAllowInteraction();
}

// Animated values are written without going through the setters, so the current state is shown
// again to bring the look up to date.
void Selectable::OnDidApplyAnimationProperties()
{
    TransitionToCurrentState(false);
}

void Selectable::OnMove(const scripting::Ref<AxisEventInfo>& eventInfo)
{
    // Through the virtual finds, so that the widgets' own rules apply.
    switch (eventInfo->GetDirection())
    {
        case AxisDirection::Left: NavigateTo(eventInfo, FindLeftSelectable()); break;
        case AxisDirection::Up: NavigateTo(eventInfo, FindUpSelectable()); break;
        case AxisDirection::Right: NavigateTo(eventInfo, FindRightSelectable()); break;
        case AxisDirection::Down: NavigateTo(eventInfo, FindDownSelectable()); break;
        default: break;
    }
}

// Only the left button counts, here and in OnPointerUp, so a right click changes neither the
// selection nor the look. The press is recorded even when the widget isn't interactable;
// TransitionToCurrentState then shows Disabled in its place.
void Selectable::OnPointerDown(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    if (eventInfo->GetButton() != PointerButton::Left)
        return;
    if (IsInteractable() && m_Navigation.m_Mode != NavigationMode::None)
    {
        // Without an active event system there is no selection to change; the press still shows.
        scripting::Ref<EventSystem> eventSystem = EventSystem::GetActiveSystem();
        if (!SelectableIsNull(scripting::Ref<Object>(eventSystem)))
            eventSystem->SetSelectedGameObject(get_gameObject(), eventInfo);
    }
    // Set after the selection change, so the evaluation that follows is the last one and ends on
    // Pressed when the pointer is inside.
    m_PointerDown = true;
    EvaluateAndTransition(eventInfo);
}

// Pressing, sliding off and releasing goes from Pressed to Highlighted, and then to Normal unless
// the widget is selected.
void Selectable::OnPointerUp(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    if (eventInfo->GetButton() != PointerButton::Left)
        return;
    m_PointerDown = false;
    EvaluateAndTransition(eventInfo);
}

void Selectable::OnPointerEnter(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    m_PointerInside = true;
    EvaluateAndTransition(eventInfo);
}

void Selectable::OnPointerExit(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    m_PointerInside = false;
    EvaluateAndTransition(eventInfo);
}

// The flag is set before the evaluation and also while the widget is inactive, which is how
// OnEnable can start out as Highlighted.
void Selectable::OnSelect(const scripting::Ref<BaseEventInfo>& eventInfo)
{
    m_HasSelection = true;
    EvaluateAndTransition(eventInfo);
}

void Selectable::OnDeselect(const scripting::Ref<BaseEventInfo>& eventInfo)
{
    m_HasSelection = false;
    EvaluateAndTransition(eventInfo);
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::SelectionState, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "SelectionState")
{
    using QuarnEngine::UI::SelectionState;
    c.Item("Normal", SelectionState::Normal);
    c.Item("Highlighted", SelectionState::Highlighted);
    c.Item("Pressed", SelectionState::Pressed);
    c.Item("Disabled", SelectionState::Disabled);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::Transition, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "Transition")
{
    using QuarnEngine::UI::Transition;
    c.Item("None", Transition::None);
    c.Item("ColorTint", Transition::ColorTint);
    c.Item("SpriteSwap", Transition::SpriteSwap);
    c.Item("Animation", Transition::Animation);
}

// The strings are the names that scripts and saved data use, independent of the C++ identifiers:
// renaming a member here needs no change to them, while changing a string breaks whatever refers
// to it.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::Selectable, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "Selectable")
{
    using QuarnEngine::FormerlySerializedAsAttribute;
    using QuarnEngine::SerializeField;
    using QuarnEngine::UI::Selectable;
    namespace UI = QuarnEngine::UI;
    c.Base<UI::UIComponentBase>();
    c.Implements<UI::MoveReceiver>();
    c.Implements<UI::PointerDownReceiver>();
    c.Implements<UI::PointerUpReceiver>();
    c.Implements<UI::PointerEnterReceiver>();
    c.Implements<UI::PointerExitReceiver>();
    c.Implements<UI::SelectReceiver>();
    c.Implements<UI::DeselectReceiver>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("UI/Selectable");
    c.Field("m_Navigation", &Selectable::m_Navigation, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("navigation");
    c.Field("m_Transition", &Selectable::m_Transition, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("transition");
    c.Field("m_Colors", &Selectable::m_Colors, scripting::kFieldPrivate).Attr<SerializeField>().Attr<FormerlySerializedAsAttribute>("colors");
    c.Field("m_SpriteState", &Selectable::m_SpriteState, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("spriteState");
    c.Field("m_AnimationTriggers", &Selectable::m_AnimationTriggers, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("animationTriggers");
    c.Field("m_Interactable", &Selectable::m_Interactable, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<QuarnEngine::FieldHintAttribute>("Can the Selectable be interacted with?");
    // Data saved under either of the two earlier names still loads into this field, so both
    // attributes have to stay.
    c.Field("m_TargetGraphic", &Selectable::m_TargetGraphic, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("highlightGraphic")
        .Attr<FormerlySerializedAsAttribute>("m_HighlightGraphic");
    c.Method<&Selectable::GetAllSelectables>("GetAllSelectables");
    c.Property<&Selectable::GetNavigation, &Selectable::SetNavigation>("navigation");
    c.Property<&Selectable::GetTransition, &Selectable::SetTransition>("transition");
    c.Property<&Selectable::GetColors, &Selectable::SetColors>("colors");
    c.Property<&Selectable::GetSpriteState, &Selectable::SetSpriteState>("spriteState");
    c.Property<&Selectable::GetAnimationTriggers, &Selectable::SetAnimationTriggers>("animationTriggers");
    c.Property<&Selectable::GetTargetGraphic, &Selectable::SetTargetGraphic>("targetGraphic");
    c.Property<&Selectable::GetInteractable, &Selectable::SetInteractable>("interactable");
    c.Property<&Selectable::GetImage, &Selectable::SetImage>("image");
    // Registered without a setter, since the animator is looked up on the object at each read and
    // isn't stored.
    c.Property<&Selectable::GetAnimator>("animator");
    c.Method<&Selectable::GetCurrentState>("GetCurrentState");
    c.Method<&Selectable::IsInteractable>("IsInteractable");
    c.Method<&Selectable::ClearStateInstantly>("ClearStateInstantly");
    c.Method<&Selectable::ApplyStateTransition>("ApplyStateTransition");
    c.Method<&Selectable::FindLeftSelectable>("FindLeftSelectable");
    c.Method<&Selectable::FindRightSelectable>("FindRightSelectable");
    c.Method<&Selectable::FindUpSelectable>("FindUpSelectable");
    c.Method<&Selectable::FindDownSelectable>("FindDownSelectable");
    // IsPressed is overloaded, so the cast is needed to tell the compiler which one each
    // registration means.
    c.Method<static_cast<bool (Selectable::*)()>(&Selectable::IsPressed)>("IsPressed");
    c.Method<static_cast<bool (Selectable::*)(const scripting::Ref<UI::BaseEventInfo>&)>(&Selectable::IsPressed)>("IsPressed")
        .Attr<System::ObsoleteAttribute>("Is Pressed no longer requires eventData");
    c.Method<&Selectable::IsHighlighted>("IsHighlighted");
    c.Method<&Selectable::Select>("Select");
    c.Method<&Selectable::FindSelectableInDirection>("FindSelectableInDirection");
    c.Method<&Selectable::EdgePointTowards>("EdgePointTowards");
    c.Method<&Selectable::NavigateTo>("NavigateTo");
    c.Method<&Selectable::TransitionToCurrentState>("TransitionToCurrentState");
    c.Method<&Selectable::EvaluateAndTransition>("EvaluateAndTransition");
    c.Method<&Selectable::RecomputeState>("RecomputeState");
    c.Method<&Selectable::StartColorTint>("StartColorTint");
    c.Method<&Selectable::SwapSprite>("SwapSprite");
    c.Method<&Selectable::FireAnimationTrigger>("FireAnimationTrigger");
    c.Method<&Selectable::RefreshGroupsAllowInteraction>("RefreshGroupsAllowInteraction");
}
