/*
 * Offers one static entry for input and passes each query to the live active rig or, without one,
 * to the engine's Input. LiveRig makes that choice anew on each query, so a rig destroyed between
 * two calls simply drops out. SetActiveRig and SetMobileMode change the shared static state first,
 * then tell the listeners, then re-apply the cursor. Activating a rig switches off the engine's
 * mouse simulation from touches, and the value wanted without a rig waits in
 * s_SavedMouseSimulation.
 */
#include "Scripts/Kits/TouchControls/RuskelInput.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ObsoleteAttribute.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/CursorController.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2
{
using QuarnEngine::Input;

// IsInMobileMode therefore answers true until SetMobileMode is called with Disabled.
MobileMode RuskelInput::s_MobileMode = MobileMode::Enabled;
// Filled from the engine when a rig takes over from none, and by each call of the setter.
// SetActiveRig writes it back to the engine when no live rig follows.
bool RuskelInput::s_SavedMouseSimulation = false;
// Can still refer to a rig whose engine object is destroyed, so read it through LiveRig.
scripting::Ref<InputRig> RuskelInput::s_ActiveRig;
scripting::Ref<RuskelInput::ChangeHandler> RuskelInput::onMobileModeChange;
scripting::Ref<RuskelInput::ChangeHandler> RuskelInput::onActiveRigChange;

namespace
{
// The parameter refers to the static field itself, which a listener can reassign during the call;
// the local reference keeps the delegate being invoked alive. No subscribers means a null
// delegate, and then nothing happens.
void RuskelInputNotify(const scripting::Ref<RuskelInput::ChangeHandler>& handlers)
{
    // A copy: listeners that subscribe or unsubscribe change only later calls.
    const scripting::Ref<RuskelInput::ChangeHandler> copy = handlers;
    if (copy)
        copy->Invoke();
}
} // namespace

// The pointer carries no ownership. Use it within the current call and ask again next time instead
// of storing it.
InputRig* RuskelInput::LiveRig()
{
    return QuarnEngine::Object::OperatorBool(s_ActiveRig) ? s_ActiveRig.Get() : nullptr;
}

// The rig is looked up once and kept in a local, so the test and the call concern the same object.
// The queries below follow the same pattern.
float RuskelInput::GetAxis(const std::string& name)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetAxis(name) : Input::GetAxis(name);
}

// Without a rig cachedId is left as it was, so an id from an earlier call is what the next rig
// receives.
float RuskelInput::GetAxis(const std::string& name, int32_t& cachedId)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetAxis(name, cachedId) : Input::GetAxis(name);
}

float RuskelInput::GetAxisRaw(const std::string& name)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetAxisRaw(name) : Input::GetAxisRaw(name);
}

float RuskelInput::GetAxisRaw(const std::string& name, int32_t& cachedId)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetAxisRaw(name, cachedId) : Input::GetAxisRaw(name);
}

bool RuskelInput::GetButton(const std::string& name)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetButton(name) : Input::GetButton(name);
}

bool RuskelInput::GetButton(const std::string& name, int32_t& cachedId)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetButton(name, cachedId) : Input::GetButton(name);
}

bool RuskelInput::GetButtonDown(const std::string& name)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetButtonDown(name) : Input::GetButtonDown(name);
}

bool RuskelInput::GetButtonDown(const std::string& name, int32_t& cachedId)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetButtonDown(name, cachedId) : Input::GetButtonDown(name);
}

bool RuskelInput::GetButtonUp(const std::string& name)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetButtonUp(name) : Input::GetButtonUp(name);
}

bool RuskelInput::GetButtonUp(const std::string& name, int32_t& cachedId)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetButtonUp(name, cachedId) : Input::GetButtonUp(name);
}

// The rig overloads on the parameter type, while the engine has separate names for the two forms:
// codes must go to the Int functions and names to the String ones.
bool RuskelInput::GetKey(int32_t keyCode)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetKey(keyCode) : Input::GetKeyInt(keyCode);
}

bool RuskelInput::GetKeyDown(int32_t keyCode)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetKeyDown(keyCode) : Input::GetKeyDownInt(keyCode);
}

bool RuskelInput::GetKeyUp(int32_t keyCode)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetKeyUp(keyCode) : Input::GetKeyUpInt(keyCode);
}

bool RuskelInput::GetKey(const std::string& keyName)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetKey(keyName) : Input::GetKeyString(keyName);
}

bool RuskelInput::GetKeyDown(const std::string& keyName)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetKeyDown(keyName) : Input::GetKeyDownString(keyName);
}

bool RuskelInput::GetKeyUp(const std::string& keyName)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetKeyUp(keyName) : Input::GetKeyUpString(keyName);
}

bool RuskelInput::get_anyKey()
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->get_anyKey() : Input::get_anyKey();
}

bool RuskelInput::get_anyKeyDown()
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->get_anyKeyDown() : Input::get_anyKeyDown();
}

int32_t RuskelInput::get_touchCount()
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->get_touchCount() : Input::get_touchCount();
}

scripting::Ref<InputTouch::TouchArray> RuskelInput::get_touches()
{
    if (InputRig* rig = LiveRig())
        return rig->GetTouches();
    const scripting::Ref<scripting::Array<QuarnEngine::Touch>> engineTouches = Input::GetAllTouches();
    // A null array and an empty one are treated alike, so callers on this path can read the length
    // without a null test.
    if (!engineTouches || engineTouches->Length() == 0)
        return InputTouch::GetEmptyArray();
    const int32_t count = engineTouches->Length();
    // Two touches followed by two touches fill the same array again; a third touch brings a new
    // array, and whoever kept the old one still sees the last two. A caller that needs the values
    // beyond the next call must copy them.
    if (!InputTouch::s_ConversionBuffer || InputTouch::s_ConversionBuffer->Length() != count)
        InputTouch::s_ConversionBuffer = InputTouch::TouchArray::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*InputTouch::s_ConversionBuffer)[i] = InputTouch::FromEngine((*engineTouches)[i]);
    return InputTouch::s_ConversionBuffer;
}

// The index is passed on unchecked, so what happens outside the touch count is up to the rig or
// the engine.
InputTouch RuskelInput::GetTouch(int32_t index)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetTouch(index) : InputTouch::FromEngine(Input::GetTouch(index));
}

bool RuskelInput::GetMouseButton(int32_t button)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetMouseButton(button) : Input::GetMouseButton(button);
}

bool RuskelInput::GetMouseButtonDown(int32_t button)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetMouseButtonDown(button) : Input::GetMouseButtonDown(button);
}

bool RuskelInput::GetMouseButtonUp(int32_t button)
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetMouseButtonUp(button) : Input::GetMouseButtonUp(button);
}

QuarnEngine::Vector3 RuskelInput::get_mousePosition()
{
    // The rig's position is turned into a Vector3 here, so that both paths return the same type.
    if (InputRig* rig = LiveRig())
        return QuarnEngine::Vector3(rig->GetMousePosition());
    return Input::get_mousePosition();
}

QuarnEngine::Vector2 RuskelInput::get_mouseScrollDelta()
{
    InputRig* rig = LiveRig();
    return rig != nullptr ? rig->GetScrollDelta() : Input::get_mouseScrollDelta();
}

// Unlike the queries, this does not choose between the two: a rig can fall back to the engine, and
// would go on reading the engine's old values if only its own were reset.
void RuskelInput::ResetInputAxes()
{
    if (InputRig* rig = LiveRig())
        rig->ResetInputAxes();
    Input::ResetInputAxes();
}

bool RuskelInput::get_simulateMouseWithTouches()
{
    return LiveRig() != nullptr ? s_SavedMouseSimulation : Input::get_simulateMouseWithTouches();
}

// With a rig active, setting true saves true but gives the engine false. The getter then reports
// true, and the engine receives it when SetActiveRig is called with none.
void RuskelInput::set_simulateMouseWithTouches(bool simulate)
{
    s_SavedMouseSimulation = simulate;
    Input::set_simulateMouseWithTouches(LiveRig() != nullptr ? false : simulate);
}

// Goes through LiveRig, so a destroyed rig comes back as null and not as a dead reference.
scripting::Ref<InputRig> RuskelInput::GetActiveRig() { return LiveRig(); }

// Going from none to A with the engine's setting at true saves true and turns the engine's off.
// Going from A to B keeps the saved true, and going from B to none writes true back.
void RuskelInput::SetActiveRig(const scripting::Ref<InputRig>& rig)
{
    // The engine's setting is read only when no live rig is being replaced. With one, the engine
    // holds the false written at activation, and reading it would lose the saved value.
    if (InputRig* old = LiveRig())
        old->OnDeactivated();
    else
        s_SavedMouseSimulation = Input::get_simulateMouseWithTouches();

    // Sits between the two calls on purpose: the old rig is still the active one during
    // OnDeactivated, and the new one already is during OnActivated.
    s_ActiveRig = rig;

    // Asks LiveRig again instead of testing the argument, so passing a destroyed rig ends in the
    // same branch as passing none.
    if (InputRig* current = LiveRig())
    {
        current->OnActivated();
        // Follows OnActivated, so the simulation ends up off whatever the rig did to it while
        // activating.
        Input::set_simulateMouseWithTouches(false);
    }
    else
        Input::set_simulateMouseWithTouches(s_SavedMouseSimulation);

    // The listeners run once the switch is complete, so GetActiveRig gives them the new rig. The
    // cursor comes last and so takes in what they changed.
    RuskelInputNotify(onActiveRigChange);
    Internal::CursorController::Apply();
}

void RuskelInput::SetMobileMode(MobileMode mode)
{
    // Stored before the listeners are told, so that IsInMobileMode gives them the new answer.
    s_MobileMode = mode;
    RuskelInputNotify(onMobileModeChange);
    Internal::CursorController::Apply();
}

// Automatic is not resolved by looking at the device: it gives true, just as Enabled does.
bool RuskelInput::IsInMobileMode() { return s_MobileMode != MobileMode::Disabled; }

void RuskelInput::CalibrateTilt()
{
    if (InputRig* rig = LiveRig())
        rig->CalibrateTilt();
}

// Combine hands back the joined delegate, so the result has to be stored. The static field then
// keeps the handler referenced until it is removed.
void RuskelInput::add_onMobileModeChange(const scripting::Ref<ChangeHandler>& handler)
{
    onMobileModeChange = ChangeHandler::Combine(onMobileModeChange, handler);
}

void RuskelInput::remove_onMobileModeChange(const scripting::Ref<ChangeHandler>& handler)
{
    onMobileModeChange = ChangeHandler::Remove(onMobileModeChange, handler);
}

void RuskelInput::add_onActiveRigChange(const scripting::Ref<ChangeHandler>& handler)
{
    onActiveRigChange = ChangeHandler::Combine(onActiveRigChange, handler);
}

void RuskelInput::remove_onActiveRigChange(const scripting::Ref<ChangeHandler>& handler)
{
    onActiveRigChange = ChangeHandler::Remove(onActiveRigChange, handler);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::MobileMode, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "MobileMode")
{
    using Ruskel2::MobileMode;
    c.Item("Automatic", MobileMode::Automatic).Item("Enabled", MobileMode::Enabled).Item("Disabled", MobileMode::Disabled);
}

SCRIPT_REGISTER_CLASS(Ruskel2::RuskelInput, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "RuskelInput")
{
    using Ruskel2::RuskelInput;
    c.StaticField("onMobileModeChange", &RuskelInput::onMobileModeChange);
    c.StaticField("onActiveRigChange", &RuskelInput::onActiveRigChange);
    // GetAxis is overloaded and a template argument must name one function, so the cast picks it.
    // The overload with cachedId is not registered here.
    c.Method<static_cast<float (*)(const std::string&)>(&RuskelInput::GetAxis)>("GetAxis");
    c.Method<static_cast<bool (*)(int32_t)>(&RuskelInput::GetKey)>("GetKey");
    c.Method<static_cast<bool (*)(int32_t)>(&RuskelInput::GetKeyDown)>("GetKeyDown");
    c.Method<static_cast<bool (*)(int32_t)>(&RuskelInput::GetKeyUp)>("GetKeyUp");
    using System::ObsoleteAttribute;
    // The same name is registered a second time for the string form; the parameter type tells the
    // two apart, and only this one carries the obsolete note.
    c.Method<static_cast<bool (*)(const std::string&)>(&RuskelInput::GetKey)>("GetKey").Attr<ObsoleteAttribute>(
        std::string("Please, use GetKey(KeyCode) version instead!"));
    c.Method<static_cast<bool (*)(const std::string&)>(&RuskelInput::GetKeyDown)>("GetKeyDown").Attr<ObsoleteAttribute>(
        std::string("Please, use GetKeyDown(KeyCode) version instead!"));
    c.Method<static_cast<bool (*)(const std::string&)>(&RuskelInput::GetKeyUp)>("GetKeyUp").Attr<ObsoleteAttribute>(
        std::string("Please, use GetKeyUp(KeyCode) version instead!"));
    c.Property<&RuskelInput::get_anyKey>("anyKey");
    c.Property<&RuskelInput::get_anyKeyDown>("anyKeyDown");
    c.Property<&RuskelInput::get_touchCount>("touchCount");
    c.Property<&RuskelInput::get_touches>("touches");
    c.Property<&RuskelInput::get_mousePosition>("mousePosition");
    c.Property<&RuskelInput::get_mouseScrollDelta>("mouseScrollDelta");
    // The one property here given two accessors; the others have a getter alone.
    c.Property<&RuskelInput::get_simulateMouseWithTouches, &RuskelInput::set_simulateMouseWithTouches>("simulateMouseWithTouches");
    c.Method<&RuskelInput::GetActiveRig>("GetActiveRig");
    c.Method<&RuskelInput::SetActiveRig>("SetActiveRig");
    c.Method<&RuskelInput::SetMobileMode>("SetMobileMode");
    c.Method<&RuskelInput::GetMobileMode>("GetMobileMode");
    c.Method<&RuskelInput::IsInMobileMode>("IsInMobileMode");
    c.Property<&RuskelInput::get_isInMobileMode>("isInMobileMode").Attr<ObsoleteAttribute>(std::string("Use .IsInMobileMode()"));
    c.Method<&RuskelInput::CalibrateTilt>("CalibrateTilt");
}
