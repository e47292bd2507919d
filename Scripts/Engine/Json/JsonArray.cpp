/*
 * Holds the index-checked half of a growable list of script values, together with its JSON text
 * and its registration with the runtime. Scripts reach the list through the registered methods,
 * while generic runtime code reaches it through a table of collection operations; both end in the
 * same members, so both get the same index errors. The trace shows the runtime which objects the
 * list refers to.
 */
#include "Scripts/Engine/Json/JsonArray.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Collections.h"
#include "Scripts/Engine/Json/JsonCodec.h"

namespace QuarnEngine
{
// Valid indices run from 0 to Count - 1, so an empty array refuses every index.
void JsonArray::CheckIndex(int32_t index) const
{
    if (index < 0 || index >= get_Count())
        scripting::detail::ThrowListIndexOutOfRange("index");
}

void JsonArray::Insert(int32_t index, scripting::Value item)
{
    // Count itself is allowed here and appends: with three items, 3 adds at the end and 4 raises.
    if (index < 0 || index > get_Count())
        scripting::detail::ThrowListIndexOutOfRange("index");
    m_Items.insert(m_Items.begin() + index, std::move(item));
}

void JsonArray::RemoveAt(int32_t index)
{
    // Has to come first, since erasing at or past the end of a vector is undefined.
    CheckIndex(index);
    m_Items.erase(m_Items.begin() + index);
}

// The reference points into the vector's storage, so adding, inserting, removing or clearing may
// leave it dangling.
const scripting::Value& JsonArray::get_Item(int32_t index) const
{
    CheckIndex(index);
    return m_Items[static_cast<size_t>(index)];
}

void JsonArray::set_Item(int32_t index, scripting::Value item)
{
    CheckIndex(index);
    m_Items[static_cast<size_t>(index)] = std::move(item);
}

std::string JsonArray::ToString() const
{
    // A Value holds a non-const object pointer, hence the cast.
    std::optional<std::string> text = JsonCodec::Serialize(scripting::Value(const_cast<JsonArray*>(this)));
    return text ? *text : std::string();
}

void JsonArray::TraceItems(const scripting::RefVisitor& visitor) const
{
    // The kind is tested first because GetObject is meant for object items only.
    for (const scripting::Value& item : m_Items)
        if (item.GetKind() == scripting::ValueKind::Object)
            visitor(item.GetObject());
}
} // namespace QuarnEngine

namespace
{
const scripting::CollectionOps& JsonArrayCollectionOps()
{
    using QuarnEngine::JsonArray;
    // Built on the first call and kept for the whole run, as the class is given its address. The
    // casts in the lambdas rely on the operations being attached to JsonArray alone.
    static const scripting::CollectionOps s_Ops = [] {
        scripting::CollectionOps ops;
        ops.count = [](const scripting::ScriptObject* array) { return static_cast<const JsonArray*>(array)->get_Count(); };
        ops.get = [](const scripting::ScriptObject* array, int32_t index) { return static_cast<const JsonArray*>(array)->get_Item(index); };
        ops.set = [](scripting::ScriptObject* array, int32_t index, const scripting::Value& value) {
            static_cast<JsonArray*>(array)->set_Item(index, value);
        };
        ops.add = [](scripting::ScriptObject* array, const scripting::Value& value) { static_cast<JsonArray*>(array)->Add(value); };
        ops.clear = [](scripting::ScriptObject* array) { static_cast<JsonArray*>(array)->Clear(); };
        return ops;
    }();
    return s_Ops;
}
} // namespace

SCRIPT_REGISTER_CLASS(QuarnEngine::JsonArray, "QuarnEngine.dll", "QuarnEngine", "JsonArray")
{
    using QuarnEngine::JsonArray;
    c.Property<&JsonArray::get_Count>("Count");
    c.Method<&JsonArray::Add>("Add").Method<&JsonArray::Insert>("Insert").Method<&JsonArray::RemoveAt>("RemoveAt");
    c.Method<&JsonArray::get_Item>("get_Item").Method<&JsonArray::set_Item>("set_Item");
    c.Method<&JsonArray::Clear>("Clear");
    c.Method<&JsonArray::ToString>("ToString");
    // Before the trace: setting the operations resets it.
    scripting::SetCollectionOps(c.GetClass(), &JsonArrayCollectionOps(), nullptr);
    c.TraceReferences<&JsonArray::TraceItems>();
}
