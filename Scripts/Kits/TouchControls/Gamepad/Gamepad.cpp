#include "Scripts/Kits/TouchControls/Gamepad/Gamepad.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/AnalogShaping.h"
#include "Scripts/Kits/TouchControls/Internal/CompositeBinding.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/StickShaping.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"

namespace Ruskel2
{
using Gamepad = GamepadManager::Gamepad;

namespace
{
float GamepadClamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

[[noreturn]] void GamepadIndexError() { throw System::IndexOutOfRangeException("Index was outside the bounds of the array."); }
} // namespace

// Raw axes

void GamepadManager::GamepadAxis::Update()
{
    prevValue = value;
    SetValue(name.empty() ? 0.0f : QuarnEngine::Input::GetAxisRaw(name));
    if (!restSeen && value < 0.1f)
        restSeen = true;
}

void GamepadManager::GamepadAxis::SetValue(float x)
{
    value = x;
    const float size = std::fabs(x);
    if (!analogConfirmed && size > 0.01f && size < 0.99f)
        analogConfirmed = true;
}

int32_t GamepadManager::GamepadAxis::GetDigital() const
{
    if (!restSeen || !(std::fabs(value) > 0.5f))
        return 0;
    return value > 0.0f ? 1 : -1;
}

void GamepadManager::GamepadAxis::ResetState()
{
    value = 0.0f;
    prevValue = 0.0f;
    restSeen = false;
    analogConfirmed = false;
}

void GamepadManager::GamepadAxis::SetName(int32_t pad, int32_t axis) { name = GamepadManager::GetJoystickAxisName(pad, axis); }

// Raw buttons

void GamepadManager::GamepadButton::Update()
{
    prevState = state;
    state = keyCode != 0 && QuarnEngine::Input::GetKeyInt(keyCode);
    if (!releaseSeen && !state)
        releaseSeen = true;
}

void GamepadManager::GamepadButton::ResetState()
{
    state = false;
    releaseSeen = false;
}

void GamepadManager::GamepadButton::SetKeyCode(int32_t pad, int32_t button) { keyCode = GamepadManager::GetJoystickButtonKeyCode(pad, button); }

// Logical keys

void GamepadManager::GamepadKey::SetConfig(scripting::Ref<Internal::AnalogShaping> config) { analogConfig = std::move(config); }

void GamepadManager::GamepadKey::SetDigital(bool pressedNow)
{
    if (pressedNow)
        digitalAccumulator = true;
}

void GamepadManager::GamepadKey::SetAnalog(float x)
{
    if (x > analogAccumulator)
        analogAccumulator = GamepadClamp01(x);
}

void GamepadManager::GamepadKey::SetSource(const PadLayout::GamepadSource* source)
{
    mapped = source != nullptr;
    sourceAxis = -1;
    sourceButton = -1;
    if (source != nullptr)
    {
        sourceButton = source->button;
        sourceAxis = source->axis;
        sourceAxisPositive = source->axisPositive;
    }
    ResetState();
}

void GamepadManager::GamepadKey::ResetState()
{
    analogAccumulator = 0.0f;
    digitalAccumulator = false;
    digital = false;
    pressed = false;
    prevPressed = false;
    analogValue = 0.0f;
    rawAnalog = 0.0f;
}

void GamepadManager::GamepadKey::Update()
{
    if (mapped)
    {
        const bool buttonPressed = sourceButton >= 0 && gamepad->IsButtonPressed(sourceButton);
        if (sourceAxis >= 0)
        {
            const float v = gamepad->GetAxisValue(sourceAxis);
            SetAnalog(GamepadClamp01(sourceAxisPositive ? v : -v));
        }
        if (buttonPressed)
            SetDigital(true);
    }
    prevPressed = pressed;
    digital = digitalAccumulator;
    rawAnalog = analogAccumulator;
    digitalAccumulator = false;
    analogAccumulator = 0.0f;
    if (analogConfig)
    {
        analogValue = analogConfig->GetAnalogValue(digital ? 1.0f : rawAnalog);
        if (digital)
            pressed = true;
        else
            pressed = prevPressed ? rawAnalog > analogConfig->digitalReleaseThreshold : rawAnalog > analogConfig->digitalPressThreshold;
    }
    else if (digital)
    {
        analogValue = 1.0f;
        pressed = true;
    }
    else
    {
        analogValue = rawAnalog;
        pressed = rawAnalog > 0.5f;
    }
}

void GamepadManager::GamepadKey::ApplyToDigitalBinding(Internal::OnOffBinding& binding, InputRig* rig) const
{
    if (pressed)
        binding.Press(true, rig, false);
}

void GamepadManager::GamepadKey::ApplyToAxisBinding(Internal::AnalogValueBinding& binding, InputRig* rig) const
{
    binding.SetAnalog(Internal::AxisSource::Analog, rig, analogValue);
    binding.SetAnalog(Internal::AxisSource::Digital, rig, digital ? 1.0f : 0.0f);
}

// Logical sticks

GamepadManager::GamepadStick::GamepadStick(Gamepad* owner, scripting::Ref<Internal::StickShaping> config)
    : gamepad(owner), state(scripting::MakeRef<Internal::StickState>(std::move(config)))
{
}

void GamepadManager::GamepadStick::SetConfig(scripting::Ref<Internal::StickShaping> config) { state->SetConfig(std::move(config)); }

void GamepadManager::GamepadStick::SetMapping(const PadLayout::GamepadStickMapping* mapping)
{
    mapped = mapping != nullptr;
    if (mapping != nullptr)
    {
        // Missing direction sources (damaged stored layouts) read as empty ones.
        static const PadLayout::GamepadSource kEmpty;
        auto copy = [](const PadLayout::SourceRef& from, int32_t& axis, bool& negate, int32_t& button) {
            const PadLayout::GamepadSource& source = from ? *from : kEmpty;
            axis = source.axis;
            negate = !source.axisPositive;
            button = source.button;
        };
        copy(mapping->left, leftAxis, leftAxisNegate, leftButton);
        copy(mapping->right, rightAxis, rightAxisNegate, rightButton);
        copy(mapping->up, upAxis, upAxisNegate, upButton);
        copy(mapping->down, downAxis, downAxisNegate, downButton);
    }
    ResetState();
}

void GamepadManager::GamepadStick::ResetState() { state->Reset(); }

void GamepadManager::GamepadStick::Update()
{
    if (mapped)
    {
        const float x = gamepad->CombineAxes(rightAxis, rightAxisNegate, leftAxis, leftAxisNegate);
        const float y = gamepad->CombineAxes(upAxis, upAxisNegate, downAxis, downAxisNegate);
        const bool up = upButton >= 0 && gamepad->IsButtonPressed(upButton);
        const bool right = rightButton >= 0 && gamepad->IsButtonPressed(rightButton);
        const bool down = downButton >= 0 && gamepad->IsButtonPressed(downButton);
        const bool left = leftButton >= 0 && gamepad->IsButtonPressed(leftButton);
        state->AddAnalogInput(Internal::JoystickShape::Square, QuarnEngine::Vector2(x, y));
        state->SetDigitalKeys(up, right, down, left);
    }
    state->Update();
}

void GamepadManager::GamepadStick::ApplyToBinding(Internal::StickStateBinding& binding, InputRig* rig) const { binding.Bind(state.Get(), rig); }

// The gamepad

GamepadManager::Gamepad::Gamepad(GamepadManager* owner) : manager(owner)
{
    if (owner == nullptr)
        throw System::NullReferenceException("");
    keys = scripting::Array<scripting::Ref<GamepadKey>>::New(kKeyCount);
    axes = scripting::Array<scripting::Ref<GamepadAxis>>::New(kAxesPerPad);
    buttons = scripting::Array<scripting::Ref<GamepadButton>>::New(kButtonsPerPad);
    for (int32_t i = 0; i < kAxesPerPad; ++i)
        (*axes)[i] = scripting::MakeRef<GamepadAxis>();
    for (int32_t i = 0; i < kButtonsPerPad; ++i)
        (*buttons)[i] = scripting::MakeRef<GamepadButton>();
    stick = scripting::MakeRef<GamepadStick>(this, owner->stickConfig);
    secondStick = scripting::MakeRef<GamepadStick>(this, owner->secondStickConfig);
    dpad = scripting::MakeRef<GamepadStick>(this, owner->dpadConfig);
    for (int32_t k = 0; k < kKeyCount; ++k)
    {
        scripting::Ref<GamepadKey> key = scripting::MakeRef<GamepadKey>(this);
        key->isAnalog = k >= 6 && k <= 9;
        if (key->isAnalog)
            key->analogConfig = (k == 6 || k == 8) ? owner->leftAnalogKeyConfig : owner->rightAnalogKeyConfig;
        (*keys)[k] = key;
    }
    Disconnect();
}

std::string GamepadManager::Gamepad::GetLayoutName() const { return layout ? layout->name : std::string(); }

void GamepadManager::Gamepad::Connect(int32_t index, const std::string& name)
{
    activated = false;
    layout = nullptr;
    ignored = false;
    if (index >= 0)
    {
        joystickIndex = index;
        deviceName = name;
        connected = true;
    }
    else
        connected = false;
    for (int32_t i = 0; i < kAxesPerPad; ++i)
    {
        (*axes)[i]->SetName(index, i);
        (*axes)[i]->ResetState();
    }
    for (int32_t i = 0; i < kButtonsPerPad; ++i)
    {
        (*buttons)[i]->SetKeyCode(index, i);
        (*buttons)[i]->ResetState();
    }
    ResetState();
}

void GamepadManager::Gamepad::Activate(int32_t slot)
{
    slotIndex = slot;
    activated = true;
    ResetState();
}

void GamepadManager::Gamepad::Deactivate()
{
    activated = false;
    ResetState();
}

void GamepadManager::Gamepad::SetLayout(PadLayout* newLayout)
{
    layout = scripting::Ref<PadLayout>(newLayout);
    stick->SetMapping(newLayout != nullptr ? newLayout->GetStickMapping(0) : nullptr);
    secondStick->SetMapping(newLayout != nullptr ? newLayout->GetStickMapping(1) : nullptr);
    dpad->SetMapping(newLayout != nullptr ? newLayout->GetStickMapping(2) : nullptr);
    for (int32_t k = 0; k < kKeyCount; ++k)
        (*keys)[k]->SetSource(newLayout != nullptr ? newLayout->GetKeySource(k) : nullptr);
    ResetState();
}

void GamepadManager::Gamepad::ResetState()
{
    stick->ResetState();
    secondStick->ResetState();
    dpad->ResetState();
    for (int32_t k = 0; k < kKeyCount; ++k)
        (*keys)[k]->ResetState();
    for (int32_t i = 0; i < kAxesPerPad; ++i)
        (*axes)[i]->ResetState();
    for (int32_t i = 0; i < kButtonsPerPad; ++i)
        (*buttons)[i]->ResetState();
}

void GamepadManager::Gamepad::ApplyConfigs(InputRig* rig)
{
    const bool fromRig = rig != nullptr;
    stick->SetConfig(fromRig ? rig->stickConfig : manager->stickConfig);
    secondStick->SetConfig(fromRig ? rig->secondStickConfig : manager->secondStickConfig);
    dpad->SetConfig(fromRig ? rig->dpadConfig : manager->dpadConfig);
    const scripting::Ref<Internal::AnalogShaping>& left = fromRig ? rig->leftAnalogKeyConfig : manager->leftAnalogKeyConfig;
    const scripting::Ref<Internal::AnalogShaping>& right = fromRig ? rig->rightAnalogKeyConfig : manager->rightAnalogKeyConfig;
    (*keys)[6]->SetConfig(left);
    (*keys)[8]->SetConfig(left);
    (*keys)[7]->SetConfig(right);
    (*keys)[9]->SetConfig(right);
}

void GamepadManager::Gamepad::Update()
{
    if (connected)
    {
        for (int32_t i = 0; i < kButtonsPerPad; ++i)
            (*buttons)[i]->Update();
        for (int32_t i = 0; i < kAxesPerPad; ++i)
            (*axes)[i]->Update();
    }
    stick->Update();
    secondStick->Update();
    dpad->Update();
    for (int32_t k = 0; k < kKeyCount; ++k)
        (*keys)[k]->Update();
}

void GamepadManager::Gamepad::MergeFrom(const Gamepad* other)
{
    if (other == nullptr)
        return;
    stick->state->AddInputFrom(*other->stick->state);
    secondStick->state->AddInputFrom(*other->secondStick->state);
    dpad->state->AddInputFrom(*other->dpad->state);
    for (int32_t k = 0; k < kKeyCount; ++k)
    {
        const GamepadKey& theirs = *(*other->keys)[k];
        GamepadKey& mine = *(*keys)[k];
        if (theirs.digital)
            mine.SetDigital(true);
        mine.SetAnalog(theirs.rawAnalog);
    }
}

GamepadManager::GamepadKey& GamepadManager::Gamepad::GetKeyState(int32_t key) const
{
    if (key < 0 || key >= kKeyCount)
        GamepadIndexError();
    return *(*keys)[key];
}

bool GamepadManager::Gamepad::GetKey(int32_t key) const { return GetKeyState(key).GetPressed(); }
bool GamepadManager::Gamepad::GetKeyDown(int32_t key) const { return GetKeyState(key).GetDown(); }
bool GamepadManager::Gamepad::GetKeyUp(int32_t key) const { return GetKeyState(key).GetUp(); }
float GamepadManager::Gamepad::GetKeyAnalog(int32_t key) const { return GetKeyState(key).GetAnalogValue(); }

GamepadManager::GamepadStick& GamepadManager::Gamepad::StickOf(int32_t index) const
{
    if (index == 1)
        return *secondStick;
    if (index == 0)
        return *stick;
    return *dpad;
}

Internal::StickState* GamepadManager::Gamepad::GetStickState(int32_t index) const { return StickOf(index).state.Get(); }
QuarnEngine::Vector2 GamepadManager::Gamepad::GetStickVector(int32_t index) const { return StickOf(index).state->GetVector(); }
Internal::DirectionCode GamepadManager::Gamepad::GetStickDir8(int32_t index) const { return StickOf(index).state->GetDir8(); }
Internal::DirectionCode GamepadManager::Gamepad::GetStickDir4(int32_t index) const { return StickOf(index).state->GetDir4(); }
Internal::DirectionCode GamepadManager::Gamepad::GetStickCombinedDir(int32_t index) const { return StickOf(index).state->GetCombinedDir(); }

bool GamepadManager::Gamepad::IsButtonPressed(int32_t button) const
{
    return button >= 0 && button < kButtonsPerPad && (*buttons)[button]->IsPressed();
}

float GamepadManager::Gamepad::GetAxisValue(int32_t axis) const
{
    return axis >= 0 && axis < kAxesPerPad ? (*axes)[axis]->GetValue() : 0.0f;
}

int32_t GamepadManager::Gamepad::GetAxisDigital(int32_t axis) const
{
    return axis >= 0 && axis < kAxesPerPad ? (*axes)[axis]->GetDigital() : 0;
}

bool GamepadManager::Gamepad::IsAxisAnalogConfirmed(int32_t axis) const
{
    return axis >= 0 && axis < kAxesPerPad && (*axes)[axis]->IsAnalogConfirmed();
}

bool GamepadManager::Gamepad::AnyButtonPressed() const
{
    for (int32_t i = 0; i < kButtonsPerPad; ++i)
        if ((*buttons)[i]->IsPressed())
            return true;
    return false;
}

bool GamepadManager::Gamepad::AnyAxisDigital() const
{
    for (int32_t i = 0; i < kAxesPerPad; ++i)
        if ((*axes)[i]->GetDigital() != 0)
            return true;
    return false;
}

int32_t GamepadManager::Gamepad::FindPressedButton(int32_t start) const
{
    if (start < 0)
        GamepadIndexError();
    for (int32_t i = start; i < kButtonsPerPad; ++i)
        if ((*buttons)[i]->IsPressed())
            return i;
    return -1;
}

int32_t GamepadManager::Gamepad::FindActiveAxis(int32_t start, bool& positive) const
{
    if (start < 0)
        GamepadIndexError();
    for (int32_t i = start; i < kAxesPerPad; ++i)
    {
        const int32_t digital = (*axes)[i]->GetDigital();
        if (digital != 0)
        {
            positive = digital == 1;
            return i;
        }
    }
    positive = false;
    return -1;
}

float GamepadManager::Gamepad::CombineAxes(int32_t posAxis, bool posNegate, int32_t negAxis, bool negNegate) const
{
    const float v = GetAxisValue(posAxis);
    if (posAxis >= 0 && posAxis == negAxis)
        return posNegate ? -v : v;
    const float w = GetAxisValue(negAxis);
    return std::clamp(posNegate ? -v : v, 0.0f, 1.0f) + std::clamp(negNegate ? -w : w, -1.0f, 0.0f);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::GamepadManager::Gamepad, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "Gamepad")
{
    using Ruskel2::Gamepad;
    c.Method<&Gamepad::IsConnected>("IsConnected");
    c.Method<&Gamepad::IsActivated>("IsActivated");
    c.Method<&Gamepad::HasLayout>("HasLayout");
    c.Method<&Gamepad::GetSlotIndex>("GetSlotIndex");
    c.Method<&Gamepad::GetJoystickIndex>("GetJoystickIndex");
    c.Method<&Gamepad::GetLayoutName>("GetLayoutName");
    c.Method<&Gamepad::GetKey>("GetKey");
    c.Method<&Gamepad::GetKeyDown>("GetKeyDown");
    c.Method<&Gamepad::GetKeyUp>("GetKeyUp");
    c.Method<&Gamepad::GetKeyAnalog>("GetKeyAnalog");
    c.Method<&Gamepad::GetStickVector>("GetStickVector");
    c.Method<&Gamepad::IsButtonPressed>("IsButtonPressed");
    c.Method<&Gamepad::GetAxisValue>("GetAxisValue");
    c.Method<&Gamepad::AnyInputActive>("AnyInputActive");
}

SCRIPT_REGISTER_CLASS(Ruskel2::GamepadManager::GamepadAxis, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "GamepadAxis")
{
    using Axis = Ruskel2::GamepadManager::GamepadAxis;
    c.Field("name", &Axis::name);
    c.Field("value", &Axis::value);
    c.Field("prevValue", &Axis::prevValue);
    c.Field("restSeen", &Axis::restSeen);
    c.Field("analogConfirmed", &Axis::analogConfirmed);
}

SCRIPT_REGISTER_CLASS(Ruskel2::GamepadManager::GamepadButton, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "GamepadButton")
{
    using Button = Ruskel2::GamepadManager::GamepadButton;
    c.Field("keyCode", &Button::keyCode);
    c.Field("state", &Button::state);
    c.Field("prevState", &Button::prevState);
    c.Field("releaseSeen", &Button::releaseSeen);
}

SCRIPT_REGISTER_CLASS(Ruskel2::GamepadManager::GamepadKey, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "GamepadKey")
{
    using Key = Ruskel2::GamepadManager::GamepadKey;
    c.Field("isAnalog", &Key::isAnalog);
    c.Field("analogConfig", &Key::analogConfig);
    c.Field("mapped", &Key::mapped);
    c.Field("analogValue", &Key::analogValue);
    c.Field("pressed", &Key::pressed);
}

SCRIPT_REGISTER_CLASS(Ruskel2::GamepadManager::GamepadStick, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "GamepadStick")
{
    using Stick = Ruskel2::GamepadManager::GamepadStick;
    c.Field("state", &Stick::state);
    c.Field("mapped", &Stick::mapped);
}
