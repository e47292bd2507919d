#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/NamedConfigCollection.h"

namespace Ruskel2::Internal
{
class DisablingConditions;

// A rig axis that must be driven (or not); an axis the rig does not have counts as met.
class AxisCondition : public scripting::ScriptObject
{
public:
    bool IsMet(InputRig& rig);

    std::string axisName;
    bool expectedDriven = false;
    int32_t cachedAxisId = 0;
};

// A key that must be down (or up); key 0 is no condition.
class KeyCondition : public scripting::ScriptObject
{
public:
    bool IsMet(InputRig& rig) const;

    int32_t key = 0;
    bool expectedDown = false;
};

// Presses its binding every frame in which all of its conditions hold and it is not disabled.
class KeyBindingConfig : public scripting::ScriptObject
{
public:
    KeyBindingConfig();

    void SetRig(InputRig* rig);
    // Evaluates the disabling conditions again.
    void Refresh();
    void Update(InputRig* rig);

    bool UsesAxis(const std::string& axisName, InputRig* rig);
    bool UsesKey(int32_t key, InputRig* rig);
    void CollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject, const std::string& parentPath);

    std::string name;
    scripting::Ref<OnOffBinding> binding;
    scripting::Ref<DisablingConditions> disablingConditions;
    bool disabled = false;
    scripting::Ref<scripting::List<scripting::Ref<AxisCondition>>> axisConditions;
    scripting::Ref<scripting::List<scripting::Ref<KeyCondition>>> keyConditions;
};

class KeyBindingConfigCollection : public scripting::ScriptObject, public NamedConfigCollection<KeyBindingConfig>
{
public:
    explicit KeyBindingConfigCollection(InputRig* owner = nullptr) : NamedConfigCollection<KeyBindingConfig>(owner, 4) {}

    // A new key binding of that name for the owning rig, appended (names may repeat).
    scripting::Ref<KeyBindingConfig> Add(const std::string& name);
    void SetRigAll(InputRig* owner);
    void RefreshAll();
};
} // namespace Ruskel2::Internal
