#include "Scripts/Engine/Event.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct EventWrapperSlots
{
    detail::WrapperSlot<gui_bindings::EventGetType> getType{"QuarnEngine.Event::get_type()"};
};
EventWrapperSlots g_EventSlots;
} // namespace

scripting::Ref<Event> Event::s_Current;

scripting::Ref<Event> Event::get_current()
{
    if (!s_Current)
        s_Current = scripting::MakeRef<Event>();
    return s_Current;
}

EventType Event::get_type() { return static_cast<EventType>(g_EventSlots.getType()(this)); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::EventType, "QuarnEngine.dll", "QuarnEngine", "EventType")
{
    using QuarnEngine::EventType;
    c.Item("MouseDown", EventType::MouseDown).Item("MouseUp", EventType::MouseUp).Item("MouseMove", EventType::MouseMove);
    c.Item("MouseDrag", EventType::MouseDrag).Item("KeyDown", EventType::KeyDown).Item("KeyUp", EventType::KeyUp);
    c.Item("ScrollWheel", EventType::ScrollWheel).Item("Repaint", EventType::Repaint).Item("Layout", EventType::Layout);
    c.Item("Ignore", EventType::Ignore).Item("Used", EventType::Used);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Event, "QuarnEngine.dll", "QuarnEngine", "Event")
{
    using QuarnEngine::Event;
    c.StaticField("s_Current", &Event::s_Current, scripting::kFieldPrivate);
    c.Property<&Event::get_current>("current");
    c.Property<&Event::get_type>("type");
}
