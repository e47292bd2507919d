#include "Scripts/Engine/Event.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Scripts/Engine/Internal/DestructorRelease.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace gui_bindings;

struct EventWrapperSlots
{
    detail::WrapperSlot<EventLifetime> init{"QuarnEngine.Event::Init()"};
    detail::WrapperSlot<EventLifetime> cleanup{"QuarnEngine.Event::Cleanup()"};
    detail::WrapperSlot<EventGetType> getType{"QuarnEngine.Event::get_type()"};
    detail::WrapperSlot<EventGetType> getRawType{"QuarnEngine.Event::get_rawType()"};
    detail::WrapperSlot<EventGetTypeForControl> getTypeForControl{"QuarnEngine.Event::GetTypeForControl(System.Int32)"};
    detail::WrapperSlot<EventSetNativeEvent> setNativeEvent{"QuarnEngine.Event::Internal_SetNativeEvent(System.IntPtr)"};
    detail::WrapperSlot<EventLifetime> use{"QuarnEngine.Event::Use()"};
    detail::WrapperSlot<EventGetVector> getMousePosition{"QuarnEngine.Event::Internal_GetMousePosition(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<EventGetVector> getMouseDelta{"QuarnEngine.Event::Internal_GetMouseDelta(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<EventGetInt> getModifiers{"QuarnEngine.Event::get_modifiers()"};
    detail::WrapperSlot<EventGetInt> getCharacter{"QuarnEngine.Event::get_character()"};
    detail::WrapperSlot<EventGetInt> getKeyCode{"QuarnEngine.Event::get_keyCode()"};
    detail::WrapperSlot<EventGetString> getCommandName{"QuarnEngine.Event::get_commandName()"};
    detail::WrapperSlot<EventPop> popEvent{"QuarnEngine.Event::PopEvent(QuarnEngine.Event)"};
};
EventWrapperSlots g_EventSlots;

// Modifier bit 5 takes no part in equality.
constexpr int32_t kEventIgnoredModifier = 32;
constexpr float kEventMouseEqualityDistance = 9.99999944e-11f;

bool EventIsKeyType(GUIEventKind type) { return type == GUIEventKind::KeyDown || type == GUIEventKind::KeyUp; }
bool EventIsMouseType(GUIEventKind type) { return static_cast<uint32_t>(type) < 4u; }

const char* EventTypeName(GUIEventKind type)
{
    switch (type)
    {
    case GUIEventKind::MouseDown: return "MouseDown";
    case GUIEventKind::MouseUp: return "MouseUp";
    case GUIEventKind::MouseMove: return "MouseMove";
    case GUIEventKind::MouseDrag: return "MouseDrag";
    case GUIEventKind::KeyDown: return "KeyDown";
    case GUIEventKind::KeyUp: return "KeyUp";
    case GUIEventKind::ScrollWheel: return "ScrollWheel";
    case GUIEventKind::Repaint: return "Repaint";
    case GUIEventKind::Layout: return "Layout";
    case GUIEventKind::Ignore: return "Ignore";
    case GUIEventKind::Used: return "Used";
    case GUIEventKind::ValidateCommand: return "ValidateCommand";
    case GUIEventKind::ExecuteCommand: return "ExecuteCommand";
    }
    return "Unknown";
}
} // namespace

scripting::Ref<Event> Event::s_Current;
scripting::Ref<Event> Event::masterEvent;

Event::Event() { Init(); }

Event::~Event()
{
    detail::ReleaseFromDestructor([this] { Cleanup(); });
}

void Event::Init() { g_EventSlots.init()(this); }
void Event::Cleanup() { g_EventSlots.cleanup()(this); }

scripting::Ref<Event> Event::Current() { return s_Current; }

void Event::Internal_MakeMasterEventCurrent()
{
    if (!masterEvent)
        masterEvent = scripting::MakeRef<Event>();
    s_Current = masterEvent;
    Internal_SetNativeEvent(masterEvent->handlePtr);
}

void Event::Internal_SetNativeEvent(void* record) { g_EventSlots.setNativeEvent()(record); }
bool Event::PopEvent(const scripting::Ref<Event>& outEvent) { return g_EventSlots.popEvent()(outEvent.Get()); }

GUIEventKind Event::get_type() { return static_cast<GUIEventKind>(g_EventSlots.getType()(this)); }
GUIEventKind Event::get_rawType() { return static_cast<GUIEventKind>(g_EventSlots.getRawType()(this)); }
GUIEventKind Event::GetTypeForControl(int32_t controlID) { return static_cast<GUIEventKind>(g_EventSlots.getTypeForControl()(this, controlID)); }

void Event::Internal_GetMousePosition(Vector2& value) { g_EventSlots.getMousePosition()(this, &value); }
void Event::Internal_GetMouseDelta(Vector2& value) { g_EventSlots.getMouseDelta()(this, &value); }

Vector2 Event::get_mousePosition()
{
    Vector2 value;
    Internal_GetMousePosition(value);
    return value;
}

Vector2 Event::get_delta()
{
    Vector2 value;
    Internal_GetMouseDelta(value);
    return value;
}

int32_t Event::get_modifiers() { return g_EventSlots.getModifiers()(this); }
char16_t Event::get_character() { return static_cast<char16_t>(g_EventSlots.getCharacter()(this)); }
int32_t Event::get_keyCode() { return g_EventSlots.getKeyCode()(this); }
std::string Event::get_commandName() { return g_EventSlots.getCommandName()(this); }
void Event::Use() { g_EventSlots.use()(this); }

bool Event::IsKey() { return EventIsKeyType(get_type()); }
bool Event::IsMouse() { return EventIsMouseType(get_type()); }

int32_t Event::GetHashCode()
{
    int32_t hash = 1;
    if (IsKey())
        hash = static_cast<uint16_t>(get_keyCode());
    if (IsMouse())
        hash = get_mousePosition().GetHashCode();
    return static_cast<int32_t>(static_cast<uint32_t>(hash) * 37u) | get_modifiers();
}

bool Event::Equals(const scripting::Value& other)
{
    scripting::ScriptObject* object = other.GetKind() == scripting::ValueKind::Object ? other.GetObject() : nullptr;
    if (object == nullptr)
        return false;
    if (object == this)
        return true;
    auto* event = dynamic_cast<Event*>(object);
    if (event == nullptr || event->GetClass() != GetClass())
        return false;
    if (get_type() != event->get_type() || ((get_modifiers() ^ event->get_modifiers()) & ~kEventIgnoredModifier) != 0)
        return false;
    if (IsKey())
        return get_keyCode() == event->get_keyCode();
    if (IsMouse())
        return Vector2::SqrMagnitude(get_mousePosition() - event->get_mousePosition()) < kEventMouseEqualityDistance;
    return false;
}

std::string Event::ToString()
{
    const GUIEventKind type = get_type();
    const std::string name = EventTypeName(type);
    if (IsKey())
    {
        if (get_character() == 0)
            return "Event:" + name + "   Character:\\0   Modifiers:" + std::to_string(get_modifiers()) + "   KeyCode:" +
                   std::to_string(get_keyCode());
        return "Event:" + name + "   Character:" + std::to_string(static_cast<int32_t>(get_character())) +
               "   Modifiers:" + std::to_string(get_modifiers()) + "   KeyCode:" + std::to_string(get_keyCode());
    }
    if (IsMouse())
    {
        return "Event: " + name + "   Position: " + get_mousePosition().ToString() + " Modifiers: " + std::to_string(get_modifiers());
    }
    if (type == GUIEventKind::ValidateCommand || type == GUIEventKind::ExecuteCommand)
        return "Event: " + name + "  \"" + get_commandName() + "\"";
    return name;
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUIEventKind, "QuarnEngine.dll", "QuarnEngine", "EventType")
{
    using QuarnEngine::GUIEventKind;
    c.Item("MouseDown", GUIEventKind::MouseDown).Item("MouseUp", GUIEventKind::MouseUp).Item("MouseMove", GUIEventKind::MouseMove);
    c.Item("MouseDrag", GUIEventKind::MouseDrag).Item("KeyDown", GUIEventKind::KeyDown).Item("KeyUp", GUIEventKind::KeyUp);
    c.Item("ScrollWheel", GUIEventKind::ScrollWheel).Item("Repaint", GUIEventKind::Repaint).Item("Layout", GUIEventKind::Layout);
    c.Item("Ignore", GUIEventKind::Ignore).Item("Used", GUIEventKind::Used);
    c.Item("ValidateCommand", GUIEventKind::ValidateCommand).Item("ExecuteCommand", GUIEventKind::ExecuteCommand);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Event, "QuarnEngine.dll", "QuarnEngine", "Event")
{
    using QuarnEngine::Event;
    c.StaticField("s_Current", &Event::s_Current, scripting::kFieldPrivate);
    c.StaticField("masterEvent", &Event::masterEvent, scripting::kFieldPrivate);
    c.Constructor<>();
    c.Method<&Event::Current>("Current");
    c.Method<&Event::Internal_MakeMasterEventCurrent>("Internal_MakeMasterEventCurrent", scripting::kMethodPrivate);
    c.Method<&Event::PopEvent>("PopEvent");
    c.Property<&Event::get_type>("type");
    c.Property<&Event::get_rawType>("rawType");
    c.Method<&Event::GetTypeForControl>("GetTypeForControl");
    c.Property<&Event::get_mousePosition>("mousePosition");
    c.Property<&Event::get_delta>("delta");
    c.Property<&Event::get_modifiers>("modifiers");
    c.Property<&Event::get_character>("character");
    c.Property<&Event::get_keyCode>("keyCode");
    c.Property<&Event::get_commandName>("commandName");
    c.Method<&Event::Init>("Init");
    c.Method<&Event::Use>("Use");
    c.Method<&Event::IsKey>("IsKey");
    c.Method<&Event::IsMouse>("IsMouse");
    c.Method<&Event::GetHashCode>("GetHashCode");
    c.Method<&Event::Equals>("Equals");
    c.Method<&Event::ToString>("ToString");
}
