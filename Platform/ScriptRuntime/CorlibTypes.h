#pragma once
// Core-library types that the engine names at start-up and scripts may use: the pointer-sized integer,
// the date-time value, the disposable interface, the multicast delegate base, and the untyped list and
// table with their interfaces.
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

namespace System
{
// A native pointer or handle as a value; scripts compare and pass it, never read through it.
struct IntPtr
{
    intptr_t m_value = 0;
    static IntPtr get_Zero() { return IntPtr(); }
    int64_t ToInt64() const { return static_cast<int64_t>(m_value); }
    bool Equals(IntPtr other) const { return m_value == other.m_value; }
};

// A moment as 100-nanosecond ticks since the first day of year 1; the kind is not kept.
struct DateTime
{
    int64_t ticks = 0;
    int64_t get_Ticks() const { return ticks; }
    static constexpr int64_t kTicksPerSecond = 10000000;
    double SecondsSince(DateTime earlier) const { return static_cast<double>(ticks - earlier.ticks) / kTicksPerSecond; }
};

class IDisposable : public scripting::ScriptInterface
{
public:
    virtual void Dispose() = 0;

protected:
    ~IDisposable() override;
};

// The base the runtime's delegates stand for by name; delegates themselves are scripting::Delegate.
class MulticastDelegate : public scripting::ScriptObject
{
public:
    ~MulticastDelegate() override;

protected:
    MulticastDelegate() = default;
};
} // namespace System

namespace System::Collections
{
class IList : public scripting::ScriptInterface
{
public:
    virtual int32_t get_Count() = 0;
    // System.ArgumentOutOfRangeException outside 0 to Count - 1.
    virtual scripting::Value get_Item(int32_t index) = 0;
    virtual void set_Item(int32_t index, scripting::Value value) = 0;
    // The index the value went in at.
    virtual int32_t Add(scripting::Value value) = 0;
    virtual bool Contains(scripting::Value value) = 0;
    virtual void Clear() = 0;

protected:
    ~IList() override;
};

class IDictionary : public scripting::ScriptInterface
{
public:
    virtual int32_t get_Count() = 0;
    // The value under the key; null for a key not held.
    virtual scripting::Value get_Item(scripting::Value key) = 0;
    virtual void set_Item(scripting::Value key, scripting::Value value) = 0;
    // System.ArgumentException when the key is held already.
    virtual void Add(scripting::Value key, scripting::Value value) = 0;
    virtual bool Contains(scripting::Value key) = 0;
    virtual void Remove(scripting::Value key) = 0;
    virtual void Clear() = 0;

protected:
    ~IDictionary() override;
};

// A list of values of any type, in the order added.
class ArrayList final : public scripting::ScriptObject, public IList
{
public:
    ~ArrayList() override;
    int32_t get_Count() override { return static_cast<int32_t>(m_Items.size()); }
    scripting::Value get_Item(int32_t index) override;
    void set_Item(int32_t index, scripting::Value value) override;
    int32_t Add(scripting::Value value) override;
    bool Contains(scripting::Value value) override;
    void Clear() override { m_Items.clear(); }

private:
    std::vector<scripting::Value> m_Items;
};

// Values under keys of any type, compared as the runtime's values compare; null is no key.
class Hashtable final : public scripting::ScriptObject, public IDictionary
{
public:
    ~Hashtable() override;
    int32_t get_Count() override { return static_cast<int32_t>(m_Entries.size()); }
    scripting::Value get_Item(scripting::Value key) override;
    void set_Item(scripting::Value key, scripting::Value value) override;
    void Add(scripting::Value key, scripting::Value value) override;
    bool Contains(scripting::Value key) override;
    bool ContainsKey(scripting::Value key) { return Contains(key); }
    void Remove(scripting::Value key) override;
    void Clear() override { m_Entries.clear(); }

private:
    struct Entry
    {
        scripting::Value key;
        scripting::Value value;
    };
    Entry* Find(const scripting::Value& key);
    std::vector<Entry> m_Entries;
};
} // namespace System::Collections

namespace scripting
{
// Called by the registry while it builds the core library, so that these registrations are always
// part of the program.
void LinkCorlibTypes();
} // namespace scripting
