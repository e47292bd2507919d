/*
 * Builds a behaviour tree, or the global variables, from JSON text by walking the parsed values
 * and filling script objects through reflection. LoadTree reads the variables first, because task
 * fields look them up by name, then the entry, root and detached tasks. A field that points at
 * another task holds a number, possibly of a task read later, so such fields are collected and
 * written at the end. One JsonLoad record passes through the recursive readers with the number
 * table, the engine objects and the place for error texts. Structural damage raises a
 * FormatException, while many unreadable single values leave their field at its default.
 */
#include "Scripts/BehaviourTree/Loading/JsonTreeLoader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/Loading/BinaryTreeLoader.h"
#include "Scripts/BehaviourTree/Loading/GlobalVariableAsset.h"
#include "Scripts/BehaviourTree/Loading/PlaceholderTasks.h"
#include "Scripts/BehaviourTree/Loading/TreeDataKeys.h"
#include "Scripts/BehaviourTree/Loading/TreeJson.h"
#include "Scripts/BehaviourTree/Loading/TreeLoadSupport.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/SharedVariable.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/TaskReflection.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/GameObject.h"

namespace Quarn::BehaviourTree
{
namespace
{
using JsonParsed = std::shared_ptr<const TreeJsonValue>;

// The process-wide parse store behind JsonParseCached. It is used without a lock, so loads and the
// counting functions belong on one thread.
struct JsonCacheState
{
    // Keyed by the whole text, not by its hash code: two texts of one hash code would share a parse,
    // and the second would load the first one's tree.
    std::unordered_map<std::string, JsonParsed> parsed;
    // Counts real parses, without the hits. ClearParseCache leaves it as it is, so the difference
    // between two readings tells how many tree texts had to be parsed in between.
    int32_t parses = 0;
};

// Built on the first call, so a static of another source file cannot reach the map before it is
// constructed.
JsonCacheState& JsonCache()
{
    static JsonCacheState s_State;
    return s_State;
}

// Ends the load by exception. JsonReadEngineValue and JsonReadRunInfo catch it around the text
// forms of engine values; raised elsewhere during a load, it leaves LoadTree or
// LoadGlobalVariables, and what the target was given before stays there.
[[noreturn]] void JsonFail(const std::string& what)
{
    throw System::FormatException(what);
}

// One load: where variables are found, the tasks by number and the references waiting for them.
struct JsonLoad
{
    // Null while the global variables load. JsonReadTask refuses to run without it, since a task
    // takes its owner from here.
    TreeSource* tree = nullptr;
    IVariableSource* variables = nullptr;
    // The JSON holds engine objects as indexes into this list. It is borrowed from the stored
    // data, which has to outlive the load; when it is null, an index reads as no object.
    const JsonTreeLoader::EngineObjectList* engineObjects = nullptr;
    // Filled by JsonReadTask and read by JsonResolveReferences after the last task. One table
    // spans the entry, root and detached tasks, so a number must be unique across all three.
    std::unordered_map<int32_t, scripting::Ref<TreeTask>> tasksByNumber;
    // Present only while a tree (not the global variables) loads.
    PendingTaskReferences* pending = nullptr;
    // Names the place being read, for error texts. JsonReadTask puts in its own text and restores
    // the outer one when it is done.
    std::string where;
};

// Reads a scalar as a whole number. On false, out may have been written even so: the text 12ab
// stores 12 and then fails because characters are left over. Callers must test the result before
// they use out.
bool JsonToInt64(const TreeJsonValue& value, int64_t& out)
{
    switch (value.GetKind())
    {
    case TreeJsonValue::Kind::Int:
        out = value.GetInt();
        return true;
    case TreeJsonValue::Kind::Bool:
        out = value.GetBool() ? 1 : 0;
        return true;
    case TreeJsonValue::Kind::Double:
    case TreeJsonValue::Kind::Float:
    {
        // Rounds to the nearest whole number, with ties to even in the default rounding mode: 2.5
        // gives 2 and 3.5 gives 4.
        const double number = std::nearbyint(value.GetDouble());
        // The bounds lie just inside the int64 range of about 9.223e18, because casting a double
        // outside that range is undefined. Infinity and NaN are refused for the same reason.
        if (!std::isfinite(number) || number < -9.2e18 || number > 9.2e18)
            return false;
        out = static_cast<int64_t>(number);
        return true;
    }
    case TreeJsonValue::Kind::String:
    {
        const std::string& text = value.GetString();
        auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        return error == std::errc() && next == text.data() + text.size();
    }
    default:
        return false;
    }
}

// Same contract as JsonToInt64, for real numbers: text has to be used up to its last character.
// from_chars ignores the locale, so the decimal separator is a point whatever the system settings.
bool JsonToDouble(const TreeJsonValue& value, double& out)
{
    if (value.IsNumber())
    {
        out = value.AsDouble();
        return true;
    }
    if (value.IsBool())
    {
        out = value.GetBool() ? 1.0 : 0.0;
        return true;
    }
    if (value.IsString())
    {
        const std::string& text = value.GetString();
        auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        return error == std::errc() && next == text.data() + text.size();
    }
    return false;
}

// A double as a float; beyond the range of a float the number is that sign's infinity.
float JsonNarrowToFloat(double number)
{
    // Tested ahead of the cast, since casting a finite double outside the float range is
    // undefined: 1e39 becomes infinity. NaN and the infinities skip this branch and survive the
    // cast.
    if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max())
        return number > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(number);
}

// Gives null rather than a wrapped number when the value does not fit: for uint8_t both 300 and -1
// give null, while 255 passes.
template<class T>
scripting::Value JsonRangedInteger(const TreeJsonValue& value)
{
    int64_t number = 0;
    // The upper bound is compared as unsigned so that one expression serves signed and unsigned T.
    // The test for number > 0 guards it, because a negative number would turn into a huge unsigned
    // one.
    if (!JsonToInt64(value, number) || number < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        (number > 0 && static_cast<uint64_t>(number) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
        return scripting::Value();
    return scripting::Value(static_cast<T>(number));
}

// The runtime's general conversion of a JSON scalar to a primitive or text; null when it fails.
scripting::Value JsonConvertPrimitive(const scripting::ScriptClass* type, const TreeJsonValue& value, bool& handled)
{
    using scripting::ClassOf;
    // Tells whether the class belongs here at all. True with a null result means the value did not
    // convert, and JsonReadValue then stops instead of trying enums, engine types or lists.
    handled = true;
    if (type == ClassOf<std::string>())
    {
        if (value.IsString())
            return scripting::Value(value.GetString());
        // Whole numbers and booleans become text, so true gives True. A number stored as a double,
        // a list or an object gives null.
        if (value.GetKind() == TreeJsonValue::Kind::Int)
            return scripting::Value(std::to_string(value.GetInt()));
        if (value.IsBool())
            return scripting::Value(std::string(value.GetBool() ? "True" : "False"));
        return scripting::Value();
    }
    if (type == ClassOf<int32_t>())
        return JsonRangedInteger<int32_t>(value);
    if (type == ClassOf<uint32_t>())
        return JsonRangedInteger<uint32_t>(value);
    if (type == ClassOf<int64_t>())
        return JsonRangedInteger<int64_t>(value);
    if (type == ClassOf<int16_t>())
        return JsonRangedInteger<int16_t>(value);
    if (type == ClassOf<uint16_t>())
        return JsonRangedInteger<uint16_t>(value);
    if (type == ClassOf<uint8_t>())
        return JsonRangedInteger<uint8_t>(value);
    if (type == ClassOf<int8_t>())
        return JsonRangedInteger<int8_t>(value);
    if (type == ClassOf<float>() || type == ClassOf<double>())
    {
        double number = 0.0;
        if (!JsonToDouble(value, number))
            return scripting::Value();
        if (type == ClassOf<double>())
            return scripting::Value(number);
        return scripting::Value(JsonNarrowToFloat(number));
    }
    if (type == ClassOf<bool>())
    {
        if (value.IsBool())
            return scripting::Value(value.GetBool());
        if (value.IsNumber())
            return scripting::Value(value.AsDouble() != 0.0);
        // Two spellings are accepted for each state. The text 1 gives null, although the number 1
        // counts as true.
        if (value.IsString() && (value.GetString() == "True" || value.GetString() == "true"))
            return scripting::Value(true);
        if (value.IsString() && (value.GetString() == "False" || value.GetString() == "false"))
            return scripting::Value(false);
        return scripting::Value();
    }
    handled = false;
    return scripting::Value();
}

// Returns a pointer into map, valid as long as the parsed text lives. A member that is present but
// holds a JSON null passes, so callers check the kind themselves.
const TreeJsonValue* JsonRequired(const TreeJsonValue& map, const char* member, const JsonLoad& load)
{
    const TreeJsonValue* value = map.Find(member);
    if (value == nullptr)
        JsonFail("the required member " + std::string(member) + " of " + load.where + " is missing");
    return value;
}

int32_t JsonRequiredInt32(const TreeJsonValue& map, const char* member, const JsonLoad& load)
{
    int64_t number = 0;
    if (!JsonToInt64(*JsonRequired(map, member, load), number) || number < INT32_MIN || number > INT32_MAX)
        JsonFail("the member " + std::string(member) + " of " + load.where + " is no 32-bit number");
    return static_cast<int32_t>(number);
}

// The reference points into the parsed text, so it stays good for the whole load without a copy;
// JsonReadTask keeps the type name of a task this way.
const std::string& JsonRequiredString(const TreeJsonValue& map, const char* member, const JsonLoad& load)
{
    const TreeJsonValue* value = JsonRequired(map, member, load);
    if (!value->IsString())
        JsonFail("the member " + std::string(member) + " of " + load.where + " is no text");
    return value->GetString();
}

// A flag of an unexpected kind counts as missing. Text is such a kind, so the text true yields the
// fallback here, unlike in JsonConvertPrimitive.
bool JsonOptionalBool(const TreeJsonValue& map, const char* member, bool fallback)
{
    const TreeJsonValue* value = map.Find(member);
    if (value == nullptr)
        return fallback;
    if (value->IsBool())
        return value->GetBool();
    if (value->IsNumber())
        return value->AsDouble() != 0.0;
    return fallback;
}

void JsonReadFields(JsonLoad& load, void* object, const scripting::ScriptClass* objectClass, const TreeJsonValue* map);
scripting::Value JsonReadValue(JsonLoad& load, const scripting::ScriptClass* type, const TreeJsonValue& value);

// Turns one stored variable into an object. With fromSource false the map sits in a field, and a
// variable of that name and class in the source is returned itself, so that the fields naming it
// share one object. With fromSource true the map is an entry of the source's own list, and a new
// object is made without a lookup, because that list is still being built.
scripting::Ref<SharedVariable> JsonReadSharedVariable(JsonLoad& load, const TreeJsonValue* map, bool fromSource)
{
    if (map == nullptr || map->IsNull())
        return nullptr;
    if (!map->IsObject())
        JsonFail("a variable of " + load.where + " is no object");
    scripting::Ref<SharedVariable> existing;
    const TreeJsonValue* nameMember = map->Find(TreeDataKeys::kJsonName);
    if (load.variables != nullptr && !fromSource && nameMember != nullptr && nameMember->IsString())
    {
        // A variable marked global is looked up in the asset and not in the tree, even when the
        // tree has one of the same name.
        if (JsonOptionalBool(*map, TreeDataKeys::kJsonGlobal, false))
        {
            if (scripting::Ref<GlobalVariableAsset> globals = TreeLoadGlobals())
                existing = globals->FindVariable(nameMember->GetString());
        }
        else
            existing = load.variables->FindVariable(nameMember->GetString());
    }
    const std::string& typeName = JsonRequiredString(*map, TreeDataKeys::kJsonType, load);
    const scripting::ScriptClass* variableClass = TaskReflection::FindTaskTypeByName(typeName);
    // A type that is not found gives null, and the caller decides what that means:
    // JsonReadVariables adds the null to the list, JsonReadValue creates a variable of the field's
    // class where it can.
    if (variableClass == nullptr)
        return nullptr;
    // Returning here leaves the rest of the field's map unread, so the variable keeps the value it
    // has in the source.
    if (existing != nullptr && existing->GetClass() == variableClass)
        return existing;
    scripting::Ref<SharedVariable> variable = TreeLoadCreateVariable(variableClass, typeName);
    variable->SetName(JsonRequiredString(*map, TreeDataKeys::kJsonName, load));
    variable->SetIsShared(JsonOptionalBool(*map, TreeDataKeys::kJsonShared, false));
    variable->SetIsGlobal(JsonOptionalBool(*map, TreeDataKeys::kJsonGlobal, false));
    variable->SetReservedFlag(JsonOptionalBool(*map, TreeDataKeys::kJsonReserved, false));
    const TreeJsonValue* mapping = map->Find(TreeDataKeys::kJsonMapping);
    if (!variable->GetIsGlobal() && mapping != nullptr)
    {
        if (mapping->IsString())
            variable->SetPropertyMapping(mapping->GetString());
        int64_t index = 0;
        const TreeJsonValue* ownerMember = map->Find(TreeDataKeys::kJsonMappingOwner);
        // The owner is an index into the engine objects. A missing or unusable index, or an object
        // that is no GameObject, leaves the owner unset, and the mapping is initialised below all
        // the same.
        if (ownerMember != nullptr && JsonToInt64(*ownerMember, index) && index >= 0 && index <= INT32_MAX)
        {
            const scripting::Value owner = JsonTreeLoader::EngineObjectAt(load.engineObjects, static_cast<int32_t>(index));
            if (auto* gameObject = owner.IsNull() ? nullptr : dynamic_cast<QuarnEngine::GameObject*>(owner.GetObject()))
                variable->SetPropertyMappingOwner(scripting::Ref<QuarnEngine::GameObject>(gameObject));
        }
        variable->InitializePropertyMapping(load.tree);
    }
    // The name was found but with another class, so this field gets a variable of its own, marked
    // shared whatever its stored flag says.
    if (existing != nullptr)
        variable->SetIsShared(true);
    JsonReadFields(load, variable.Get(), variableClass, map);
    return variable;
}

// Reads count numbers and ignores the text after the last one: with count 2, the text 1,2,3
// succeeds with 1 and 2, while 1, fails on its empty second part. Numbers read before a failure
// stay in out.
bool JsonParseFloats(std::string_view text, char separator, float* out, int count)
{
    int found = 0;
    size_t start = 0;
    while (found < count)
    {
        const size_t end = text.find(separator, start);
        std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\t'))
            part.remove_prefix(1);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t'))
            part.remove_suffix(1);
        // from_chars takes a minus sign but no plus sign, so one plus is dropped by hand.
        if (!part.empty() && part.front() == '+')
            part.remove_prefix(1);
        // A number too large for a float is an error here, unlike in JsonNarrowToFloat, and makes
        // the whole text unreadable.
        auto [next, error] = std::from_chars(part.data(), part.data() + part.size(), out[found]);
        if (part.empty() || error != std::errc() || next != part.data() + part.size())
            return false;
        ++found;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return found == count;
}

// The text inside the outer two characters.
std::string_view JsonInner(std::string_view text, size_t head, size_t tail)
{
    // Without this test the length below would wrap around: an empty text with head 1 and tail 1
    // would ask for 0 - 2 characters as an unsigned number.
    if (text.size() < head + tail)
        JsonFail("the value text " + std::string(text) + " is too short");
    return text.substr(head, text.size() - head - tail);
}

// Cuts head characters off the front and one off the back without looking at them, so with head 1
// the text [1, 2] reads the same as (1, 2).
void JsonParseInto(std::string_view text, size_t head, float* out, int count)
{
    if (!JsonParseFloats(JsonInner(text, head, 1), ',', out, count))
        JsonFail("the value text " + std::string(text) + " does not hold " + std::to_string(count) + " numbers");
}

template<class T>
scripting::Value JsonStructValue(const T& value)
{
    return scripting::Value::FromStruct(scripting::ClassOf<T>(), &value);
}

// The engine's value types in their text forms; null when the text does not hold them.
scripting::Value JsonReadEngineValue(const scripting::ScriptClass* type, const TreeJsonValue& value, bool& handled)
{
    using scripting::ClassOf;
    handled = true;
    if (type == ClassOf<QuarnEngine::LayerMask>())
    {
        int64_t mask = 0;
        if (!JsonToInt64(value, mask))
            return scripting::Value();
        return JsonStructValue(JsonTreeLoader::MakeLayerMask(static_cast<int32_t>(mask)));
    }
    // The curve is read outside the try block below, so a broken key ends the whole load, while a
    // broken vector text costs one field.
    if (type == ClassOf<QuarnEngine::AnimationCurve>())
        return value.IsObject() ? scripting::Value(JsonTreeLoader::ReadAnimationCurve(value)) : scripting::Value();
    const bool isText = type == ClassOf<QuarnEngine::Vector2>() || type == ClassOf<QuarnEngine::Vector3>() || type == ClassOf<QuarnEngine::Vector4>() ||
                        type == ClassOf<QuarnEngine::Quaternion>() || type == ClassOf<QuarnEngine::Matrix4x4>() ||
                        type == ClassOf<QuarnEngine::Color>() || type == ClassOf<QuarnEngine::Rect>();
    if (!isText)
    {
        handled = false;
        return scripting::Value();
    }
    if (!value.IsString())
        return scripting::Value();
    const std::string& text = value.GetString();
    try
    {
        if (type == ClassOf<QuarnEngine::Vector2>())
            return JsonStructValue(JsonTreeLoader::ParseVector2(text));
        if (type == ClassOf<QuarnEngine::Vector3>())
            return JsonStructValue(JsonTreeLoader::ParseVector3(text));
        if (type == ClassOf<QuarnEngine::Vector4>())
            return JsonStructValue(JsonTreeLoader::ParseVector4(text));
        if (type == ClassOf<QuarnEngine::Quaternion>())
            return JsonStructValue(JsonTreeLoader::ParseQuaternion(text));
        if (type == ClassOf<QuarnEngine::Matrix4x4>())
            return JsonStructValue(JsonTreeLoader::ParseMatrix4x4(text));
        if (type == ClassOf<QuarnEngine::Color>())
            return JsonStructValue(JsonTreeLoader::ParseColor(text));
        return JsonStructValue(JsonTreeLoader::ParseRect(text));
    }
    catch (const System::FormatException&)
    {
        return scripting::Value(); // the field keeps its default
    }
}

// Reads a value by the class of its target. Null means the text holds no such value, and
// JsonReadFields then leaves the field alone. The tests run from special to general, so that a
// shared variable or an engine object is not built member by member as a plain class at the end.
scripting::Value JsonReadValue(JsonLoad& load, const scripting::ScriptClass* type, const TreeJsonValue& value)
{
    if (type->IsSubclassOf(scripting::ClassOf<SharedVariable>()))
    {
        scripting::Ref<SharedVariable> variable = JsonReadSharedVariable(load, value.IsObject() ? &value : nullptr, false);
        // A variable that is absent, unknown or of a class the field cannot hold is replaced by a
        // new one, so the field is not left without a variable. An abstract class cannot be
        // created and gives null.
        if (variable == nullptr || !type->IsInstance(variable.Get()))
        {
            if (type->IsAbstract())
                return scripting::Value();
            variable = TreeLoadCreateVariable(type, type->GetFullName());
        }
        return scripting::Value(variable);
    }
    if (type->IsSubclassOf(scripting::ClassOf<QuarnEngine::Object>()))
    {
        int64_t index = 0;
        if (!JsonToInt64(value, index) || index < INT32_MIN || index > INT32_MAX)
            return scripting::Value();
        scripting::Value object = JsonTreeLoader::EngineObjectAt(load.engineObjects, static_cast<int32_t>(index));
        // The object at the index must also fit the field's class, so an index that leads to
        // another kind of object leaves the field at its default.
        return !object.IsNull() && type->IsInstance(object.GetObject()) ? object : scripting::Value();
    }
    bool handled = false;
    scripting::Value primitive = JsonConvertPrimitive(type, value, handled);
    if (handled)
        return primitive;
    if (type->IsEnum())
    {
        // Enums are read by name; a JSON number gives null.
        int64_t number = 0;
        if (!value.IsString() || !type->TryParseEnum(value.GetString(), false, number))
            return scripting::Value();
        return scripting::Value::FromEnum(type, number);
    }
    scripting::Value engineValue = JsonReadEngineValue(type, value, handled);
    if (handled)
        return engineValue;
    if (TreeLoadIsList(type))
    {
        if (!value.IsArray())
            return scripting::Value();
        const scripting::ScriptClass* element = TreeLoadElementClass(type);
        const scripting::CollectionOps* ops = type->GetCollectionOps();
        if (element == nullptr || ops == nullptr)
            return scripting::Value();
        const TreeJsonValue::ArrayItems& items = value.GetItems();
        // An array has its final size from the start and is filled by index, while a list grows by
        // add. Both end with as many entries as the text has items.
        scripting::Ref<scripting::ScriptObject> list = type->IsArray() ? ops->createArray(static_cast<int32_t>(items.size())) : type->CreateObject();
        for (size_t i = 0; i < items.size(); ++i)
        {
            scripting::Value item = JsonReadValue(load, element, items[i]);
            // An item that cannot be read still takes its place, so the later ones keep their
            // positions: a value type gets its default, anything else null. For a list of
            // integers, an unreadable second item of three leaves the third at index 2.
            if (!TreeLoadIsPresent(item) || !element->IsAssignableFrom(item.GetClass()))
                item = element->IsValueType() ? element->CreateInstance() : scripting::Value();
            if (type->IsArray())
            {
                if (!item.IsNull())
                    ops->set(list.Get(), static_cast<int32_t>(i), item);
            }
            else
                ops->add(list.Get(), item);
        }
        return scripting::Value(list.Get());
    }
    // Interfaces and abstract classes have no instances, and tasks are not built here, because
    // JsonReadFields records or creates them itself. A primitive that gets this far is one
    // JsonConvertPrimitive does not know.
    if (type->IsPrimitive() || type->IsInterface() || type->IsAbstract() || type->IsSubclassOf(scripting::ClassOf<TreeTask>()))
        return scripting::Value();
    scripting::Value instance = type->CreateInstance();
    // A value that is no object still yields an instance, one with its defaults, since
    // JsonReadFields returns at once on a null map.
    const TreeJsonValue* map = value.IsObject() ? &value : nullptr;
    // A struct lives inside the Value, so its fields are written straight into that storage;
    // writing into a copy would lose them.
    if (type->IsValueType())
        JsonReadFields(load, instance.GetMutableStructData(), type, map);
    else
        JsonReadFields(load, instance.GetObject(), type, map);
    return instance;
}

// A single number comes back as a list of one, so single fields and list fields share one path. A
// null or unreadable item ends the load instead of being dropped, so positions cannot shift.
std::vector<int32_t> JsonTaskNumbers(const TreeJsonValue& value, const JsonLoad& load, const std::string& fieldName)
{
    std::vector<int32_t> numbers;
    auto add = [&](const TreeJsonValue& item) {
        int64_t number = 0;
        if (!JsonToInt64(item, number) || number < INT32_MIN || number > INT32_MAX)
            JsonFail("the field " + fieldName + " of " + load.where + " holds a task number that is no 32-bit number");
        numbers.push_back(static_cast<int32_t>(number));
    };
    if (value.IsArray())
        for (const TreeJsonValue& item : value.GetItems())
            add(item);
    else
        add(value);
    return numbers;
}

void JsonRecordReferences(JsonLoad& load, void* object, const scripting::ScriptClass* objectClass, const scripting::ScriptField* field,
                          const TreeJsonValue& value)
{
    // Nothing is recorded while the global variables load, as there are no tasks to point at, nor
    // for a struct, which is no script object that the key could hold until the second pass.
    if (load.pending == nullptr || objectClass->IsValueType())
        return;
    TaskFieldKey key{scripting::Ref<scripting::ScriptObject>(static_cast<scripting::ScriptObject*>(object)), field};
    if (!load.pending->Record(key, JsonTaskNumbers(value, load, field->GetName())))
        JsonFail("the field " + field->GetName() + " of " + load.where + " holds task references twice");
}

// Fills an object from its map, and is entered again for nested objects. It walks the fields and
// not the map, so members that match no field are ignored. A field whose member cannot be read
// keeps its default.
void JsonReadFields(JsonLoad& load, void* object, const scripting::ScriptClass* objectClass, const TreeJsonValue* map)
{
    if (map == nullptr)
        return;
    for (const scripting::ScriptField* field : TaskReflection::GetSerializableFields(objectClass))
    {
        const scripting::ScriptClass* type = field->GetType();
        // The key with the type name in front is tried first and the bare field name second. A
        // field whose type has changed is therefore not found under its old typed key.
        const TreeJsonValue* value = map->Find(type->GetFullName() + TreeDataKeys::kJsonFieldSeparator + field->GetName());
        if (value == nullptr)
            value = map->Find(field->GetName());
        if (value == nullptr)
        {
            if (!type->IsSubclassOf(scripting::ClassOf<SharedVariable>()))
                continue;
            // A field of a basic variable class is never left empty; one stored as a plain value
            // keeps that value. Other variable fields keep their defaults, and the fields after
            // them are still read: ending the object's fields here would leave every later field
            // at its default although the text holds its value, a plainly wrong load.
            const scripting::ScriptClass* valueType = TaskReflection::SharedValueType(type);
            if (valueType == nullptr)
                continue;
            scripting::Ref<SharedVariable> variable = TreeLoadCreateVariable(type, type->GetFullName());
            if (const TreeJsonValue* plain = map->Find(valueType->GetFullName() + TreeDataKeys::kJsonFieldSeparator + field->GetName()))
            {
                scripting::Value read = JsonReadValue(load, valueType, *plain);
                if (TreeLoadIsPresent(read))
                    variable->SetValue(read);
            }
            TreeLoadWriteField(*field, object, scripting::Value(variable));
            continue;
        }
        // Lists of tasks hold numbers and wait for the second pass; other lists go on to
        // JsonReadValue below.
        if (TreeLoadIsList(type))
        {
            if (!value->IsArray())
                continue;
            const scripting::ScriptClass* element = TreeLoadElementClass(type);
            if (element != nullptr && element->IsSubclassOf(scripting::ClassOf<TreeTask>()))
            {
                JsonRecordReferences(load, object, objectClass, field, *value);
                continue;
            }
        }
        else if (type->IsSubclassOf(scripting::ClassOf<TreeTask>()))
        {
            // An inline task is stored as an object within its field and is built on the spot. It
            // is not entered in tasksByNumber, so no task reference can lead to it, and it is
            // given no owner or run info here.
            if (TaskReflection::HasAttribute(field, scripting::ClassOf<InlineTaskNote>()))
            {
                if (!value->IsObject())
                    JsonFail("the inline task " + field->GetName() + " of " + load.where + " is no object");
                const TreeJsonValue* typeMember = value->Find(TreeDataKeys::kJsonType);
                const scripting::ScriptClass* taskClass =
                    typeMember != nullptr && typeMember->IsString() ? TaskReflection::FindTaskTypeByName(typeMember->GetString()) : nullptr;
                // An unknown class, or one the field cannot hold, leaves the field at its default.
                // No placeholder is made, unlike for the tasks read by JsonReadTask.
                if (taskClass == nullptr || !taskClass->IsSubclassOf(scripting::ClassOf<TreeTask>()) || !type->IsAssignableFrom(taskClass))
                    continue;
                scripting::Ref<TreeTask> inlineTask = TaskReflection::CreateInstanceOf<TreeTask>(taskClass);
                JsonReadFields(load, inlineTask.Get(), taskClass, value);
                TreeLoadWriteField(*field, object, scripting::Value(inlineTask));
            }
            else if (!value->IsNull())
                JsonRecordReferences(load, object, objectClass, field, *value);
            // Task fields end here in each case, because JsonReadValue gives null for them.
            continue;
        }
        scripting::Value read = JsonReadValue(load, type, *value);
        if (TreeLoadIsPresent(read))
            TreeLoadWriteField(*field, object, read);
    }
}

// Puts the node's settings into a new TaskRunInfo. Each member is optional, and one of the wrong
// kind is passed over, so damage here does not end the load.
void JsonReadRunInfo(const TreeJsonValue& map, TreeTask& task)
{
    scripting::Ref<TaskRunInfo> info = scripting::MakeRef<TaskRunInfo>();
    if (const TreeJsonValue* position = map.Find(TreeDataKeys::kJsonPosition); position != nullptr && position->IsString())
    {
        try
        {
            info->Position = JsonTreeLoader::ParseVector2(position->GetString());
        }
        catch (const System::FormatException&)
        {
            // an unreadable position leaves the node at the origin
        }
    }
    // Runs after JsonReadTask has set a name from the task's own map, so a display name found here
    // wins.
    if (const TreeJsonValue* name = map.Find(TreeDataKeys::kJsonDisplayName); name != nullptr && name->IsString())
        task.SetDisplayName(name->GetString());
    if (const TreeJsonValue* comment = map.Find(TreeDataKeys::kJsonComment); comment != nullptr && comment->IsString())
        info->Comment = comment->GetString();
    info->Breakpoint = JsonOptionalBool(map, TreeDataKeys::kJsonBreakpoint, false);
    info->Collapsed = JsonOptionalBool(map, TreeDataKeys::kJsonCollapsed, false);
    info->Disabled = JsonOptionalBool(map, TreeDataKeys::kJsonDisabled, false);
    int64_t displayValue = 0;
    if (const TreeJsonValue* value = map.Find(TreeDataKeys::kJsonDisplayValue); value != nullptr && JsonToInt64(*value, displayValue))
        info->DisplayValue = static_cast<int32_t>(displayValue);
    if (const TreeJsonValue* watched = map.Find(TreeDataKeys::kJsonWatchedFields); watched != nullptr && watched->IsArray())
    {
        // The names are resolved against the class the created task has, which for an unknown type
        // is the placeholder class. A name with no field found there is dropped.
        info->WatchedFieldNames = scripting::List<std::string>::New();
        for (const TreeJsonValue& name : watched->GetItems())
            if (name.IsString())
                if (const scripting::ScriptField* field = TreeLoadFindInstanceField(task.GetClass(), name.GetString()))
                    info->AddWatchedField(field);
    }
    task.SetRunInfo(info);
}

// Builds one task and, by recursion, the tasks below it. References are merely recorded on the
// way, so a task may refer to itself, to its parent or to a sibling that is read later.
scripting::Ref<TreeTask> JsonReadTask(JsonLoad& load, const TreeJsonValue& map)
{
    if (!map.IsObject())
        JsonFail("a task of " + load.where + " is no object");
    const std::string& typeName = JsonRequiredString(map, TreeDataKeys::kJsonType, load);
    const TreeJsonValue* children = map.Find(TreeDataKeys::kJsonChildren);
    const scripting::ScriptClass* taskClass = TaskReflection::FindTaskTypeByName(typeName);
    const bool placeholder = taskClass == nullptr;
    // An unknown class does not end the load. A placeholder takes its place, a branch when the
    // text lists children, so that the subtree below can still be attached.
    if (placeholder)
        taskClass = children != nullptr ? scripting::ClassOf<PlaceholderBranchTask>() : scripting::ClassOf<PlaceholderTask>();
    scripting::Ref<TreeTask> task;
    try
    {
        task = TaskReflection::CreateInstanceOf<TreeTask>(taskClass);
    }
    catch (const std::exception&)
    {
        // The task and its whole subtree are left out. Their numbers are not registered, so a
        // reference from elsewhere to one of them ends the load in JsonResolveReferences.
        TreeLoadReport(0, TreeDataKeys::kJsonTaskNotCreated + typeName);
        return nullptr;
    }
    if (load.tree == nullptr || load.tree->GetOwner() == nullptr)
        JsonFail("the tree has no owner to give its tasks");
    task->SetOwner(TreeLoadOwnerOf(*load.tree));
    const int32_t number = JsonRequiredInt32(map, TreeDataKeys::kJsonId, load);
    const std::string outer = load.where;
    // Set once the number is known, so that errors in the fields below name this task; errors
    // before this point carry the outer text.
    load.where = "task " + std::to_string(number) + " (" + typeName + ")";
    task->SetReferenceNumber(number);
    if (const TreeJsonValue* name = map.Find(TreeDataKeys::kJsonName); name != nullptr)
    {
        if (!name->IsString())
            JsonFail("the member " + std::string(TreeDataKeys::kJsonName) + " of " + load.where + " is no text");
        task->SetDisplayName(name->GetString());
    }
    // The fallback is the value the new task already has, so a missing member keeps the default of
    // its class.
    task->SetIsInstant(JsonOptionalBool(map, TreeDataKeys::kJsonInstant, task->GetIsInstant()));
    if (!load.tasksByNumber.emplace(number, task).second)
        JsonFail("the task number " + std::to_string(number) + " occurs twice");
    const TreeJsonValue* runInfo = JsonRequired(map, TreeDataKeys::kJsonRunInfo, load);
    if (!runInfo->IsObject())
        JsonFail("the member " + std::string(TreeDataKeys::kJsonRunInfo) + " of " + load.where + " is no object");
    JsonReadRunInfo(*runInfo, *task);
    if (placeholder)
        MarkPlaceholderTask(*task);
    // A task's fields stand in the same map as its fixed members, so the whole map is passed on.
    JsonReadFields(load, task.Get(), taskClass, &map);
    // Children listed for a class that is no branch are passed over without an error.
    if (auto* branch = dynamic_cast<TreeBranchTask*>(task.Get()); branch != nullptr && children != nullptr)
    {
        if (!children->IsArray())
            JsonFail("the member " + std::string(TreeDataKeys::kJsonChildren) + " of " + load.where + " is no list");
        for (const TreeJsonValue& child : children->GetItems())
        {
            // A null child, or one that could not be created, is passed on as null. The index is
            // the current count, so the children keep the order of the text; before the first one
            // there may be no list yet, hence the 0.
            scripting::Ref<TreeTask> read = child.IsNull() ? nullptr : JsonReadTask(load, child);
            branch->InsertChild(read, branch->GetChildren() != nullptr ? branch->GetChildren()->Count() : 0);
        }
    }
    load.where = outer;
    return task;
}

// Collects the variables in a new list and hands it over whole at the end, so when an entry fails,
// the source is not given a partial list. Without the member the source is left untouched.
void JsonReadVariables(JsonLoad& load, IVariableSource& source, const TreeJsonValue& map)
{
    const TreeJsonValue* variables = map.Find(TreeDataKeys::kJsonVariables);
    if (variables == nullptr)
        return;
    if (!variables->IsArray())
        JsonFail("the member " + std::string(TreeDataKeys::kJsonVariables) + " is no list");
    scripting::Ref<VariableList> list = VariableList::New();
    int32_t index = 0;
    for (const TreeJsonValue& element : variables->GetItems())
    {
        load.where = "variable " + std::to_string(index++);
        list->Add(JsonReadSharedVariable(load, &element, true));
    }
    load.where.clear();
    source.ReplaceVariables(list);
}

void JsonResolveReferences(JsonLoad& load, const PendingTaskReferences& pending)
{
    // Kept before any is written: a reference that fails half-way leaves the earlier ones to cut.
    if (load.tree != nullptr)
        for (const PendingTaskReferences::Entry& entry : pending.GetEntries())
            load.tree->KeepTaskLink(entry.first.Target, entry.first.Field);
    for (const PendingTaskReferences::Entry& entry : pending.GetEntries())
    {
        // The numbers of a field become a complete list of tasks before the field is written. One
        // unknown number ends the load, so that field is not half filled.
        std::vector<scripting::Ref<TreeTask>> tasks;
        for (int32_t number : entry.second)
        {
            auto found = load.tasksByNumber.find(number);
            if (found == load.tasksByNumber.end())
                JsonFail("the field " + entry.first.Field->GetName() + " refers to task number " + std::to_string(number) + ", which the tree does not hold");
            tasks.push_back(found->second);
        }
        TreeLoadWriteTaskReferences(entry.first, tasks);
    }
}

// Null means the text was parsed but is no JSON object. That outcome is stored as well, so such a
// text is not parsed again at the next load, and the caller has to report it each time.
JsonParsed JsonParseCached(const std::string& text)
{
    JsonCacheState& cache = JsonCache();
    if (auto found = cache.parsed.find(text); found != cache.parsed.end())
        return found->second;
    ++cache.parses;
    TreeJsonValue parsed = TreeJson::ParseText(&text);
    // Shared ownership lets a load go on reading its parse even when ClearParseCache runs in the
    // meantime.
    JsonParsed stored = parsed.IsObject() ? std::make_shared<const TreeJsonValue>(std::move(parsed)) : nullptr;
    cache.parsed.emplace(text, stored);
    return stored;
}
} // namespace

// Null data, or text that is no object, leaves the target empty, the latter with a report. An
// exception later on leaves the parts stored so far in the target, so the caller must not take it
// as loaded.
void JsonTreeLoader::LoadTree(const SerializedTreeData* data, TreeSource& target)
{
    // The target is emptied before the data is checked, so a failed load does not leave the old
    // tree in place.
    target.UnloadTasks();
    target.SetVariables(nullptr);
    if (data == nullptr)
        return;
    const JsonParsed map = JsonParseCached(data->JsonText);
    if (map == nullptr)
    {
        TreeLoadReport(0, TreeDataKeys::kJsonNotATree);
        return;
    }
    // Checked because the engine objects are read through it below; LoadGlobalVariables, in
    // contrast, goes on without field data.
    if (data->FieldData == nullptr)
        JsonFail("the stored tree has no field data");
    PendingTaskReferences pending;
    JsonLoad load;
    load.tree = &target;
    load.variables = &target;
    load.engineObjects = data->FieldData->EngineObjects.Get();
    load.pending = &pending;
    load.where = "the tree";
    // Has to come before the tasks: their variable fields look names up in the target, and without
    // this list they would get variables of their own instead of the common ones.
    JsonReadVariables(load, target, *map);
    load.where = "the entry task";
    if (const TreeJsonValue* entry = map->Find(TreeDataKeys::kJsonEntryTask); entry != nullptr && !entry->IsNull())
        target.SetEntryTask(JsonReadTask(load, *entry));
    load.where = "the root task";
    if (const TreeJsonValue* root = map->Find(TreeDataKeys::kJsonRootTask); root != nullptr && !root->IsNull())
        target.SetRootTask(JsonReadTask(load, *root));
    load.where = "the detached tasks";
    if (const TreeJsonValue* detached = map->Find(TreeDataKeys::kJsonDetachedTasks); detached != nullptr && !detached->IsNull())
    {
        if (!detached->IsArray())
            JsonFail("the member " + std::string(TreeDataKeys::kJsonDetachedTasks) + " is no list");
        scripting::Ref<TaskList> tasks = TaskList::New();
        // Handed over while still empty and then filled through the same reference, so tasks read
        // before a failure are in the list already.
        target.SetDetachedTasks(tasks);
        for (const TreeJsonValue& task : detached->GetItems())
            tasks->Add(task.IsNull() ? nullptr : JsonReadTask(load, task));
    }
    load.where = "the tree";
    // Runs last, once the entry, root and detached tasks have registered their numbers, since a
    // field may name a task from any of the three.
    JsonResolveReferences(load, pending);
}

void JsonTreeLoader::LoadGlobalVariables(const std::string& text, GlobalVariableAsset* asset)
{
    // A valid pointer does not tell whether the engine still counts the object as existing, so the
    // engine's own comparison with null is asked as well.
    if (asset == nullptr || QuarnEngine::Object::OperatorEqual(scripting::Ref<QuarnEngine::Object>(asset), nullptr))
        return;
    // Parsed without the cache, so CountCachedTexts and CountParses do not include this text.
    const TreeJsonValue map = TreeJson::ParseText(&text);
    if (!map.IsObject())
    {
        TreeLoadReport(0, TreeDataKeys::kJsonNotATree);
        return;
    }
    if (asset->GetSerializedData() == nullptr)
        asset->SetSerializedData(scripting::MakeRef<SerializedVariableData>());
    JsonLoad load;
    // The tree and the pending list stay null, so task references inside a variable are skipped by
    // JsonRecordReferences.
    load.variables = asset;
    const scripting::Ref<SerializedFieldData>& fieldData = asset->GetSerializedData()->FieldData;
    load.engineObjects = fieldData != nullptr ? fieldData->EngineObjects.Get() : nullptr;
    load.where = "the global variables";
    JsonReadVariables(load, *asset, map);
}

void JsonTreeLoader::ClearParseCache()
{
    JsonCache().parsed.clear();
}

// Texts that turned out to be no JSON object are included, as their null result is stored too.
int32_t JsonTreeLoader::CountCachedTexts()
{
    return static_cast<int32_t>(JsonCache().parsed.size());
}

int32_t JsonTreeLoader::CountParses()
{
    return JsonCache().parses;
}

// The text (1.5, 2) gives x 1.5 and y 2. A missing or unreadable number raises a FormatException,
// while a third number is ignored.
QuarnEngine::Vector2 JsonTreeLoader::ParseVector2(std::string_view text)
{
    float v[2];
    JsonParseInto(text, 1, v, 2);
    return QuarnEngine::Vector2(v[0], v[1]);
}

QuarnEngine::Vector3 JsonTreeLoader::ParseVector3(std::string_view text)
{
    float v[3];
    JsonParseInto(text, 1, v, 3);
    return QuarnEngine::Vector3(v[0], v[1], v[2]);
}

QuarnEngine::Vector4 JsonTreeLoader::ParseVector4(std::string_view text)
{
    float v[4];
    JsonParseInto(text, 1, v, 4);
    QuarnEngine::Vector4 result;
    result.x = v[0];
    result.y = v[1];
    result.z = v[2];
    result.w = v[3];
    return result;
}

QuarnEngine::Quaternion JsonTreeLoader::ParseQuaternion(std::string_view text)
{
    float v[4];
    JsonParseInto(text, 1, v, 4);
    QuarnEngine::Quaternion result;
    result.x = v[0];
    result.y = v[1];
    result.z = v[2];
    result.w = v[3];
    return result;
}

QuarnEngine::Matrix4x4 JsonTreeLoader::ParseMatrix4x4(std::string_view text)
{
    // Row by row, single white-space characters between the numbers.
    float v[16];
    // Starts at the first character, as this form has no enclosing characters to cut off.
    size_t start = 0;
    for (int i = 0; i < 16; ++i)
    {
        size_t end = start;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' && text[end] != '\r')
            ++end;
        std::string_view part = text.substr(start, end - start);
        auto [next, error] = std::from_chars(part.data(), part.data() + part.size(), v[i]);
        if (part.empty() || error != std::errc() || next != part.data() + part.size())
            JsonFail("the matrix text " + std::string(text) + " does not hold 16 numbers");
        start = end + 1;
    }
    QuarnEngine::Matrix4x4 result;
    // v holds the rows one after another, so row 1, column 2 comes from v[6].
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            result.set_Item(row, column, v[row * 4 + column]);
    return result;
}

QuarnEngine::Color JsonTreeLoader::ParseColor(std::string_view text)
{
    float v[4];
    // Five characters are cut in front, the length of RGBA( in a text such as RGBA(1, 0.5, 0, 1).
    // They are not compared with anything.
    JsonParseInto(text, 5, v, 4);
    return QuarnEngine::Color(v[0], v[1], v[2], v[3]);
}

QuarnEngine::Rect JsonTreeLoader::ParseRect(std::string_view text)
{
    // "(x:1.00, y:2.00, width:3.00, height:4.00)": each part loses its label.
    const std::string_view inner = JsonInner(text, 1, 1);
    // Label lengths, for all but the first with the space that follows the comma: seven characters
    // go from the third part, and 3.00 remains. Labels are cut by length and not compared, so the
    // parts must come in this order.
    static const size_t kLabels[4] = {2, 3, 7, 8};
    float v[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i)
    {
        const size_t end = inner.find(',', start);
        // The last part has no comma behind it, so a failed search is allowed when i is 3.
        if (i < 3 && end == std::string_view::npos)
            JsonFail("the rectangle text " + std::string(text) + " does not hold four parts");
        std::string_view part = inner.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.size() < kLabels[i] || !JsonParseFloats(part.substr(kLabels[i]), ',', &v[i], 1))
            JsonFail("the rectangle text " + std::string(text) + " does not hold four numbers");
        start = end + 1;
    }
    QuarnEngine::Rect result;
    result.x = v[0];
    result.y = v[1];
    result.width = v[2];
    result.height = v[3];
    return result;
}

QuarnEngine::LayerMask JsonTreeLoader::MakeLayerMask(int32_t mask)
{
    QuarnEngine::LayerMask result;
    result.m_Mask = mask;
    return result;
}

// Builds a curve from its keys and wrap modes. Missing or null keys reach the constructor as a
// null array, and a wrap mode that is missing or unknown leaves the one the constructor set.
scripting::Ref<QuarnEngine::AnimationCurve> JsonTreeLoader::ReadAnimationCurve(const TreeJsonValue& map)
{
    scripting::Ref<QuarnEngine::KeyframeArray> keys;
    if (const TreeJsonValue* stored = map.Find(TreeDataKeys::kJsonCurveKeys); stored != nullptr && !stored->IsNull())
    {
        if (!stored->IsArray())
            JsonFail("the keys of a curve are no list");
        const TreeJsonValue::ArrayItems& items = stored->GetItems();
        keys = QuarnEngine::KeyframeArray::New(static_cast<int32_t>(items.size()));
        for (size_t k = 0; k < items.size(); ++k)
        {
            // Time, value, in tangent, out tangent; a fifth member, the tangent mode, is not kept.
            double parts[4] = {};
            // The length is tested before the items are indexed, and read stops the loop at the
            // first part that does not convert. Numbers given as text pass too, as JsonToDouble
            // accepts them.
            bool read = items[k].IsArray() && items[k].GetItems().size() >= 4;
            for (size_t i = 0; read && i < 4; ++i)
                read = JsonToDouble(items[k].GetItems()[i], parts[i]);
            if (!read)
                JsonFail("key " + std::to_string(k) + " of a curve is no list of four numbers");
            (*keys)[static_cast<int32_t>(k)] =
                QuarnEngine::Keyframe(JsonNarrowToFloat(parts[0]), JsonNarrowToFloat(parts[1]), JsonNarrowToFloat(parts[2]), JsonNarrowToFloat(parts[3]));
        }
    }
    scripting::Ref<QuarnEngine::AnimationCurve> curve = scripting::MakeRef<QuarnEngine::AnimationCurve>(keys);
    const scripting::ScriptClass* wrapModes = scripting::ClassOf<QuarnEngine::WrapMode>();
    int64_t mode = 0;
    if (const TreeJsonValue* pre = map.Find(TreeDataKeys::kJsonCurvePreWrap); pre != nullptr && pre->IsString() &&
                                                                               wrapModes->TryParseEnum(pre->GetString(), false, mode))
        curve->set_preWrapMode(static_cast<QuarnEngine::WrapMode>(mode));
    if (const TreeJsonValue* post = map.Find(TreeDataKeys::kJsonCurvePostWrap); post != nullptr && post->IsString() &&
                                                                                 wrapModes->TryParseEnum(post->GetString(), false, mode))
        curve->set_postWrapMode(static_cast<QuarnEngine::WrapMode>(mode));
    return curve;
}

// Gives null for a missing list, for an index outside it such as -1, and for an entry the engine
// counts as null, so one test serves callers. They still have to check the class of the object
// they get.
scripting::Value JsonTreeLoader::EngineObjectAt(const EngineObjectList* objects, int32_t index)
{
    if (objects == nullptr || index < 0 || index >= objects->Count())
        return scripting::Value();
    const scripting::Ref<QuarnEngine::Object>& object = (*objects)[index];
    if (QuarnEngine::Object::OperatorEqual(object, nullptr))
        return scripting::Value();
    return scripting::Value(object);
}
} // namespace Quarn::BehaviourTree
