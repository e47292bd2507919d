/*
 * Turns four engine keys into a joystick: Update polls them, feeds them to a stick state as
 * digital input, advances that state and hands it to the stick binding, which writes into the rig.
 * The state works from the shaping object held in config, so the two are matched before the keys
 * go in. A touch joystick can add its own input to the same state. The registrations at the end
 * expose the stored settings but not the runtime state.
 */
#include "Scripts/Kits/TouchControls/Internal/KeyStick.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/StickShaping.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"

namespace Ruskel2::Internal
{
// Members are built in declaration order, so config exists when state is made from it. Declaring
// state ahead of config in the class would read config before its construction.
KeyStick::KeyStick()
    : name(Texts::kDefaultJoystickName), config(scripting::MakeRef<StickShaping>()), state(scripting::MakeRef<StickState>(config)),
      binding(scripting::MakeRef<StickStateBinding>())
{
}

KeyStick::KeyStick(const std::string& stickName, int32_t up, int32_t right, int32_t down, int32_t left) : KeyStick()
{
    name = stickName;
    upKey = up;
    rightKey = right;
    downKey = down;
    leftKey = left;
}

void KeyStick::Reset()
{
    if (state)
        state->Reset();
}

void KeyStick::Update(InputRig* rig)
{
    // The state is required here, while a missing config only means that the state keeps the
    // shaping it already has.
    if (!state)
        throw System::NullReferenceException("");
    // A stored configuration replaces the one the state was made with.
    if (config && state->config != config)
        state->SetConfig(config);
    state->SetDigitalKeys(InputRig::GetEngineKey(upKey), InputRig::GetEngineKey(rightKey), InputRig::GetEngineKey(downKey),
                          InputRig::GetEngineKey(leftKey));
    // The order matters: the keys go in before the state advances, and the binding gets the state
    // only afterwards, so it works with this frame's input.
    state->Update();
    if (!binding)
        throw System::NullReferenceException("");
    binding->Bind(state.Get(), rig);
}

void KeyStick::SetFromTouchJoystick(const StickState& other)
{
    // Without a state the touch input is dropped silently, unlike in Update, which throws.
    if (state)
        state->AddInputFrom(other);
}

bool KeyStick::UsesAxis(const std::string& axisName, InputRig* rig) { return binding && binding->UsesAxis(axisName, rig); }
bool KeyStick::UsesKey(int32_t key, InputRig* rig) { return binding && binding->UsesKey(key, rig); }

void KeyStick::CollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                       const std::string& parentPath)
{
    list.AddBinding(binding.Get(), Texts::kBindingLabelKeyStick, parentPath, undoObject);
}

scripting::Ref<KeyStick> KeyStickCollection::Add(const std::string& stickName)
{
    // The lookup takes an id by reference; a local one will do, since it is not needed after this
    // call.
    int32_t cachedId = 0;
    if (scripting::Ref<KeyStick> existing = Get(stickName, cachedId))
        return existing;
    scripting::Ref<KeyStick> stick = scripting::MakeRef<KeyStick>();
    stick->name = stickName;
    list->Add(stick);
    return stick;
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::KeyStick, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "KeyStick")
{
    using Ruskel2::Internal::KeyStick;
    // The state is not among the fields, so a config that arrives through them can differ from the
    // one the state was built with; Update joins them again.
    c.Flags(scripting::kClassSerializable);
    c.Field("name", &KeyStick::name);
    c.Field("config", &KeyStick::config);
    c.Field("upKey", &KeyStick::upKey);
    c.Field("rightKey", &KeyStick::rightKey);
    c.Field("downKey", &KeyStick::downKey);
    c.Field("leftKey", &KeyStick::leftKey);
    c.Field("binding", &KeyStick::binding);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::KeyStickCollection, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "KeyStickCollection")
{
    using Ruskel2::Internal::KeyStickCollection;
    c.Flags(scripting::kClassSerializable);
    // The list is inherited, so its plain member pointer belongs to the base template; the cast
    // ties it to the collection class.
    c.Field("list", static_cast<scripting::Ref<scripting::List<scripting::Ref<Ruskel2::Internal::KeyStick>>> KeyStickCollection::*>(
                        &KeyStickCollection::list));
}
