/*
 * Implements the untyped list and table on plain vectors and registers the core-library types for
 * scripts. Both containers find values by a linear scan with Value::Equals, so a lookup costs more
 * as the count grows. The table's keyed operations all go through Find, which refuses a null key
 * and yields the entry to act on. The container operations are registered on the interfaces, and
 * the concrete classes name the interface they implement.
 */
#include "Platform/ScriptRuntime/CorlibTypes.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"

namespace System
{
IDisposable::~IDisposable() = default;
MulticastDelegate::~MulticastDelegate() = default;
} // namespace System

namespace System::Collections
{
IList::~IList() = default;
IDictionary::~IDictionary() = default;
ArrayList::~ArrayList() = default;
Hashtable::~Hashtable() = default;

scripting::Value ArrayList::get_Item(int32_t index)
{
    // The negative test has to come before the cast to size_t below, which would turn -1 into a
    // huge index.
    if (index < 0 || index >= get_Count())
        throw ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    return m_Items[static_cast<size_t>(index)];
}

void ArrayList::set_Item(int32_t index, scripting::Value value)
{
    if (index < 0 || index >= get_Count())
        throw ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    m_Items[static_cast<size_t>(index)] = std::move(value);
}

int32_t ArrayList::Add(scripting::Value value)
{
    m_Items.push_back(std::move(value));
    // Taken after the push, so the first value added returns 0.
    return get_Count() - 1;
}

bool ArrayList::Contains(scripting::Value value)
{
    return std::any_of(m_Items.begin(), m_Items.end(), [&](const scripting::Value& item) { return item.Equals(value); });
}

// The pointer aims into m_Entries and holds only until an entry is added or removed, so callers
// use it at once. Keys stay unique because set_Item and Add both look here before they append.
Hashtable::Entry* Hashtable::Find(const scripting::Value& key)
{
    if (key.IsNull())
        throw ArgumentNullException("key");
    for (Entry& entry : m_Entries)
        if (entry.key.Equals(key))
            return &entry;
    return nullptr;
}

scripting::Value Hashtable::get_Item(scripting::Value key)
{
    const Entry* entry = Find(key);
    // A held key whose value is null gives the same result as a key not held; Contains tells the
    // two apart.
    return entry != nullptr ? entry->value : scripting::Value();
}

void Hashtable::set_Item(scripting::Value key, scripting::Value value)
{
    // Overwriting keeps the entry's first key object and its position; only the value is replaced.
    if (Entry* entry = Find(key))
        entry->value = std::move(value);
    else
        m_Entries.push_back({std::move(key), std::move(value)});
}

void Hashtable::Add(scripting::Value key, scripting::Value value)
{
    // Thrown before anything is stored, so a refused duplicate leaves the table as it was.
    if (Find(key) != nullptr)
        throw ArgumentException("An item with the same key has already been added.", "key");
    m_Entries.push_back({std::move(key), std::move(value)});
}

bool Hashtable::Contains(scripting::Value key) { return Find(key) != nullptr; }

void Hashtable::Remove(scripting::Value key)
{
    // The pointer's distance from the start of the vector is the entry's index, which erase needs
    // as an iterator. Later entries move down and keep their order; a key not held changes
    // nothing.
    if (Entry* entry = Find(key))
        m_Entries.erase(m_Entries.begin() + (entry - m_Entries.data()));
}
} // namespace System::Collections

namespace scripting
{
// The body is empty because the reference alone matters: a linker takes an object file from a
// static library only when something in it is named.
void LinkCorlibTypes() {}
} // namespace scripting

SCRIPT_REGISTER_CLASS(System::IntPtr, "corlib.dll", "System", "IntPtr")
{
    c.Field("m_value", &System::IntPtr::m_value, scripting::kFieldPrivate);
    c.Property<&System::IntPtr::get_Zero>("Zero");
    c.Method<&System::IntPtr::ToInt64>("ToInt64").Method<&System::IntPtr::Equals>("Equals");
}
SCRIPT_REGISTER_CLASS(System::DateTime, "corlib.dll", "System", "DateTime")
{
    c.Field("ticks", &System::DateTime::ticks, scripting::kFieldPrivate);
    c.Property<&System::DateTime::get_Ticks>("Ticks");
}
SCRIPT_REGISTER_CLASS(System::IDisposable, "corlib.dll", "System", "IDisposable")
{
    c.Method<&System::IDisposable::Dispose>("Dispose");
}
SCRIPT_REGISTER_CLASS(System::MulticastDelegate, "corlib.dll", "System", "MulticastDelegate")
{
    c.Flags(scripting::kClassAbstract);
}
SCRIPT_REGISTER_CLASS(System::Collections::IList, "corlib.dll", "System.Collections", "IList")
{
    using System::Collections::IList;
    c.Property<&IList::get_Count>("Count");
    c.Method<&IList::get_Item>("get_Item").Method<&IList::set_Item>("set_Item");
    c.Method<&IList::Add>("Add").Method<&IList::Contains>("Contains").Method<&IList::Clear>("Clear");
}
SCRIPT_REGISTER_CLASS(System::Collections::IDictionary, "corlib.dll", "System.Collections", "IDictionary")
{
    using System::Collections::IDictionary;
    c.Property<&IDictionary::get_Count>("Count");
    c.Method<&IDictionary::get_Item>("get_Item").Method<&IDictionary::set_Item>("set_Item");
    c.Method<&IDictionary::Add>("Add").Method<&IDictionary::Contains>("Contains").Method<&IDictionary::Remove>("Remove");
    c.Method<&IDictionary::Clear>("Clear");
}
SCRIPT_REGISTER_CLASS(System::Collections::ArrayList, "corlib.dll", "System.Collections", "ArrayList")
{
    c.Implements<System::Collections::IList>();
}
SCRIPT_REGISTER_CLASS(System::Collections::Hashtable, "corlib.dll", "System.Collections", "Hashtable")
{
    c.Implements<System::Collections::IDictionary>();
    // Registered on the class itself because IDictionary does not declare it; it forwards to
    // Contains, so a null key throws here too.
    c.Method<&System::Collections::Hashtable::ContainsKey>("ContainsKey");
}
