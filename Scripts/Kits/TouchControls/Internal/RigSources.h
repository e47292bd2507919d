#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadManager.h"
#include "Scripts/Kits/TouchControls/Internal/CompositeBinding.h"

namespace Ruskel2::Internal
{
class AnalogShaping;
class DisablingConditions;
class StickState;
class TiltState;

// The bindings of one gamepad slot (or of any gamepad): twelve keys, the analog values of keys 8 and 9,
// and the three sticks.
class GamepadBindingConfig : public scripting::ScriptObject
{
public:
    static constexpr int32_t kKeyCount = 12;

    GamepadBindingConfig();

    // Nothing without a gamepad or while disabled: the sticks, the twelve keys (bindings 2 and 3 take
    // keys 3 and 2) and the analog values of keys 8 and 9.
    void Apply(const GamepadManager::Gamepad* gamepad, InputRig* rig);

    bool UsesAxis(const std::string& axisName, InputRig* rig);
    bool UsesKey(int32_t key, InputRig* rig);
    bool EmulatesTouches();
    bool EmulatesPointerPosition();
    void CollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject, const std::string& parentPath);
    // Replaces missing bindings (from damaged stored data) with new disabled ones and names them in problems.
    void RepairStoredData(std::string& problems, const std::string& path);

    bool enabled = false;
    // Twelve key bindings, two analog ones (keys 8 and 9), three stick ones (stick, second, pad).
    scripting::Ref<scripting::Array<scripting::Ref<OnOffBinding>>> digitalBindings;
    scripting::Ref<scripting::Array<scripting::Ref<AnalogValueBinding>>> axisBindings;
    scripting::Ref<scripting::Array<scripting::Ref<StickStateBinding>>> stickBindings;

private:
    // The seventeen bindings in query order.
    void QueryOrder(InputBindingBase* (&order)[17]) const;
};

// Device tilt into the horizontal and vertical axes and four tilt buttons.
class TiltSource : public scripting::ScriptObject
{
public:
    TiltSource();

    void SetRig(InputRig* owner);
    void Reset();
    void Refresh();
    bool IsEnabled() const { return !disabled; }
    void Update();
    void RepairStoredData(std::string& problems, const std::string& path);

    InputRig* rig = nullptr;
    scripting::Ref<TiltState> tiltState;
    int32_t horizontalDirection = 0;
    int32_t verticalDirection = 0;
    bool disabled = false;
    scripting::Ref<DisablingConditions> disablingConditions;
    scripting::Ref<AnalogShaping> horizontalShaping;
    scripting::Ref<AnalogShaping> verticalShaping;
    scripting::Ref<AnalogValueBinding> horizontalAxis;
    scripting::Ref<AnalogValueBinding> verticalAxis;
    scripting::Ref<OnOffBinding> tiltLeft;
    scripting::Ref<OnOffBinding> tiltRight;
    scripting::Ref<OnOffBinding> tiltUp;
    scripting::Ref<OnOffBinding> tiltDown;

    bool UsesAxis(const std::string& axisName, InputRig* owner);
    bool UsesKey(int32_t key, InputRig* owner);
    void CollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject, const std::string& parentPath);

private:
    void BindingsInOrder(InputBindingBase* (&order)[6]) const;
};

// Mouse movement into the two mouse axes, and the pointer position that touch controls may offer.
class MouseSource : public scripting::ScriptObject
{
public:
    MouseSource();

    // Whether the mouse's movement (or position) is read: always outside mobile mode; in it only with a
    // mouse present and the cursor locked (or not locked).
    static bool ReadsMouseDelta();
    static bool ReadsMousePosition();

    void Update();
    // Within a frame the highest priority wins; an equal one does not replace an earlier offer.
    void SetPosition(int32_t priority, QuarnEngine::Vector2 position);
    QuarnEngine::Vector2 GetPosition() const { return position; }
    void RepairStoredData(std::string& problems, const std::string& path);
    bool UsesAxis(const std::string& axisName, InputRig* owner);
    bool UsesKey(int32_t key, InputRig* owner);
    void CollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject, const std::string& parentPath);

    InputRig* rig = nullptr;
    scripting::Ref<AnalogValueBinding> horizontalDelta;
    scripting::Ref<AnalogValueBinding> verticalDelta;
    QuarnEngine::Vector2 position;
    QuarnEngine::Vector2 pendingPosition;
    int32_t pendingPriority = -10;
};

// The scroll wheel into the two scroll axes, in whole steps.
class ScrollSource : public scripting::ScriptObject
{
public:
    ScrollSource();

    void Update();
    // The engine's scroll delta, with each component whose axis binding is enabled read from the rig.
    QuarnEngine::Vector2 GetScrollDelta();
    void RepairStoredData(std::string& problems, const std::string& path);
    bool UsesAxis(const std::string& axisName, InputRig* owner);
    bool UsesKey(int32_t key, InputRig* owner);
    void CollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject, const std::string& parentPath);

    InputRig* rig = nullptr;
    scripting::Ref<ScrollBinding> horizontal;
    scripting::Ref<ScrollBinding> vertical;
};
} // namespace Ruskel2::Internal
