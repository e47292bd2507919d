#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

namespace GlidraKit
{
// The named arguments of a tween: text keys, compared without regard to case, with boxed values, kept
// in the order they were first put in. Main thread only.
class GlidraArgs final : public scripting::ScriptObject
{
public:
    GlidraArgs() = default;
    ~GlidraArgs() override;

    // Alternating keys and values. A key that is not a text, or a key without its value, raises
    // System.ArgumentException naming its place.
    static scripting::Ref<GlidraArgs> FromPairs(const scripting::Value* items, int32_t count);

    // Replaces the value of the key, or puts the key at the end.
    void Set(const std::string& key, scripting::Value value);
    // False when the key was not there.
    bool Remove(const std::string& key);
    bool ContainsKey(const std::string& key) const;
    // The value, or null when the key is not there (a stored null reads the same).
    scripting::Value Get(const std::string& key) const;
    // The place of the value, or null.
    const scripting::Value* Find(const std::string& key) const;
    int32_t get_Count() const { return static_cast<int32_t>(m_Entries.size()); }
    // The keys in order, for messages and tests.
    scripting::Ref<scripting::Array<std::string>> GetKeys() const;

    void TraceValues(const scripting::RefVisitor& visitor) const;

private:
    std::vector<std::pair<std::string, scripting::Value>> m_Entries;
};
} // namespace GlidraKit
