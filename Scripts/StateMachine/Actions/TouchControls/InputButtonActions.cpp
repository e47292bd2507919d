/*
 * Polls buttons, keys, mouse buttons and the pointer for state machine actions. In a get action,
 * Enter and Tick lead to one private step that asks RuskelInput for the current state and stores
 * it. In an event action, the abstract base owns the fields and the check, while the derived class
 * supplies only ReadEdge, which picks the down or up query; the result goes through
 * ReportInputEdge. The actions share no state with each other: the named-button ones carry their
 * own id cache, and the registrations at the end expose the concrete classes with their fields.
 */
#include "Scripts/StateMachine/Actions/TouchControls/InputButtonActions.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/TouchControls/TouchControlsActionSupport.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
using Ruskel2::RuskelInput;

namespace
{
// The button's name; an absent parameter names no button.
std::string ButtonNameOf(const scripting::Ref<FsmString>& buttonName)
{
    return buttonName ? buttonName->ReadValue() : std::string();
}

// The edge step: raise the event when the edge happened, and store whether it did on every check.
void ReportInputEdge(FsmAction& action, bool happened, FsmNamedEvent* sendEvent, const scripting::Ref<FsmBool>& storeResult)
{
    // The event goes out before the result is written, so anything that runs inside the raise
    // still finds the value of the previous check in storeResult.
    if (happened)
        RaiseInMachine(action, sendEvent);
    // Written on misses too, which makes the variable a pulse: a check that sees the edge stores
    // true, and the next check without one puts it back to false.
    Store(storeResult, happened);
}
} // namespace

InputGetButton::~InputGetButton() = default;

void InputGetButton::RestoreDefaults()
{
    // Only the public settings are restored; buttonId keeps whatever the last query left in it.
    buttonName = FsmString::FromString(Ruskel2::Texts::kAxisFire1);
    storeResult = nullptr;
    everyFrame = true;
}

void InputGetButton::Enter()
{
    // Enter and Tick share StoreButton, so a change to what is stored belongs there and not in
    // either caller.
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { StoreButton(); });
}

void InputGetButton::Tick() { StoreButton(); }

// The name is read from its variable on each call, and buttonId goes along so that the lookup can
// use this action's own cache.
void InputGetButton::StoreButton() { Store(storeResult, RuskelInput::GetButton(ButtonNameOf(buttonName), buttonId)); }

// The header declares this destructor pure, yet the destructors of the derived classes still call
// it, so the definition has to exist or the program won't link. The same holds for the key and
// mouse-button bases below.
InputButtonEdgeEvent::~InputButtonEdgeEvent() = default;

void InputButtonEdgeEvent::RestoreDefaults()
{
    buttonName = FsmString::FromString(Ruskel2::Texts::kAxisFire1);
    sendEvent = nullptr;
    storeResult = nullptr;
}

// ReadEdge takes the id by reference, so the derived class can pass the cache on to the input
// query without touching the base's field itself.
void InputButtonEdgeEvent::Tick() { ReportInputEdge(*this, ReadEdge(ButtonNameOf(buttonName), buttonId), sendEvent.Get(), storeResult); }

InputButtonDownEvent::~InputButtonDownEvent() = default;

bool InputButtonDownEvent::ReadEdge(const std::string& name, int32_t& cachedId) { return RuskelInput::GetButtonDown(name, cachedId); }

InputButtonUpEvent::~InputButtonUpEvent() = default;

bool InputButtonUpEvent::ReadEdge(const std::string& name, int32_t& cachedId) { return RuskelInput::GetButtonUp(name, cachedId); }

InputGetKey::~InputGetKey() = default;

void InputGetKey::RestoreDefaults()
{
    key = QuarnEngine::KeyCode::None;
    storeResult = nullptr;
    // Unlike InputGetButton, which defaults to repeating, a key read defaults to a single sample.
    everyFrame = false;
}

void InputGetKey::Enter()
{
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { StoreKey(); });
}

void InputGetKey::Tick() { StoreKey(); }

// The input query takes a plain integer code, hence the cast from the enum here and in the key
// edge check.
void InputGetKey::StoreKey() { Store(storeResult, RuskelInput::GetKey(static_cast<int32_t>(key))); }

InputKeyEdgeEvent::~InputKeyEdgeEvent() = default;

void InputKeyEdgeEvent::RestoreDefaults()
{
    key = QuarnEngine::KeyCode::None;
    sendEvent = nullptr;
    storeResult = nullptr;
}

void InputKeyEdgeEvent::Tick()
{
    ReportInputEdge(*this, ReadEdge(static_cast<int32_t>(key)), sendEvent.Get(), storeResult);
}

InputKeyDownEvent::~InputKeyDownEvent() = default;

bool InputKeyDownEvent::ReadEdge(int32_t keyCode) { return RuskelInput::GetKeyDown(keyCode); }

InputKeyUpEvent::~InputKeyUpEvent() = default;

bool InputKeyUpEvent::ReadEdge(int32_t keyCode) { return RuskelInput::GetKeyUp(keyCode); }

InputGetMouseButton::~InputGetMouseButton() = default;

void InputGetMouseButton::RestoreDefaults()
{
    button = 0;
    storeResult = nullptr;
}

// Storing on entry keeps later readers from seeing a value left by an earlier state until the
// first Tick.
void InputGetMouseButton::Enter() { StoreMouseButton(); }

void InputGetMouseButton::Tick() { StoreMouseButton(); }

void InputGetMouseButton::StoreMouseButton() { Store(storeResult, RuskelInput::GetMouseButton(button)); }

InputMouseButtonEdgeEvent::~InputMouseButtonEdgeEvent() = default;

void InputMouseButtonEdgeEvent::RestoreDefaults()
{
    button = 0;
    sendEvent = nullptr;
    storeResult = nullptr;
}

void InputMouseButtonEdgeEvent::Enter() { CheckEdge(); }

void InputMouseButtonEdgeEvent::Tick() { CheckEdge(); }

// Enter and Tick both come here, so the two checks can't drift apart in what they raise or store.
void InputMouseButtonEdgeEvent::CheckEdge()
{
    ReportInputEdge(*this, ReadEdge(button), sendEvent.Get(), storeResult);
}

InputMouseButtonDownEvent::~InputMouseButtonDownEvent() = default;

bool InputMouseButtonDownEvent::ReadEdge(int32_t mouseButton) { return RuskelInput::GetMouseButtonDown(mouseButton); }

InputMouseButtonUpEvent::~InputMouseButtonUpEvent() = default;

bool InputMouseButtonUpEvent::ReadEdge(int32_t mouseButton) { return RuskelInput::GetMouseButtonUp(mouseButton); }

InputGetMousePosition::~InputGetMousePosition() = default;

void InputGetMousePosition::RestoreDefaults()
{
    // The four outputs are independent and none is a required field; an action may fill just the
    // one it needs.
    storeX = nullptr;
    storeY = nullptr;
    storeVector2 = nullptr;
    storeVector3 = nullptr;
    normalize = true;
}

void InputGetMousePosition::Enter() { StorePosition(); }

void InputGetMousePosition::Tick() { StorePosition(); }

void InputGetMousePosition::StorePosition()
{
    // Read once, so that the outputs written below all describe the same pointer sample.
    const QuarnEngine::Vector3 position = RuskelInput::get_mousePosition();
    float x = position.x;
    float y = position.y;
    // On a 1920 by 1080 screen, a pointer at (480, 270) becomes (0.25, 0.25). Nothing is clamped,
    // so a position outside the screen gives values below 0 or above 1.
    if (normalize)
    {
        // A screen without size (no display yet) leaves the pixels as they are rather than dividing by zero.
        const int32_t width = QuarnEngine::Screen::get_width();
        const int32_t height = QuarnEngine::Screen::get_height();
        if (width > 0)
            x /= static_cast<float>(width);
        // Tested apart from the width, so one missing dimension leaves only its own coordinate in
        // pixels.
        if (height > 0)
            y /= static_cast<float>(height);
    }
    Store(storeX, x);
    Store(storeY, y);
    Store(storeVector2, QuarnEngine::Vector2(x, y));
    Store(storeVector3, QuarnEngine::Vector3(x, y, position.z));
}
} // namespace Quarn::StateMachine::Actions

// The abstract edge bases get no registration. Their Down and Up classes each pass an empty list
// of their own plus the base's shared list, so a field added to that list reaches both of them,
// and its default belongs in the base's RestoreDefaults.
TOUCH_CONTROLS_REGISTER_INPUT_ACTION(InputGetButton, INPUT_GET_BUTTON_FIELDS, "Gets the pressed state of the specified Button and stores it in a Bool Variable.")
FSM_REGISTER_ACTION_SHARING(FsmStoredNames::kKitActionsLibrary, InputButtonDownEvent, INPUT_NO_FIELDS, INPUT_BUTTON_EVENT_FIELDS, FsmAction,
                            Actions::kTouchControlsInputCategory, "Sends an Event when a Button is pressed.")
FSM_REGISTER_ACTION_SHARING(FsmStoredNames::kKitActionsLibrary, InputButtonUpEvent, INPUT_NO_FIELDS, INPUT_BUTTON_EVENT_FIELDS, FsmAction,
                            Actions::kTouchControlsInputCategory, "Sends an Event when a Button is released.")
TOUCH_CONTROLS_REGISTER_INPUT_ACTION(InputGetKey, INPUT_GET_KEY_FIELDS, "Gets the pressed state of a Key.")
FSM_REGISTER_ACTION_SHARING(FsmStoredNames::kKitActionsLibrary, InputKeyDownEvent, INPUT_NO_FIELDS, INPUT_KEY_EVENT_FIELDS, FsmAction,
                            Actions::kTouchControlsInputCategory, "Sends an Event when a Key is pressed.")
FSM_REGISTER_ACTION_SHARING(FsmStoredNames::kKitActionsLibrary, InputKeyUpEvent, INPUT_NO_FIELDS, INPUT_KEY_EVENT_FIELDS, FsmAction,
                            Actions::kTouchControlsInputCategory, "Sends an Event when a Key is released.")
TOUCH_CONTROLS_REGISTER_INPUT_ACTION(InputGetMouseButton, INPUT_GET_MOUSE_BUTTON_FIELDS,
                                     "Gets the pressed state of the specified Mouse Button and stores it in a Bool Variable.")
FSM_REGISTER_ACTION_SHARING(FsmStoredNames::kKitActionsLibrary, InputMouseButtonDownEvent, INPUT_NO_FIELDS, INPUT_MOUSE_BUTTON_EVENT_FIELDS, FsmAction,
                            Actions::kTouchControlsInputCategory, "Sends an Event when the specified Mouse Button is pressed.")
FSM_REGISTER_ACTION_SHARING(FsmStoredNames::kKitActionsLibrary, InputMouseButtonUpEvent, INPUT_NO_FIELDS, INPUT_MOUSE_BUTTON_EVENT_FIELDS, FsmAction,
                            Actions::kTouchControlsInputCategory, "Sends an Event when the specified Mouse Button is released.")
TOUCH_CONTROLS_REGISTER_INPUT_ACTION(InputGetMousePosition, INPUT_GET_MOUSE_POSITION_FIELDS,
                                     "Gets the pointer position and stores it in Float, Vector2 or Vector3 Variables.")
