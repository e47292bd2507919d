#pragma once
#include "Scripts/Engine/Color.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Full-screen colour fades drawn in the machines' GUI passes: the colour is blended in Tick, by scaled
// frame time or, with realTime, by the runtime's real-time clock, and filled over the screen in DrawGui.
namespace Quarn::StateMachine::Actions
{
#define FADE_FROM_COLOR_FIELDS(FIELD)                                                                          \
    FIELD(public, scripting::Ref<FsmColor>, color, , FSM_REQUIRED FSM_TIP("Color to fade from. E.g., Fade up from black.")) \
    FIELD(public, scripting::Ref<FsmFloat>, time, , FSM_REQUIRED FSM_TIP("Fade in time in seconds."))        \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , FSM_TIP("Event to send when finished."))     \
    FIELD(public, bool, realTime, false, FSM_TIP("Ignore TimeScale. Useful if the game is paused."))

#define FADE_TO_COLOR_FIELDS(FIELD)                                                                            \
    FIELD(public, scripting::Ref<FsmColor>, color, , FSM_REQUIRED FSM_TIP("Color to fade to. E.g., Fade to black.")) \
    FIELD(public, scripting::Ref<FsmFloat>, time, , FSM_REQUIRED FSM_TIP("Fade out time in seconds."))       \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , FSM_TIP("Event to send when finished."))     \
    FIELD(public, bool, realTime, false, FSM_TIP("Ignore TimeScale. Useful if the game is paused."))

// From the colour to transparent; raises finishEvent and finishes in the first frame after the time.
class FadeFromColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FadeFromColor, FADE_FROM_COLOR_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void DrawGui() override;
    QuarnEngine::Color GetDrawnColor() const { return colorLerp; }

private:
    float startTime = 0.0f;
    float currentTime = 0.0f;
    QuarnEngine::Color colorLerp;
};

// From transparent to the colour; once the time is over it keeps the screen covered and raises
// finishEvent in every frame while its state is active.
class FadeToColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FadeToColor, FADE_TO_COLOR_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void DrawGui() override;
    QuarnEngine::Color GetDrawnColor() const { return colorLerp; }

private:
    float startTime = 0.0f;
    float currentTime = 0.0f;
    QuarnEngine::Color colorLerp;
};
} // namespace Quarn::StateMachine::Actions
