/*
 * Makes the gesture settings and their two enums available to the script runtime by name; the
 * values themselves are acted on in GestureTracker.
 */
#include "Scripts/Kits/TouchControls/Internal/GestureSettings.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

// GestureTracker copies the lock at each press and replaces Auto only in its copy, so the setting
// stays Auto and the next press decides anew.
SCRIPT_REGISTER_CLASS(Ruskel2::Internal::AxisLock, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "AxisLock")
{
    using L = Ruskel2::Internal::AxisLock;
    c.Item("Free", L::Free).Item("Horizontal", L::Horizontal).Item("Vertical", L::Vertical).Item("Auto", L::Auto);
}

// The tracker keeps both a four-way and an eight-way direction; this mode picks which one feeds
// swipeDirection.
SCRIPT_REGISTER_CLASS(Ruskel2::Internal::SwipeDirectionMode, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "SwipeDirectionMode")
{
    using M = Ruskel2::Internal::SwipeDirectionMode;
    c.Item("FourWay", M::FourWay).Item("EightWay", M::EightWay);
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::GestureSettings, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "GestureSettings")
{
    using S = Ruskel2::Internal::GestureSettings;
    c.Field("maxTapCount", &S::maxTapCount);
    c.Field("waitForTapSequenceEnd", &S::waitForTapSequenceEnd);
    c.Field("longPressEnabled", &S::longPressEnabled);
    c.Field("longTapEnabled", &S::longTapEnabled);
    // These two flags matter only once a long press has begun.
    c.Field("longPressEndsOnMove", &S::longPressEndsOnMove);
    c.Field("longPressEndsOnSwipe", &S::longPressEndsOnSwipe);
    c.Field("swipeDirectionMode", &S::swipeDirectionMode);
    c.Field("directionChangeMode", &S::directionChangeMode);
    c.Field("swipeAxisLock", &S::swipeAxisLock);
    c.Field("directionAxisLock", &S::directionAxisLock);
    c.Field("scrollAxisLock", &S::scrollAxisLock);
}
