/*
 * Both fades share one pattern: Enter takes the start time and resets the elapsed seconds and the
 * blend, Tick advances the seconds and recomputes colorLerp, and DrawGui only paints the last
 * blend. Enter therefore has to run before the other two, and entering again starts a new fade.
 * The directions are mirrored, and only FadeFromColor ends itself.
 */
#include "Scripts/StateMachine/Actions/Camera/CameraFadeActions.h"

#include <algorithm>

#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/GUI/GUIActions.h"
#include "Scripts/StateMachine/FsmClock.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
using QuarnEngine::Color;

constexpr Color kFadeTransparent(0.0f, 0.0f, 0.0f, 0.0f);

// Seconds since entering after this frame.
float FadeAdvance(bool realTime, float startTime, float currentTime)
{
    // Real time is measured afresh from startTime, so currentTime is ignored here; the scaled
    // branch adds up frame times and stands still while they are zero.
    if (realTime)
        return FsmClock::ElapsedRealtime() - startTime;
    return currentTime + QuarnEngine::Time::get_deltaTime();
}

float FadeBlend(float currentTime, const scripting::Ref<FsmFloat>& time)
{
    // With a time of 2, 0.5 seconds gives 0.25 and 3 seconds is held at 1. An unset time counts as
    // one second.
    return std::clamp(currentTime / ValueOr(time, 1.0f), 0.0f, 1.0f);
}
} // namespace

void FadeFromColor::RestoreDefaults()
{
    color = FsmColor::FromColor(0.0f, 0.0f, 0.0f, 1.0f);
    time = FsmFloat::FromFloat(1.0f);
    finishEvent = nullptr;
    realTime = false;
}

void FadeFromColor::Enter()
{
    startTime = FsmClock::ElapsedRealtime();
    currentTime = 0.0f;
    // Starts at the full colour, so a GUI pass before the first Tick does not show the blend left
    // by an earlier visit.
    colorLerp = ValueOr(color, Color(0.0f, 0.0f, 0.0f, 1.0f));
}

void FadeFromColor::Tick()
{
    currentTime = FadeAdvance(realTime, startTime, currentTime);
    colorLerp = Color::Lerp(ValueOr(color, Color(0.0f, 0.0f, 0.0f, 1.0f)), kFadeTransparent, FadeBlend(currentTime, time));
    // Strictly greater: a frame landing exactly on the time draws the end colour, and the event
    // follows one frame later.
    if (currentTime > ValueOr(time, 1.0f))
    {
        RaiseInMachine(*this, finishEvent.Get());
        MarkFinished();
    }
}

void FadeFromColor::DrawGui()
{
    GUIFillScreen(colorLerp);
}

void FadeToColor::RestoreDefaults()
{
    color = FsmColor::FromColor(0.0f, 0.0f, 0.0f, 1.0f);
    time = FsmFloat::FromFloat(1.0f);
    finishEvent = nullptr;
    realTime = false;
}

void FadeToColor::Enter()
{
    startTime = FsmClock::ElapsedRealtime();
    currentTime = 0.0f;
    colorLerp = kFadeTransparent;
}

void FadeToColor::Tick()
{
    currentTime = FadeAdvance(realTime, startTime, currentTime);
    colorLerp = Color::Lerp(kFadeTransparent, ValueOr(color, Color(0.0f, 0.0f, 0.0f, 1.0f)), FadeBlend(currentTime, time));
    // Never finished here: the action stays active to keep the screen covered, and raises its event
    // again in every frame after the time until the state is left.
    if (currentTime > ValueOr(time, 1.0f))
        RaiseInMachine(*this, finishEvent.Get());
}

void FadeToColor::DrawGui()
{
    GUIFillScreen(colorLerp);
}
} // namespace Quarn::StateMachine::Actions

FSM_REGISTER_STANDARD_ACTION(FadeFromColor, FADE_FROM_COLOR_FIELDS, FsmAction, FsmActionCategory::Camera,
                             "Fade from a fullscreen Color. NOTE: Uses OnGUI so requires a PlovanGUI component in the scene.")
FSM_REGISTER_STANDARD_ACTION(FadeToColor, FADE_TO_COLOR_FIELDS, FsmAction, FsmActionCategory::Camera,
                             "Fade to a fullscreen Color. NOTE: Uses OnGUI so requires a PlovanGUI component in the scene.")
