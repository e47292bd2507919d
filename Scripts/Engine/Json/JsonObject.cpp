#include "Scripts/Engine/Json/JsonObject.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Json/JsonCodec.h"

namespace QuarnEngine
{
bool JsonObject::Contains(const Pair& pair) const
{
    scripting::Value stored;
    if (!m_Members->TryGetValue(pair.key, stored))
        return false;
    if (stored.IsNull() || pair.value.IsNull())
        return stored.IsNull() && pair.value.IsNull();
    // Only objects have an identity to share: texts and numbers are boxed anew for every holder.
    return stored.GetKind() == scripting::ValueKind::Object && pair.value.GetKind() == scripting::ValueKind::Object &&
           stored.GetObject() == pair.value.GetObject();
}

void JsonObject::CopyTo(std::vector<Pair>* array, int32_t arrayIndex) const
{
    if (array == nullptr)
        throw System::ArgumentNullException("array");
    int32_t left = get_Count();
    if (left <= 0)
        return;
    for (Pair& pair : m_Members->Entries())
    {
        if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) >= array->size())
            throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
        (*array)[static_cast<size_t>(arrayIndex++)] = std::move(pair);
        if (--left <= 0)
            return;
    }
}

std::string JsonObject::ToString() const
{
    std::optional<std::string> text = JsonCodec::Serialize(scripting::Value(const_cast<JsonObject*>(this)));
    return text ? *text : std::string();
}

void JsonObject::TraceMembers(const scripting::RefVisitor& visitor) const { visitor(m_Members.Get()); }
} // namespace QuarnEngine

namespace
{
const scripting::CollectionOps& JsonObjectCollectionOps()
{
    static const scripting::CollectionOps s_Ops = [] {
        scripting::CollectionOps ops;
        ops.count = [](const scripting::ScriptObject* object) { return static_cast<const QuarnEngine::JsonObject*>(object)->get_Count(); };
        ops.clear = [](scripting::ScriptObject* object) { static_cast<QuarnEngine::JsonObject*>(object)->Clear(); };
        ops.forEachEntry = [](const scripting::ScriptObject* object, void (*callback)(const scripting::Value&, const scripting::Value&, void*),
                              void* userData) {
            for (const QuarnEngine::JsonObject::Pair& pair : static_cast<const QuarnEngine::JsonObject*>(object)->Entries())
                callback(scripting::Value(pair.key), pair.value, userData);
        };
        return ops;
    }();
    return s_Ops;
}
} // namespace

SCRIPT_REGISTER_CLASS(QuarnEngine::JsonObject, "QuarnEngine.dll", "QuarnEngine", "JsonObject")
{
    using QuarnEngine::JsonObject;
    c.Method<static_cast<void (JsonObject::*)(const std::string&, scripting::Value)>(&JsonObject::Add)>("Add");
    c.Method<&JsonObject::ContainsKey>("ContainsKey");
    c.Method<static_cast<bool (JsonObject::*)(const std::string&)>(&JsonObject::Remove)>("Remove");
    c.Method<&JsonObject::TryGetValue>("TryGetValue");
    c.Method<&JsonObject::get_Item>("get_Item").Method<&JsonObject::set_Item>("set_Item");
    c.Method<&JsonObject::Clear>("Clear");
    c.Property<&JsonObject::get_Count>("Count");
    c.Property<&JsonObject::get_IsReadOnly>("IsReadOnly");
    c.Method<&JsonObject::ToString>("ToString");
    // Before the trace: setting the operations resets it.
    scripting::SetCollectionOps(c.GetClass(), &JsonObjectCollectionOps(), nullptr);
    c.TraceReferences<&JsonObject::TraceMembers>();
}
