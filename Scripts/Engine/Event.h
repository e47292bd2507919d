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

// A GUI event. handlePtr is its native event record, made by Init and freed with the object.
class Event : public ScriptingHandleObject
{
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() override;

    // Gives the event a fresh native record (type 11, everything else empty).
    void Init();
    // The event the GUI code is handling.
    static scripting::Ref<Event> get_current();
    // The type controls see, which depends on whether the GUI is enabled.
    EventType get_type();
    // The stored type, whatever the GUI's state.
    EventType get_rawType();
    // Bits: 1 shift, 2 control, 4 alt, 8 command.
    int32_t get_modifiers();
    char16_t get_character();
    int32_t get_keyCode();
    // Marks the event used.
    void Use();
    // Moves the oldest queued input event into the event's record; false, leaving it as it was, when
    // the queue is empty.
    static bool PopEvent(const scripting::Ref<Event>& outEvent);

    static scripting::Ref<Event> s_Current;
};
} // namespace QuarnEngine
