/*
 * Chooses which sprite state a touch button shows from its pressed and toggled flags. On an update
 * the candidates are tried from the most specific to the least, and the outcome goes to ShowState
 * of the base class, which also holds the source control and the target image. GetState maps the
 * numeric state to the same state objects for the setters.
 */
#include "Scripts/Kits/TouchControls/TouchButtonSpriteAnimator.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/SpriteAnimatorState.h"
#include "Scripts/Kits/TouchControls/TouchButton.h"

namespace Ruskel2
{
using State = scripting::Ref<SpriteAnimatorState>;

TouchButtonSpriteAnimator::TouchButtonSpriteAnimator()
    : SpriteStateAnimatorBase(scripting::ClassOf<TouchButton>()), pressedState(new SpriteAnimatorState(true, false, 1.25f)),
      toggledState(new SpriteAnimatorState(false, false, 1.1f)), toggledPressedState(new SpriteAnimatorState(false, false, 1.3f))
{
}

TouchButtonSpriteAnimator::~TouchButtonSpriteAnimator() = default;

State TouchButtonSpriteAnimator::GetState(int32_t state)
{
    switch (static_cast<ButtonAnimatorState>(state))
    {
    case ButtonAnimatorState::Neutral: return neutralState;
    case ButtonAnimatorState::Pressed: return pressedState;
    case ButtonAnimatorState::Toggled: return toggledState;
    case ButtonAnimatorState::ToggledPressed: return toggledPressedState;
    // All lands here too: it stands for the whole set and has no state object of its own.
    default: return nullptr;
    }
}

void TouchButtonSpriteAnimator::UpdateAnimator(bool instant)
{
    // The cast gives null for a missing source as well as for a control that is not a button;
    // either way the image is left as it is.
    TouchButton* button = dynamic_cast<TouchButton*>(sourceControl.Get());
    if (!button || !targetImage)
        return;
    const bool pressed = button->IsPressed();
    const bool toggled = button->IsToggled();
    State candidate;
    if (pressed && toggled)
        candidate = toggledPressedState;
    // Each step fills the candidate only while it is still open. With the default states, a button
    // both pressed and toggled passes over toggledPressedState and toggledState, which are
    // disabled, and ends at pressedState.
    if (IsOpen(candidate) && toggled)
        candidate = toggledState;
    if (IsOpen(candidate) && pressed)
        candidate = pressedState;
    // With neither flag set the candidate is still null here, and the base is left to settle on
    // the neutral look.
    ShowState(candidate, instant);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::TouchButtonSpriteAnimator::ButtonAnimatorState, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace,
                      "ButtonAnimatorState")
{
    using S = Ruskel2::TouchButtonSpriteAnimator::ButtonAnimatorState;
    c.NestedIn<Ruskel2::TouchButtonSpriteAnimator>();
    c.Item("Neutral", S::Neutral).Item("Pressed", S::Pressed).Item("Toggled", S::Toggled).Item("ToggledPressed", S::ToggledPressed);
    // All is registered as an item although GetState has no object for it.
    c.Item("All", S::All);
}

SCRIPT_REGISTER_CLASS(Ruskel2::TouchButtonSpriteAnimator, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchButtonSpriteAnimator")
{
    using Ruskel2::TouchButtonSpriteAnimator;
    c.Base<Ruskel2::SpriteStateAnimatorBase>();
    c.Field("pressedState", &TouchButtonSpriteAnimator::pressedState);
    c.Field("toggledState", &TouchButtonSpriteAnimator::toggledState);
    c.Field("toggledPressedState", &TouchButtonSpriteAnimator::toggledPressedState);
}
