/*
 * Reads the mouse position and the real-time clock from the engine on behalf of the gesture
 * detectors, which share both helpers.
 */
#include "Scripts/Kits/Fingrel/GestureMath.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Vector3.h"

namespace Fingrel::Internal
{
QuarnEngine::Vector2 MousePosition()
{
    QuarnEngine::Vector3 position;
    QuarnEngine::Input::INTERNAL_get_mousePosition(position);
    return QuarnEngine::Vector2(position.x, position.y);
}

float Now() { return QuarnEngine::Time::get_realtimeSinceStartup(); }
} // namespace Fingrel::Internal
