/*
 * Bindings built from simpler ones: each takes one kind of input, such as a direction, a stick
 * vector, scroll steps, a finger or a pointer position, and passes it to its sub-bindings or
 * straight to the rig. The Bind methods push state while the binding is enabled and a rig is
 * given; a stick hands its combined direction on to its compass, which picks the buttons to press.
 * CopyFrom transfers settings from another binding of the same type, and the compass, stick and
 * scroll versions stop after the flag if the source is disabled. The axis and key queries answer
 * for the whole group by asking the sub-bindings in turn.
 */
#include "Scripts/Kits/TouchControls/Internal/CompositeBinding.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/DirectionTracker.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/RigSources.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"
#include "Scripts/Kits/TouchControls/Internal/TouchState.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"

namespace Ruskel2::Internal
{
namespace
{
// A sub-binding is only missing when stored data was damaged; that is a null reference, not a crash.
template<class T>
T& CompositeSub(const scripting::Ref<T>& binding)
{
    // Checked at each use rather than once after loading, so damage shows only when the missing
    // sub-binding is actually needed.
    if (!binding)
        throw System::NullReferenceException("");
    return *binding;
}

// Turns the source of a CopyFrom into a usable pointer, or throws before the target has been
// changed.
template<class T>
T* CompositeSource(const T* other)
{
    if (other == nullptr)
        throw System::NullReferenceException("");
    // Dropping const is only for convenience of access: the copy methods read the source's own
    // fields and do not assign to them.
    return const_cast<T*>(other);
}
} // namespace

// Compass

CompassBinding::CompassBinding(InputBindingBase* parentBinding)
    : InputBindingBase(parentBinding), neutral(scripting::MakeRef<OnOffBinding>(this)), anyDirection(scripting::MakeRef<OnOffBinding>(this))
{
    // Every directional button gets this compass as its parent, like neutral and anyDirection in
    // the initializer list.
    up = scripting::MakeRef<OnOffBinding>(this);
    upRight = scripting::MakeRef<OnOffBinding>(this);
    right = scripting::MakeRef<OnOffBinding>(this);
    downRight = scripting::MakeRef<OnOffBinding>(this);
    down = scripting::MakeRef<OnOffBinding>(this);
    downLeft = scripting::MakeRef<OnOffBinding>(this);
    left = scripting::MakeRef<OnOffBinding>(this);
    upLeft = scripting::MakeRef<OnOffBinding>(this);
}

// Throws for a missing sub-binding, so a null result means only that the code is outside the
// enumeration. Callers dereference the result directly and therefore have to keep the code within
// 0 to 8 themselves.
OnOffBinding* CompassBinding::BindingOf(DirectionCode dir) const
{
    switch (dir)
    {
        case DirectionCode::None: return &CompositeSub(neutral);
        case DirectionCode::Up: return &CompositeSub(up);
        case DirectionCode::UpRight: return &CompositeSub(upRight);
        case DirectionCode::Right: return &CompositeSub(right);
        case DirectionCode::DownRight: return &CompositeSub(downRight);
        case DirectionCode::Down: return &CompositeSub(down);
        case DirectionCode::DownLeft: return &CompositeSub(downLeft);
        case DirectionCode::Left: return &CompositeSub(left);
        case DirectionCode::UpLeft: return &CompositeSub(upLeft);
    }
    return nullptr;
}

// Chooses by mode which direction of the tracker, if any, to press in this call, and leaves the
// pressing to PressDirection. The tracker is only read, so its previous values must already be up
// to date when this runs.
void CompassBinding::BindDirectionState(const DirectionTracker* state, InputRig* rig)
{
    // A tracker that does not exist is ignored here, which lets the stick binding pass its
    // combined direction on without a check.
    if (state == nullptr)
        return;
    const DirectionCode current = state->dir;
    const DirectionCode previous = state->prevDir;
    const DirectionCode anchor = state->anchorDir;
    switch (mode)
    {
        // None is passed on too, which is how neutral gets pressed for as long as the input rests.
        case DirectionBindingMode::Current: PressDirection(current, rig); break;
        case DirectionBindingMode::OnChange:
            // A change to None counts as well: going from Right to None presses neutral once if
            // the diagonals are separate.
            if (current != previous)
                PressDirection(current, rig);
            break;
        case DirectionBindingMode::OnRelease:
            // Presses the direction that was just left, since the current one is None. Right to
            // None presses Right; Right to Up presses nothing.
            if (current == DirectionCode::None && previous != DirectionCode::None)
                PressDirection(previous, rig);
            break;
        case DirectionBindingMode::AnchorOnChange:
            // Fires once for each new anchor. An anchor falling back to None is a change too, but
            // presses nothing.
            if (anchor != DirectionCode::None && anchor != state->prevAnchorDir)
                PressDirection(anchor, rig);
            break;
        case DirectionBindingMode::Anchor:
            if (anchor != DirectionCode::None)
                PressDirection(anchor, rig);
            break;
        case DirectionBindingMode::AnchorWhileCurrent:
            // The anchor is pressed only while the input still points the same way. With anchor Up
            // and current UpRight nothing is pressed.
            if (anchor != DirectionCode::None && anchor == current)
                PressDirection(anchor, rig);
            break;
    }
}

// Presses the buttons that belong to one direction. There is no release here: a direction that
// stops being passed in simply gets no further press.
void CompassBinding::PressDirection(DirectionCode dir, InputRig* rig)
{
    if (rig == nullptr || !enabled)
        return;
    // Happens before the split on separateDiagonals, so both settings report any direction. This
    // button comes in addition to the directional ones, not instead of them.
    if (dir != DirectionCode::None)
        CompositeSub(anyDirection).Press(true, rig, false);
    const int32_t code = static_cast<int32_t>(dir);
    // BindingOf answers null outside this range and its result is dereferenced below.
    if (code < 0 || code > 8)
        return;
    if (separateDiagonals)
    {
        // With separate diagonals exactly one button is pressed for the code, and None selects
        // neutral. UpRight presses upRight but neither up nor right.
        BindingOf(dir)->Press(true, rig, false);
        return;
    }
    if (dir == DirectionCode::None)
        return;
    // Without diagonals of their own, a diagonal presses the two straight directions beside it.
    const bool upward = dir == DirectionCode::Up || dir == DirectionCode::UpRight || dir == DirectionCode::UpLeft;
    const bool rightward = dir == DirectionCode::Right || dir == DirectionCode::UpRight || dir == DirectionCode::DownRight;
    const bool downward = dir == DirectionCode::Down || dir == DirectionCode::DownRight || dir == DirectionCode::DownLeft;
    const bool leftward = dir == DirectionCode::Left || dir == DirectionCode::DownLeft || dir == DirectionCode::UpLeft;
    // The four tests are independent rather than an else chain, because a diagonal has to pass two
    // of them. UpRight sets upward and rightward, so up and right are both pressed; plain Up sets
    // upward alone.
    if (upward)
        CompositeSub(up).Press(true, rig, false);
    if (rightward)
        CompositeSub(right).Press(true, rig, false);
    if (downward)
        CompositeSub(down).Press(true, rig, false);
    if (leftward)
        CompositeSub(left).Press(true, rig, false);
}

// Copies the settings of another compass into the existing sub-bindings, without replacing the
// objects, so their parent links stay as the constructor made them.
void CompassBinding::CopyFrom(const CompassBinding* other)
{
    CompassBinding* source = CompositeSource(other);
    enabled = source->enabled;
    // A disabled source leaves this compass's mode, diagonals setting and buttons as they were, so
    // they are still there if it is enabled again.
    if (!enabled)
        return;
    Enable();
    separateDiagonals = source->separateDiagonals;
    mode = source->mode;
    // Walks the codes 0 to 8, which covers neutral and the eight directions, and so relies on the
    // codes having no gaps. A missing sub-binding on either side throws partway, with the earlier
    // ones already copied.
    for (DirectionCode dir = DirectionCode::None; static_cast<int32_t>(dir) <= 8; dir = static_cast<DirectionCode>(static_cast<int32_t>(dir) + 1))
        BindingOf(dir)->CopyFrom(source->BindingOf(dir));
    // anyDirection has no direction code, so the loop cannot reach it.
    CompositeSub(anyDirection).CopyFrom(source->anyDirection.Get());
}

// Adds the buttons to the list in a fixed order, whether or not the compass is enabled.
void CompassBinding::OnCollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                               const std::string& parentPath)
{
    // The list can ask for everything, and then the diagonals appear even when the compass folds
    // them into the straight directions.
    const bool diagonals = separateDiagonals || list.listAllSubBindings;
    // The order has to match Texts::kCompassLabels, because entry i is shown with label i. It
    // differs from the order of the direction codes, as anyDirection sits in second place.
    OnOffBinding* const ordered[10] = {neutral.Get(), anyDirection.Get(), up.Get(),   upRight.Get(), right.Get(),
                                       downRight.Get(), down.Get(),       downLeft.Get(), left.Get(),  upLeft.Get()};
    for (int32_t i = 0; i < 10; ++i)
    {
        // The diagonals sit at the odd places from upRight on.
        const bool diagonal = i >= 3 && (i % 2) == 1;
        // Indices 3, 5, 7 and 9 are the diagonals. Index 1 is odd too but belongs to anyDirection,
        // hence the lower bound of 3 above.
        if (!diagonal || diagonals)
            list.AddBinding(ordered[i], Texts::kCompassLabels[i], parentPath, undoObject);
    }
}

// Tells whether any button of this compass uses the named axis. A disabled compass answers no,
// whatever its buttons are set to.
bool CompassBinding::OnIsBoundToAxis(const std::string& name, InputRig* rig)
{
    if (!enabled)
        return false;
    if (CompositeSub(neutral).UsesAxis(name, rig) || CompositeSub(anyDirection).UsesAxis(name, rig) || CompositeSub(up).UsesAxis(name, rig) ||
        CompositeSub(right).UsesAxis(name, rig) || CompositeSub(down).UsesAxis(name, rig) || CompositeSub(left).UsesAxis(name, rig))
        return true;
    // The diagonal buttons are never pressed when the diagonals are folded, so an axis set on them
    // does not count then.
    return separateDiagonals && (CompositeSub(upRight).UsesAxis(name, rig) || CompositeSub(downRight).UsesAxis(name, rig) ||
                                 CompositeSub(downLeft).UsesAxis(name, rig) || CompositeSub(upLeft).UsesAxis(name, rig));
}

// Follows the same rules as the axis query: no when disabled, and diagonals only when they are
// separate. A button added to the compass has to be added to both.
bool CompassBinding::OnIsBoundToKey(int32_t key, InputRig* rig)
{
    if (!enabled)
        return false;
    if (CompositeSub(neutral).UsesKey(key, rig) || CompositeSub(anyDirection).UsesKey(key, rig) || CompositeSub(up).UsesKey(key, rig) ||
        CompositeSub(right).UsesKey(key, rig) || CompositeSub(down).UsesKey(key, rig) || CompositeSub(left).UsesKey(key, rig))
        return true;
    return separateDiagonals && (CompositeSub(upRight).UsesKey(key, rig) || CompositeSub(downRight).UsesKey(key, rig) ||
                                 CompositeSub(downLeft).UsesKey(key, rig) || CompositeSub(upLeft).UsesKey(key, rig));
}

// Stick state

StickStateBinding::StickStateBinding(InputBindingBase* parentBinding)
    : InputBindingBase(parentBinding), horizontalAxis(scripting::MakeRef<AnalogValueBinding>(this)),
      verticalAxis(scripting::MakeRef<AnalogValueBinding>(this)), direction(scripting::MakeRef<CompassBinding>(this))
{
}

// Feeds one state of the stick into the rig. The axes are set on every call, zero included, while
// the compass presses buttons only as its mode allows.
void StickStateBinding::Bind(const StickState* state, InputRig* rig)
{
    if (state == nullptr || !enabled || rig == nullptr)
        return;
    CompositeSub(horizontalAxis).SetAnalog(AxisSource::Analog, rig, state->vector.x);
    CompositeSub(verticalAxis).SetAnalog(AxisSource::Analog, rig, state->vector.y);
    // The compass checks its own enabled flag, so the axes can be in use while the directions are
    // off.
    CompositeSub(direction).BindDirectionState(state->combinedDir.Get(), rig);
}

// Each sub-binding takes over its own settings from its counterpart, so a compass that is disabled
// in the source becomes disabled here, even though the stick itself is enabled.
void StickStateBinding::CopyFrom(const StickStateBinding* other)
{
    StickStateBinding* source = CompositeSource(other);
    enabled = source->enabled;
    if (!enabled)
        return;
    Enable();
    CompositeSub(direction).CopyFrom(source->direction.Get());
    CompositeSub(horizontalAxis).CopyFrom(source->horizontalAxis.Get());
    CompositeSub(verticalAxis).CopyFrom(source->verticalAxis.Get());
}

void StickStateBinding::OnCollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                                  const std::string& parentPath)
{
    // Both axes are listed with the same source kind that Bind uses to set them; the two places
    // have to change together.
    list.AddAxisBinding(horizontalAxis.Get(), AxisSource::Analog, Texts::kAxisHorizontal, parentPath, undoObject);
    list.AddAxisBinding(verticalAxis.Get(), AxisSource::Analog, Texts::kAxisVertical, parentPath, undoObject);
    list.AddBinding(direction.Get(), Texts::kBindingLabelDirection, parentPath, undoObject);
}

// The stick's own flag comes first: when it is off, no sub-binding is asked.
bool StickStateBinding::OnIsBoundToAxis(const std::string& name, InputRig* rig)
{
    return enabled && (CompositeSub(horizontalAxis).UsesAxis(name, rig) || CompositeSub(verticalAxis).UsesAxis(name, rig) ||
                       CompositeSub(direction).UsesAxis(name, rig));
}

// The axes are asked about keys as well as the compass, so a key assigned to any of the three
// counts.
bool StickStateBinding::OnIsBoundToKey(int32_t key, InputRig* rig)
{
    return enabled && (CompositeSub(horizontalAxis).UsesKey(key, rig) || CompositeSub(verticalAxis).UsesKey(key, rig) ||
                       CompositeSub(direction).UsesKey(key, rig));
}

// Scroll

ScrollBinding::ScrollBinding(InputBindingBase* parentBinding)
    : InputBindingBase(parentBinding), scrollAxis(scripting::MakeRef<AnalogValueBinding>(Texts::kAxisScrollVertical, false, this)),
      positiveStep(scripting::MakeRef<OnOffBinding>(this)), negativeStep(scripting::MakeRef<OnOffBinding>(this))
{
}

// The enable flag goes to this binding and to its axis, so that scrolling drives the named axis
// right away. The step buttons do not receive it.
ScrollBinding::ScrollBinding(const std::string& axisName, bool enable, InputBindingBase* parentBinding) : InputBindingBase(parentBinding)
{
    enabled = enable;
    scrollAxis = scripting::MakeRef<AnalogValueBinding>(axisName, enable, this);
    positiveStep = scripting::MakeRef<OnOffBinding>(this);
    negativeStep = scripting::MakeRef<OnOffBinding>(this);
}

// Passes the steps of one call on to the axis and to at most one step button.
void ScrollBinding::Bind(int32_t delta, InputRig* rig)
{
    if (rig == nullptr || !enabled)
        return;
    // The axis receives the signed number of steps, zero included. A delta of -3 reaches the axis
    // as -3 but presses negativeStep just once, so the amount is available only from the axis.
    CompositeSub(scrollAxis).SetScrollDelta(delta, rig);
    if (delta > 0)
        CompositeSub(positiveStep).Press(true, rig, false);
    else if (delta < 0)
        CompositeSub(negativeStep).Press(true, rig, false);
}

// As with the other composites, a disabled source turns this binding off and leaves its axis and
// step buttons unchanged.
void ScrollBinding::CopyFrom(const ScrollBinding* other)
{
    ScrollBinding* source = CompositeSource(other);
    enabled = source->enabled;
    if (!enabled)
        return;
    Enable();
    CompositeSub(scrollAxis).CopyFrom(source->scrollAxis.Get());
    CompositeSub(positiveStep).CopyFrom(source->positiveStep.Get());
    CompositeSub(negativeStep).CopyFrom(source->negativeStep.Get());
}

void ScrollBinding::OnCollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                              const std::string& parentPath)
{
    // Listed as scroll steps rather than as an analog source, in line with the SetScrollDelta call
    // in Bind.
    list.AddAxisBinding(scrollAxis.Get(), AxisSource::ScrollSteps, Texts::kBindingLabelScrollAxis, parentPath, undoObject);
    list.AddBinding(positiveStep.Get(), Texts::kBindingLabelPositiveStep, parentPath, undoObject);
    list.AddBinding(negativeStep.Get(), Texts::kBindingLabelNegativeStep, parentPath, undoObject);
}

// True if the axis or either step button uses the name, but only while scrolling is enabled.
bool ScrollBinding::OnIsBoundToAxis(const std::string& name, InputRig* rig)
{
    return enabled && (CompositeSub(scrollAxis).UsesAxis(name, rig) || CompositeSub(positiveStep).UsesAxis(name, rig) ||
                       CompositeSub(negativeStep).UsesAxis(name, rig));
}

// The same test for a key, over the same three sub-bindings.
bool ScrollBinding::OnIsBoundToKey(int32_t key, InputRig* rig)
{
    return enabled && (CompositeSub(scrollAxis).UsesKey(key, rig) || CompositeSub(positiveStep).UsesKey(key, rig) ||
                       CompositeSub(negativeStep).UsesKey(key, rig));
}

// Touch emulation and pointer position

void TouchEmulationBinding::Bind(TouchState* state, InputRig* rig)
{
    if (!enabled || rig == nullptr)
        return;
    // The touch state is passed on as it comes, without a null check here. The id belongs to this
    // binding, so two bindings with different ids address different emulated touches.
    rig->UpdateEmulatedTouch(state, emulatedTouchId);
}

// The touch id stays out of the copy because it says which touch this binding holds at the moment.
// Copying it would make two bindings refer to the same one.
void TouchEmulationBinding::CopyFrom(const TouchEmulationBinding* other)
{
    if (other != nullptr)
        enabled = other->enabled;
}

PointerPositionBinding::PointerPositionBinding(int32_t bindingPriority, bool enable, InputBindingBase* parentBinding)
    : InputBindingBase(parentBinding), priority(bindingPriority)
{
    // The base constructor is given only the parent, so the flag is set here.
    enabled = enable;
}

// Offers the position under this binding's priority and leaves the choice between competing
// positions to the mouse source.
void PointerPositionBinding::Bind(InputRig* rig, QuarnEngine::Vector2 position)
{
    if (enabled && rig != nullptr)
        rig->GetMouseSource().SetPosition(priority, position);
}

void PointerPositionBinding::CopyFrom(const PointerPositionBinding* other)
{
    if (other == nullptr)
        return;
    enabled = other->enabled;
    // A disabled source leaves the priority here untouched.
    if (enabled)
        priority = other->priority;
}
} // namespace Ruskel2::Internal

// Each name is paired with its enumerator, so a new mode needs an entry here as well as a case in
// BindDirectionState.
SCRIPT_REGISTER_CLASS(Ruskel2::Internal::DirectionBindingMode, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "DirectionBindingMode")
{
    using Ruskel2::Internal::DirectionBindingMode;
    c.Item("Current", DirectionBindingMode::Current).Item("OnChange", DirectionBindingMode::OnChange);
    c.Item("OnRelease", DirectionBindingMode::OnRelease).Item("AnchorOnChange", DirectionBindingMode::AnchorOnChange);
    c.Item("Anchor", DirectionBindingMode::Anchor).Item("AnchorWhileCurrent", DirectionBindingMode::AnchorWhileCurrent);
}

// The enabled flag is a member of the base class, so it is not among the fields here; the same
// goes for the other bindings below.
SCRIPT_REGISTER_CLASS(Ruskel2::Internal::CompassBinding, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "CompassBinding")
{
    using Ruskel2::Internal::CompassBinding;
    c.Flags(scripting::kClassSerializable);
    c.Base<Ruskel2::Internal::InputBindingBase>();
    c.Field("separateDiagonals", &CompassBinding::separateDiagonals);
    c.Field("mode", &CompassBinding::mode);
    c.Field("up", &CompassBinding::up);
    c.Field("upRight", &CompassBinding::upRight);
    c.Field("right", &CompassBinding::right);
    c.Field("downRight", &CompassBinding::downRight);
    c.Field("down", &CompassBinding::down);
    c.Field("downLeft", &CompassBinding::downLeft);
    c.Field("left", &CompassBinding::left);
    c.Field("upLeft", &CompassBinding::upLeft);
    c.Field("neutral", &CompassBinding::neutral);
    c.Field("anyDirection", &CompassBinding::anyDirection);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::StickStateBinding, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "StickStateBinding")
{
    using Ruskel2::Internal::StickStateBinding;
    c.Flags(scripting::kClassSerializable);
    c.Base<Ruskel2::Internal::InputBindingBase>();
    c.Field("horizontalAxis", &StickStateBinding::horizontalAxis);
    c.Field("verticalAxis", &StickStateBinding::verticalAxis);
    c.Field("direction", &StickStateBinding::direction);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::ScrollBinding, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "ScrollBinding")
{
    using Ruskel2::Internal::ScrollBinding;
    c.Flags(scripting::kClassSerializable);
    c.Base<Ruskel2::Internal::InputBindingBase>();
    c.Field("scrollAxis", &ScrollBinding::scrollAxis);
    c.Field("positiveStep", &ScrollBinding::positiveStep);
    c.Field("negativeStep", &ScrollBinding::negativeStep);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::TouchEmulationBinding, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "TouchEmulationBinding")
{
    using Ruskel2::Internal::TouchEmulationBinding;
    c.Flags(scripting::kClassSerializable);
    c.Base<Ruskel2::Internal::InputBindingBase>();
    c.Field("emulatedTouchId", &TouchEmulationBinding::emulatedTouchId);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::PointerPositionBinding, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "PointerPositionBinding")
{
    using Ruskel2::Internal::PointerPositionBinding;
    c.Flags(scripting::kClassSerializable);
    c.Base<Ruskel2::Internal::InputBindingBase>();
    c.Field("priority", &PointerPositionBinding::priority);
}
