#include "Scripts/Engine/Event.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Runtime/Scripting/ScriptErrorReporting.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct EventWrapperSlots
{
    detail::WrapperSlot<gui_bindings::EventGetType> getType{"QuarnEngine.Event::get_type()"};
    detail::WrapperSlot<gui_bindings::EventAction> init{"QuarnEngine.Event::Init()"};
    detail::WrapperSlot<gui_bindings::EventAction> cleanup{"QuarnEngine.Event::Cleanup()"};
    detail::WrapperSlot<gui_bindings::EventGetInt> getRawType{"QuarnEngine.Event::get_rawType()"};
    detail::WrapperSlot<gui_bindings::EventGetInt> getModifiers{"QuarnEngine.Event::get_modifiers()"};
    detail::WrapperSlot<gui_bindings::EventGetChar> getCharacter{"QuarnEngine.Event::get_character()"};
    detail::WrapperSlot<gui_bindings::EventGetChar> getKeyCode{"QuarnEngine.Event::get_keyCode()"};
    detail::WrapperSlot<gui_bindings::EventAction> use{"QuarnEngine.Event::Use()"};
    detail::WrapperSlot<gui_bindings::EventPop> popEvent{"QuarnEngine.Event::PopEvent(QuarnEngine.Event)"};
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

Event::~Event()
{
    if (handlePtr == nullptr)
        return;
    // The release must not stop the rest of the object from going; what it raises is reported.
    try
    {
        g_EventSlots.cleanup()(this);
    }
    catch (...)
    {
        LogScriptException(std::current_exception(), 0);
    }
}

void Event::Init() { g_EventSlots.init()(this); }
EventType Event::get_type() { return static_cast<EventType>(g_EventSlots.getType()(this)); }
EventType Event::get_rawType() { return static_cast<EventType>(g_EventSlots.getRawType()(this)); }
int32_t Event::get_modifiers() { return g_EventSlots.getModifiers()(this); }
char16_t Event::get_character() { return static_cast<char16_t>(g_EventSlots.getCharacter()(this)); }
int32_t Event::get_keyCode() { return g_EventSlots.getKeyCode()(this); }
void Event::Use() { g_EventSlots.use()(this); }
bool Event::PopEvent(const scripting::Ref<Event>& outEvent) { return g_EventSlots.popEvent()(outEvent.Get()); }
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
    c.Property<&Event::get_rawType>("rawType");
    c.Property<&Event::get_modifiers>("modifiers");
    c.Property<&Event::get_character>("character");
    c.Property<&Event::get_keyCode>("keyCode");
    c.Method<&Event::Init>("Init");
    c.Method<&Event::Use>("Use");
    c.Method<&Event::PopEvent>("PopEvent");
}
