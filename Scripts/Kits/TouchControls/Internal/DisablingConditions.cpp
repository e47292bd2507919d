/*
 * Decides whether a control or an input source is switched off at the moment. IsDisabled tests
 * mobile mode first, then the rig's auto-hiding, the cursor lock and the rig switches, and the
 * first condition met ends the search. The rig is either held through a reference or only pointed
 * to by an owner. Without a usable rig, mobile mode is the only condition that can disable.
 */
#include "Scripts/Kits/TouchControls/Internal/DisablingConditions.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/ScreenMetrics.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"

namespace Ruskel2::Internal
{
// Met means disabling: with requiredState true, a switch that is off returns true here.
// requiredState is also passed to the lookup, so a switch the rig lacks compares as equal and
// disables nothing.
bool RigSwitchCondition::IsMet(InputRig* owner)
{
    if (owner == nullptr)
        throw System::NullReferenceException("");
    return owner->GetSwitchState(switchName, cachedSwitchId, requiredState) != requiredState;
}

DisablingConditions::DisablingConditions(const scripting::Ref<InputRig>& owner)
    : switchConditions(scripting::List<scripting::Ref<RigSwitchCondition>>::New()), rig(owner)
{
}

void DisablingConditions::SetRig(const scripting::Ref<InputRig>& owner) { rig = owner; }

void DisablingConditions::SetOwningRig(InputRig* owner)
{
    // Target prefers the held reference, so a rig left in it would hide the new owner.
    rig = nullptr;
    owningRig = owner;
}

bool DisablingConditions::IsDisabled()
{
    if (mobileModeRelation != MobileModeRelation::Independent)
    {
        const bool mobile = RuskelInput::IsInMobileMode();
        // In mobile mode only DisabledInMobileMode disables, outside it only EnabledInMobileMode
        // does. No rig is needed for this.
        if (mobile ? mobileModeRelation == MobileModeRelation::DisabledInMobileMode
                   : mobileModeRelation == MobileModeRelation::EnabledInMobileMode)
            return true;
    }
    InputRig* target = Target();
    if (target == nullptr || !QuarnEngine::Object::OperatorBool(scripting::Ref<InputRig>(target)))
        return false;
    if (disableWhenTouchControlsAutoHidden && target->AreTouchControlsAutoHidden())
        return true;
    if (requireCursorLock && !ScreenMetrics::IsCursorLocked())
        return true;
    return AnySwitchConditionMet();
}

bool DisablingConditions::AnySwitchConditionMet()
{
    InputRig* target = Target();
    // Tested again because this method can also be called without IsDisabled.
    if (target == nullptr || !QuarnEngine::Object::OperatorBool(scripting::Ref<InputRig>(target)) || !switchConditions)
        return false;
    for (int32_t i = 0; i < switchConditions->Count(); ++i)
    {
        // A missing entry in stored data is no condition.
        const scripting::Ref<RigSwitchCondition>& condition = (*switchConditions)[i];
        // One met condition is enough; the rest of the list is not evaluated.
        if (condition && condition->IsMet(target))
            return true;
    }
    return false;
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::MobileModeRelation, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "MobileModeRelation")
{
    using Ruskel2::Internal::MobileModeRelation;
    c.Item("EnabledInMobileMode", MobileModeRelation::EnabledInMobileMode);
    c.Item("DisabledInMobileMode", MobileModeRelation::DisabledInMobileMode);
    c.Item("Independent", MobileModeRelation::Independent);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::RigSwitchCondition, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "RigSwitchCondition")
{
    using Ruskel2::Internal::RigSwitchCondition;
    c.Flags(scripting::kClassSerializable);
    c.Field("switchName", &RigSwitchCondition::switchName);
    c.Field("requiredState", &RigSwitchCondition::requiredState);
    c.Field("cachedSwitchId", &RigSwitchCondition::cachedSwitchId);
    c.Constructor<std::string>();
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::DisablingConditions, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "DisablingConditions")
{
    using Ruskel2::Internal::DisablingConditions;
    c.Flags(scripting::kClassSerializable);
    // Only the settings are registered as fields. The rig is not among them and is given by the
    // constructor, SetRig or SetOwningRig.
    c.Field("mobileModeRelation", &DisablingConditions::mobileModeRelation);
    c.Field("disableWhenTouchControlsAutoHidden", &DisablingConditions::disableWhenTouchControlsAutoHidden);
    c.Field("requireCursorLock", &DisablingConditions::requireCursorLock);
    c.Field("switchConditions", &DisablingConditions::switchConditions);
    c.Method<&DisablingConditions::IsDisabled>("IsDisabled");
}
