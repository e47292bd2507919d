#pragma once
#include <cstdint>

#include "Runtime/Scripting/ScriptingWrapper.h"

namespace QuarnEngine
{
// The numbers of GUI event types, shared with the native event queue and GUI state.
enum class EventType : int32_t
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
    Ignore = 11,
    Used = 12,
};

// A GUI event. handlePtr is its native event record.
class Event : public ScriptingHandleObject
{
public:
    // The event the GUI code is handling.
    static scripting::Ref<Event> get_current();
    // The type controls see, which depends on whether the GUI is enabled.
    EventType get_type();

    static scripting::Ref<Event> s_Current;
};
} // namespace QuarnEngine
