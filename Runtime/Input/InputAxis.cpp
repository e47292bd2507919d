/*
 * Moves one input axis forward by a frame, from the key, mouse and joystick state of the input
 * manager. Key axes build on the value of the previous frame, while mouse and joystick axes
 * compute theirs afresh. The manager must therefore have merged its joystick rows before Update
 * runs.
 */
#include "Runtime/Input/InputAxis.h"

#include <algorithm>

#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Input/InputManager.h"

// Name and hash change together, because the input manager compares the hash before the text when
// it looks an axis up.
void InputAxis::SetName(const std::string& name)
{
    m_Name = name;
    m_NameHash = HashString(name.c_str());
}

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The stored value is the inverted one: turn it back before moving it.
    if (invert)
        value = -value;

    switch (type)
    {
        case kJoystickAxis:
        {
            rawValue = input.GetJoystickAxis(joyNum, axis);
            value = sensitivity * rawValue;
            // Beyond the dead zone the range is stretched to start at 0, so there is no jump at
            // its edge. With dead 0.19 and sensitivity 1, a raw 0.595 becomes 0.405 / 0.81 = 0.5.
            if (value > 1.0f)
                value = 1.0f;
            else if (value < -1.0f)
                value = -1.0f;
            else if (value > -dead && value < dead)
                value = 0.0f;
            else if (value > 0.0f)
                value = (value - dead) / (1.0f - dead);
            else
                value = -((-value - dead) / (1.0f - dead));
            break;
        }
        case kMouseMovement:
        {
            const float movement = input.GetMouseMovementComponent(axis);
            rawValue = movement;
            // Movement is already an amount per frame, so it is neither scaled by deltaTime nor
            // limited to 1.
            value = sensitivity * movement;
            break;
        }
        case kKeyOrMouseButton:
        {
            const bool positive = input.IsKeyHeldOrDown(positiveKey) || input.IsKeyHeldOrDown(altPositiveKey);
            const bool negative = input.IsKeyHeldOrDown(negativeKey) || input.IsKeyHeldOrDown(altNegativeKey);
            rawValue = 0.0f;
            // Opposite keys cancel: the raw value is 0 and the smoothed value stays where it was.
            if (positive && negative)
                break;
            if (positive)
            {
                // Snapping spends this frame on reaching 0; the push in the new direction starts
                // with the next one.
                if (snap && value < 0.0f)
                    value = 0.0f;
                else
                {
                    // With sensitivity 3 and frames of 0.02 s the value grows by 0.06, reaching 1
                    // in 17 frames. While it is still on the opposite side, gravity speeds up the
                    // return.
                    value += deltaTime * sensitivity;
                    if (value < 0.0f)
                        value += deltaTime * gravity;
                }
                value = std::min(value, 1.0f);
                rawValue = 1.0f;
            }
            else if (negative)
            {
                if (snap && value > 0.0f)
                    value = 0.0f;
                else
                {
                    value -= deltaTime * sensitivity;
                    if (value > 0.0f)
                        value -= deltaTime * gravity;
                }
                value = std::max(value, -1.0f);
                rawValue = -1.0f;
            }
            else if (gravity != 0.0f)
            {
                // With no key held the value falls back to 0, and the limit keeps it from crossing
                // to the other side.
                if (value > 0.0f)
                    value = std::max(value - gravity * deltaTime, 0.0f);
                else if (value < 0.0f)
                    value = std::min(value + gravity * deltaTime, 0.0f);
            }
            break;
        }
        default: break;
    }

    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}
