/*
 * Binds joysticks to a fixed set of four gamepads, gives the ones in use a player slot, and passes
 * their input on to the active rig. A gamepad moves from freeGamepads to devices when first bound
 * and stays there, so a later device can reuse it; slots refers to the members of devices that
 * have joined. Update drives everything: it lets gamepads join, polls for devices, updates the
 * gamepads, merges them and feeds the rig, in that order. The events and the instance are static
 * and shared by all managers, and each raise is guarded by IsActive, so a manager must raise its
 * last events before it gives up the instance.
 */
#include "Scripts/Kits/TouchControls/Gamepad/GamepadManager.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/TouchControls/Gamepad/Gamepad.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadTexts.h"
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayoutBank.h"
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayoutStore.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/AnalogShaping.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/Internal/RigSources.h"
#include "Scripts/Kits/TouchControls/Internal/StickShaping.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"

namespace Ruskel2
{
scripting::Ref<GamepadManager::GamepadDisconnectionCallback> GamepadManager::onGamepadDisconnected;
scripting::Ref<GamepadManager::GamepadDisconnectionCallback> GamepadManager::onGamepadDeactivated;
scripting::Ref<GamepadManager::GamepadConnectionCallback> GamepadManager::onGamepadConnected;
scripting::Ref<GamepadManager::GamepadConnectionCallback> GamepadManager::onGamepadActivated;
scripting::Ref<GamepadManager::ChangeCallback> GamepadManager::onChange;
scripting::Ref<GamepadManager> GamepadManager::s_Instance;

namespace
{
using ManagedGamepad = GamepadManager::Gamepad;

// Each call builds a new object, so changing one stick's configuration leaves the others alone.
scripting::Ref<Internal::StickShaping> ManagerStickConfig(Internal::StickMode mode)
{
    scripting::Ref<Internal::StickShaping> config = scripting::MakeRef<Internal::StickShaping>();
    config->deadZone = 0.3f;
    config->stickMode = mode;
    return config;
}

scripting::Ref<Internal::AnalogShaping> ManagerAnalogKeyConfig()
{
    scripting::Ref<Internal::AnalogShaping> config = scripting::MakeRef<Internal::AnalogShaping>();
    config->deadZone = 0.2f;
    return config;
}

// Callers may subscribe or unsubscribe while the event runs; the copy keeps this call's list.
template<class D, class... A>
void ManagerRaise(const scripting::Ref<D>& handlers, A... args)
{
    const scripting::Ref<D> copy = handlers;
    if (copy)
        copy->Invoke(args...);
}
} // namespace

// The configurations are created in the initialiser list, so they exist before the first Gamepad
// is handed this manager. The combined gamepad is separate from the pool of four and never enters
// devices or slots.
GamepadManager::GamepadManager()
    : dpadConfig(ManagerStickConfig(Internal::StickMode::EightWay)), stickConfig(ManagerStickConfig(Internal::StickMode::Analog)),
      secondStickConfig(ManagerStickConfig(Internal::StickMode::Analog)), leftAnalogKeyConfig(ManagerAnalogKeyConfig()),
      rightAnalogKeyConfig(ManagerAnalogKeyConfig()), customLayouts(scripting::MakeRef<PadLayoutStore>())
{
    combinedGamepad = scripting::MakeRef<Gamepad>(this);
    slots = GamepadList::New();
    freeGamepads = GamepadList::New();
    devices = GamepadList::New();
    for (int32_t i = 0; i < kMaxGamepads; ++i)
        freeGamepads->Add(scripting::MakeRef<Gamepad>(this));
}

GamepadManager::~GamepadManager() = default;

// The reference can outlive the engine object, so it is tested with OperatorBool and not merely
// against null.
GamepadManager* GamepadManager::get_instance() { return QuarnEngine::Object::OperatorBool(s_Instance) ? s_Instance.Get() : nullptr; }

// Only replaces the reference; Activate also retires the previous manager and subscribes to rig
// changes.
void GamepadManager::set_instance(GamepadManager* manager) { s_Instance = scripting::Ref<GamepadManager>(manager); }

std::string GamepadManager::GetJoystickAxisName(int32_t pad, int32_t axis)
{
    // The cast turns a negative pad into a huge number, so one comparison covers both ends. Both
    // numbers are single digits here, so the suffix is unambiguous: pad 2, axis 7 ends in "27".
    if (axis > 9 || static_cast<uint32_t>(pad) > 3u || axis < 0)
        return std::string();
    return Texts::kGamepadAxisPrefix + std::to_string(pad) + std::to_string(axis);
}

int32_t GamepadManager::GetJoystickButtonKeyCode(int32_t pad, int32_t button)
{
    if (static_cast<uint32_t>(pad) > 3u || button < 0 || button >= kButtonsPerPad)
        return 0;
    // Each pad owns a block of 20 codes: pad 2, button 3 gives 350 + 40 + 3 = 393, and the last
    // code, pad 3, button 19, is 429.
    return 350 + 20 * pad + button;
}

// PollJoysticks looks a layout up at the moment it binds a device, so custom layouts should be
// loaded before the first poll if they are to apply to pads already plugged in.
bool GamepadManager::LoadCustomLayouts() { return customLayouts->Load(); }

bool GamepadManager::IsActive() const { return get_instance() == this; }

void GamepadManager::Activate()
{
    set_enabled(true);
    // Checked after enabling, so that an activation already made through OnEnable is not repeated.
    if (IsActive())
        return;
    // The old manager must let go first: its Deactivate clears the instance, which would otherwise
    // still be its own, and removes its rig handler.
    if (GamepadManager* other = get_instance())
        other->Deactivate();
    set_instance(this);
    if (!m_RigChangeHandler)
        m_RigChangeHandler = ChangeCallback::Bind<&GamepadManager::ApplyRigConfigs>(this);
    RuskelInput::add_onActiveRigChange(m_RigChangeHandler);
    // The handler only reports later changes, so the rig that is active now has to be applied by
    // hand.
    ApplyRigConfigs();
}

// Gives up the instance and the rig subscription but leaves the enabled flag and the gamepads
// untouched. A second call finds nothing left to do.
void GamepadManager::Deactivate()
{
    // Compares the raw pointer, not get_instance(), so the reference is dropped even when this
    // object already counts as destroyed.
    if (s_Instance.Get() == this)
        s_Instance = nullptr;
    if (m_RigChangeHandler)
    {
        // Removal needs the same delegate that was added, which is why it is kept in a member.
        RuskelInput::remove_onActiveRigChange(m_RigChangeHandler);
        // The handler holds the manager; dropping it leaves no cycle.
        m_RigChangeHandler = nullptr;
    }
}

// The first manager to be enabled wins; a later one switches itself off while another is active.
// Calling Activate on that later one explicitly makes it take over instead.
void GamepadManager::OnEnable()
{
    if (get_instance() == nullptr)
    {
        Activate();
        if (dontDestroyOnLoad && !Internal::KitMath::IsInEditMode())
            QuarnEngine::Object::DontDestroyOnLoad(scripting::Ref<QuarnEngine::Object>(this));
    }
    else if (!IsActive())
        set_enabled(false);
}

// Gamepads are released and onChange is raised while this manager is still the active one. With
// Deactivate first, IsActive would be false and listeners would hear nothing.
void GamepadManager::OnDisable()
{
    for (int32_t i = 0; i < slots->Count(); ++i)
        if (Gamepad* gamepad = (*slots)[i].Get())
            ReleaseGamepad(gamepad, GamepadDisconnectionReason::ManagerDisabled);
    if (IsActive())
        ManagerRaise(onChange);
    Deactivate();
}

void GamepadManager::ApplyRigConfigs()
{
    InputRig* rig = RuskelInput::GetActiveRig().Get();
    // A destroyed rig is treated as no rig, so the gamepads fall back to the manager's own
    // configurations.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(rig)))
        rig = nullptr;
    combinedGamepad->ApplyConfigs(rig);
    // The free gamepads are configured too, so they are ready when a device is bound later.
    // Together with devices they make up all four; slots needs no pass, as its gamepads come from
    // devices.
    for (int32_t i = 0; i < freeGamepads->Count(); ++i)
        (*freeGamepads)[i]->ApplyConfigs(rig);
    for (int32_t i = 0; i < devices->Count(); ++i)
        (*devices)[i]->ApplyConfigs(rig);
}

int32_t GamepadManager::GetSlotCount() const { return slots->Count(); }

GamepadManager::Gamepad* GamepadManager::GetSlotGamepad(int32_t index) const
{
    return index >= 0 && index < slots->Count() ? (*slots)[index].Get() : nullptr;
}

int32_t GamepadManager::GetDeviceCount() const { return devices->Count(); }

GamepadManager::Gamepad* GamepadManager::GetDeviceGamepad(int32_t index) const
{
    return index >= 0 && index < devices->Count() ? (*devices)[index].Get() : nullptr;
}

std::string GamepadManager::GetDeviceName(int32_t joystickIndex) const
{
    // There are no names before the first poll, and the array may be shorter than the index asked
    // for; both read as "no joystick".
    if (!joystickNames || joystickIndex < 0 || joystickIndex >= joystickNames->Length())
        return std::string();
    return (*joystickNames)[joystickIndex];
}

// Custom layouts come first, so a player's own layout overrides a built-in one for the same device
// name.
PadLayout* GamepadManager::FindLayout(const std::string& deviceName) const
{
    if (PadLayout* custom = customLayouts->FindLayout(deviceName))
        return custom;
    if (PadLayout* builtIn = PadLayoutBank::FindBuiltIn(deviceName))
        return builtIn;
    return PadLayoutBank::GetBuiltInDefault();
}

// Has to run after every change to slots. Empty entries stay in the list, so with slots A, null, C
// the slot count is 3 and the active count 2.
void GamepadManager::RecountActive()
{
    int32_t count = 0;
    for (int32_t i = 0; i < slots->Count(); ++i)
        if ((*slots)[i])
            ++count;
    activeCount = count;
}

// Prefers the slot index the gamepad already carries, if that slot exists and is empty, then the
// lowest empty slot, then a new one at the end. With slots A, null, C and no usable index, it gets
// slot 1; with A, B it gets slot 2.
void GamepadManager::ActivateGamepad(Gamepad* gamepad)
{
    if (gamepad == nullptr)
        return;
    int32_t slot = gamepad->GetSlotIndex();
    const scripting::Ref<Gamepad> held(gamepad);
    if (slot >= 0 && slot < slots->Count() && !(*slots)[slot])
        slots->Set(slot, held);
    else
    {
        slot = -1;
        for (int32_t i = 0; i < slots->Count() && slot < 0; ++i)
            if (!(*slots)[i])
                slot = i;
        if (slot >= 0)
            slots->Set(slot, held);
        else
        {
            slots->Add(held);
            slot = slots->Count() - 1;
        }
    }
    // The slot is filled and the count renewed before the event, so listeners see the finished
    // state.
    gamepad->Activate(slot);
    RecountActive();
    if (IsActive())
        ManagerRaise(onGamepadActivated, gamepad);
}

void GamepadManager::DeactivateGamepad(Gamepad* gamepad, GamepadDisconnectionReason reason)
{
    if (gamepad == nullptr || !gamepad->IsActivated())
        return;
    // Listeners may drop their references; the gamepad lives until this call ends.
    const scripting::Ref<Gamepad> held(gamepad);
    // Raised before anything changes, so listeners still find the gamepad activated and in its
    // slot.
    if (IsActive())
        ManagerRaise(onGamepadDeactivated, gamepad, reason);
    gamepad->Deactivate();
    const int32_t index = slots->IndexOf(held);
    if (index >= 0)
    {
        // The entry is emptied, not removed, because the position is the player number: removing
        // slot 0 would shift the other players and the rig bindings chosen by index. It also lets
        // callers loop over slots while they deactivate.
        slots->Set(index, nullptr);
        RecountActive();
    }
}

// An activated gamepad gives two events, deactivated and then disconnected; one that never joined
// gives only the second. Both come before Disconnect. The gamepad stays in devices, where
// FindReusableGamepad can pick it up again.
void GamepadManager::ReleaseGamepad(Gamepad* gamepad, GamepadDisconnectionReason reason)
{
    if (gamepad == nullptr)
        throw System::NullReferenceException("");
    const scripting::Ref<Gamepad> held(gamepad);
    if (gamepad->IsActivated())
        DeactivateGamepad(gamepad, reason);
    if (IsActive())
        ManagerRaise(onGamepadDisconnected, gamepad, reason);
    gamepad->Disconnect();
}

// The gamepads stay connected, so each can join again through Update at a button press. onChange
// is raised once at the end, not per gamepad, and also when no slot was taken.
void GamepadManager::DeactivateAll()
{
    for (int32_t i = 0; i < slots->Count(); ++i)
        if (Gamepad* gamepad = (*slots)[i].Get())
            DeactivateGamepad(gamepad, GamepadDisconnectionReason::Requested);
    if (IsActive())
        ManagerRaise(onChange);
}

// Ranks the disconnected gamepads: same name and same joystick index first, then the first with
// the same name, then the first of any name. A pad that is unplugged and put back in the same port
// thus gets its old gamepad. Null means that every gamepad in devices is connected, or that there
// are none yet.
GamepadManager::Gamepad* GamepadManager::FindReusableGamepad(int32_t joystickIndex, const std::string& name) const
{
    Gamepad* fallback = nullptr;
    Gamepad* nameMatch = nullptr;
    for (int32_t i = 0; i < devices->Count(); ++i)
    {
        Gamepad* gamepad = (*devices)[i].Get();
        if (gamepad->IsConnected())
            continue;
        if (fallback == nullptr)
            fallback = gamepad;
        if (gamepad->GetDeviceName() == name)
        {
            if (gamepad->GetJoystickIndex() == joystickIndex)
                return gamepad;
            if (nameMatch == nullptr)
                nameMatch = gamepad;
        }
    }
    return nameMatch != nullptr ? nameMatch : fallback;
}

GamepadManager::Gamepad* GamepadManager::TakeFreeGamepad()
{
    // Empty once all four have been bound at some time; from then on only reuse can supply a
    // gamepad.
    if (freeGamepads->Count() == 0)
        return nullptr;
    scripting::Ref<Gamepad> gamepad = (*freeGamepads)[freeGamepads->Count() - 1];
    freeGamepads->RemoveAt(freeGamepads->Count() - 1);
    devices->Add(gamepad);
    // The raw pointer stays valid after the local reference ends, because devices now holds the
    // gamepad.
    return gamepad.Get();
}

// Works in two passes whose order matters. The first releases gamepads whose joystick now has
// another name or none, the second binds each named joystick that has no gamepad. A port whose
// device was swapped is therefore released and bound again within one poll.
void GamepadManager::PollJoysticks()
{
    pollTimer = 0.0f;
    joystickNames = QuarnEngine::Input::GetJoystickNames();
    uint32_t present = 0;
    bool changed = false;
    for (int32_t i = 0; i < devices->Count(); ++i)
    {
        Gamepad* gamepad = (*devices)[i].Get();
        if (!gamepad->IsConnected())
            continue;
        if (GetDeviceName(gamepad->GetJoystickIndex()) == gamepad->GetDeviceName())
            present |= 1u << gamepad->GetJoystickIndex();
        else
        {
            ReleaseGamepad(gamepad, GamepadDisconnectionReason::DeviceLost);
            changed = true;
        }
    }
    for (int32_t j = 0; j < kMaxGamepads; ++j)
    {
        const std::string name = GetDeviceName(j);
        if (name.empty() || (present & (1u << j)) != 0)
            continue;
        // Reuse is tried before the free pool, so a returning device gets its former gamepad and
        // the pool is not used up by replugging.
        Gamepad* gamepad = FindReusableGamepad(j, name);
        if (gamepad == nullptr)
            gamepad = TakeFreeGamepad();
        if (gamepad == nullptr)
            continue;
        gamepad->Connect(j, name);
        // Without a layout the gamepad is connected all the same, but Update will not let it join
        // a slot.
        if (PadLayout* layout = FindLayout(name))
            gamepad->SetLayout(layout);
        if (IsActive())
            ManagerRaise(onGamepadConnected, gamepad);
        changed = true;
    }
    if (changed && IsActive())
        ManagerRaise(onChange);
}

void GamepadManager::FeedRig(InputRig* rig)
{
    if (rig == nullptr)
        return;
    // A rig without a bindings array counts as having none, and the combined bindings below still
    // apply.
    const int32_t configCount = rig->gamepadBindings ? rig->gamepadBindings->Length() : 0;
    for (int32_t i = 0; i < slots->Count(); ++i)
    {
        Gamepad* gamepad = (*slots)[i].Get();
        // The slot index selects the binding: slot 1 uses gamepadBindings[1], and slots beyond the
        // array feed only the combined gamepad.
        if (gamepad == nullptr || gamepad->IsIgnored() || i >= configCount)
            continue;
        if (Internal::GamepadBindingConfig* config = (*rig->gamepadBindings)[i].Get())
            config->Apply(gamepad, rig);
    }
    if (rig->anyGamepadBindings)
        rig->anyGamepadBindings->Apply(combinedGamepad.Get(), rig);
}

// The join test comes first and so sees the buttons as the previous Update left them; a gamepad
// bound by this frame's poll can join in the next frame at the earliest.
void GamepadManager::Update()
{
    bool joined = false;
    for (int32_t i = 0; i < devices->Count(); ++i)
    {
        Gamepad* gamepad = (*devices)[i].Get();
        if (gamepad->IsConnected() && gamepad->HasLayout() && !gamepad->IsIgnored() && !gamepad->IsActivated() && gamepad->AnyButtonPressed())
        {
            ActivateGamepad(gamepad);
            joined = true;
        }
    }
    if (joined && IsActive())
        ManagerRaise(onChange);
    pollTimer += QuarnEngine::Time::get_unscaledDeltaTime();
    // An interval of zero polls every frame. PollJoysticks sets the timer back to zero, so time
    // beyond the interval is not carried over.
    if (!(pollTimer < pollInterval))
        PollJoysticks();

    // Devices must be updated before the merge, and the merge must precede the combined gamepad's
    // own Update; otherwise the combined state would lag a frame behind. The rig is fed last, from
    // finished states.
    for (int32_t i = 0; i < devices->Count(); ++i)
        (*devices)[i]->Update();
    for (int32_t i = 0; i < slots->Count(); ++i)
    {
        Gamepad* gamepad = (*slots)[i].Get();
        if (gamepad != nullptr && !gamepad->IsIgnored())
            combinedGamepad->MergeFrom(gamepad);
    }
    combinedGamepad->Update();
    InputRig* rig = RuskelInput::GetActiveRig().Get();
    if (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(rig)))
        FeedRig(rig);
}

// Combine and Remove return the resulting list, which has to be stored back. The list is static,
// so a subscription outlasts the manager that was active when it was made, and the subscriber has
// to remove it.
void GamepadManager::add_onGamepadDisconnected(const scripting::Ref<GamepadDisconnectionCallback>& handler)
{
    onGamepadDisconnected = GamepadDisconnectionCallback::Combine(onGamepadDisconnected, handler);
}
void GamepadManager::remove_onGamepadDisconnected(const scripting::Ref<GamepadDisconnectionCallback>& handler)
{
    onGamepadDisconnected = GamepadDisconnectionCallback::Remove(onGamepadDisconnected, handler);
}
void GamepadManager::add_onGamepadDeactivated(const scripting::Ref<GamepadDisconnectionCallback>& handler)
{
    onGamepadDeactivated = GamepadDisconnectionCallback::Combine(onGamepadDeactivated, handler);
}
void GamepadManager::remove_onGamepadDeactivated(const scripting::Ref<GamepadDisconnectionCallback>& handler)
{
    onGamepadDeactivated = GamepadDisconnectionCallback::Remove(onGamepadDeactivated, handler);
}
void GamepadManager::add_onGamepadConnected(const scripting::Ref<GamepadConnectionCallback>& handler)
{
    onGamepadConnected = GamepadConnectionCallback::Combine(onGamepadConnected, handler);
}
void GamepadManager::remove_onGamepadConnected(const scripting::Ref<GamepadConnectionCallback>& handler)
{
    onGamepadConnected = GamepadConnectionCallback::Remove(onGamepadConnected, handler);
}
void GamepadManager::add_onGamepadActivated(const scripting::Ref<GamepadConnectionCallback>& handler)
{
    onGamepadActivated = GamepadConnectionCallback::Combine(onGamepadActivated, handler);
}
void GamepadManager::remove_onGamepadActivated(const scripting::Ref<GamepadConnectionCallback>& handler)
{
    onGamepadActivated = GamepadConnectionCallback::Remove(onGamepadActivated, handler);
}
void GamepadManager::add_onChange(const scripting::Ref<ChangeCallback>& handler) { onChange = ChangeCallback::Combine(onChange, handler); }
void GamepadManager::remove_onChange(const scripting::Ref<ChangeCallback>& handler) { onChange = ChangeCallback::Remove(onChange, handler); }
} // namespace Ruskel2

// Gives scripts the reasons by name; the numbers come from the enum, so both must be kept in step
// when one is added.
SCRIPT_REGISTER_CLASS(Ruskel2::GamepadDisconnectionReason, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "GamepadDisconnectionReason")
{
    using Ruskel2::GamepadDisconnectionReason;
    c.Item("Requested", GamepadDisconnectionReason::Requested)
        .Item("Other", GamepadDisconnectionReason::Other)
        .Item("DeviceLost", GamepadDisconnectionReason::DeviceLost)
        .Item("ManagerDisabled", GamepadDisconnectionReason::ManagerDisabled);
}

// Registers the settings, the events and four methods. Running state such as pollTimer, slots and
// devices is left out, so it is not reachable through these names.
SCRIPT_REGISTER_CLASS(Ruskel2::GamepadManager, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "GamepadManager")
{
    using Ruskel2::GamepadManager;
    c.Base<Ruskel2::Internal::KitComponent>();
    c.Field("dontDestroyOnLoad", &GamepadManager::dontDestroyOnLoad);
    c.Field("pollInterval", &GamepadManager::pollInterval);
    c.Field("dpadConfig", &GamepadManager::dpadConfig);
    c.Field("stickConfig", &GamepadManager::stickConfig);
    c.Field("secondStickConfig", &GamepadManager::secondStickConfig);
    c.Field("leftAnalogKeyConfig", &GamepadManager::leftAnalogKeyConfig);
    c.Field("rightAnalogKeyConfig", &GamepadManager::rightAnalogKeyConfig);
    c.StaticField("onGamepadDisconnected", &GamepadManager::onGamepadDisconnected);
    c.StaticField("onGamepadDeactivated", &GamepadManager::onGamepadDeactivated);
    c.StaticField("onGamepadConnected", &GamepadManager::onGamepadConnected);
    c.StaticField("onGamepadActivated", &GamepadManager::onGamepadActivated);
    c.StaticField("onChange", &GamepadManager::onChange);
    c.Method<&GamepadManager::Update>("Update");
    c.Method<&GamepadManager::LoadCustomLayouts>("LoadCustomLayouts");
    c.Method<&GamepadManager::GetActiveCount>("GetActiveCount");
    c.Method<&GamepadManager::DeactivateAll>("DeactivateAll");
}
