#pragma once
#include <cstdint>

// The numbers of the GUI event types, shared by the native event queue, the native GUI state and every
// script-side control. The numbers below 17 that are not named here are kinds no control handles.
enum class GUIEventKind : int32_t
{
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    // What the type filters give for an event a control must not act on.
    Ignore = 11,
    // An event a control consumed.
    Used = 12,
    // The two command events, which carry a command name.
    ValidateCommand = 13,
    ExecuteCommand = 14,
};

constexpr int32_t kGUIEventMouseDown = 0;
constexpr int32_t kGUIEventMouseUp = 1;
constexpr int32_t kGUIEventMouseMove = 2;
constexpr int32_t kGUIEventMouseDrag = 3;
constexpr int32_t kGUIEventKeyDown = 4;
constexpr int32_t kGUIEventKeyUp = 5;
constexpr int32_t kGUIEventScrollWheel = 6;
constexpr int32_t kGUIEventRepaint = 7;
constexpr int32_t kGUIEventLayout = 8;
constexpr int32_t kGUIEventIgnore = 11;
constexpr int32_t kGUIEventUsed = 12;
