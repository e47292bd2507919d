/*
 * Feeds gamepad, tilt, mouse and scroll wheel input into an InputRig through bindings that decide
 * what each input drives. A source reads its device, shapes the reading where needed and hands it
 * to its bindings; the query methods walk the same bindings to tell which axes and keys they
 * serve. Bindings are held by reference and may be missing in loaded data, so RepairStoredData
 * belongs before the other methods, which mostly reach them through a helper that throws. The
 * gamepad and tilt sources each list their bindings in one fixed order, on which their queries and
 * label lookups depend.
 */
#include "Scripts/Kits/TouchControls/Internal/RigSources.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Kits/TouchControls/Gamepad/Gamepad.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/AnalogShaping.h"
#include "Scripts/Kits/TouchControls/Internal/DisablingConditions.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/Internal/ScreenMetrics.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"
#include "Scripts/Kits/TouchControls/Internal/TiltState.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"

namespace Ruskel2::Internal
{
namespace
{
// Lends out the object behind a reference, or throws when there is none. The result does not keep
// the object alive, so it should not outlive the binding it came from.
template<class T>
T& RigSourceSub(const scripting::Ref<T>& binding)
{
    if (!binding)
        throw System::NullReferenceException("");
    return *binding;
}

// A missing binding of stored data becomes a new disabled one, named in problems.
template<class T>
void RigSourceRepair(scripting::Ref<T>& binding, std::string& problems, const std::string& field)
{
    if (binding)
        return;
    // Each note begins with its separator, so that several repairs can append to one string; the
    // finished text therefore starts with a separator.
    problems += "; " + field + " is missing (a disabled binding stands in)";
    binding = scripting::MakeRef<T>();
}

// An array of bindings of the wrong length or with missing entries is made whole again.
template<class T>
void RigSourceRepairArray(scripting::Ref<scripting::Array<scripting::Ref<T>>>& bindings, int32_t length, std::string& problems,
                          const std::string& field)
{
    // A wrong length is noted and the entries that fit are carried over: of 2 bindings where 3 are
    // expected, both stay and the third is new; of 5, the last 2 are dropped. A missing array
    // takes the same path and copies nothing.
    if (!bindings || bindings->Length() != length)
    {
        problems += "; " + field + " does not hold " + std::to_string(length) + " bindings (the missing ones stand in disabled)";
        scripting::Ref<scripting::Array<scripting::Ref<T>>> whole = scripting::Array<scripting::Ref<T>>::New(length);
        for (int32_t i = 0; bindings && i < bindings->Length() && i < length; ++i)
            (*whole)[i] = (*bindings)[i];
        bindings = whole;
    }
    // Fills the holes of a kept array as well as those of a rebuilt one. A hole in an array of the
    // right length is filled without a note in problems.
    for (int32_t i = 0; i < length; ++i)
        if (!(*bindings)[i])
            (*bindings)[i] = scripting::MakeRef<T>();
}
} // namespace

// Gamepad

GamepadBindingConfig::GamepadBindingConfig()
    : digitalBindings(scripting::Array<scripting::Ref<OnOffBinding>>::New(kKeyCount)),
      axisBindings(scripting::Array<scripting::Ref<AnalogValueBinding>>::New(2)),
      stickBindings(scripting::Array<scripting::Ref<StickStateBinding>>::New(3))
{
    // The arrays are filled entry by entry because Apply and QueryOrder throw on an empty one.
    for (int32_t i = 0; i < kKeyCount; ++i)
        (*digitalBindings)[i] = scripting::MakeRef<OnOffBinding>();
    for (int32_t i = 0; i < 2; ++i)
        (*axisBindings)[i] = scripting::MakeRef<AnalogValueBinding>();
    for (int32_t i = 0; i < 3; ++i)
        (*stickBindings)[i] = scripting::MakeRef<StickStateBinding>();
}

// Pushes the pad's present state into the rig: the sticks, then each key as an on/off input, then
// two keys as analog values. A null gamepad or a disabled config contributes nothing.
void GamepadBindingConfig::Apply(const GamepadManager::Gamepad* gamepad, InputRig* rig)
{
    if (gamepad == nullptr || !enabled)
        return;
    (*gamepad->stick).ApplyToBinding(RigSourceSub((*stickBindings)[0]), rig);
    (*gamepad->secondStick).ApplyToBinding(RigSourceSub((*stickBindings)[1]), rig);
    (*gamepad->dpad).ApplyToBinding(RigSourceSub((*stickBindings)[2]), rig);
    // Bindings 2 and 3 take keys 3 and 2.
    static constexpr int32_t kKeyOfBinding[kKeyCount] = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11};
    // The table lists 12 keys. If kKeyCount grew without it, the added entries would be
    // zero-filled and their bindings would all follow key 0.
    for (int32_t i = 0; i < kKeyCount; ++i)
        gamepad->GetKeyState(kKeyOfBinding[i]).ApplyToDigitalBinding(RigSourceSub((*digitalBindings)[i]), rig);
    // Keys 8 and 9 feed two bindings each: the digital ones with the same numbers in the loop
    // above, and the axis ones here. One press can therefore drive both.
    for (int32_t i = 0; i < 2; ++i)
        gamepad->GetKeyState(8 + i).ApplyToAxisBinding(RigSourceSub((*axisBindings)[i]), rig);
}

// Fills all 17 places: 8 digital bindings, 2 axis bindings, 4 more digital ones and 3 sticks. The
// parameter is a reference to an array of 17, so the compiler rejects a caller's array of another
// size. A single missing binding makes the whole call throw, and with it every query built on it.
void GamepadBindingConfig::QueryOrder(InputBindingBase* (&order)[17]) const
{
    // These are positions in digitalBindings, not gamepad keys. Together with 10, 11, 4 and 5
    // below, each of the 12 bindings appears exactly once.
    static constexpr int32_t kDigitalOrder[8] = {0, 1, 3, 2, 6, 7, 8, 9};
    int32_t n = 0;
    for (int32_t key : kDigitalOrder)
        order[n++] = &RigSourceSub((*digitalBindings)[key]);
    order[n++] = &RigSourceSub((*axisBindings)[0]);
    order[n++] = &RigSourceSub((*axisBindings)[1]);
    for (int32_t key : {10, 11, 4, 5})
        order[n++] = &RigSourceSub((*digitalBindings)[key]);
    for (int32_t stick : {2, 0, 1})
        order[n++] = &RigSourceSub((*stickBindings)[stick]);
}

// Stops at the first binding that claims the axis. Unlike Apply, this and the queries after it do
// not test enabled, so a disabled config still answers for its bindings.
bool GamepadBindingConfig::UsesAxis(const std::string& axisName, InputRig* rig)
{
    InputBindingBase* order[17];
    QueryOrder(order);
    for (InputBindingBase* binding : order)
        if (binding->UsesAxis(axisName, rig))
            return true;
    return false;
}

bool GamepadBindingConfig::UsesKey(int32_t key, InputRig* rig)
{
    InputBindingBase* order[17];
    QueryOrder(order);
    for (InputBindingBase* binding : order)
        if (binding->UsesKey(key, rig))
            return true;
    return false;
}

bool GamepadBindingConfig::EmulatesTouches()
{
    InputBindingBase* order[17];
    QueryOrder(order);
    for (InputBindingBase* binding : order)
        if (binding->EmulatesTouches())
            return true;
    return false;
}

bool GamepadBindingConfig::EmulatesPointerPosition()
{
    InputBindingBase* order[17];
    QueryOrder(order);
    for (InputBindingBase* binding : order)
        if (binding->EmulatesPointerPosition())
            return true;
    return false;
}

void GamepadBindingConfig::CollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                                   const std::string& parentPath)
{
    InputBindingBase* order[17];
    QueryOrder(order);
    for (int32_t i = 0; i < 17; ++i)
    {
        // The casts are unchecked and hold only because QueryOrder puts the two axis bindings at 8
        // and 9. The labels are picked by the same index, so a change of that order must be
        // carried into this test and into the label table.
        if (i == 8 || i == 9)
            list.AddAxisBinding(static_cast<AnalogValueBinding*>(order[i]), AxisSource::Analog, Texts::kGamepadBindingLabels[i], parentPath,
                                undoObject);
        else
            list.AddBinding(order[i], Texts::kGamepadBindingLabels[i], parentPath, undoObject);
    }
}

// Afterwards the arrays have the lengths and entries that Apply and QueryOrder index by fixed
// position.
void GamepadBindingConfig::RepairStoredData(std::string& problems, const std::string& path)
{
    RigSourceRepairArray(digitalBindings, kKeyCount, problems, path + ".digitalBindings");
    RigSourceRepairArray(axisBindings, 2, problems, path + ".axisBindings");
    RigSourceRepairArray(stickBindings, 3, problems, path + ".stickBindings");
}

// Tilt

TiltSource::TiltSource()
    : tiltState(scripting::MakeRef<TiltState>()), disablingConditions(scripting::MakeRef<DisablingConditions>()),
      horizontalShaping(scripting::MakeRef<AnalogShaping>()), verticalShaping(scripting::MakeRef<AnalogShaping>()),
      horizontalAxis(scripting::MakeRef<AnalogValueBinding>(Texts::kAxisHorizontal, false, nullptr)),
      verticalAxis(scripting::MakeRef<AnalogValueBinding>(Texts::kAxisVertical, false, nullptr)), tiltLeft(scripting::MakeRef<OnOffBinding>()),
      tiltRight(scripting::MakeRef<OnOffBinding>()), tiltUp(scripting::MakeRef<OnOffBinding>()), tiltDown(scripting::MakeRef<OnOffBinding>())
{
    horizontalShaping->deadZone = 0.3f;
    verticalShaping->deadZone = 0.3f;
}

// Stores the rig that the bindings write to and passes it on to the disabling conditions.
// Conditions created by RepairStoredData are not given a rig there, so SetRig has to follow a
// repair that replaced them.
void TiltSource::SetRig(InputRig* owner)
{
    rig = owner;
    if (disablingConditions)
        disablingConditions->SetOwningRig(owner);
}

// The directions are cleared along with the tilt state because Update feeds each one back into its
// next evaluation; a kept direction would influence the first result after the reset.
void TiltSource::Reset()
{
    horizontalDirection = 0;
    verticalDirection = 0;
    if (tiltState)
        tiltState->Reset();
    Refresh();
}

// Update reads only this stored flag, so a change in the conditions takes effect at the next
// Refresh or Reset. A source without conditions counts as not disabled.
void TiltSource::Refresh() { disabled = disablingConditions && disablingConditions->IsDisabled(); }

void TiltSource::Update()
{
    // Tilt and directions are kept up to date even while the source is disabled; only the writing
    // to the rig is skipped. When it is enabled again, it goes on from the present tilt and not
    // from an old one.
    TiltState& state = RigSourceSub(tiltState);
    state.AddAcceleration(QuarnEngine::Input::get_acceleration());
    state.Update();
    const QuarnEngine::Vector2 tilt = state.GetTilt();
    // The previous direction goes in together with the new tilt, so the result can depend on which
    // way the source was already leaning.
    horizontalDirection = RigSourceSub(horizontalShaping).GetDigitalDirection(horizontalDirection, tilt.x);
    verticalDirection = RigSourceSub(verticalShaping).GetDigitalDirection(verticalDirection, tilt.y);
    if (disabled)
        return;
    // The shapings are used directly in these calls because RigSourceSub has already checked both
    // of them above.
    if (RigSourceSub(horizontalAxis).enabled)
        horizontalAxis->SetAnalog(AxisSource::Analog, rig, horizontalShaping->GetAnalogValue(tilt.x));
    if (RigSourceSub(verticalAxis).enabled)
        verticalAxis->SetAnalog(AxisSource::Analog, rig, verticalShaping->GetAnalogValue(tilt.y));
    // A negative horizontal direction means left and a negative vertical one means down. One
    // binding of each pair is pressed at most, and a direction of 0 presses neither.
    if (horizontalDirection != 0)
        RigSourceSub(horizontalDirection < 0 ? tiltLeft : tiltRight).Press(true, rig, false);
    if (verticalDirection != 0)
        RigSourceSub(verticalDirection < 0 ? tiltDown : tiltUp).Press(true, rig, false);
}

// Puts the analog bindings at 0 and 1 and the on/off bindings at 2 to 5. CollectBindingSummaries
// casts the first two without a check and uses the positions as label indices, so the order must
// not change on its own.
void TiltSource::BindingsInOrder(InputBindingBase* (&order)[6]) const
{
    order[0] = &RigSourceSub(horizontalAxis);
    order[1] = &RigSourceSub(verticalAxis);
    order[2] = &RigSourceSub(tiltLeft);
    order[3] = &RigSourceSub(tiltRight);
    order[4] = &RigSourceSub(tiltUp);
    order[5] = &RigSourceSub(tiltDown);
}

// Asks with the rig passed in and not with the stored one, so the query also works before SetRig.
bool TiltSource::UsesAxis(const std::string& axisName, InputRig* owner)
{
    InputBindingBase* order[6];
    BindingsInOrder(order);
    for (InputBindingBase* binding : order)
        if (binding->UsesAxis(axisName, owner))
            return true;
    return false;
}

bool TiltSource::UsesKey(int32_t key, InputRig* owner)
{
    InputBindingBase* order[6];
    BindingsInOrder(order);
    for (InputBindingBase* binding : order)
        if (binding->UsesKey(key, owner))
            return true;
    return false;
}

void TiltSource::CollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                         const std::string& parentPath)
{
    InputBindingBase* order[6];
    BindingsInOrder(order);
    list.AddAxisBinding(static_cast<AnalogValueBinding*>(order[0]), AxisSource::Analog, Texts::kTiltLabels[0], parentPath, undoObject);
    list.AddAxisBinding(static_cast<AnalogValueBinding*>(order[1]), AxisSource::Analog, Texts::kTiltLabels[1], parentPath, undoObject);
    for (int32_t i = 2; i < 6; ++i)
        list.AddBinding(order[i], Texts::kTiltLabels[i], parentPath, undoObject);
}

void TiltSource::RepairStoredData(std::string& problems, const std::string& path)
{
    // Replaced without a note, because the tilt state is not stored and its absence after loading
    // is no damage.
    if (!tiltState)
        tiltState = scripting::MakeRef<TiltState>();
    if (!disablingConditions)
    {
        problems += "; " + path + ".disablingConditions is missing (defaults stand in)";
        disablingConditions = scripting::MakeRef<DisablingConditions>();
    }
    if (!horizontalShaping)
        horizontalShaping = scripting::MakeRef<AnalogShaping>();
    if (!verticalShaping)
        verticalShaping = scripting::MakeRef<AnalogShaping>();
    RigSourceRepair(horizontalAxis, problems, path + ".horizontalAxis");
    RigSourceRepair(verticalAxis, problems, path + ".verticalAxis");
    RigSourceRepair(tiltLeft, problems, path + ".tiltLeft");
    RigSourceRepair(tiltRight, problems, path + ".tiltRight");
    RigSourceRepair(tiltUp, problems, path + ".tiltUp");
    RigSourceRepair(tiltDown, problems, path + ".tiltDown");
}

// Mouse

MouseSource::MouseSource()
    : horizontalDelta(scripting::MakeRef<AnalogValueBinding>(Texts::kAxisMouseX, true, nullptr)),
      verticalDelta(scripting::MakeRef<AnalogValueBinding>(Texts::kAxisMouseY, true, nullptr))
{
}

// In mobile mode the mouse also needs a device that takes touch input. The kit's rule for the mouse
// source calls that query TouchesAvailable; it is the engine input class's own query, which that class
// names touchSupported (always true on these devices), so the input class's name is the one used.
bool MouseSource::ReadsMouseDelta()
{
    // In mobile mode movement needs a locked cursor while ReadsMousePosition needs an unlocked
    // one, so at most one of the two is read there. Outside mobile mode both are.
    if (!RuskelInput::IsInMobileMode())
        return true;
    return QuarnEngine::Input::get_mousePresent() && ScreenMetrics::IsCursorLocked() && QuarnEngine::Input::get_touchSupported();
}

bool MouseSource::ReadsMousePosition()
{
    if (!RuskelInput::IsInMobileMode())
        return true;
    return QuarnEngine::Input::get_mousePresent() && !ScreenMetrics::IsCursorLocked() && QuarnEngine::Input::get_touchSupported();
}

void MouseSource::Update()
{
    if (ReadsMouseDelta())
    {
        RigSourceSub(horizontalDelta).SetAnalog(AxisSource::MouseDelta, rig, QuarnEngine::Input::GetAxisRaw(Texts::kEngineMouseAxisX));
        RigSourceSub(verticalDelta).SetAnalog(AxisSource::MouseDelta, rig, QuarnEngine::Input::GetAxisRaw(Texts::kEngineMouseAxisY));
    }
    if (ReadsMousePosition())
    {
        const QuarnEngine::Vector3 mouse = QuarnEngine::Input::get_mousePosition();
        // The engine's position is offered at priority -1, so an offer of 0 or more made since the
        // last Update wins over it.
        SetPosition(-1, QuarnEngine::Vector2(mouse.x, mouse.y));
    }
    // The winning offer is published only here, so readers see the same position until the next
    // Update. The pending position is kept, which lets the last one stand when nothing new is
    // offered, and the priority drops to -10 to open the next round.
    position = pendingPosition;
    pendingPriority = -10;
}

void MouseSource::SetPosition(int32_t priority, QuarnEngine::Vector2 offered)
{
    // On a tie the earlier offer stays: priorities 0, 2, 2 and 1 leave the first 2 in place. After
    // an Update, offers of -10 or lower are refused.
    if (priority <= pendingPriority)
        return;
    pendingPriority = priority;
    pendingPosition = offered;
}

bool MouseSource::UsesAxis(const std::string& axisName, InputRig* owner)
{
    return RigSourceSub(horizontalDelta).UsesAxis(axisName, owner) || RigSourceSub(verticalDelta).UsesAxis(axisName, owner);
}

bool MouseSource::UsesKey(int32_t key, InputRig* owner)
{
    return RigSourceSub(horizontalDelta).UsesKey(key, owner) || RigSourceSub(verticalDelta).UsesKey(key, owner);
}

void MouseSource::CollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                          const std::string& parentPath)
{
    // Both are listed under the same source that Update writes them with; the two have to stay in
    // step.
    list.AddAxisBinding(horizontalDelta.Get(), AxisSource::MouseDelta, Texts::kBindingLabelMouseDeltaX, parentPath, undoObject);
    list.AddAxisBinding(verticalDelta.Get(), AxisSource::MouseDelta, Texts::kBindingLabelMouseDeltaY, parentPath, undoObject);
}

void MouseSource::RepairStoredData(std::string& problems, const std::string& path)
{
    // Without these bindings Update would throw in the first frame that reads mouse movement.
    RigSourceRepair(horizontalDelta, problems, path + ".horizontalDelta");
    RigSourceRepair(verticalDelta, problems, path + ".verticalDelta");
}

// Scroll

ScrollSource::ScrollSource()
    : horizontal(scripting::MakeRef<ScrollBinding>(Texts::kAxisScrollHorizontal, true, nullptr)),
      vertical(scripting::MakeRef<ScrollBinding>(Texts::kAxisScrollVertical, true, nullptr))
{
}

void ScrollSource::Update()
{
    // The wheel movement is rounded to whole steps for each frame on its own; no remainder is
    // carried into the next one.
    const QuarnEngine::Vector2 delta = QuarnEngine::Input::get_mouseScrollDelta();
    RigSourceSub(horizontal).Bind(KitMath::RoundToSteps(delta.x), rig);
    RigSourceSub(vertical).Bind(KitMath::RoundToSteps(delta.y), rig);
}

// Starts from the engine's delta and replaces each component whose scroll axis binding is enabled
// with what that binding reads from the rig. With an engine delta of (0, 1) and only the vertical
// binding enabled and reading 2, the result is (0, 2).
QuarnEngine::Vector2 ScrollSource::GetScrollDelta()
{
    QuarnEngine::Vector2 delta = QuarnEngine::Input::get_mouseScrollDelta();
    // Returns before any binding is touched, so without a rig a missing binding does not throw
    // here.
    if (rig == nullptr)
        return delta;
    // Two levels are checked: the scroll binding itself and the analog binding inside it.
    AnalogValueBinding& horizontalAxis = RigSourceSub(RigSourceSub(horizontal).scrollAxis);
    AnalogValueBinding& verticalAxis = RigSourceSub(RigSourceSub(vertical).scrollAxis);
    if (horizontalAxis.enabled)
        delta.x = horizontalAxis.GetAnalog(rig);
    if (verticalAxis.enabled)
        delta.y = verticalAxis.GetAnalog(rig);
    return delta;
}

bool ScrollSource::UsesAxis(const std::string& axisName, InputRig* owner)
{
    return RigSourceSub(horizontal).UsesAxis(axisName, owner) || RigSourceSub(vertical).UsesAxis(axisName, owner);
}

bool ScrollSource::UsesKey(int32_t key, InputRig* owner)
{
    return RigSourceSub(horizontal).UsesKey(key, owner) || RigSourceSub(vertical).UsesKey(key, owner);
}

void ScrollSource::CollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                           const std::string& parentPath)
{
    // A scroll binding is no listed kind of its own: its inner bindings are listed under its label.
    RigSourceSub(horizontal).CollectBindingSummaries(list, undoObject, parentPath + Texts::kBindingLabelScrollHorizontal + Texts::kBindingPathSeparator);
    RigSourceSub(vertical).CollectBindingSummaries(list, undoObject, parentPath + Texts::kBindingLabelScrollVertical + Texts::kBindingPathSeparator);
}

void ScrollSource::RepairStoredData(std::string& problems, const std::string& path)
{
    RigSourceRepair(horizontal, problems, path + ".horizontal");
    RigSourceRepair(vertical, problems, path + ".vertical");
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::GamepadBindingConfig, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "GamepadBindingConfig")
{
    using Ruskel2::Internal::GamepadBindingConfig;
    c.Flags(scripting::kClassSerializable);
    // RepairStoredData writes the names of the three arrays into its messages as text, so renaming
    // one means changing it there too.
    c.Field("enabled", &GamepadBindingConfig::enabled);
    c.Field("digitalBindings", &GamepadBindingConfig::digitalBindings);
    c.Field("axisBindings", &GamepadBindingConfig::axisBindings);
    c.Field("stickBindings", &GamepadBindingConfig::stickBindings);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::TiltSource, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "TiltSource")
{
    using Ruskel2::Internal::TiltSource;
    // The rig, the disabled flag and the two directions are not registered; SetRig, Refresh and
    // Update supply them at run time.
    c.Flags(scripting::kClassSerializable);
    // The tilt state is a field of the source but of a plain class, so it is not stored: a loaded rig
    // makes its own.
    c.Field("tiltState", &TiltSource::tiltState);
    c.Field("disablingConditions", &TiltSource::disablingConditions);
    c.Field("horizontalShaping", &TiltSource::horizontalShaping);
    c.Field("verticalShaping", &TiltSource::verticalShaping);
    c.Field("horizontalAxis", &TiltSource::horizontalAxis);
    c.Field("verticalAxis", &TiltSource::verticalAxis);
    c.Field("tiltLeft", &TiltSource::tiltLeft);
    c.Field("tiltRight", &TiltSource::tiltRight);
    c.Field("tiltUp", &TiltSource::tiltUp);
    c.Field("tiltDown", &TiltSource::tiltDown);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::MouseSource, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "MouseSource")
{
    using Ruskel2::Internal::MouseSource;
    // Only the bindings are registered. The position and the pending offer are run-time state that
    // Update and SetPosition rebuild.
    c.Flags(scripting::kClassSerializable);
    c.Field("horizontalDelta", &MouseSource::horizontalDelta);
    c.Field("verticalDelta", &MouseSource::verticalDelta);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::ScrollSource, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "ScrollSource")
{
    using Ruskel2::Internal::ScrollSource;
    // The rig is not registered either, and until one is set GetScrollDelta returns the engine's
    // delta unchanged.
    c.Flags(scripting::kClassSerializable);
    c.Field("horizontal", &ScrollSource::horizontal);
    c.Field("vertical", &ScrollSource::vertical);
}
