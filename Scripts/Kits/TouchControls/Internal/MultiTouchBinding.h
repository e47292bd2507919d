#pragma once

#include "Scripts/Kits/TouchControls/Internal/CompositeBinding.h"

namespace Ruskel2::Internal
{
class GestureTracker;

// What one finger set of a multi-finger touch zone produces: presses, taps, swipes, scroll steps,
// pointer positions, emulated touches and joystick input, each through its own sub-binding. The
// branch flags (touch, hold, long) come from the mode source; positions and tap reports from the state.
class MultiTouchBinding : public InputBindingBase
{
public:
    explicit MultiTouchBinding(InputBindingBase* parentBinding = nullptr);

    // A null mode source means the state itself; a null joystick skips the joystick bindings.
    void Bind(GestureTracker* state, GestureTracker* modeSource, const StickState* joystick, InputRig* rig);
    void CopyFrom(const MultiTouchBinding* other);

    scripting::Ref<OnOffBinding> touchPress;
    scripting::Ref<OnOffBinding> holdPress;
    scripting::Ref<OnOffBinding> longPress;
    scripting::Ref<OnOffBinding> tap;
    scripting::Ref<OnOffBinding> doubleTap;
    scripting::Ref<OnOffBinding> longTap;
    scripting::Ref<CompassBinding> holdSwipeDirection;
    scripting::Ref<CompassBinding> longSwipeDirection;
    scripting::Ref<AnalogValueBinding> holdSwipeHorizontal;
    scripting::Ref<AnalogValueBinding> holdSwipeVertical;
    scripting::Ref<AnalogValueBinding> longSwipeHorizontal;
    scripting::Ref<AnalogValueBinding> longSwipeVertical;
    scripting::Ref<ScrollBinding> holdScrollHorizontal;
    scripting::Ref<ScrollBinding> holdScrollVertical;
    scripting::Ref<ScrollBinding> longScrollHorizontal;
    scripting::Ref<ScrollBinding> longScrollVertical;
    scripting::Ref<PointerPositionBinding> touchMousePosition;
    scripting::Ref<PointerPositionBinding> holdMousePosition;
    scripting::Ref<PointerPositionBinding> longMousePosition;
    scripting::Ref<PointerPositionBinding> tapMousePosition;
    scripting::Ref<PointerPositionBinding> doubleTapMousePosition;
    scripting::Ref<PointerPositionBinding> longTapMousePosition;
    scripting::Ref<PointerPositionBinding> holdSwipeMousePosition;
    scripting::Ref<PointerPositionBinding> longSwipeMousePosition;
    scripting::Ref<TouchEmulationBinding> touchEmulation;
    scripting::Ref<TouchEmulationBinding> holdEmulation;
    scripting::Ref<TouchEmulationBinding> longEmulation;
    scripting::Ref<StickStateBinding> holdJoystick;
    scripting::Ref<StickStateBinding> longJoystick;

protected:
    void OnCollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                   const std::string& parentPath) override;
    bool OnIsBoundToAxis(const std::string& name, InputRig* rig) override;
    bool OnIsBoundToKey(int32_t key, InputRig* rig) override;
    bool OnIsEmulatingTouches() override;
    bool OnIsEmulatingMousePosition() override;

private:
    void BindBranch(bool longBranch, GestureTracker& state, GestureTracker& modeSource, const StickState* joystick, InputRig* rig);
};
} // namespace Ruskel2::Internal
