#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/Value.h"

namespace QuarnEngine
{
// A JSON object: a dictionary from text to value with exact key comparison, enumerated in
// insertion order while nothing has been removed. Every operation forwards to the dictionary and
// fails as it does.
class JsonObject : public scripting::ScriptObject
{
public:
    using Pair = scripting::KeyValuePair<std::string, scripting::Value>;
    using Table = scripting::Dictionary<std::string, scripting::Value>;

    JsonObject() : m_Members(Table::New()) {}

    // An existing key raises System.ArgumentException.
    void Add(const std::string& key, scripting::Value value) { m_Members->Add(key, std::move(value)); }
    void Add(const Pair& pair) { Add(pair.key, pair.value); }
    bool ContainsKey(const std::string& key) const { return m_Members->ContainsKey(key); }
    std::vector<std::string> get_Keys() const { return m_Members->Keys(); }
    std::vector<scripting::Value> get_Values() const { return m_Members->Values(); }
    bool Remove(const std::string& key) { return m_Members->Remove(key); }
    // Removes by the key alone: the pair's value is not compared.
    bool Remove(const Pair& pair) { return Remove(pair.key); }
    bool TryGetValue(const std::string& key, scripting::Value& value) const { return m_Members->TryGetValue(key, value); }
    // A missing key raises System.Collections.Generic.KeyNotFoundException.
    const scripting::Value& get_Item(const std::string& key) const { return m_Members->Get(key); }
    // Adds or replaces.
    void set_Item(const std::string& key, scripting::Value value) { m_Members->Set(key, std::move(value)); }
    void Clear() { m_Members->Clear(); }
    // The key is held and its value is the very same object as the pair's: null for null, the same
    // object for objects; a number or text is never the same object as another.
    bool Contains(const Pair& pair) const;
    // Writes the pairs in order from the index on, as many as the object holds; a null array raises
    // System.ArgumentNullException, an index past its end System.IndexOutOfRangeException.
    void CopyTo(std::vector<Pair>* array, int32_t arrayIndex) const;
    int32_t get_Count() const { return m_Members->Count(); }
    bool get_IsReadOnly() const { return false; }
    std::vector<Pair> Entries() const { return m_Members->Entries(); }

    // The JSON text; empty when writing failed.
    std::string ToString() const;

    const Table& GetTable() const { return *m_Members; }
    void TraceMembers(const scripting::RefVisitor& visitor) const;

private:
    scripting::Ref<Table> m_Members;
};
} // namespace QuarnEngine
