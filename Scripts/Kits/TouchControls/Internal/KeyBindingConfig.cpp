/*
 * Presses a configured binding on a rig while its key and axis conditions hold and nothing
 * disables it. A config caches the outcome of its disabling conditions in a flag, which SetRig and
 * Refresh recompute and Update only reads. Update is then called repeatedly, as a press isn't kept
 * by the binding. The collection hands its rig to present and future configs and refreshes them
 * together.
 */
#include "Scripts/Kits/TouchControls/Internal/KeyBindingConfig.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/DisablingConditions.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"

namespace Ruskel2::Internal
{
// An axis the rig doesn't have counts as met, so a condition on a missing axis never blocks the
// binding. With expectedDriven false the condition holds while the axis is idle.
bool AxisCondition::IsMet(InputRig& rig)
{
    const scripting::Ref<RigAxis> axis = rig.FindAxis(axisName, cachedAxisId);
    return !axis || axis->IsDriven() == expectedDriven;
}

// Key 0 means no condition and is met without asking the rig. With expectedDown false the key has
// to be up.
bool KeyCondition::IsMet(InputRig& rig) const { return key == 0 || rig.GetKey(key) == expectedDown; }

// The new OnOffBinding starts disabled, so a fresh config presses nothing until its binding is
// enabled and given keys or axes.
KeyBindingConfig::KeyBindingConfig()
    : binding(scripting::MakeRef<OnOffBinding>()), disablingConditions(scripting::MakeRef<DisablingConditions>()),
      axisConditions(scripting::List<scripting::Ref<AxisCondition>>::New()), keyConditions(scripting::List<scripting::Ref<KeyCondition>>::New())
{
}

// The conditions get their rig before Refresh evaluates them; the other way round the flag would
// reflect the previous rig.
void KeyBindingConfig::SetRig(InputRig* rig)
{
    if (disablingConditions)
        disablingConditions->SetOwningRig(rig);
    Refresh();
}

// Without a conditions object the config counts as not disabled. A change in the conditions has no
// effect on Update until this runs again.
void KeyBindingConfig::Refresh() { disabled = disablingConditions && disablingConditions->IsDisabled(); }

// All conditions must hold, and the first unmet one ends the call. Empty lists hold trivially, so
// such a config presses on each update.
void KeyBindingConfig::Update(InputRig* rig)
{
    if (disabled || rig == nullptr)
        return;
    // Missing entries of stored data are no conditions.
    if (keyConditions)
        for (int32_t i = 0; i < keyConditions->Count(); ++i)
            if (const scripting::Ref<KeyCondition>& condition = (*keyConditions)[i]; condition && !condition->IsMet(*rig))
                return;
    if (axisConditions)
        for (int32_t i = 0; i < axisConditions->Count(); ++i)
            if (const scripting::Ref<AxisCondition>& condition = (*axisConditions)[i]; condition && !condition->IsMet(*rig))
                return;
    // Reached only once the conditions are met, so a missing binding goes unnoticed while one of
    // them fails.
    if (!binding)
        throw System::NullReferenceException("");
    // The last argument makes the press skip axes that are being ignored until released.
    binding->Press(true, rig, true);
}

// Asks the binding alone: a config that is disabled or has unmet conditions still reports its
// axes.
bool KeyBindingConfig::UsesAxis(const std::string& axisName, InputRig* rig) { return binding && binding->UsesAxis(axisName, rig); }
bool KeyBindingConfig::UsesKey(int32_t key, InputRig* rig) { return binding && binding->UsesKey(key, rig); }

void KeyBindingConfig::CollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                               const std::string& parentPath)
{
    // A null binding is ignored by AddBinding, so no test is needed here.
    list.AddBinding(binding.Get(), Texts::kBindingLabelKeyBindingPress, parentPath, undoObject);
}

// The config gets the collection's current rig at once, and a later SetRigAll reaches it through
// the list. Names aren't checked for duplicates.
scripting::Ref<KeyBindingConfig> KeyBindingConfigCollection::Add(const std::string& bindingName)
{
    scripting::Ref<KeyBindingConfig> config = scripting::MakeRef<KeyBindingConfig>();
    config->name = bindingName;
    config->SetRig(rig);
    list->Add(config);
    return config;
}

void KeyBindingConfigCollection::SetRigAll(InputRig* owner)
{
    // Remembered for configs that Add creates later.
    rig = owner;
    for (int32_t i = 0; i < list->Count(); ++i)
        if (const scripting::Ref<KeyBindingConfig>& config = (*list)[i])
            config->SetRig(owner);
}

// Call this after a change that affects disabling conditions, since the configs don't notice it
// themselves.
void KeyBindingConfigCollection::RefreshAll()
{
    for (int32_t i = 0; i < list->Count(); ++i)
        if (const scripting::Ref<KeyBindingConfig>& config = (*list)[i])
            config->Refresh();
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::AxisCondition, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "AxisCondition")
{
    using Ruskel2::Internal::AxisCondition;
    c.Flags(scripting::kClassSerializable);
    c.Field("axisName", &AxisCondition::axisName);
    c.Field("expectedDriven", &AxisCondition::expectedDriven);
    c.Field("cachedAxisId", &AxisCondition::cachedAxisId);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::KeyCondition, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "KeyCondition")
{
    using Ruskel2::Internal::KeyCondition;
    c.Flags(scripting::kClassSerializable);
    c.Field("key", &KeyCondition::key);
    c.Field("expectedDown", &KeyCondition::expectedDown);
}

// The disabled flag isn't registered; it is derived state that Refresh computes.
SCRIPT_REGISTER_CLASS(Ruskel2::Internal::KeyBindingConfig, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "KeyBindingConfig")
{
    using Ruskel2::Internal::KeyBindingConfig;
    c.Flags(scripting::kClassSerializable);
    c.Field("name", &KeyBindingConfig::name);
    c.Field("binding", &KeyBindingConfig::binding);
    c.Field("disablingConditions", &KeyBindingConfig::disablingConditions);
    c.Field("axisConditions", &KeyBindingConfig::axisConditions);
    c.Field("keyConditions", &KeyBindingConfig::keyConditions);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::KeyBindingConfigCollection, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace,
                      "KeyBindingConfigCollection")
{
    using Ruskel2::Internal::KeyBindingConfigCollection;
    c.Flags(scripting::kClassSerializable);
    // The cast gives the member pointer the type of this class; a pointer to an inherited member
    // would otherwise carry the base class type.
    c.Field("list",
            static_cast<scripting::Ref<scripting::List<scripting::Ref<Ruskel2::Internal::KeyBindingConfig>>> KeyBindingConfigCollection::*>(
                &KeyBindingConfigCollection::list));
}
