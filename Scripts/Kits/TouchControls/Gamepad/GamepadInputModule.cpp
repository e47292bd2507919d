/*
 * Turns key presses and the combined gamepad's input into events for the UI object that is
 * currently selected. WantsActivation only asks whether there is input, Activate makes sure
 * something is selected, and Process then sends the frame's events in a fixed order: update, move,
 * and last submit or cancel. Each stage can stop the later ones when a handler marks its event
 * info as used. The module keeps no input state of its own; it asks the active GamepadManager for
 * its combined gamepad on each query, so a change of manager needs no handling here.
 */
#include "Scripts/Kits/TouchControls/Gamepad/GamepadInputModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Kits/TouchControls/Gamepad/Gamepad.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadManager.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/UI/EventDispatch.h"
#include "Scripts/UI/EventReceivers.h"
#include "Scripts/UI/EventSystem.h"

namespace Ruskel2
{
namespace
{
using QuarnEngine::Input;
using QuarnEngine::UI::AxisDirection;
using Internal::DirectionCode;

constexpr int32_t kModuleReturn = 13;
constexpr int32_t kModuleEscape = 27;
constexpr int32_t kModuleUp = 273;
constexpr int32_t kModuleDown = 274;
constexpr int32_t kModuleRight = 275;
constexpr int32_t kModuleLeft = 276;

// The result belongs to the manager and is null while no manager is active; callers use it at once
// and do not store it.
GamepadManager::Gamepad* ModulePad()
{
    GamepadManager* manager = GamepadManager::get_instance();
    return manager != nullptr ? manager->GetCombinedGamepad() : nullptr;
}

// The four-way direction of the stick when it came from neutral this frame, else None.
DirectionCode ModuleFreshDirection(const Internal::StickState* state)
{
    const Internal::DirectionTracker& dir4 = state->GetDir4State();
    // Rolling the stick from Up straight to Right gives None, because the previous direction was
    // Up; the stick has to pass through neutral before it can move the selection again.
    return dir4.GetPrevDir() == DirectionCode::None ? dir4.GetDir() : DirectionCode::None;
}

// Tests sticks 0 and 2, the same pair SendMoveEventToSelected reads, so the controls that wake the
// module are also the ones that move the selection.
bool ModuleJustPressed(GamepadManager::Gamepad* pad, DirectionCode d)
{
    return pad != nullptr && (pad->GetStickState(0)->JustPressedDir4(d) || pad->GetStickState(2)->JustPressedDir4(d));
}
} // namespace

bool GamepadInputModule::IsSubmitPressed() const
{
    // The key is tested before the pad is looked up, so it counts even when there is no manager.
    if (Input::GetKeyDownInt(kModuleReturn))
        return true;
    GamepadManager::Gamepad* pad = ModulePad();
    return pad != nullptr && (pad->GetKeyDown(submitKey) || pad->GetKeyDown(submitKeyAlt));
}

bool GamepadInputModule::IsCancelPressed() const
{
    if (Input::GetKeyDownInt(kModuleEscape))
        return true;
    GamepadManager::Gamepad* pad = ModulePad();
    return pad != nullptr && (pad->GetKeyDown(cancelKey) || pad->GetKeyDown(cancelKeyAlt));
}

// Serves to decide activation; the move that is sent is worked out separately in
// SendMoveEventToSelected. Opposite directions cancel each other: up, down and left together give
// Left, while up and left give Up.
AxisDirection GamepadInputModule::GetDirection()
{
    GamepadManager::Gamepad* pad = ModulePad();
    const bool up = Input::GetKeyDownInt(kModuleUp) || ModuleJustPressed(pad, DirectionCode::Up);
    const bool down = Input::GetKeyDownInt(kModuleDown) || ModuleJustPressed(pad, DirectionCode::Down);
    const bool right = Input::GetKeyDownInt(kModuleRight) || ModuleJustPressed(pad, DirectionCode::Right);
    const bool left = Input::GetKeyDownInt(kModuleLeft) || ModuleJustPressed(pad, DirectionCode::Left);
    if (up && !down)
        return AxisDirection::Up;
    if (down && !up)
        return AxisDirection::Down;
    if (left && !right)
        return AxisDirection::Left;
    if (right && !left)
        return AxisDirection::Right;
    return AxisDirection::None;
}

bool GamepadInputModule::WantsActivation()
{
    // The base class can refuse first, and then no input is looked at.
    if (!InputModuleBase::WantsActivation())
        return false;
    return IsCancelPressed() || IsSubmitPressed() || GetDirection() != AxisDirection::None;
}

void GamepadInputModule::Activate()
{
    InputModuleBase::Activate();
    QuarnEngine::UI::EventSystem* events = m_EventSystem.Get();
    if (events == nullptr)
        return;
    scripting::Ref<QuarnEngine::GameObject> selected = events->GetSelectedGameObject();
    if (QuarnEngine::Object::OperatorBool(selected))
    {
        // Selected again, so that the selection's handlers see this module take over.
        events->SetSelectedGameObject(nullptr);
        events->SetSelectedGameObject(selected, GetBaseEventInfo());
        // The press that activated the module is also used as a move, so the first push of the
        // stick is not lost. In the branch below, that press only brings a selection back.
        SendMoveEventToSelected();
        return;
    }
    // Nothing is selected, so start from the event system's first object, which
    // SendMoveEventToSelected keeps set to the last object reached.
    scripting::Ref<QuarnEngine::GameObject> first = events->GetFirstSelectedGameObject();
    if (QuarnEngine::Object::OperatorBool(first))
    {
        events->SetSelectedGameObject(nullptr);
        events->SetSelectedGameObject(first, GetBaseEventInfo());
    }
}

void GamepadInputModule::Process()
{
    const bool used = SendUpdateEventToSelected();
    // The update event goes out even when navigation events are turned off; only moves, submits
    // and cancels depend on that setting.
    if (m_EventSystem == nullptr || !m_EventSystem->GetSendNavigationEvents() || used)
        return;
    // A move that no handler used returns false, so submit and cancel still get their turn in the
    // same frame.
    if (!SendMoveEventToSelected())
        SendSubmitEventToSelected();
}

bool GamepadInputModule::SendUpdateEventToSelected()
{
    if (m_EventSystem == nullptr)
        return false;
    scripting::Ref<QuarnEngine::GameObject> selected = m_EventSystem->GetSelectedGameObject();
    if (!QuarnEngine::Object::OperatorBool(selected))
        return false;
    scripting::Ref<QuarnEngine::UI::BaseEventInfo> eventInfo = GetBaseEventInfo();
    QuarnEngine::UI::EventDispatch::Dispatch<QuarnEngine::UI::SelectedUpdateReceiver>(selected, eventInfo,
                                                                                   QuarnEngine::UI::EventDispatch::SelectedUpdateFunction());
    // True when the selected object consumed the update, which makes Process skip navigation for
    // this frame.
    return eventInfo->IsUsed();
}

bool GamepadInputModule::SendMoveEventToSelected()
{
    GamepadManager::Gamepad* pad = ModulePad();
    if (pad == nullptr || m_EventSystem == nullptr)
        return false;
    DirectionCode d = ModuleFreshDirection(pad->GetStickState(0));
    // Stick 2 is consulted only when stick 0 has no fresh direction, so the two never add up.
    if (d == DirectionCode::None)
        d = ModuleFreshDirection(pad->GetStickState(2));
    const QuarnEngine::Vector2 v = Internal::KitMath::DirectionToVector(d);
    // With both keys of a pair pressed in one frame, right wins over left and up over down.
    const float kx = Input::GetKeyDownInt(kModuleRight) ? 1.0f : Input::GetKeyDownInt(kModuleLeft) ? -1.0f : 0.0f;
    const float ky = Input::GetKeyDownInt(kModuleUp) ? 1.0f : Input::GetKeyDownInt(kModuleDown) ? -1.0f : 0.0f;
    const float mx = Internal::KitMath::MergeDelta(v.x, kx);
    const float my = Internal::KitMath::MergeDelta(v.y, ky);
    // Compares the squared length, which needs no square root: a full step on one axis gives 1 and
    // passes, no input gives 0 and ends here.
    if (mx * mx + my * my < 0.00001f)
        return false;
    scripting::Ref<QuarnEngine::UI::AxisEventInfo> eventInfo = GetAxisEventInfo(mx, my, 0.3f);
    QuarnEngine::UI::EventDispatch::Dispatch<QuarnEngine::UI::MoveReceiver>(m_EventSystem->GetSelectedGameObject(), eventInfo,
                                                                         QuarnEngine::UI::EventDispatch::MoveFunction());
    // Read again after the dispatch, since a move handler may have changed the selection. Storing
    // the result lets Activate return to it if the selection is later lost.
    scripting::Ref<QuarnEngine::GameObject> after = m_EventSystem->GetSelectedGameObject();
    if (QuarnEngine::Object::OperatorBool(after))
        m_EventSystem->SetFirstSelectedGameObject(after);
    return eventInfo->IsUsed();
}

bool GamepadInputModule::SendSubmitEventToSelected()
{
    if (m_EventSystem == nullptr || ModulePad() == nullptr)
        return false;
    scripting::Ref<QuarnEngine::GameObject> selected = m_EventSystem->GetSelectedGameObject();
    if (!QuarnEngine::Object::OperatorBool(selected))
        return false;
    // Submit and cancel share this one info, so if both are pressed in a frame both are sent, and
    // the result is true when either handler used it.
    scripting::Ref<QuarnEngine::UI::BaseEventInfo> eventInfo = GetBaseEventInfo();
    if (IsSubmitPressed())
        QuarnEngine::UI::EventDispatch::Dispatch<QuarnEngine::UI::SubmitReceiver>(selected, eventInfo, QuarnEngine::UI::EventDispatch::SubmitFunction());
    if (IsCancelPressed())
        QuarnEngine::UI::EventDispatch::Dispatch<QuarnEngine::UI::CancelReceiver>(selected, eventInfo, QuarnEngine::UI::EventDispatch::CancelFunction());
    return eventInfo->IsUsed();
}
} // namespace Ruskel2

// The four key numbers are registered as fields under their own names; these strings do not follow
// a rename of the C++ members.
SCRIPT_REGISTER_CLASS(Ruskel2::GamepadInputModule, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "GamepadInputModule")
{
    using Ruskel2::GamepadInputModule;
    c.Base<QuarnEngine::UI::InputModuleBase>();
    c.Field("submitKey", &GamepadInputModule::submitKey);
    c.Field("submitKeyAlt", &GamepadInputModule::submitKeyAlt);
    c.Field("cancelKey", &GamepadInputModule::cancelKey);
    c.Field("cancelKeyAlt", &GamepadInputModule::cancelKeyAlt);
}
