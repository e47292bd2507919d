/*
 * Keeps tween arguments as a flat list of key and value pairs, searched from the front, and
 * registers the type with the script runtime. Set, Remove and the lookups match keys through
 * GlidraSameKey, so two spellings that differ only in case are one entry. Set alone adds entries,
 * and it searches first, so no key is held twice.
 */
#include "Scripts/Kits/Glidra/GlidraArgs.h"

#include <strings.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/Glidra/GlidraLibrary.h"

namespace GlidraKit
{
namespace
{
bool GlidraSameKey(const std::string& a, const std::string& b)
{
    // The sizes must agree first, because strncasecmp reads at most a.size() characters and "loop"
    // would otherwise match "loopType".
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}
} // namespace

GlidraArgs::~GlidraArgs() = default;

scripting::Ref<GlidraArgs> GlidraArgs::FromPairs(const scripting::Value* items, int32_t count)
{
    scripting::Ref<GlidraArgs> args = scripting::MakeRef<GlidraArgs>();
    // Keys sit at even places: with "delay", 1, "name" the pass at i = 2 finds no value and
    // raises. No items give empty arguments, and a repeated key ends with its last value.
    for (int32_t i = 0; i < count; i += 2)
    {
        if (items[i].GetKind() != scripting::ValueKind::String)
            throw System::ArgumentException("Tween arguments alternate keys and values; the item at " + std::to_string(i) +
                                            " is not a text key: " + items[i].ToString());
        if (i + 1 >= count)
            throw System::ArgumentException("Tween arguments alternate keys and values; the key \"" + items[i].GetString() +
                                            "\" at " + std::to_string(i) + " has no value");
        args->Set(items[i].GetString(), items[i + 1]);
    }
    return args;
}

void GlidraArgs::Set(const std::string& key, scripting::Value value)
{
    for (auto& entry : m_Entries)
        if (GlidraSameKey(entry.first, key))
        {
            // Only the value changes, so the entry keeps its place and the spelling it was first
            // given.
            entry.second = std::move(value);
            return;
        }
    m_Entries.emplace_back(key, std::move(value));
}

bool GlidraArgs::Remove(const std::string& key)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
        if (GlidraSameKey(it->first, key))
        {
            m_Entries.erase(it);
            return true;
        }
    return false;
}

bool GlidraArgs::ContainsKey(const std::string& key) const { return Find(key) != nullptr; }

scripting::Value GlidraArgs::Get(const std::string& key) const
{
    const scripting::Value* found = Find(key);
    return found != nullptr ? *found : scripting::Value();
}

// The pointer leads into m_Entries, so use it before the next Set or Remove, which may move or
// drop the entry.
const scripting::Value* GlidraArgs::Find(const std::string& key) const
{
    for (const auto& entry : m_Entries)
        if (GlidraSameKey(entry.first, key))
            return &entry.second;
    return nullptr;
}

scripting::Ref<scripting::Array<std::string>> GlidraArgs::GetKeys() const
{
    auto keys = scripting::Array<std::string>::New(get_Count());
    for (int32_t i = 0; i < get_Count(); ++i)
        (*keys)[i] = m_Entries[static_cast<size_t>(i)].first;
    return keys;
}

void GlidraArgs::TraceValues(const scripting::RefVisitor& visitor) const
{
    // Only values of the object kind carry a reference to report.
    for (const auto& entry : m_Entries)
        if (entry.second.GetKind() == scripting::ValueKind::Object)
            visitor(entry.second.GetObject());
}
} // namespace GlidraKit

SCRIPT_REGISTER_CLASS(GlidraKit::GlidraArgs, GlidraKit::kGlidraLibrary.assembly, GlidraKit::kGlidraLibrary.nameSpace, "GlidraArgs")
{
    using GlidraKit::GlidraArgs;
    c.TraceReferences<&GlidraArgs::TraceValues>();
    c.Method<&GlidraArgs::Set>("Set");
    c.Method<&GlidraArgs::Remove>("Remove");
    c.Method<&GlidraArgs::ContainsKey>("ContainsKey");
    c.Method<&GlidraArgs::Get>("Get");
    c.Property<&GlidraArgs::get_Count>("Count");
    c.Method<&GlidraArgs::GetKeys>("GetKeys");
}
