#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/TouchControls/Internal/StickEnums.h"

namespace Ruskel2::Internal
{
// Free keeps both axes; Horizontal zeroes y, Vertical zeroes x; Auto decides during the press.
enum class AxisLock : int32_t
{
    Free = 0,
    Horizontal = 1,
    Vertical = 2,
    Auto = 3,
};

enum class SwipeDirectionMode : int32_t
{
    FourWay = 0,
    EightWay = 1,
};

// What a gesture tracker recognises and how it locks its vectors.
class GestureSettings : public scripting::ScriptObject
{
public:
    // The longest tap sequence; 0 or less disables taps.
    int32_t maxTapCount = 1;
    // Report a tap sequence once, when it ends, instead of each tap as it happens.
    bool waitForTapSequenceEnd = true;
    bool longPressEnabled = false;
    bool longTapEnabled = false;
    bool longPressEndsOnMove = false;
    bool longPressEndsOnSwipe = false;
    SwipeDirectionMode swipeDirectionMode = SwipeDirectionMode::FourWay;
    DirectionChangeMode directionChangeMode = DirectionChangeMode::Opposite;
    AxisLock swipeAxisLock = AxisLock::Free;
    AxisLock directionAxisLock = AxisLock::Free;
    AxisLock scrollAxisLock = AxisLock::Free;
};
} // namespace Ruskel2::Internal
