/*
 * Turns presses, analog values and scroll steps into key and axis writes on a rig, and lists or
 * queries what a binding writes to. A binding passes a value to its targets, and each target looks
 * up its own axis by name and cached id. Writes test the binding's own enabled flag, while
 * enabling and the hierarchy check walk the parent chain. BindingSummaryList and the bindings call
 * each other: AddBinding records one binding, then asks it to add those it contains. The
 * registrations at the end expose the types and their fields to the script runtime.
 */
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"

#include <typeinfo>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/MultiTouchBinding.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"

namespace Ruskel2::Internal
{
// Walks from this binding to the outermost one, since IsEnabledInHierarchy fails if one link is
// off. Contained and sibling bindings keep their flags. The parents are raw pointers, so they must
// outlive this binding.
void InputBindingBase::Enable()
{
    for (InputBindingBase* binding = this; binding != nullptr; binding = binding->parent)
        binding->enabled = true;
}

// True only if this binding and each one above it are enabled. With an enabled child inside a
// disabled parent the second step of the walk returns false.
bool InputBindingBase::IsEnabledInHierarchy() const
{
    for (const InputBindingBase* binding = this; binding != nullptr; binding = binding->parent)
        if (!binding->enabled)
            return false;
    return true;
}

// Part of a recursion: BindingSummaryList::AddBinding calls this on the binding it has just
// handled, and an override can call AddBinding again for its parts. A binding without an override,
// such as OnOffBinding, ends the recursion.
void InputBindingBase::CollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                               const std::string& parentPath)
{
    OnCollectBindingSummaries(list, undoObject, parentPath);
}
// On/off and analog bindings answer false to this query while they are disabled, even if the axis
// name is among their targets.
bool InputBindingBase::UsesAxis(const std::string& axisName, InputRig* rig) { return OnIsBoundToAxis(axisName, rig); }
bool InputBindingBase::UsesKey(int32_t key, InputRig* rig) { return OnIsBoundToKey(key, rig); }
bool InputBindingBase::EmulatesTouches() { return OnIsEmulatingTouches(); }
bool InputBindingBase::EmulatesPointerPosition() { return OnIsEmulatingMousePosition(); }

// Changes the name and side only; cachedAxisId keeps its value.
void OnOffAxisTarget::Set(const std::string& name, bool positive)
{
    axisName = name;
    positiveSide = positive;
}

void OnOffAxisTarget::CopyFrom(const OnOffAxisTarget& other)
{
    axisName = other.axisName;
    positiveSide = other.positiveSide;
}

// An axis name the rig can't resolve makes this a no-op, not an error. With respectAxisBlock an
// axis that is being ignored until its release is left alone as well; without it the side is set
// regardless.
void OnOffAxisTarget::Press(InputRig& rig, bool respectAxisBlock)
{
    const scripting::Ref<RigAxis> axis = rig.FindAxis(axisName, cachedAxisId);
    if (!axis || (respectAxisBlock && axis->IsIgnoredUntilReleased()))
        return;
    axis->SetDigital(positiveSide);
}

// Creates both lists, which the other constructors delegate to before they call Construct. AddKey
// and AddAxisTarget use the lists without a null test.
OnOffBinding::OnOffBinding(InputBindingBase* parentBinding)
    : InputBindingBase(parentBinding), axisTargets(scripting::List<scripting::Ref<OnOffAxisTarget>>::New()),
      keys(scripting::List<int32_t>::New())
{
}

// The empty axis name makes Construct skip the axis target, so this binding presses a key only.
OnOffBinding::OnOffBinding(int32_t key, bool enable, InputBindingBase* parentBinding) : OnOffBinding(parentBinding)
{
    Construct(key, std::string(), true, enable);
}

OnOffBinding::OnOffBinding(int32_t key, const std::string& axisName, bool enable, InputBindingBase* parentBinding)
    : OnOffBinding(parentBinding)
{
    Construct(key, axisName, true, enable);
}

// Takes the side as a negative flag, while targets store a positive one, hence the negation. The
// two bools sit next to each other: (key, name, true, false, parent) means the negative side, not
// enabled.
OnOffBinding::OnOffBinding(int32_t key, const std::string& axisName, bool negativeSide, bool enable, InputBindingBase* parentBinding)
    : OnOffBinding(parentBinding)
{
    Construct(key, axisName, !negativeSide, enable);
}

// Key 0 stands for no key and an empty name for no axis, so either part can be left out. Enabling
// here also enables the parents.
void OnOffBinding::Construct(int32_t key, const std::string& axisName, bool positive, bool enable)
{
    if (enable)
        Enable();
    if (key != 0)
        AddKey(key);
    if (!axisName.empty())
        AddAxisTarget()->Set(axisName, positive);
}

// Makes this binding equal to the source while keeping its own target objects where the counts
// match. Keys and targets are copied by value, so later edits of one binding don't show in the
// other.
void OnOffBinding::CopyFrom(const OnOffBinding* other)
{
    if (other == nullptr)
        return;
    enabled = other->enabled;
    // The existing keys and targets stay in place when the source is disabled; they take effect
    // again if this binding is enabled later.
    if (!enabled)
        return;
    // The flag is already set by now; the call is needed for the parents, which a plain assignment
    // would leave disabled.
    Enable();
    const int32_t targetCount = other->axisTargets->Count();
    // Going from 3 targets to 2 drops all three and adds two fresh ones. With equal counts the
    // objects are reused, and so are their cached axis ids.
    if (axisTargets->Count() != targetCount)
    {
        axisTargets->Clear();
        for (int32_t i = 0; i < targetCount; ++i)
            axisTargets->Add(scripting::MakeRef<OnOffAxisTarget>());
    }
    for (int32_t i = 0; i < targetCount; ++i)
        (*axisTargets)[i]->CopyFrom(*(*other->axisTargets)[i]);
    const int32_t keyCount = other->keys->Count();
    if (keys->Count() != keyCount)
    {
        keys->Clear();
        // The zeros only give the list its length, because SetKey ignores an index outside the
        // list. The loop below overwrites each of them.
        for (int32_t i = 0; i < keyCount; ++i)
            keys->Add(0);
    }
    for (int32_t i = 0; i < keyCount; ++i)
        SetKey(i, (*other->keys)[i]);
}

// Must be called again for each frame in which the state is held. Only this binding's own flag is
// tested, so a disabled parent doesn't stop the press.
void OnOffBinding::Press(bool pressed, InputRig* rig, bool respectAxisBlock)
{
    if (!pressed || rig == nullptr || !enabled)
        return;
    for (int32_t i = 0; i < keys->Count(); ++i)
        rig->PressKey((*keys)[i]);
    for (int32_t i = 0; i < axisTargets->Count(); ++i)
    {
        const scripting::Ref<OnOffAxisTarget>& target = (*axisTargets)[i];
        // A null target raises only when the loop reaches it: the keys and the targets before it
        // have already been applied.
        if (!target)
            throw System::NullReferenceException("");
        target->Press(*rig, respectAxisBlock);
    }
}

void OnOffBinding::Clear()
{
    keys->Clear();
    axisTargets->Clear();
}

// Never grows the list; an index outside it is ignored. Use AddKey to append.
void OnOffBinding::SetKey(int32_t index, int32_t key)
{
    if (index >= 0 && index < keys->Count())
        (*keys)[index] = key;
}

void OnOffBinding::RemoveLastKey()
{
    if (keys->Count() > 0)
        keys->RemoveAt(keys->Count() - 1);
}

// The returned target is the one in the list, still with a blank name and the positive side, so
// the caller configures it in place.
scripting::Ref<OnOffAxisTarget> OnOffBinding::AddAxisTarget()
{
    scripting::Ref<OnOffAxisTarget> target = scripting::MakeRef<OnOffAxisTarget>();
    axisTargets->Add(target);
    return target;
}

// Gives null for an index outside the list, so callers have to test the result.
scripting::Ref<OnOffAxisTarget> OnOffBinding::GetAxisTarget(int32_t index) const
{
    return index >= 0 && index < axisTargets->Count() ? (*axisTargets)[index] : nullptr;
}

void OnOffBinding::RemoveLastAxisTarget()
{
    if (axisTargets->Count() > 0)
        axisTargets->RemoveAt(axisTargets->Count() - 1);
}

// Skips null targets, where Press would raise, so a query works on incomplete data.
bool OnOffBinding::OnIsBoundToAxis(const std::string& name, InputRig*)
{
    if (!enabled)
        return false;
    for (int32_t i = 0; i < axisTargets->Count(); ++i)
        if ((*axisTargets)[i] && (*axisTargets)[i]->UsesAxis(name))
            return true;
    return false;
}

bool OnOffBinding::OnIsBoundToKey(int32_t key, InputRig*)
{
    if (!enabled)
        return false;
    for (int32_t i = 0; i < keys->Count(); ++i)
        if ((*keys)[i] == key)
            return true;
    return false;
}

// Switches the mode but keeps the names of the separate axes, which are ignored until
// SetSeparateAxis is called.
void AnalogValueTarget::SetSingleAxis(const std::string& name, bool inverted)
{
    separateAxes = false;
    singleAxis = name;
    singleAxisInverted = inverted;
}

// Sets up one side per call, so a full pair takes two calls. The last argument tells whether that
// side's axis is driven in its positive direction.
void AnalogValueTarget::SetSeparateAxis(const std::string& name, bool forPositiveSide, bool positive)
{
    separateAxes = true;
    if (forPositiveSide)
    {
        positiveAxis = name;
        positiveAxisPositive = positive;
    }
    else
    {
        negativeAxis = name;
        negativeAxisPositive = positive;
    }
}

// Writes one axis per call, picked by the sign of the value; the opposite axis isn't touched. Zero
// goes to the positive axis.
void AnalogValueTarget::SetAnalog(AxisSource source, InputRig& rig, float value)
{
    if (!separateAxes)
        rig.SetAxisAnalog(singleAxis, singleAxisId, source, singleAxisInverted ? -value : value);
    else if (value >= 0.0f)
        rig.SetAxisAnalog(positiveAxis, positiveAxisId, source, positiveAxisPositive ? value : -value);
    else
        rig.SetAxisAnalog(negativeAxis, negativeAxisId, source, negativeAxisPositive ? -value : value);
}

// Scroll steps go to a single axis only; a target with separate axes ignores them.
void AnalogValueTarget::SetScrollDelta(int32_t delta, InputRig& rig)
{
    if (separateAxes)
        return;
    // Negating the lowest int32 would overflow; it saturates instead.
    const int32_t inverted = delta == INT32_MIN ? INT32_MAX : -delta;
    rig.AddAxisScrollSteps(singleAxis, singleAxisId, singleAxisInverted ? inverted : delta);
}

float AnalogValueTarget::GetAnalog(InputRig& rig)
{
    if (!separateAxes)
        return rig.GetAxis(singleAxis, singleAxisId);
    // Joins the two halves again, undoing the signs of SetAnalog. With both flags set, a positive
    // axis at 0 and a negative one at 0.6 give 0 - 0.6 = -0.6. With negativeAxisPositive off the
    // axis holds -0.6, and 0 + 1 * -0.6 gives -0.6 too.
    return (positiveAxisPositive ? 1.0f : -1.0f) * rig.GetAxis(positiveAxis, positiveAxisId) -
           (negativeAxisPositive ? 1.0f : -1.0f) * rig.GetAxis(negativeAxis, negativeAxisId);
}

// Looks only at the names of the current mode; names left from the other mode don't count.
bool AnalogValueTarget::UsesAxis(const std::string& name) const
{
    return separateAxes ? (positiveAxis == name || negativeAxis == name) : singleAxis == name;
}

void AnalogValueTarget::CopyFrom(const AnalogValueTarget& other)
{
    separateAxes = other.separateAxes;
    singleAxis = other.singleAxis;
    singleAxisInverted = other.singleAxisInverted;
    positiveAxis = other.positiveAxis;
    negativeAxis = other.negativeAxis;
    positiveAxisPositive = other.positiveAxisPositive;
    negativeAxisPositive = other.negativeAxisPositive;
}

AnalogValueBinding::AnalogValueBinding(InputBindingBase* parentBinding)
    : InputBindingBase(parentBinding), targets(scripting::List<scripting::Ref<AnalogValueTarget>>::New())
{
}

// Starts with one target that receives the value without inversion. Further targets can be added
// with AddTarget.
AnalogValueBinding::AnalogValueBinding(const std::string& axisName, bool enable, InputBindingBase* parentBinding)
    : AnalogValueBinding(parentBinding)
{
    AddTarget()->SetSingleAxis(axisName, false);
    if (enable)
        Enable();
}

// Works like OnOffBinding::CopyFrom: a disabled source leaves the targets as they are, and an
// enabled one also enables this binding's parents.
void AnalogValueBinding::CopyFrom(const AnalogValueBinding* other)
{
    if (other == nullptr)
        throw System::NullReferenceException("");
    enabled = other->enabled;
    if (!enabled)
        return;
    Enable();
    const int32_t count = other->targets->Count();
    // Targets are rebuilt only when the counts differ; otherwise the existing objects are filled
    // in and keep their cached ids.
    if (targets->Count() != count)
    {
        targets->Clear();
        for (int32_t i = 0; i < count; ++i)
            targets->Add(scripting::MakeRef<AnalogValueTarget>());
    }
    for (int32_t i = 0; i < count; ++i)
        (*targets)[i]->CopyFrom(*(*other->targets)[i]);
}

scripting::Ref<AnalogValueTarget> AnalogValueBinding::AddTarget()
{
    scripting::Ref<AnalogValueTarget> target = scripting::MakeRef<AnalogValueTarget>();
    targets->Add(target);
    return target;
}

scripting::Ref<AnalogValueTarget> AnalogValueBinding::GetTarget(int32_t index) const
{
    return index >= 0 && index < targets->Count() ? (*targets)[index] : nullptr;
}

void AnalogValueBinding::RemoveLastTarget()
{
    if (targets->Count() > 0)
        targets->RemoveAt(targets->Count() - 1);
}

// Hands the same value to each target, which applies its own inversion or split. A null target
// raises after those before it have been written.
void AnalogValueBinding::SetAnalog(AxisSource source, InputRig* rig, float value)
{
    if (rig == nullptr || !enabled)
        return;
    for (int32_t i = 0; i < targets->Count(); ++i)
    {
        if (!(*targets)[i])
            throw System::NullReferenceException("");
        (*targets)[i]->SetAnalog(source, *rig, value);
    }
}

void AnalogValueBinding::SetScrollDelta(int32_t delta, InputRig* rig)
{
    if (rig == nullptr || !enabled)
        return;
    for (int32_t i = 0; i < targets->Count(); ++i)
    {
        if (!(*targets)[i])
            throw System::NullReferenceException("");
        (*targets)[i]->SetScrollDelta(delta, *rig);
    }
}

// Returns 0 when the binding is disabled, has no targets or finds no rig. Targets after the first
// are never read.
float AnalogValueBinding::GetAnalog(InputRig* rig)
{
    if (!enabled)
        return 0.0f;
    // Holds a reference to the active rig until the function returns, since rig itself is only a
    // raw pointer.
    scripting::Ref<InputRig> active;
    if (rig == nullptr)
    {
        active = RuskelInput::GetActiveRig();
        rig = active.Get();
    }
    if (rig == nullptr || targets->Count() == 0)
        return 0.0f;
    if (!(*targets)[0])
        throw System::NullReferenceException("");
    return (*targets)[0]->GetAnalog(*rig);
}

bool AnalogValueBinding::OnIsBoundToAxis(const std::string& name, InputRig*)
{
    if (!enabled)
        return false;
    for (int32_t i = 0; i < targets->Count(); ++i)
        if ((*targets)[i] && (*targets)[i]->UsesAxis(name))
            return true;
    return false;
}

BindingSummaryList::BindingSummaryList(BindingKind mask, bool listAll, int32_t sourceMask, const scripting::Ref<BindingNameFormatter>& formatter)
{
    Reset(mask, listAll, sourceMask, formatter);
    // Room for 16 entries up front saves reallocations; it isn't a limit.
    entries.reserve(16);
}

// The new masks and formatter apply to bindings added from now on. Entries already listed aren't
// filtered or renamed.
void BindingSummaryList::Reset(BindingKind mask, bool listAll, int32_t sourceMask, const scripting::Ref<BindingNameFormatter>& formatter)
{
    kindMask = mask;
    listAllSubBindings = listAll;
    axisSourceMask = sourceMask;
    nameFormatter = formatter;
}

std::string BindingSummaryList::DisplayName(InputBindingBase* binding, const std::string& label) const
{
    // The local reference keeps the formatter alive during the call, even if the callback replaces
    // nameFormatter.
    if (const scripting::Ref<BindingNameFormatter> formatter = nameFormatter)
        return formatter->Invoke(scripting::Ref<InputBindingBase>(binding), label);
    return label;
}

// Adds a binding ahead of the ones it contains, so parents precede children in the list. Each
// level extends the path with its display name and a separator.
void BindingSummaryList::AddBinding(InputBindingBase* binding, const std::string& label, const std::string& parentPath,
                                    const scripting::Ref<QuarnEngine::Object>& undoObject)
{
    if (binding == nullptr)
        return;
    BindingKind kind;
    // Compares the exact dynamic type. A class derived from one of these matches no branch, and is
    // left out together with what it contains.
    const std::type_info& type = typeid(*binding);
    if (type == typeid(AnalogValueBinding))
        kind = BindingKind::Axis;
    else if (type == typeid(OnOffBinding))
        kind = BindingKind::Digital;
    else if (type == typeid(CompassBinding))
        kind = BindingKind::Direction;
    else if (type == typeid(TouchEmulationBinding))
        kind = BindingKind::TouchEmulation;
    else if (type == typeid(StickStateBinding))
        kind = BindingKind::StickState;
    else if (type == typeid(PointerPositionBinding))
        kind = BindingKind::MousePosition;
    else if (type == typeid(MultiTouchBinding))
        kind = BindingKind::MultiTouch;
    else
        return;
    const std::string displayName = DisplayName(binding, label);
    const int32_t bits = static_cast<int32_t>(kind);
    // The filter affects this entry alone. With kindMask 2 (Axis) a CompassBinding of kind 4 gives
    // 2 & 4 = 0 and isn't listed, yet its contained bindings are still collected below.
    if ((static_cast<int32_t>(kindMask) & bits) == bits)
        entries.push_back({kind, label, displayName, parentPath, scripting::Ref<InputBindingBase>(binding), 0, undoObject});
    binding->CollectBindingSummaries(*this, undoObject, parentPath + displayName + Texts::kBindingPathSeparator);
}

// Lists an axis binding under a given source and, unlike AddBinding, doesn't descend into it. Both
// the kind mask and the source mask must let it through.
void BindingSummaryList::AddAxisBinding(AnalogValueBinding* binding, AxisSource source, const std::string& label,
                                        const std::string& parentPath, const scripting::Ref<QuarnEngine::Object>& undoObject)
{
    const int32_t sourceBit = static_cast<int32_t>(source);
    // The range test comes before the shift, as shifting by a negative or too large amount is
    // undefined. A source of value 3 tests bit 1 << 3 = 8 of axisSourceMask.
    if ((static_cast<int32_t>(kindMask) & static_cast<int32_t>(BindingKind::Axis)) == 0 || sourceBit < 0 || sourceBit > 30 ||
        (axisSourceMask & (1 << sourceBit)) == 0)
        return;
    entries.push_back({BindingKind::Axis, label, DisplayName(binding, label), parentPath, scripting::Ref<InputBindingBase>(binding),
                       sourceBit, undoObject});
}
} // namespace Ruskel2::Internal

// The parent pointer isn't registered as a field, so it has to come from the constructor. The
// field names are separate literals: renaming a C++ member doesn't change the name the runtime
// sees.
SCRIPT_REGISTER_CLASS(Ruskel2::Internal::InputBindingBase, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "InputBindingBase")
{
    using Ruskel2::Internal::InputBindingBase;
    c.Flags(scripting::kClassSerializable);
    c.Field("enabled", &InputBindingBase::enabled);
    c.Method<&InputBindingBase::Enable>("Enable");
    c.Method<&InputBindingBase::IsEnabledInHierarchy>("IsEnabledInHierarchy");
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::OnOffAxisTarget, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "OnOffAxisTarget")
{
    using Ruskel2::Internal::OnOffAxisTarget;
    c.Flags(scripting::kClassSerializable);
    c.Field("axisName", &OnOffAxisTarget::axisName);
    c.Field("positiveSide", &OnOffAxisTarget::positiveSide);
    c.Field("cachedAxisId", &OnOffAxisTarget::cachedAxisId);
}

// The enabled flag comes in through the registered base class and isn't repeated here.
SCRIPT_REGISTER_CLASS(Ruskel2::Internal::OnOffBinding, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "OnOffBinding")
{
    using Ruskel2::Internal::OnOffBinding;
    c.Flags(scripting::kClassSerializable);
    c.Base<Ruskel2::Internal::InputBindingBase>();
    c.Field("axisTargets", &OnOffBinding::axisTargets);
    c.Field("keys", &OnOffBinding::keys);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::AnalogValueTarget, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "AnalogValueTarget")
{
    using Ruskel2::Internal::AnalogValueTarget;
    c.Flags(scripting::kClassSerializable);
    c.Field("separateAxes", &AnalogValueTarget::separateAxes);
    c.Field("singleAxis", &AnalogValueTarget::singleAxis);
    c.Field("singleAxisInverted", &AnalogValueTarget::singleAxisInverted);
    c.Field("positiveAxis", &AnalogValueTarget::positiveAxis);
    c.Field("negativeAxis", &AnalogValueTarget::negativeAxis);
    c.Field("positiveAxisPositive", &AnalogValueTarget::positiveAxisPositive);
    c.Field("negativeAxisPositive", &AnalogValueTarget::negativeAxisPositive);
    c.Field("singleAxisId", &AnalogValueTarget::singleAxisId);
    c.Field("positiveAxisId", &AnalogValueTarget::positiveAxisId);
    c.Field("negativeAxisId", &AnalogValueTarget::negativeAxisId);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::AnalogValueBinding, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "AnalogValueBinding")
{
    using Ruskel2::Internal::AnalogValueBinding;
    c.Flags(scripting::kClassSerializable);
    c.Base<Ruskel2::Internal::InputBindingBase>();
    c.Field("targets", &AnalogValueBinding::targets);
}

// A kind added to the enum needs an item here, and a branch in AddBinding if it is to be listed.
SCRIPT_REGISTER_CLASS(Ruskel2::Internal::BindingKind, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "BindingKind")
{
    using Ruskel2::Internal::BindingKind;
    c.Item("None", BindingKind::None).Item("Digital", BindingKind::Digital).Item("Axis", BindingKind::Axis);
    c.Item("Direction", BindingKind::Direction).Item("StickState", BindingKind::StickState).Item("MultiTouch", BindingKind::MultiTouch);
    c.Item("TouchEmulation", BindingKind::TouchEmulation).Item("MousePosition", BindingKind::MousePosition);
}
