#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/StorageOps.h"
#include "Platform/ScriptRuntime/Value.h"

namespace QuarnEngine
{
// A JSON array: the runtime's list operations over values, and its JSON text.
class JsonArray : public scripting::ScriptObject
{
public:
    JsonArray() = default;

    int32_t get_Count() const { return static_cast<int32_t>(m_Items.size()); }
    void Add(scripting::Value item) { m_Items.push_back(std::move(item)); }
    // Index errors raise System.ArgumentOutOfRangeException, as the list's do.
    void Insert(int32_t index, scripting::Value item);
    void RemoveAt(int32_t index);
    const scripting::Value& get_Item(int32_t index) const;
    void set_Item(int32_t index, scripting::Value item);
    void Clear() { m_Items.clear(); }
    const std::vector<scripting::Value>& Items() const { return m_Items; }

    // The JSON text; the empty text when writing failed.
    std::string ToString() const;

    void TraceItems(const scripting::RefVisitor& visitor) const;

private:
    void CheckIndex(int32_t index) const;

    std::vector<scripting::Value> m_Items;
};
} // namespace QuarnEngine
