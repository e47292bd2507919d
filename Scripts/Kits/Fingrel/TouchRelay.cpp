/*
 * Passes raw touch and mouse input on to GestureEvents once per frame, with touches taking
 * precedence over the mouse. Update picks the raise call for each touch from its phase and leaves
 * the two buttons to RelayButton.
 */
#include "Scripts/Kits/Fingrel/TouchRelay.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Kits/Fingrel/FingrelLibrary.h"
#include "Scripts/Kits/Fingrel/GestureEvents.h"
#include "Scripts/Kits/Fingrel/GestureMath.h"

namespace Fingrel
{
namespace
{
using Internal::MousePosition;
using QuarnEngine::Input;
using QuarnEngine::Vector2;

// Calls at most one of the three operations per frame. Down is tested first, so the frame of a
// press is not also reported as held, and a button that went down and up within one frame is
// reported as down only.
void RelayButton(int32_t button, void (*down)(Vector2), void (*up)(Vector2), void (*held)(Vector2))
{
    if (Input::GetMouseButtonDown(button))
        down(MousePosition());
    else if (Input::GetMouseButtonUp(button))
        up(MousePosition());
    else if (Input::GetMouseButton(button))
        held(MousePosition());
}
} // namespace

TouchRelay::~TouchRelay() = default;

void TouchRelay::Update()
{
    if (Input::get_touchCount() > 0)
    {
        const scripting::Ref<scripting::Array<QuarnEngine::Touch>> touches = Input::GetAllTouches();
        for (const QuarnEngine::Touch& touch : *touches)
        {
            switch (touch.get_phase())
            {
            case QuarnEngine::TouchPhase::Began:
                GestureEvents::RaiseTouchDown(touch);
                break;
            case QuarnEngine::TouchPhase::Ended:
                GestureEvents::RaiseTouchUp(touch);
                break;
            default:
                GestureEvents::RaiseTouchHeld(touch);
                break;
            }
        }
        // Leaving here keeps a frame with touches from reporting mouse buttons as well.
        return;
    }
    RelayButton(0, &GestureEvents::RaiseMouseLeftDown, &GestureEvents::RaiseMouseLeftUp, &GestureEvents::RaiseMouseLeftHeld);
    RelayButton(1, &GestureEvents::RaiseMouseRightDown, &GestureEvents::RaiseMouseRightUp, &GestureEvents::RaiseMouseRightHeld);
}
} // namespace Fingrel

SCRIPT_REGISTER_CLASS(Fingrel::TouchRelay, Fingrel::kGesturesLibrary.assembly, Fingrel::kGesturesLibrary.nameSpace, "TouchRelay")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Fingrel::TouchRelay::Update>("Update");
}
