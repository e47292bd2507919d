#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/IMGUI/GUIEventKind.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
// The numbers of GUI event types, shared with the native event queue and GUI state.
using GUIEventKind = ::GUIEventKind;
// The script-facing name of the same numbers.
using EventType = GUIEventKind;

// One GUI event as script code sees it: the native event record it owns (handlePtr, made by the
// constructor, freed with the object) read through bindings. The master event is made once and made
// current for every GUI pass; the native pass copies each event into its record.
class Event : public ScriptingHandleObject
{
public:
    Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() override;

    // Gives the event a fresh native record (type 11, everything else empty), freeing the one it had.
    void Init();
    void Cleanup();

    // The event of the GUI pass now running; null before the first pass.
    static scripting::Ref<Event> Current();
    // Called by name by the native GUI pass before every event: makes (once) and installs the master
    // event, whose record becomes the native current event.
    static void Internal_MakeMasterEventCurrent();
    static void Internal_SetNativeEvent(void* record);
    // Moves the oldest queued input event into the event's record; false when the queue is empty.
    static bool PopEvent(const scripting::Ref<Event>& outEvent);

    // The type as the GUI sees it (filtered for a disabled GUI and a mouse outside the clip), the
    // record's own type, and the type as one control sees it.
    GUIEventKind get_type();
    GUIEventKind get_rawType();
    GUIEventKind GetTypeForControl(int32_t controlID);

    // In the current clip's coordinates.
    void Internal_GetMousePosition(Vector2& value);
    void Internal_GetMouseDelta(Vector2& value);
    Vector2 get_mousePosition();
    Vector2 get_delta();
    int32_t get_modifiers();
    char16_t get_character();
    int32_t get_keyCode();
    // The empty string when the record has none.
    std::string get_commandName();

    // The event is used (type 12): later controls leave it alone.
    void Use();

    bool IsKey();
    bool IsMouse();
    int32_t GetHashCode();
    bool Equals(const scripting::Value& other);
    std::string ToString();

    static scripting::Ref<Event> s_Current;
    static scripting::Ref<Event> masterEvent;
};
} // namespace QuarnEngine
