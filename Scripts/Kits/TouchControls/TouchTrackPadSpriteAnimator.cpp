/*
 * Shows a track pad's press state as a sprite state. UpdateAnimator asks the pad inherited as
 * sourceControl whether it is pressed and hands the matching state to ShowState. GetState turns a
 * state number into its settings object, and the registrations expose the enum and the pressed
 * state.
 */
#include "Scripts/Kits/TouchControls/TouchTrackPadSpriteAnimator.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/SpriteAnimatorState.h"
#include "Scripts/Kits/TouchControls/TouchTrackPad.h"

namespace Ruskel2
{
using State = scripting::Ref<SpriteAnimatorState>;

TouchTrackPadSpriteAnimator::TouchTrackPadSpriteAnimator()
    : SpriteStateAnimatorBase(scripting::ClassOf<TouchTrackPad>()), pressedState(new SpriteAnimatorState(true, false, 1.2f))
{
}

TouchTrackPadSpriteAnimator::~TouchTrackPadSpriteAnimator() = default;

State TouchTrackPadSpriteAnimator::GetState(int32_t state)
{
    // All is a group number, not a state of its own, so it falls to the default and yields null
    // like any unknown number.
    switch (static_cast<TrackPadAnimatorState>(state))
    {
    case TrackPadAnimatorState::Neutral: return neutralState;
    case TrackPadAnimatorState::Pressed: return pressedState;
    default: return nullptr;
    }
}

void TouchTrackPadSpriteAnimator::UpdateAnimator(bool instant)
{
    // The cast gives null both for no source and for a control of another type; in either case no
    // state is pushed to the image.
    TouchTrackPad* pad = dynamic_cast<TouchTrackPad*>(sourceControl.Get());
    if (!pad || !targetImage)
        return;
    ShowState(pad->IsPressed() ? pressedState : nullptr, instant);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::TouchTrackPadSpriteAnimator::TrackPadAnimatorState, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace,
                      "TrackPadAnimatorState")
{
    using S = Ruskel2::TouchTrackPadSpriteAnimator::TrackPadAnimatorState;
    c.NestedIn<Ruskel2::TouchTrackPadSpriteAnimator>();
    c.Item("Neutral", S::Neutral).Item("Pressed", S::Pressed).Item("All", S::All);
}

SCRIPT_REGISTER_CLASS(Ruskel2::TouchTrackPadSpriteAnimator, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchTrackPadSpriteAnimator")
{
    using Ruskel2::TouchTrackPadSpriteAnimator;
    c.Base<Ruskel2::SpriteStateAnimatorBase>();
    c.Field("pressedState", &TouchTrackPadSpriteAnimator::pressedState);
}
