#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/StickEnums.h"

namespace Ruskel2::Internal
{
class DirectionTracker;
class StickState;
class TouchState;

// Which direction of a tracker a compass binding presses in a frame.
enum class DirectionBindingMode : int32_t
{
    Current = 0,
    OnChange = 1,
    OnRelease = 2,
    AnchorOnChange = 3,
    Anchor = 4,
    AnchorWhileCurrent = 5,
};

// A direction turned into eight directional buttons, a neutral one and an any-direction one. Without
// separate diagonals a diagonal presses its two neighbours and neutral is never pressed.
class CompassBinding : public InputBindingBase
{
public:
    explicit CompassBinding(InputBindingBase* parentBinding = nullptr);

    void BindDirectionState(const DirectionTracker* state, InputRig* rig);
    void PressDirection(DirectionCode dir, InputRig* rig);
    // A null source raises System.NullReferenceException; a disabled one copies only the enabled flag.
    void CopyFrom(const CompassBinding* other);

    bool separateDiagonals = true;
    DirectionBindingMode mode = DirectionBindingMode::Current;
    scripting::Ref<OnOffBinding> up;
    scripting::Ref<OnOffBinding> upRight;
    scripting::Ref<OnOffBinding> right;
    scripting::Ref<OnOffBinding> downRight;
    scripting::Ref<OnOffBinding> down;
    scripting::Ref<OnOffBinding> downLeft;
    scripting::Ref<OnOffBinding> left;
    scripting::Ref<OnOffBinding> upLeft;
    scripting::Ref<OnOffBinding> neutral;
    scripting::Ref<OnOffBinding> anyDirection;

protected:
    void OnCollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                   const std::string& parentPath) override;
    bool OnIsBoundToAxis(const std::string& name, InputRig* rig) override;
    bool OnIsBoundToKey(int32_t key, InputRig* rig) override;

private:
    // The directional binding of a code 1 to 8 (with neutral for 0), in code order.
    OnOffBinding* BindingOf(DirectionCode dir) const;
};

// A stick's vector into two axes and its combined direction into a compass.
class StickStateBinding : public InputBindingBase
{
public:
    explicit StickStateBinding(InputBindingBase* parentBinding = nullptr);

    void Bind(const StickState* state, InputRig* rig);
    void CopyFrom(const StickStateBinding* other);

    scripting::Ref<AnalogValueBinding> horizontalAxis;
    scripting::Ref<AnalogValueBinding> verticalAxis;
    scripting::Ref<CompassBinding> direction;

protected:
    void OnCollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                   const std::string& parentPath) override;
    bool OnIsBoundToAxis(const std::string& name, InputRig* rig) override;
    bool OnIsBoundToKey(int32_t key, InputRig* rig) override;
};

// Scroll steps into an axis, and one press of a step button per frame with steps.
class ScrollBinding : public InputBindingBase
{
public:
    // The axis binding is a disabled one on the rig's default vertical scroll axis.
    explicit ScrollBinding(InputBindingBase* parentBinding = nullptr);
    ScrollBinding(const std::string& axisName, bool enable, InputBindingBase* parentBinding);

    void Bind(int32_t delta, InputRig* rig);
    void CopyFrom(const ScrollBinding* other);

    scripting::Ref<AnalogValueBinding> scrollAxis;
    scripting::Ref<OnOffBinding> positiveStep;
    scripting::Ref<OnOffBinding> negativeStep;

protected:
    void OnCollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                   const std::string& parentPath) override;
    bool OnIsBoundToAxis(const std::string& name, InputRig* rig) override;
    bool OnIsBoundToKey(int32_t key, InputRig* rig) override;
};

// A finger driving one of the rig's emulated touches.
class TouchEmulationBinding : public InputBindingBase
{
public:
    explicit TouchEmulationBinding(InputBindingBase* parentBinding = nullptr) : InputBindingBase(parentBinding) {}

    void Bind(TouchState* state, InputRig* rig);
    // Copies the enabled flag only; a null source is ignored.
    void CopyFrom(const TouchEmulationBinding* other);

    // The emulated touch this binding holds open, -1 for none.
    int32_t emulatedTouchId = -1;

protected:
    bool OnIsEmulatingTouches() override { return enabled; }
};

// A position offered to the rig's mouse source; within a frame the highest priority wins.
class PointerPositionBinding : public InputBindingBase
{
public:
    explicit PointerPositionBinding(InputBindingBase* parentBinding = nullptr) : InputBindingBase(parentBinding) {}
    PointerPositionBinding(int32_t bindingPriority, bool enable, InputBindingBase* parentBinding);

    void Bind(InputRig* rig, QuarnEngine::Vector2 position);
    // Copies the enabled flag and, when enabled, the priority; a null source is ignored.
    void CopyFrom(const PointerPositionBinding* other);

    int32_t priority = 0;

protected:
    bool OnIsEmulatingMousePosition() override { return enabled; }
};
} // namespace Ruskel2::Internal
