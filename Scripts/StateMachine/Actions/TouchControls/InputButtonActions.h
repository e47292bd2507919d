#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Input.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The button, key, mouse-button and pointer actions, read through the touch-control kit's input
// facade: the active rig answers first (touch controls mapped to buttons, keys and the mouse), the
// engine's input otherwise. A get action stores a state; an event action checks for a pressed or
// released edge, raises its event when there was one and stores whether there was, on every check.
// The actions that read a named button keep a button-id cache for the rig, starting at 0, never reset.
namespace Quarn::StateMachine::Actions
{
#define INPUT_GET_BUTTON_FIELDS(FIELD)                                                                                                          \
    FIELD(public, scripting::Ref<FsmString>, buttonName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The name of the button as defined in the Input Rig.")) \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the result in a bool variable.")) \
    FIELD(public, bool, everyFrame, true, .Attr<FsmTooltipAttribute>("Repeat every frame."))                                                 \
    FIELD(private, int32_t, buttonId, 0)

// Stores whether the named button is held.
class InputGetButton : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InputGetButton, INPUT_GET_BUTTON_FIELDS);
    ~InputGetButton() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void StoreButton();
};

#define INPUT_BUTTON_EVENT_FIELDS(FIELD)                                                                                                        \
    FIELD(public, scripting::Ref<FsmString>, buttonName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The name of the button as defined in the Input Rig.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , .Attr<FsmTooltipAttribute>("Event to send when the edge happens."))           \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Set to True when the edge happens, else False.")) \
    FIELD(private, int32_t, buttonId, 0)

// The named-button edge actions: they check only in Tick, never in Enter, and never finish.
// No script class: each edge action registers these fields and derives, as a script class, from FsmAction.
class InputButtonEdgeEvent : public FsmAction
{
    SCRIPT_DECLARE_SHARED_FIELDS(InputButtonEdgeEvent, INPUT_BUTTON_EVENT_FIELDS);
    ~InputButtonEdgeEvent() override = 0;
    void RestoreDefaults() override;
    void Tick() override;

protected:
    InputButtonEdgeEvent() = default;
    virtual bool ReadEdge(const std::string& name, int32_t& cachedId) = 0;
};

#define INPUT_NO_FIELDS(FIELD)

// Raises sendEvent on the frame the named button went down.
class InputButtonDownEvent final : public InputButtonEdgeEvent
{
    SCRIPT_DECLARE_FIELDS(InputButtonDownEvent, INPUT_NO_FIELDS);
    ~InputButtonDownEvent() override;

protected:
    bool ReadEdge(const std::string& name, int32_t& cachedId) override;
};

// Raises sendEvent on the frame the named button was released.
class InputButtonUpEvent final : public InputButtonEdgeEvent
{
    SCRIPT_DECLARE_FIELDS(InputButtonUpEvent, INPUT_NO_FIELDS);
    ~InputButtonUpEvent() override;

protected:
    bool ReadEdge(const std::string& name, int32_t& cachedId) override;
};

#define INPUT_GET_KEY_FIELDS(FIELD)                                                                                                             \
    FIELD(public, QuarnEngine::KeyCode, key, QuarnEngine::KeyCode::None, .Attr<FsmTooltipAttribute>("The key to test."))                   \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store if the key is down (True) or up (False).")) \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if you're waiting for a key press/release."))

// Stores whether the key is held.
class InputGetKey : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InputGetKey, INPUT_GET_KEY_FIELDS);
    ~InputGetKey() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void StoreKey();
};

#define INPUT_KEY_EVENT_FIELDS(FIELD)                                                                                                           \
    FIELD(public, QuarnEngine::KeyCode, key, QuarnEngine::KeyCode::None, .Attr<FsmTooltipAttribute>("The key to test."))                   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , .Attr<FsmTooltipAttribute>("Event to send when the edge happens."))           \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Set to True when the edge happens, else False."))

// The key edge actions: they check only in Tick, never in Enter, and never finish.
// No script class: each edge action registers these fields and derives, as a script class, from FsmAction.
class InputKeyEdgeEvent : public FsmAction
{
    SCRIPT_DECLARE_SHARED_FIELDS(InputKeyEdgeEvent, INPUT_KEY_EVENT_FIELDS);
    ~InputKeyEdgeEvent() override = 0;
    void RestoreDefaults() override;
    void Tick() override;

protected:
    InputKeyEdgeEvent() = default;
    virtual bool ReadEdge(int32_t keyCode) = 0;
};

// Raises sendEvent on the frame the key was pressed.
class InputKeyDownEvent final : public InputKeyEdgeEvent
{
    SCRIPT_DECLARE_FIELDS(InputKeyDownEvent, INPUT_NO_FIELDS);
    ~InputKeyDownEvent() override;

protected:
    bool ReadEdge(int32_t keyCode) override;
};

// Raises sendEvent on the frame the key was released.
class InputKeyUpEvent final : public InputKeyEdgeEvent
{
    SCRIPT_DECLARE_FIELDS(InputKeyUpEvent, INPUT_NO_FIELDS);
    ~InputKeyUpEvent() override;

protected:
    bool ReadEdge(int32_t keyCode) override;
};

#define INPUT_GET_MOUSE_BUTTON_FIELDS(FIELD)                                                                                                    \
    FIELD(public, int32_t, button, 0, .Attr<FsmTooltipAttribute>("The mouse button to test: 0 the first (left) button."))                  \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the pressed state in a Bool Variable."))

// Stores whether the mouse button is held, on entering and every frame. Never finishes.
class InputGetMouseButton : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InputGetMouseButton, INPUT_GET_MOUSE_BUTTON_FIELDS);
    ~InputGetMouseButton() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void StoreMouseButton();
};

#define INPUT_MOUSE_BUTTON_EVENT_FIELDS(FIELD)                                                                                                  \
    FIELD(public, int32_t, button, 0, .Attr<FsmTooltipAttribute>("The mouse button to test: 0 the first (left) button."))                  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , .Attr<FsmTooltipAttribute>("Event to send when the edge happens."))           \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Set to True when the edge happens, else False."))

// The mouse-button edge actions: they check in Enter too, so a press on the very frame the state is
// entered is caught there. Never finish.
// No script class: each edge action registers these fields and derives, as a script class, from FsmAction.
class InputMouseButtonEdgeEvent : public FsmAction
{
    SCRIPT_DECLARE_SHARED_FIELDS(InputMouseButtonEdgeEvent, INPUT_MOUSE_BUTTON_EVENT_FIELDS);
    ~InputMouseButtonEdgeEvent() override = 0;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

protected:
    InputMouseButtonEdgeEvent() = default;
    virtual bool ReadEdge(int32_t mouseButton) = 0;

private:
    void CheckEdge();
};

// Raises sendEvent on the frame the mouse button was pressed.
class InputMouseButtonDownEvent final : public InputMouseButtonEdgeEvent
{
    SCRIPT_DECLARE_FIELDS(InputMouseButtonDownEvent, INPUT_NO_FIELDS);
    ~InputMouseButtonDownEvent() override;

protected:
    bool ReadEdge(int32_t mouseButton) override;
};

// Raises sendEvent on the frame the mouse button was released.
class InputMouseButtonUpEvent final : public InputMouseButtonEdgeEvent
{
    SCRIPT_DECLARE_FIELDS(InputMouseButtonUpEvent, INPUT_NO_FIELDS);
    ~InputMouseButtonUpEvent() override;

protected:
    bool ReadEdge(int32_t mouseButton) override;
};

#define INPUT_GET_MOUSE_POSITION_FIELDS(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<FsmFloat>, storeX, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the x position."))  \
    FIELD(public, scripting::Ref<FsmFloat>, storeY, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the y position."))  \
    FIELD(public, scripting::Ref<FsmVector2>, storeVector2, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the position as a Vector2.")) \
    FIELD(public, scripting::Ref<FsmVector3>, storeVector3, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the position as a Vector3; its z is never scaled.")) \
    FIELD(public, bool, normalize, true, .Attr<FsmTooltipAttribute>("Normalize the coordinates to 0 to 1 across the screen."))

// Stores the pointer position on entering and every frame. Never finishes.
class InputGetMousePosition : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InputGetMousePosition, INPUT_GET_MOUSE_POSITION_FIELDS);
    ~InputGetMousePosition() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void StorePosition();
};
} // namespace Quarn::StateMachine::Actions
