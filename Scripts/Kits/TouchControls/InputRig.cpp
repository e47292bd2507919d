#include "Scripts/Kits/TouchControls/InputRig.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"

namespace Ruskel2
{
using QuarnEngine::Input;

InputRig::InputRig()
    : switches(scripting::MakeRef<Internal::RigSwitchCollection>(this)), m_Ticker(scripting::MakeRef<Internal::FixedStepTicker>(120))
{
}

void InputRig::OnActivated()
{
    if (!hideTouchControlsWhenInactive)
        return;
    touchControlsHidden = false;
    RefreshTouchControls(false);
}

void InputRig::OnDeactivated()
{
    if (!hideTouchControlsWhenInactive)
        return;
    touchControlsHidden = true;
    RefreshTouchControls(false);
}

void InputRig::ShowOrHideTouchControls(bool show, bool skipAnimation)
{
    touchControlsHidden = !show;
    RefreshTouchControls(skipAnimation);
}

void InputRig::RefreshTouchControls(bool)
{
    // No touch controls register with the rig yet.
}

bool InputRig::GetSwitchState(const std::string& name, int32_t& cachedId, bool fallback)
{
    return switches->GetSwitchState(name, cachedId, fallback);
}
bool InputRig::GetSwitchState(const std::string& name, bool fallback) { return switches->GetSwitchState(name, fallback); }
void InputRig::SetSwitchState(const std::string& name, int32_t& cachedId, bool state) { switches->SetSwitchState(name, cachedId, state); }
void InputRig::SetSwitchState(const std::string& name, bool state) { switches->SetSwitchState(name, state); }
void InputRig::SetAllSwitches(bool state) { switches->SetAllSwitches(state); }
void InputRig::ResetSwitch(const std::string& name, int32_t& cachedId) { switches->ResetSwitch(name, cachedId); }
void InputRig::ResetSwitch(const std::string& name) { switches->ResetSwitch(name); }
bool InputRig::IsSwitchDefined(const std::string& name, int32_t& cachedId) { return switches->Get(name, cachedId) != nullptr; }
bool InputRig::IsSwitchDefined(const std::string& name) { return switches->Find(name) != nullptr; }

void InputRig::ResetSwitches(bool applyNow)
{
    switches->ResetAllSwitches();
    if (applyNow)
        ApplySwitchChanges(true);
}

void InputRig::ApplySwitchChanges(bool skipAnimation)
{
    if (!switches->IsChanged())
        return;
    RefreshTouchControls(skipAnimation);
    switches->SetChanged(false);
    if (const scripting::Ref<ChangeHandler> handlers = onSwitchStateChange)
        handlers->Invoke();
}

float InputRig::GetAxis(const std::string& name) { return Input::GetAxis(name); }
float InputRig::GetAxis(const std::string& name, int32_t&) { return Input::GetAxis(name); }
float InputRig::GetAxisRaw(const std::string& name) { return Input::GetAxisRaw(name); }
float InputRig::GetAxisRaw(const std::string& name, int32_t&) { return Input::GetAxisRaw(name); }
bool InputRig::GetButton(const std::string& name) { return Input::GetButton(name); }
bool InputRig::GetButton(const std::string& name, int32_t&) { return Input::GetButton(name); }
bool InputRig::GetButtonDown(const std::string& name) { return Input::GetButtonDown(name); }
bool InputRig::GetButtonDown(const std::string& name, int32_t&) { return Input::GetButtonDown(name); }
bool InputRig::GetButtonUp(const std::string& name) { return Input::GetButtonUp(name); }
bool InputRig::GetButtonUp(const std::string& name, int32_t&) { return Input::GetButtonUp(name); }
bool InputRig::GetKey(int32_t keyCode) { return Input::GetKeyInt(keyCode); }
bool InputRig::GetKeyDown(int32_t keyCode) { return Input::GetKeyDownInt(keyCode); }
bool InputRig::GetKeyUp(int32_t keyCode) { return Input::GetKeyUpInt(keyCode); }
bool InputRig::GetKey(const std::string& keyName) { return Input::GetKeyString(keyName); }
bool InputRig::GetKeyDown(const std::string& keyName) { return Input::GetKeyDownString(keyName); }
bool InputRig::GetKeyUp(const std::string& keyName) { return Input::GetKeyUpString(keyName); }
bool InputRig::get_anyKey() { return Input::get_anyKey(); }
bool InputRig::get_anyKeyDown() { return Input::get_anyKeyDown(); }
int32_t InputRig::get_touchCount() { return Input::get_touchCount(); }

scripting::Ref<InputTouch::TouchArray> InputRig::GetTouches()
{
    const int32_t count = Input::get_touchCount();
    if (count <= 0)
        return InputTouch::GetEmptyArray();
    scripting::Ref<InputTouch::TouchArray> touches = InputTouch::TouchArray::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*touches)[i] = InputTouch::FromEngine(Input::GetTouch(i));
    return touches;
}

InputTouch InputRig::GetTouch(int32_t index)
{
    if (index < 0 || index >= Input::get_touchCount())
        return InputTouch::invalid;
    return InputTouch::FromEngine(Input::GetTouch(index));
}

bool InputRig::GetMouseButton(int32_t button) { return Input::GetMouseButton(button); }
bool InputRig::GetMouseButtonDown(int32_t button) { return Input::GetMouseButtonDown(button); }
bool InputRig::GetMouseButtonUp(int32_t button) { return Input::GetMouseButtonUp(button); }
QuarnEngine::Vector2 InputRig::GetMousePosition() { return QuarnEngine::Vector2(Input::get_mousePosition()); }
QuarnEngine::Vector2 InputRig::GetScrollDelta() { return Input::get_mouseScrollDelta(); }

void InputRig::ResetInputAxes()
{
    // The rig has no axes or keys of its own yet.
}

void InputRig::OnInit() { ResetSwitches(true); }

void InputRig::OnEnable()
{
    if (autoActivate && (!QuarnEngine::Object::OperatorBool(RuskelInput::GetActiveRig()) || forceActivation))
        RuskelInput::SetActiveRig(scripting::Ref<InputRig>(this));
    m_Ticker->Reset();
}

void InputRig::OnDisable()
{
    if (RuskelInput::GetActiveRig().Get() == this)
        RuskelInput::SetActiveRig(nullptr);
}

void InputRig::Update()
{
    m_Ticker->Update(Internal::KitMath::GetFrameTime());
    if (!initialized)
        return;
    ApplySwitchChanges(false);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::InputRig, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "InputRig")
{
    using Ruskel2::InputRig;
    c.Base<Ruskel2::Internal::KitComponent>();
    c.Field("autoActivate", &InputRig::autoActivate);
    c.Field("forceActivation", &InputRig::forceActivation);
    c.Field("hideTouchControlsWhenInactive", &InputRig::hideTouchControlsWhenInactive);
    c.Field("switches", &InputRig::switches);
    c.Method<&InputRig::Update>("Update");
}
