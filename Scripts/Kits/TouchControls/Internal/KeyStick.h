#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/TouchControls/Internal/CompositeBinding.h"
#include "Scripts/Kits/TouchControls/Internal/NamedConfigCollection.h"

namespace Ruskel2::Internal
{
class StickShaping;
class StickState;

// A named joystick driven by four keys of the engine (never by keys the rig itself presses), which a
// touch joystick can also feed, written into the rig through a stick binding.
class KeyStick : public scripting::ScriptObject
{
public:
    KeyStick();
    KeyStick(const std::string& stickName, int32_t up, int32_t right, int32_t down, int32_t left);

    void Reset();
    void Update(InputRig* rig);
    void SetFromTouchJoystick(const StickState& other);
    StickState* GetState() const { return state.Get(); }

    bool UsesAxis(const std::string& axisName, InputRig* rig);
    bool UsesKey(int32_t key, InputRig* rig);
    void CollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject, const std::string& parentPath);

    std::string name;
    scripting::Ref<StickShaping> config;
    scripting::Ref<StickState> state;
    int32_t upKey = 119;
    int32_t rightKey = 100;
    int32_t downKey = 115;
    int32_t leftKey = 97;
    scripting::Ref<StickStateBinding> binding;
};

class KeyStickCollection : public scripting::ScriptObject, public NamedConfigCollection<KeyStick>
{
public:
    explicit KeyStickCollection(InputRig* owner = nullptr) : NamedConfigCollection<KeyStick>(owner, 2) {}

    // The joystick of that name, or a new one with the default keys appended.
    scripting::Ref<KeyStick> Add(const std::string& name);
};
} // namespace Ruskel2::Internal
