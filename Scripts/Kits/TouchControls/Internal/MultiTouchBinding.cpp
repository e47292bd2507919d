#include "Scripts/Kits/TouchControls/Internal/MultiTouchBinding.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/TouchControls/Internal/GestureTracker.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"

namespace Ruskel2::Internal
{
namespace
{
template<class T>
T& MultiTouchSub(const scripting::Ref<T>& binding)
{
    if (!binding)
        throw System::NullReferenceException("");
    return *binding;
}

template<class T>
scripting::Ref<T> MultiTouchMake(InputBindingBase* parent)
{
    return scripting::MakeRef<T>(parent);
}
} // namespace

MultiTouchBinding::MultiTouchBinding(InputBindingBase* parentBinding)
    : InputBindingBase(parentBinding), touchPress(MultiTouchMake<OnOffBinding>(this)), holdPress(MultiTouchMake<OnOffBinding>(this)),
      longPress(MultiTouchMake<OnOffBinding>(this)), tap(MultiTouchMake<OnOffBinding>(this)), doubleTap(MultiTouchMake<OnOffBinding>(this)),
      longTap(MultiTouchMake<OnOffBinding>(this)), holdSwipeDirection(MultiTouchMake<CompassBinding>(this)),
      longSwipeDirection(MultiTouchMake<CompassBinding>(this)), holdSwipeHorizontal(MultiTouchMake<AnalogValueBinding>(this)),
      holdSwipeVertical(MultiTouchMake<AnalogValueBinding>(this)), longSwipeHorizontal(MultiTouchMake<AnalogValueBinding>(this)),
      longSwipeVertical(MultiTouchMake<AnalogValueBinding>(this)), holdScrollHorizontal(MultiTouchMake<ScrollBinding>(this)),
      holdScrollVertical(MultiTouchMake<ScrollBinding>(this)), longScrollHorizontal(MultiTouchMake<ScrollBinding>(this)),
      longScrollVertical(MultiTouchMake<ScrollBinding>(this)),
      touchMousePosition(scripting::MakeRef<PointerPositionBinding>(10, false, this)),
      holdMousePosition(scripting::MakeRef<PointerPositionBinding>(20, false, this)),
      longMousePosition(scripting::MakeRef<PointerPositionBinding>(20, false, this)),
      tapMousePosition(scripting::MakeRef<PointerPositionBinding>(30, false, this)),
      doubleTapMousePosition(scripting::MakeRef<PointerPositionBinding>(30, false, this)),
      longTapMousePosition(scripting::MakeRef<PointerPositionBinding>(30, false, this)),
      holdSwipeMousePosition(scripting::MakeRef<PointerPositionBinding>(20, false, this)),
      longSwipeMousePosition(scripting::MakeRef<PointerPositionBinding>(20, false, this)),
      touchEmulation(MultiTouchMake<TouchEmulationBinding>(this)), holdEmulation(MultiTouchMake<TouchEmulationBinding>(this)),
      longEmulation(MultiTouchMake<TouchEmulationBinding>(this)), holdJoystick(MultiTouchMake<StickStateBinding>(this)),
      longJoystick(MultiTouchMake<StickStateBinding>(this))
{
}

void MultiTouchBinding::Bind(GestureTracker* state, GestureTracker* modeSource, const StickState* joystick, InputRig* rig)
{
    if (state == nullptr || !enabled || rig == nullptr)
        return;
    if (state->tapReported)
    {
        if (state->tapCount == 1)
        {
            MultiTouchSub(tap).Press(true, rig, false);
            MultiTouchSub(tapMousePosition).Bind(rig, state->tapPosition);
        }
        else if (state->tapCount == 2)
        {
            MultiTouchSub(doubleTap).Press(true, rig, false);
            MultiTouchSub(doubleTapMousePosition).Bind(rig, state->tapPosition);
        }
    }
    if (state->longTapReported)
    {
        MultiTouchSub(longTap).Press(true, rig, false);
        MultiTouchSub(longTapMousePosition).Bind(rig, state->tapPosition);
    }
    GestureTracker& mode = modeSource != nullptr ? *modeSource : *state;
    if (mode.longPressed)
        MultiTouchSub(longSwipeDirection).BindDirectionState(mode.swipeDirection.Get(), rig);
    else if (mode.holdPressed)
        MultiTouchSub(holdSwipeDirection).BindDirectionState(mode.swipeDirection.Get(), rig);

    if (mode.IsPressed())
    {
        const QuarnEngine::Vector2 position = state->GetSmoothPosition();
        MultiTouchSub(touchPress).Press(true, rig, false);
        MultiTouchSub(touchMousePosition).Bind(rig, position);
        if (state->holdPressed)
        {
            MultiTouchSub(holdPress).Press(true, rig, false);
            MultiTouchSub(holdMousePosition).Bind(rig, position);
        }
        if (state->longPressed)
        {
            MultiTouchSub(longPress).Press(true, rig, false);
            MultiTouchSub(longMousePosition).Bind(rig, position);
        }
        if (mode.longPressed)
            BindBranch(true, *state, mode, joystick, rig);
        else if (mode.holdPressed)
            BindBranch(false, *state, mode, joystick, rig);
    }

    MultiTouchSub(touchEmulation).Bind(state, rig);
    if (mode.longPressed)
        MultiTouchSub(longEmulation).Bind(state, rig);
    else if (mode.holdPressed)
        MultiTouchSub(holdEmulation).Bind(state, rig);
}

void MultiTouchBinding::BindBranch(bool longBranch, GestureTracker& state, GestureTracker& mode, const StickState* joystick, InputRig* rig)
{
    const QuarnEngine::Vector2 swipe = mode.swipeVector - mode.prevSwipeVector;
    const QuarnEngine::Vector2 scroll = mode.scrollSteps - mode.prevScrollSteps;
    MultiTouchSub(longBranch ? longScrollHorizontal : holdScrollHorizontal).Bind(KitMath::RoundToSteps(scroll.x), rig);
    MultiTouchSub(longBranch ? longScrollVertical : holdScrollVertical).Bind(KitMath::RoundToSteps(scroll.y), rig);
    if (state.swiped)
    {
        MultiTouchSub(longBranch ? longSwipeMousePosition : holdSwipeMousePosition).Bind(rig, state.GetSmoothPosition());
        MultiTouchSub(longBranch ? longSwipeHorizontal : holdSwipeHorizontal).SetAnalog(AxisSource::TouchDelta, rig, swipe.x);
        MultiTouchSub(longBranch ? longSwipeVertical : holdSwipeVertical).SetAnalog(AxisSource::TouchDelta, rig, swipe.y);
    }
    if (joystick != nullptr)
        MultiTouchSub(longBranch ? longJoystick : holdJoystick).Bind(joystick, rig);
}

void MultiTouchBinding::CopyFrom(const MultiTouchBinding* other)
{
    if (other == nullptr)
        throw System::NullReferenceException("");
    enabled = other->enabled;
    if (!enabled)
        return;
    Enable();
    MultiTouchSub(touchPress).CopyFrom(other->touchPress.Get());
    MultiTouchSub(holdPress).CopyFrom(other->holdPress.Get());
    MultiTouchSub(longPress).CopyFrom(other->longPress.Get());
    MultiTouchSub(tap).CopyFrom(other->tap.Get());
    MultiTouchSub(doubleTap).CopyFrom(other->doubleTap.Get());
    MultiTouchSub(longTap).CopyFrom(other->longTap.Get());
    MultiTouchSub(holdSwipeDirection).CopyFrom(other->holdSwipeDirection.Get());
    MultiTouchSub(longSwipeDirection).CopyFrom(other->longSwipeDirection.Get());
    MultiTouchSub(holdSwipeHorizontal).CopyFrom(other->holdSwipeHorizontal.Get());
    MultiTouchSub(holdSwipeVertical).CopyFrom(other->holdSwipeVertical.Get());
    MultiTouchSub(longSwipeHorizontal).CopyFrom(other->longSwipeHorizontal.Get());
    MultiTouchSub(longSwipeVertical).CopyFrom(other->longSwipeVertical.Get());
    MultiTouchSub(holdScrollHorizontal).CopyFrom(other->holdScrollHorizontal.Get());
    MultiTouchSub(holdScrollVertical).CopyFrom(other->holdScrollVertical.Get());
    MultiTouchSub(longScrollHorizontal).CopyFrom(other->longScrollHorizontal.Get());
    MultiTouchSub(longScrollVertical).CopyFrom(other->longScrollVertical.Get());
    MultiTouchSub(touchMousePosition).CopyFrom(other->touchMousePosition.Get());
    MultiTouchSub(holdMousePosition).CopyFrom(other->holdMousePosition.Get());
    MultiTouchSub(longMousePosition).CopyFrom(other->longMousePosition.Get());
    MultiTouchSub(tapMousePosition).CopyFrom(other->tapMousePosition.Get());
    MultiTouchSub(doubleTapMousePosition).CopyFrom(other->doubleTapMousePosition.Get());
    MultiTouchSub(longTapMousePosition).CopyFrom(other->longTapMousePosition.Get());
    MultiTouchSub(holdSwipeMousePosition).CopyFrom(other->holdSwipeMousePosition.Get());
    MultiTouchSub(longSwipeMousePosition).CopyFrom(other->longSwipeMousePosition.Get());
    MultiTouchSub(touchEmulation).CopyFrom(other->touchEmulation.Get());
    MultiTouchSub(holdEmulation).CopyFrom(other->holdEmulation.Get());
    MultiTouchSub(longEmulation).CopyFrom(other->longEmulation.Get());
    MultiTouchSub(holdJoystick).CopyFrom(other->holdJoystick.Get());
    MultiTouchSub(longJoystick).CopyFrom(other->longJoystick.Get());
}

void MultiTouchBinding::OnCollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                                  const std::string& parentPath)
{
    const char* const* label = Texts::kMultiTouchLabels;
    for (OnOffBinding* binding : {touchPress.Get(), holdPress.Get(), longPress.Get(), tap.Get(), doubleTap.Get(), longTap.Get()})
        list.AddBinding(binding, *label++, parentPath, undoObject);
    for (ScrollBinding* binding : {holdScrollHorizontal.Get(), holdScrollVertical.Get(), longScrollHorizontal.Get(), longScrollVertical.Get()})
        list.AddBinding(binding, *label++, parentPath, undoObject);
    for (AnalogValueBinding* binding : {holdSwipeHorizontal.Get(), holdSwipeVertical.Get(), longSwipeHorizontal.Get(), longSwipeVertical.Get()})
        list.AddAxisBinding(binding, AxisSource::TouchDelta, *label++, parentPath, undoObject);
    list.AddBinding(holdSwipeDirection.Get(), *label++, parentPath, undoObject);
    list.AddBinding(longSwipeDirection.Get(), *label++, parentPath, undoObject);
    list.AddBinding(holdJoystick.Get(), *label++, parentPath, undoObject);
    list.AddBinding(longJoystick.Get(), *label++, parentPath, undoObject);
    for (PointerPositionBinding* binding : {touchMousePosition.Get(), holdMousePosition.Get(), longMousePosition.Get(), tapMousePosition.Get(),
                                            doubleTapMousePosition.Get(), longTapMousePosition.Get(), holdSwipeMousePosition.Get(),
                                            longSwipeMousePosition.Get()})
        list.AddBinding(binding, *label++, parentPath, undoObject);
    list.AddBinding(holdEmulation.Get(), *label++, parentPath, undoObject);
    list.AddBinding(longEmulation.Get(), *label++, parentPath, undoObject);
}

bool MultiTouchBinding::OnIsBoundToAxis(const std::string& name, InputRig* rig)
{
    if (!enabled)
        return false;
    for (InputBindingBase* binding : {static_cast<InputBindingBase*>(touchPress.Get()), static_cast<InputBindingBase*>(holdPress.Get()),
                                      static_cast<InputBindingBase*>(longPress.Get()), static_cast<InputBindingBase*>(tap.Get()),
                                      static_cast<InputBindingBase*>(doubleTap.Get()), static_cast<InputBindingBase*>(longTap.Get()),
                                      static_cast<InputBindingBase*>(holdSwipeDirection.Get()),
                                      static_cast<InputBindingBase*>(longSwipeDirection.Get()),
                                      static_cast<InputBindingBase*>(holdSwipeHorizontal.Get()),
                                      static_cast<InputBindingBase*>(holdSwipeVertical.Get()),
                                      static_cast<InputBindingBase*>(longSwipeHorizontal.Get()),
                                      static_cast<InputBindingBase*>(longSwipeVertical.Get()),
                                      static_cast<InputBindingBase*>(holdScrollHorizontal.Get()),
                                      static_cast<InputBindingBase*>(holdScrollVertical.Get()),
                                      static_cast<InputBindingBase*>(longScrollHorizontal.Get()),
                                      static_cast<InputBindingBase*>(longScrollVertical.Get()),
                                      static_cast<InputBindingBase*>(holdJoystick.Get()), static_cast<InputBindingBase*>(longJoystick.Get())})
    {
        if (binding == nullptr)
            throw System::NullReferenceException("");
        if (binding->UsesAxis(name, rig))
            return true;
    }
    return false;
}

bool MultiTouchBinding::OnIsBoundToKey(int32_t key, InputRig* rig)
{
    if (!enabled)
        return false;
    for (InputBindingBase* binding : {static_cast<InputBindingBase*>(touchPress.Get()), static_cast<InputBindingBase*>(holdPress.Get()),
                                      static_cast<InputBindingBase*>(longPress.Get()), static_cast<InputBindingBase*>(tap.Get()),
                                      static_cast<InputBindingBase*>(doubleTap.Get()), static_cast<InputBindingBase*>(longTap.Get()),
                                      static_cast<InputBindingBase*>(holdSwipeDirection.Get()),
                                      static_cast<InputBindingBase*>(longSwipeDirection.Get()),
                                      static_cast<InputBindingBase*>(holdScrollHorizontal.Get()),
                                      static_cast<InputBindingBase*>(holdScrollVertical.Get()),
                                      static_cast<InputBindingBase*>(longScrollHorizontal.Get()),
                                      static_cast<InputBindingBase*>(longScrollVertical.Get()),
                                      static_cast<InputBindingBase*>(holdJoystick.Get()), static_cast<InputBindingBase*>(longJoystick.Get())})
    {
        if (binding == nullptr)
            throw System::NullReferenceException("");
        if (binding->UsesKey(key, rig))
            return true;
    }
    return false;
}

bool MultiTouchBinding::OnIsEmulatingTouches()
{
    return MultiTouchSub(touchEmulation).EmulatesTouches() || MultiTouchSub(holdEmulation).EmulatesTouches() ||
           MultiTouchSub(longEmulation).EmulatesTouches();
}

bool MultiTouchBinding::OnIsEmulatingMousePosition()
{
    for (PointerPositionBinding* binding : {touchMousePosition.Get(), holdMousePosition.Get(), longMousePosition.Get(), tapMousePosition.Get(),
                                            doubleTapMousePosition.Get(), longTapMousePosition.Get(), holdSwipeMousePosition.Get(),
                                            longSwipeMousePosition.Get()})
    {
        if (binding == nullptr)
            throw System::NullReferenceException("");
        if (binding->EmulatesPointerPosition())
            return true;
    }
    return MultiTouchSub(holdJoystick).EmulatesPointerPosition() || MultiTouchSub(longJoystick).EmulatesPointerPosition();
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::MultiTouchBinding, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "MultiTouchBinding")
{
    using Ruskel2::Internal::MultiTouchBinding;
    c.Flags(scripting::kClassSerializable);
    c.Base<Ruskel2::Internal::InputBindingBase>();
    c.Field("touchPress", &MultiTouchBinding::touchPress);
    c.Field("holdPress", &MultiTouchBinding::holdPress);
    c.Field("longPress", &MultiTouchBinding::longPress);
    c.Field("tap", &MultiTouchBinding::tap);
    c.Field("doubleTap", &MultiTouchBinding::doubleTap);
    c.Field("longTap", &MultiTouchBinding::longTap);
    c.Field("holdSwipeDirection", &MultiTouchBinding::holdSwipeDirection);
    c.Field("longSwipeDirection", &MultiTouchBinding::longSwipeDirection);
    c.Field("holdSwipeHorizontal", &MultiTouchBinding::holdSwipeHorizontal);
    c.Field("holdSwipeVertical", &MultiTouchBinding::holdSwipeVertical);
    c.Field("longSwipeHorizontal", &MultiTouchBinding::longSwipeHorizontal);
    c.Field("longSwipeVertical", &MultiTouchBinding::longSwipeVertical);
    c.Field("holdScrollHorizontal", &MultiTouchBinding::holdScrollHorizontal);
    c.Field("holdScrollVertical", &MultiTouchBinding::holdScrollVertical);
    c.Field("longScrollHorizontal", &MultiTouchBinding::longScrollHorizontal);
    c.Field("longScrollVertical", &MultiTouchBinding::longScrollVertical);
    c.Field("touchMousePosition", &MultiTouchBinding::touchMousePosition);
    c.Field("holdMousePosition", &MultiTouchBinding::holdMousePosition);
    c.Field("longMousePosition", &MultiTouchBinding::longMousePosition);
    c.Field("tapMousePosition", &MultiTouchBinding::tapMousePosition);
    c.Field("doubleTapMousePosition", &MultiTouchBinding::doubleTapMousePosition);
    c.Field("longTapMousePosition", &MultiTouchBinding::longTapMousePosition);
    c.Field("holdSwipeMousePosition", &MultiTouchBinding::holdSwipeMousePosition);
    c.Field("longSwipeMousePosition", &MultiTouchBinding::longSwipeMousePosition);
    c.Field("touchEmulation", &MultiTouchBinding::touchEmulation);
    c.Field("holdEmulation", &MultiTouchBinding::holdEmulation);
    c.Field("longEmulation", &MultiTouchBinding::longEmulation);
    c.Field("holdJoystick", &MultiTouchBinding::holdJoystick);
    c.Field("longJoystick", &MultiTouchBinding::longJoystick);
}
