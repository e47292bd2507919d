/*
 * Keeps the class-wide list of named events and the numbered slots of the built-in ones. The first
 * call that needs the list creates it, fills it with the built-in events and then adds the names
 * from the globals asset. Constructing an event by name has a side effect, since the object enters
 * the list itself when its name is new, while copying an event leaves the list alone. Lookups by
 * name end in NamedEventForCaller or return the listed object directly, so callers must know which
 * of the two they hold before they compare by identity.
 */
#include "Scripts/StateMachine/FsmNamedEvent.h"

#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"

namespace Quarn::StateMachine
{
namespace
{
constexpr const char* kNamedEventUnknownSystemText = "Registering a system event the registry does not know: ";
constexpr const char* kNamedEventRemoveSystemText = "Removing a system event: ";

// The registry: null until its first use, when the built-in events are made.
scripting::Ref<FsmNamedEventList>& NamedEventRegistry()
{
    static scripting::Ref<FsmNamedEventList> s_Registry;
    return s_Registry;
}

// Event n sits at index n - 1, so event 7 is at index 6. The slots stay null until
// CreateBuiltInEvents fills them.
scripting::Ref<FsmNamedEvent>* NamedEventBuiltIns()
{
    static scripting::Ref<FsmNamedEvent> s_BuiltIns[FsmStoredNames::kBuiltInEventCount];
    return s_BuiltIns;
}

// Built-in events another replaced, kept for the life of the program.
std::vector<scripting::Ref<FsmNamedEvent>>& NamedEventRetiredBuiltIns()
{
    static std::vector<scripting::Ref<FsmNamedEvent>> s_Retired;
    return s_Retired;
}

[[noreturn]] void NamedEventThrowNull()
{
    throw System::NullReferenceException("Object reference not set to an instance of an object");
}

// Outside play the caller gets a copy, made with the constructor that does not register, so this
// adds nothing to the list.
scripting::Ref<FsmNamedEvent> NamedEventForCaller(const scripting::Ref<FsmNamedEvent>& registered)
{
    if (QuarnEngine::Application::get_isPlaying())
        return registered;
    return scripting::MakeRef<FsmNamedEvent>(registered.Get());
}

// Compares addresses, not names, over the range first to last inclusive. A copy of a built-in
// event, as handed out outside play, therefore does not match. The null check up front keeps a
// null event from matching an emptied slot.
bool NamedEventIsBuiltInIn(const FsmNamedEvent* event, int first, int last)
{
    if (event == nullptr)
        return false;
    for (int n = first; n <= last; ++n)
        if (FsmNamedEvent::BuiltIn(n) == event)
            return true;
    return false;
}
} // namespace

FsmNamedEvent::FsmNamedEvent(std::string eventName) : name(std::move(eventName))
{
    // The first event ever constructed triggers the whole setup here, before it is listed itself.
    // If it has the name of a built-in event, the built-in one is already registered and this
    // object stays out of the list.
    const scripting::Ref<FsmNamedEventList>& registry = AllEvents();
    if (!ContainsEventNamed(registry.Get(), name))
        registry->Add(scripting::Ref<FsmNamedEvent>(this));
}

FsmNamedEvent::FsmNamedEvent(const FsmNamedEvent* source)
{
    if (source == nullptr)
        NamedEventThrowNull();
    // The path and the lifelong mark keep their defaults in the copy.
    name = source->GetName();
    isSystem = source->isSystem;
    isGlobal = source->isGlobal;
}

FsmNamedEvent::~FsmNamedEvent() = default;

void FsmNamedEvent::SetGlobal(bool value)
{
    // Without a globals asset there is no name list to update, and only the flag changes.
    if (FsmEventNameList* names = GlobalEventNames())
    {
        if (value)
        {
            if (!names->Contains(name))
                names->Add(name);
        }
        else
        {
            names->Remove(name);
        }
    }
    isGlobal = value;
}

// The names are compared as UTF-16 because the UTF-8 byte order differs for characters beyond
// U+FFFF. U+FF5E sorts after U+1F600 here, as 0xFF5E is greater than the surrogate 0xD83D, while
// in UTF-8 its first byte 0xEF is less than 0xF0.
int32_t FsmNamedEvent::CompareTo(const scripting::ScriptObject* other) const
{
    if (other == nullptr)
        NamedEventThrowNull();
    const FsmNamedEvent* that = dynamic_cast<const FsmNamedEvent*>(other);
    if (that == nullptr)
        throw System::InvalidCastException("Specified cast is not valid.");
    if (isSystem && !that->isSystem)
        return -1;
    if (!isSystem && that->isSystem)
        return 1;
    // Ordinal order is the order of UTF-16 code units.
    const int compared = scripting::Utf8ToUtf16(GetName()).compare(scripting::Utf8ToUtf16(that->GetName()));
    // The string comparison may give any positive or negative number; callers get exactly -1, 0 or
    // 1.
    return compared < 0 ? -1 : (compared > 0 ? 1 : 0);
}

const scripting::Ref<FsmNamedEventList>& FsmNamedEvent::AllEvents()
{
    // This is a reference to the static slot, not to the list in it, so it still leads to the
    // current list after SanitizeEventList puts in another.
    scripting::Ref<FsmNamedEventList>& registry = NamedEventRegistry();
    if (registry)
        return registry;
    // Stored first: the events made below register themselves in it.
    registry = FsmNamedEventList::New();
    // The constructors called from here come back into AllEvents and leave at the test above,
    // because the slot is already set. The built-in events go in before the global names, so they
    // win when a name occurs in both.
    CreateBuiltInEvents();
    AddGlobalEvents();
    return registry;
}

scripting::Ref<FsmNamedEvent> FsmNamedEvent::GetOrCreate(const std::string& eventName)
{
    scripting::Ref<FsmNamedEvent> found = FindEvent(eventName);
    if (!found)
    {
        // The constructor puts the event in the list, so adding it here as well would list it
        // twice.
        found = scripting::MakeRef<FsmNamedEvent>(eventName);
        // An empty name is never found by name, so the new event is the one just appended.
    }
    return NamedEventForCaller(found);
}

// When the name is already listed, the passed object is not stored; only its global flag has an
// effect, and the caller gets the listed event or a copy of it. When the name is new, the caller
// gets back the passed object itself, in play or not.
scripting::Ref<FsmNamedEvent> FsmNamedEvent::Register(const scripting::Ref<FsmNamedEvent>& event)
{
    if (!event)
        return nullptr;
    const scripting::Ref<FsmNamedEventList>& registry = AllEvents();
    for (int32_t i = 0; i < registry->Count(); ++i)
    {
        const scripting::Ref<FsmNamedEvent> registered = (*registry)[i];
        if (registered->GetName() != event->GetName())
            continue;
        // The flag can be raised here but not lowered: registering a non-global event leaves a
        // global one of the same name global. SetGlobal also enters the name in the asset's list.
        if (event->isGlobal || IsEventGlobal(event->GetName()))
            registered->SetGlobal(true);
        return NamedEventForCaller(registered);
    }
    // A system event gets this far only if no listed event has its name. It is logged and still
    // added.
    if (event->isSystem)
        FsmEngineLog(2, kNamedEventUnknownSystemText + event->GetName());
    return AddEvent(event);
}

// Returns the listed object itself even outside play, unlike GetOrCreate, so changes to the result
// change the registry.
scripting::Ref<FsmNamedEvent> FsmNamedEvent::FindEvent(const std::string& eventName)
{
    const scripting::Ref<FsmNamedEventList>& registry = AllEvents();
    for (int32_t i = 0; i < registry->Count(); ++i)
    {
        const scripting::Ref<FsmNamedEvent>& event = (*registry)[i];
        if (event->name == eventName)
            return event;
    }
    return nullptr;
}

bool FsmNamedEvent::EventExists(const std::string& eventName)
{
    return static_cast<bool>(FindEvent(eventName));
}

bool FsmNamedEvent::IsEventGlobal(const std::string& eventName)
{
    const FsmEventNameList* names = GlobalEventNames();
    return names != nullptr && names->Contains(eventName);
}

bool FsmNamedEvent::IsNullOrEmpty(const FsmNamedEvent* event)
{
    return event == nullptr || event->GetName().empty();
}

bool FsmNamedEvent::ContainsEventNamed(const FsmNamedEventList* list, const std::string& eventName)
{
    if (list == nullptr || eventName.empty())
        return false;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        const scripting::Ref<FsmNamedEvent>& event = (*list)[i];
        if (event->GetName() == eventName)
            return true;
    }
    return false;
}

// Appends without looking at the name; Register does that search before it calls this.
scripting::Ref<FsmNamedEvent> FsmNamedEvent::AddEvent(scripting::Ref<FsmNamedEvent> event)
{
    AllEvents()->Add(event);
    return event;
}

void FsmNamedEvent::RemoveEvent(const scripting::Ref<FsmNamedEvent>& event)
{
    if (!event)
        NamedEventThrowNull();
    // The message does not stop the removal. A built-in event taken out of the list stays in its
    // numbered slot, so BuiltIn still returns it.
    if (event->isSystem)
        FsmEngineLog(2, kNamedEventRemoveSystemText + event->GetName());
    AllEvents()->Remove(event);
}

scripting::Ref<FsmNamedEvent> FsmNamedEvent::NewSystemEvent(const std::string& eventName, const std::string& category)
{
    // The constructor has already registered the event if its name is new; the flag and path set
    // below then show in the listed object too.
    scripting::Ref<FsmNamedEvent> event = scripting::MakeRef<FsmNamedEvent>(eventName);
    event->isSystem = true;
    // The category "System Events" gives the path "System Events/", and an empty category gives an
    // empty path without the separator.
    event->path = category.empty() ? std::string() : category + kPathSeparator;
    return event;
}

void FsmNamedEvent::CreateBuiltInEvents()
{
    // Events 1 to 17 and 21 to 29, then 18 to 20: the registry lists them in this order.
    constexpr int kOrder[FsmStoredNames::kBuiltInEventCount] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                                 16, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 18, 19, 20};
    // Numbers from 21 up get the network category. Numbers 18 to 20 come last in the list but
    // still get the system category.
    for (int n : kOrder)
        SetBuiltIn(n, NewSystemEvent(FsmStoredNames::kBuiltInEventNames[n - 1], n >= 21 ? kNetworkCategory : kSystemCategory));
}

void FsmNamedEvent::AddGlobalEvents()
{
    const FsmEventNameList* names = GlobalEventNames();
    if (names == nullptr)
        return;
    for (int32_t i = 0; i < names->Count(); ++i)
    {
        // Registered only when the name is new; a registered event of the name keeps its own flag.
        scripting::Ref<FsmNamedEvent> event = scripting::MakeRef<FsmNamedEvent>((*names)[i]);
        event->isGlobal = true;
    }
}

void FsmNamedEvent::SanitizeEventList()
{
    // Taken as a reference to the static slot before the list may exist; the call below fills it,
    // and the assignment at the end replaces its content.
    scripting::Ref<FsmNamedEventList>& registry = NamedEventRegistry();
    AllEvents();
    for (int32_t i = 0; i < registry->Count(); ++i)
    {
        const scripting::Ref<FsmNamedEvent>& event = (*registry)[i];
        // Writes the field directly because SetGlobal would edit the very name list that is being
        // read.
        event->isGlobal = IsEventGlobal(event->GetName());
    }
    scripting::Ref<FsmNamedEventList> kept = FsmNamedEventList::New();
    for (int32_t i = 0; i < registry->Count(); ++i)
    {
        const scripting::Ref<FsmNamedEvent>& event = (*registry)[i];
        // Events named A, B, A leave the first A and B. ContainsEventNamed says no for an empty
        // name, so all events without a name are kept.
        if (!ContainsEventNamed(kept.Get(), event->GetName()))
            kept->Add(event);
    }
    registry = kept;
}

FsmEventNameList* FsmNamedEvent::GlobalEventNames()
{
    // The asset is asked for on each call, so the result follows a change of the current asset.
    FsmGlobalsAsset* asset = FsmGlobalsAsset::GetInstance();
    return asset != nullptr ? asset->GetEventNames().Get() : nullptr;
}

bool FsmNamedEvent::IsMouseEvent(const FsmNamedEvent* event)
{
    // Events 9 to 14, both ends included.
    return NamedEventIsBuiltInIn(event, 9, 14);
}

bool FsmNamedEvent::IsObjectEvent(const FsmNamedEvent* event)
{
    return NamedEventIsBuiltInIn(event, 18, 19);
}

FsmNamedEvent* FsmNamedEvent::BuiltIn(int n)
{
    if (n < 1 || n > FsmStoredNames::kBuiltInEventCount)
        return nullptr;
    // Makes sure the slots are filled before one is read. While the built-in events are still
    // being made, this returns at once and a slot not yet reached reads as null.
    AllEvents();
    return NamedEventBuiltIns()[n - 1].Get();
}

void FsmNamedEvent::SetBuiltIn(int n, scripting::Ref<FsmNamedEvent> event)
{
    // A number outside 1 to 29 raises here, while BuiltIn answers it with null.
    if (n < 1 || n > FsmStoredNames::kBuiltInEventCount)
        throw System::ArgumentOutOfRangeException("n");
    if (event)
        event->lifelong = true;
    scripting::Ref<FsmNamedEvent>& slot = NamedEventBuiltIns()[n - 1];
    // BuiltIn hands out bare pointers, so the replaced event moves to the retired list to keep
    // them valid. Setting the same event again skips this, and a null event empties the slot after
    // the old one is retired.
    if (slot && slot != event)
        NamedEventRetiredBuiltIns().push_back(std::move(slot));
    slot = std::move(event);
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmNamedEvent, FsmStoredNames::kStateMachineLibrary, "FsmNamedEvent",
                               FSM_NAMED_EVENT_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
