/*
 * Rebuilds a behaviour tree, or the global variables, from stored entries: a key, an index into
 * the value positions, and there an offset into one byte array. LoadTree empties the target, reads
 * the variables, builds the tasks in stored order, links them by parent index and last writes the
 * references between tasks. Each stored variable or task has a range of entries, which
 * BinaryFillMap turns into a key map; BinaryLoadField looks values up there and is reached again
 * through lists, nested objects and variables. Variables must precede tasks, since shared fields
 * look them up in the target. Damaged data ends the load with a System.FormatException.
 */
#include "Scripts/BehaviourTree/Loading/BinaryTreeLoader.h"

#include <cstring>

#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/InstancePool.h"
#include "Scripts/BehaviourTree/Loading/GlobalVariableAsset.h"
#include "Scripts/BehaviourTree/Loading/PlaceholderTasks.h"
#include "Scripts/BehaviourTree/Loading/TreeDataKeys.h"
#include "Scripts/BehaviourTree/Loading/TreeLoadSupport.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/SharedVariable.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/TaskReflection.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/SerializeField.h"

namespace Quarn::BehaviourTree
{
namespace
{
using BinaryKeyMap = scripting::Dictionary<std::string, int32_t>;

[[noreturn]] void BinaryFail(const std::string& what)
{
    throw System::FormatException(what);
}

// Tests the offset against the length minus the size rather than adding the two, which could
// overflow for a huge offset. With 10 bytes and a size of 4, offset 6 passes and offset 7 fails; a
// size above 10 makes the right side negative, so even offset 0 fails. An offset equal to the
// length passes for size 0.
void BinaryCheckSpan(const scripting::Array<uint8_t>& bytes, int32_t offset, int32_t size)
{
    if (offset < 0 || size < 0 || offset > bytes.Length() - size)
        BinaryFail("a value of " + std::to_string(size) + " bytes at offset " + std::to_string(offset) + " runs past the " +
                   std::to_string(bytes.Length()) + " stored bytes");
}

// Joins four bytes with the most significant first: 00 00 01 02 gives 258. Plain numbers and the
// layer mask are stored this way. Each byte is widened to unsigned before the shift, so that the
// top byte does not run into the sign bit of an int.
uint32_t BinaryBigEndian32(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    BinaryCheckSpan(bytes, offset, 4);
    return (uint32_t(bytes[offset]) << 24) | (uint32_t(bytes[offset + 1]) << 16) | (uint32_t(bytes[offset + 2]) << 8) | uint32_t(bytes[offset + 3]);
}

// The first four bytes are the high half. All eight are checked up front, so a value cut off in
// its second half is reported with its full size.
uint64_t BinaryBigEndian64(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    BinaryCheckSpan(bytes, offset, 8);
    return (uint64_t(BinaryBigEndian32(bytes, offset)) << 32) | BinaryBigEndian32(bytes, offset + 4);
}

// The opposite order from BinaryBigEndian32: here 02 01 00 00 gives 258. The vector-like types use
// it, and so does the curve for its key count and wrap modes.
uint32_t BinaryLittleEndian32(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    BinaryCheckSpan(bytes, offset, 4);
    return uint32_t(bytes[offset]) | (uint32_t(bytes[offset + 1]) << 8) | (uint32_t(bytes[offset + 2]) << 16) | (uint32_t(bytes[offset + 3]) << 24);
}

// The vector-like engine types store their singles least significant byte first.
void BinaryLittleSingles(const scripting::Array<uint8_t>& bytes, int32_t offset, float* out, int count)
{
    // Checks all the singles at once, so out is filled completely or not at all, and a failure
    // names the size of the whole value, such as 12 bytes for three singles.
    BinaryCheckSpan(bytes, offset, 4 * count);
    for (int i = 0; i < count; ++i)
    {
        const uint32_t bits = BinaryLittleEndian32(bytes, offset + 4 * i);
        // Copies the bit pattern. Converting the integer instead would turn the bits of 1.0 into
        // 1065353216.0.
        std::memcpy(&out[i], &bits, 4);
    }
}

// One load: the field data, the target, the tasks built so far and the references waiting for them.
struct BinaryLoad
{
    SerializedFieldData* fieldData = nullptr;
    // Points at the array that fieldData holds in ByteArray, so that array must not be replaced
    // while the load runs.
    const scripting::Array<uint8_t>* bytes = nullptr;
    TreeSource* tree = nullptr;            // null for the global variables
    IVariableSource* variables = nullptr;  // where shared fields find their variables
    // A task's place here is its stored position, the number that parent indexes and task
    // references use. Tasks are therefore added strictly in stored order, and one of an unknown
    // class still takes its place.
    std::vector<scripting::Ref<TreeTask>> tasks;
    // Filled while fields load and resolved once the tasks are all built, since a field may refer
    // to a task stored after its own.
    PendingTaskReferences pending;
    // The variable or task being read, put in front of a failure's text; empty while tasks are
    // linked and references resolved.
    std::string where;
    // How many values are being read inside one another at the moment; the recursion is held to
    // kBinaryMaximumDepth.
    int depth = 0;
};

// The size matters for strings and class names; the other types know their width or store a count.
struct BinaryValueSpan
{
    int32_t offset = 0;
    int32_t size = 0;
};

// The stored value of the key in the current range: its offset, and its size up to the next value.
bool BinaryFind(const BinaryLoad& load, const BinaryKeyMap& map, const std::string& key, BinaryValueSpan& span)
{
    // Two steps lead from a key to its bytes: the map gives an index into the positions, and the
    // position there gives the offset. With positions 0, 4 and 9 and 12 stored bytes, index 1
    // gives offset 4 and size 5, and index 2 gives offset 9 and size 3.
    int32_t valueIndex = 0;
    if (!map.TryGetValue(key, valueIndex))
        return false;
    const scripting::List<int32_t>& positions = *load.fieldData->DataPositions;
    // A missing key is ordinary and has returned false above; an index outside the positions is
    // damage and fails.
    if (valueIndex < 0 || valueIndex >= positions.Count())
        BinaryFail("the value of " + key + " has index " + std::to_string(valueIndex) + ", outside the " +
                   std::to_string(positions.Count()) + " stored positions");
    span.offset = positions[valueIndex];
    // The last value has no successor and runs to the end of the bytes. Taking the size from the
    // next position needs positions that do not descend: a lower successor fails below.
    const int32_t end = valueIndex + 1 < positions.Count() ? positions[valueIndex + 1] : load.bytes->Length();
    // Positions come from the file: compared before they are subtracted.
    if (span.offset < 0 || span.offset > load.bytes->Length() || end < span.offset || end > load.bytes->Length())
        BinaryFail("the value of " + key + " at offset " + std::to_string(span.offset) + " lies outside the " +
                   std::to_string(load.bytes->Length()) + " stored bytes");
    span.size = end - span.offset;
    return true;
}

// Fills the map with the keys of entries [start, end).
void BinaryFillMap(const BinaryLoad& load, BinaryKeyMap& map, int32_t start, int32_t end)
{
    map.Clear();
    const scripting::List<std::string>& keys = *load.fieldData->Keys;
    const scripting::List<int32_t>& valueIndexes = *load.fieldData->ValueIndexes;
    // An entry needs both a key and a value index, so the shorter list sets the limit. A range
    // whose start equals its end passes and leaves the map empty.
    const int32_t limit = std::min(keys.Count(), valueIndexes.Count());
    if (start < 0 || end < start || end > limit)
        BinaryFail("the entry range " + std::to_string(start) + " to " + std::to_string(end) + " lies outside the " + std::to_string(limit) +
                   " stored entries");
    for (int32_t i = start; i < end; ++i)
    {
        // With a repeated key the value would depend on which entry won, so the load fails. The
        // same key in two ranges is normal, because each range gets a map of its own.
        if (map.ContainsKey(keys[i]))
            BinaryFail("the key " + keys[i] + " occurs twice");
        map.Add(keys[i], valueIndexes[i]);
    }
}

// The key map of one range, taken from the pool and given back however the range's load ends.
class BinaryPooledMap
{
public:
    // Cleared on the way in, because the pool gives an instance back in whatever state it was
    // left.
    BinaryPooledMap() : m_Map(InstancePool::TakeInstance<BinaryKeyMap>()) { m_Map->Clear(); }
    ~BinaryPooledMap()
    {
        // Cleared again so that the waiting spare does not hold on to the range's key strings. The
        // destructor also runs while a failure unwinds the load, so the map returns to the pool
        // then too.
        m_Map->Clear();
        InstancePool::ReturnInstance(m_Map);
    }
    BinaryKeyMap& operator*() { return *m_Map; }

private:
    scripting::Ref<BinaryKeyMap> m_Map;
};

// Declared ahead because fields, lists, variables and nested objects call one another in a circle.
scripting::Value BinaryLoadField(BinaryLoad& load, BinaryKeyMap& map, const scripting::ScriptClass* type, const std::string& name,
                                 scripting::ScriptObject* holder, const scripting::ScriptField* field);
void BinaryLoadFields(BinaryLoad& load, BinaryKeyMap& map, scripting::InstancePointer object, const scripting::ScriptClass* objectClass,
                      const std::string& prefix);

// A missing string and an empty one both come back empty; present tells them apart.
std::string BinaryReadStringAt(BinaryLoad& load, BinaryKeyMap& map, const std::string& key, bool& present)
{
    BinaryValueSpan span;
    present = BinaryFind(load, map, key, span);
    return present ? BinaryTreeLoader::ReadString(*load.bytes, span.offset, span.size) : std::string();
}

// A missing flag reads as false unless the caller requires it. The required ones are a task's
// instant flag and the breakpoint, disabled and collapsed flags of its run info.
bool BinaryReadBoolAt(BinaryLoad& load, BinaryKeyMap& map, const std::string& key, bool required)
{
    BinaryValueSpan span;
    if (!BinaryFind(load, map, key, span))
    {
        if (required)
            BinaryFail("the required value " + key + " is missing");
        return false;
    }
    return BinaryTreeLoader::ReadBool(*load.bytes, span.offset);
}

// Reads one variable whose parts are stored under a short type name, the prefix and the part's own
// key. The prefix is empty for a variable of the tree or of the globals, and the field's full key
// for a variable held by a field. Only a field may be answered with a variable that exists
// already. Null means that no usable class is stored, and the two loops that fill variable lists
// then leave the variable out.
scripting::Ref<SharedVariable> BinaryReadSharedVariable(BinaryLoad& load, BinaryKeyMap& map, bool fromField, const std::string& prefix)
{
    const std::string s = TreeDataKeys::kShortString;
    const std::string b = TreeDataKeys::kShortBoolean;
    bool present = false;
    const std::string typeName = BinaryReadStringAt(load, map, s + prefix + TreeDataKeys::kVariableType, present);
    if (typeName.empty())
        return nullptr;
    const std::string name = BinaryReadStringAt(load, map, s + prefix + TreeDataKeys::kVariableName, present);
    const bool isShared = BinaryReadBoolAt(load, map, b + prefix + TreeDataKeys::kVariableShared, false);
    const bool isGlobal = BinaryReadBoolAt(load, map, b + prefix + TreeDataKeys::kVariableGlobal, false);

    scripting::Ref<SharedVariable> existing;
    // A shared field takes the variable of that name from the globals or from the load's own
    // variables, so that fields naming the same variable work on one object. The loops that read
    // the variable lists themselves pass fromField as false and skip this.
    if (isShared && fromField)
    {
        if (isGlobal)
        {
            if (scripting::Ref<GlobalVariableAsset> globals = TreeLoadGlobals())
                existing = globals->FindVariable(name);
        }
        else if (load.variables != nullptr)
            existing = load.variables->FindVariable(name);
    }
    const scripting::ScriptClass* variableClass = TaskReflection::FindTaskTypeByName(typeName);
    // A class that cannot be found drops the variable and lets the load go on, whereas a task of
    // an unknown class is replaced by a placeholder.
    if (variableClass == nullptr)
        return nullptr;
    // Asks for exactly the stored class. If the name now belongs to a variable of another class,
    // the field gets a new variable of its stored class below, filled from its own stored values.
    if (existing != nullptr && existing->GetClass() == variableClass)
        return existing;
    scripting::Ref<SharedVariable> variable = TreeLoadCreateVariable(variableClass, typeName);
    variable->SetName(name);
    variable->SetIsShared(isShared);
    variable->SetIsGlobal(isGlobal);
    variable->SetReservedFlag(BinaryReadBoolAt(load, map, b + prefix + TreeDataKeys::kVariableReserved, false));
    // The property mapping and its owner are read only for variables that are not global.
    if (!isGlobal)
    {
        variable->SetPropertyMapping(BinaryReadStringAt(load, map, s + prefix + TreeDataKeys::kVariableMapping, present));
        const std::string ownerKey = std::string(TreeDataKeys::kShortGameObject) + prefix + TreeDataKeys::kVariableMappingOwner;
        BinaryValueSpan span;
        if (BinaryFind(load, map, ownerKey, span))
        {
            // The stored number is an index into the field data's engine objects, not the object
            // itself. With no object there the owner stays unset; an object that is no game object
            // fails the load.
            const scripting::Value owner = BinaryTreeLoader::ReadEngineObject(*load.fieldData, BinaryTreeLoader::ReadInt32(*load.bytes, span.offset));
            if (!owner.IsNull())
            {
                auto* gameObject = dynamic_cast<QuarnEngine::GameObject*>(owner.GetObject());
                if (gameObject == nullptr)
                    BinaryFail("the mapping owner " + ownerKey + " is a " + owner.GetClass()->GetFullName() + ", not a game object");
                variable->SetPropertyMappingOwner(scripting::Ref<QuarnEngine::GameObject>(gameObject));
            }
        }
        // Called once the mapping and its owner are in place. The tree is null while the global
        // variables load.
        variable->InitializePropertyMapping(load.tree);
    }
    if (existing != nullptr)
        variable->SetIsShared(true);
    // The serializable fields of the variable's class lie in the same range under the same prefix,
    // so they are read like those of any other object.
    BinaryLoadFields(load, map, variable.Get(), variable->GetClass(), prefix);
    return variable;
}

// Decodes the types that have a reader of their own. The flag decoded tells a type that is not
// handled here from an empty result; BinaryLoadField then builds an object and reads its fields
// one by one. The struct types have to be caught before that fallback: a Vector3 is one stored
// value of 12 bytes, not three fields with keys.
scripting::Value BinaryDecodeScalar(BinaryLoad& load, const scripting::ScriptClass* type, const BinaryValueSpan& span, bool& decoded)
{
    using scripting::ClassOf;
    const scripting::Array<uint8_t>& bytes = *load.bytes;
    decoded = true;
    if (type == ClassOf<int32_t>())
        return scripting::Value(BinaryTreeLoader::ReadInt32(bytes, span.offset));
    // An enum is read as four bytes whatever its underlying type, and the value is made with the
    // enum's own type rather than as a bare integer.
    if (type->IsEnum())
        return scripting::Value::FromEnum(type, BinaryTreeLoader::ReadInt32(bytes, span.offset));
    if (type == ClassOf<uint32_t>())
        return scripting::Value(BinaryTreeLoader::ReadUInt32(bytes, span.offset));
    if (type == ClassOf<float>())
        return scripting::Value(BinaryTreeLoader::ReadSingle(bytes, span.offset));
    if (type == ClassOf<double>())
        return scripting::Value(BinaryTreeLoader::ReadDouble(bytes, span.offset));
    if (type == ClassOf<int64_t>())
        return scripting::Value(BinaryTreeLoader::ReadInt64(bytes, span.offset));
    if (type == ClassOf<bool>())
        return scripting::Value(BinaryTreeLoader::ReadBool(bytes, span.offset));
    if (type == ClassOf<std::string>())
        return scripting::Value(BinaryTreeLoader::ReadString(bytes, span.offset, span.size));
    if (type == ClassOf<uint8_t>())
        return scripting::Value(BinaryTreeLoader::ReadByte(bytes, span.offset));
    if (type == ClassOf<QuarnEngine::Vector2>())
    {
        const QuarnEngine::Vector2 v = BinaryTreeLoader::ReadVector2(bytes, span.offset);
        return scripting::Value::FromStruct(type, &v);
    }
    if (type == ClassOf<QuarnEngine::Vector3>())
    {
        const QuarnEngine::Vector3 v = BinaryTreeLoader::ReadVector3(bytes, span.offset);
        return scripting::Value::FromStruct(type, &v);
    }
    if (type == ClassOf<QuarnEngine::Vector4>())
    {
        const QuarnEngine::Vector4 v = BinaryTreeLoader::ReadVector4(bytes, span.offset);
        return scripting::Value::FromStruct(type, &v);
    }
    if (type == ClassOf<QuarnEngine::Quaternion>())
    {
        const QuarnEngine::Quaternion v = BinaryTreeLoader::ReadQuaternion(bytes, span.offset);
        return scripting::Value::FromStruct(type, &v);
    }
    if (type == ClassOf<QuarnEngine::Color>())
    {
        const QuarnEngine::Color v = BinaryTreeLoader::ReadColor(bytes, span.offset);
        return scripting::Value::FromStruct(type, &v);
    }
    if (type == ClassOf<QuarnEngine::Rect>())
    {
        const QuarnEngine::Rect v = BinaryTreeLoader::ReadRect(bytes, span.offset);
        return scripting::Value::FromStruct(type, &v);
    }
    if (type == ClassOf<QuarnEngine::Matrix4x4>())
    {
        const QuarnEngine::Matrix4x4 v = BinaryTreeLoader::ReadMatrix4x4(bytes, span.offset);
        return scripting::Value::FromStruct(type, &v);
    }
    if (type == ClassOf<QuarnEngine::AnimationCurve>())
        return scripting::Value(BinaryTreeLoader::ReadAnimationCurve(bytes, span.offset));
    if (type == ClassOf<QuarnEngine::LayerMask>())
    {
        const QuarnEngine::LayerMask v = BinaryTreeLoader::ReadLayerMask(bytes, span.offset);
        return scripting::Value::FromStruct(type, &v);
    }
    decoded = false;
    return scripting::Value();
}

// Reads a list or an array from its count; the elements are separate values in the same range.
// Element 2 of the list with key K is looked up under the element type's name, then K, then 2.
// Holder and field are passed down with each element, so the references in a list of tasks are all
// recorded under the one list field, in element order.
scripting::Value BinaryLoadList(BinaryLoad& load, BinaryKeyMap& map, const scripting::ScriptClass* type, const std::string& key,
                                const BinaryValueSpan& span, scripting::ScriptObject* holder, const scripting::ScriptField* field)
{
    const int32_t count = BinaryTreeLoader::ReadInt32(*load.bytes, span.offset);
    // Every element is a value of its own, so a count beyond the entries of the range is damage.
    if (count < 0 || count > map.Count())
        BinaryFail("the list " + key + " counts " + std::to_string(count) + " elements, but its range holds " + std::to_string(map.Count()) +
                   " values");
    const scripting::ScriptClass* elementClass = TreeLoadElementClass(type);
    if (elementClass == nullptr)
        return scripting::Value();
    const scripting::CollectionOps* ops = type->GetCollectionOps();
    if (ops == nullptr)
        return scripting::Value();
    scripting::Ref<scripting::ScriptObject> list;
    // An array is made at its full length and set by index; a list starts out as a new object and
    // grows by adding.
    if (type->IsArray())
    {
        if (ops->createArray == nullptr)
            return scripting::Value();
        list = ops->createArray(count);
    }
    else
        list = type->CreateObject();
    for (int32_t i = 0; i < count; ++i)
    {
        scripting::Value element = BinaryLoadField(load, map, elementClass, key + std::to_string(i), holder, field);
        // An element that is missing or of an unsuitable class becomes empty but keeps its place,
        // so that the elements after it keep their index.
        if (!TreeLoadIsPresent(element) || !elementClass->IsAssignableFrom(element.GetClass()))
            element = scripting::Value();
        // An empty element leaves the array slot as createArray made it. In a list it must still
        // be added: as a new instance for a value type, which cannot be null, and as an empty
        // value otherwise.
        if (type->IsArray())
        {
            if (!element.IsNull())
                ops->set(list.Get(), i, element);
        }
        else if (element.IsNull() && elementClass->IsValueType())
            ops->add(list.Get(), elementClass->CreateInstance());
        else
            ops->add(list.Get(), element);
    }
    return scripting::Value(list.Get());
}

// Looks a value up under the type's name followed by the given name, then picks the way to read it
// by type. An empty result means there is nothing to write now: the value is missing or unusable,
// or it is a task reference still to be resolved. The order of the tests matters: lists, tasks,
// variables and engine objects must be caught before the general case at the end, which would
// build a plain object for them.
scripting::Value BinaryLoadField(BinaryLoad& load, BinaryKeyMap& map, const scripting::ScriptClass* type, const std::string& name,
                                 scripting::ScriptObject* holder, const scripting::ScriptField* field)
{
    const std::string key = type->GetName() + name;
    BinaryValueSpan span;
    if (!BinaryFind(load, map, key, span))
    {
        if (!type->IsSubclassOf(scripting::ClassOf<SharedVariable>()))
            return scripting::Value();
        const scripting::ScriptClass* valueType = TaskReflection::SharedValueType(type);
        if (valueType == nullptr)
            return scripting::Value();
        // A field that became a variable after it was stored as a plain value keeps that value.
        scripting::Ref<SharedVariable> variable = TreeLoadCreateVariable(type, type->GetFullName());
        // Tries the same name again under the name of the value's type, so a variable that holds
        // an int finds what was stored when the field was a plain int. If that is missing too, the
        // new variable is still returned, with the value it was created with.
        scripting::Value plain = BinaryLoadField(load, map, valueType, name, holder, field);
        if (TreeLoadIsPresent(plain))
            variable->SetValue(plain);
        return scripting::Value(variable);
    }
    // Counted only for a value that was found. The guard below takes the level off again when the
    // call ends, so neighbours do not add up: three plain fields side by side each reach depth 1,
    // while an element of a list reaches depth 2.
    if (++load.depth > TreeDataKeys::kBinaryMaximumDepth)
        BinaryFail("the value " + key + " nests deeper than " + std::to_string(TreeDataKeys::kBinaryMaximumDepth) + " levels");
    struct DepthGuard
    {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{load.depth};

    if (TreeLoadIsList(type))
        return BinaryLoadList(load, map, type, key, span, holder, field);
    if (type->IsSubclassOf(scripting::ClassOf<TreeTask>()))
    {
        // A field with this note owns its task. The value is the class name, and the task's fields
        // follow in the same range with this key as their prefix. Such a task gets no place in
        // load.tasks, no owner and no run info here. An unknown class, or one the field cannot
        // hold, gives an empty result.
        if (field != nullptr && TaskReflection::HasAttribute(field, scripting::ClassOf<InlineTaskNote>()))
        {
            const std::string className = BinaryTreeLoader::ReadString(*load.bytes, span.offset, span.size);
            const scripting::ScriptClass* taskClass = className.empty() ? nullptr : TaskReflection::FindTaskTypeByName(className);
            if (taskClass == nullptr || !taskClass->IsSubclassOf(scripting::ClassOf<TreeTask>()) || !type->IsAssignableFrom(taskClass))
                return scripting::Value();
            scripting::Ref<TreeTask> task = TaskReflection::CreateInstanceOf<TreeTask>(taskClass);
            BinaryLoadFields(load, map, task.Get(), taskClass, key);
            return scripting::Value(task);
        }
        // Any other task field names a task of the tree by its position. That task may not be
        // built yet, so the position waits in pending and the result stays empty for now. There is
        // no holder inside a value type, and then nothing is recorded.
        if (holder != nullptr && field != nullptr)
            load.pending.Append(TaskFieldKey{scripting::Ref<scripting::ScriptObject>(holder), field},
                                BinaryTreeLoader::ReadInt32(*load.bytes, span.offset));
        return scripting::Value();
    }
    if (type->IsSubclassOf(scripting::ClassOf<SharedVariable>()))
        return scripting::Value(BinaryReadSharedVariable(load, map, true, key));
    if (type->IsSubclassOf(scripting::ClassOf<QuarnEngine::Object>()))
    {
        scripting::Value object = BinaryTreeLoader::ReadEngineObject(*load.fieldData, BinaryTreeLoader::ReadInt32(*load.bytes, span.offset));
        // An object that does not fit the field's type counts as missing.
        return !object.IsNull() && type->IsInstance(object.GetObject()) ? object : scripting::Value();
    }
    bool decoded = false;
    scripting::Value scalar = BinaryDecodeScalar(load, type, span, decoded);
    if (decoded)
        return scalar;
    // A primitive that gets this far has no reader above, and an interface or abstract class
    // cannot be instantiated.
    if (type->IsPrimitive() || type->IsInterface() || type->IsAbstract())
        return scripting::Value();
    // Anything else is an object with fields of its own, stored with this key as their prefix. A
    // value type is filled through the struct data inside the returned value, since filling a
    // separate copy would lose the fields.
    scripting::Value instance = type->CreateInstance();
    if (type->IsValueType())
        BinaryLoadFields(load, map, instance.GetMutableStructData(), type, key);
    else
        BinaryLoadFields(load, map, instance.GetObject(), type, key);
    return instance;
}

// Goes by the fields of the class, not by the stored keys: entries that no field asks for are
// ignored, and a field without an entry keeps what it was created with. A task of the tree passes
// an empty prefix. For a field F of type T inside a value with key K, the key looked up is T's
// name, then K, then F.
void BinaryLoadFields(BinaryLoad& load, BinaryKeyMap& map, scripting::InstancePointer object, const scripting::ScriptClass* objectClass,
                      const std::string& prefix)
{
    const bool isBranch = objectClass->IsSubclassOf(scripting::ClassOf<TreeBranchTask>());
    // Task references are recorded against objects only: a value type is copied into its holder.
    scripting::ScriptObject* holder = objectClass->IsValueType() ? nullptr : static_cast<scripting::ScriptObject*>(object);
    for (const scripting::ScriptField* field : TaskReflection::GetSerializableFields(objectClass))
    {
        if (field->IsNotSerialized())
            continue;
        // A field that is not public takes part only when it carries SerializeField.
        if (!field->IsPublic() && !TaskReflection::HasAttribute(field, scripting::ClassOf<QuarnEngine::SerializeField>()))
            continue;
        // A branch gets its children from the parent indexes in BinaryLinkTasks, so the stored
        // child list is passed over here.
        if (isBranch && field->GetName() == TreeDataKeys::kReservedChildListField)
            continue;
        scripting::Value value = BinaryLoadField(load, map, field->GetType(), prefix + field->GetName(), holder, field);
        // Writing an absent value would replace the field's default with nothing.
        if (!TreeLoadIsPresent(value))
            continue;
        TreeLoadWriteField(*field, object, value);
    }
}

// The position and the three flags must be stored; the comment, the display value and the watched
// fields may be missing.
void BinaryLoadRunInfo(BinaryLoad& load, BinaryKeyMap& map, TreeTask& task)
{
    scripting::Ref<TaskRunInfo> info = scripting::MakeRef<TaskRunInfo>();
    BinaryValueSpan span;
    const std::string position = std::string(TreeDataKeys::kShortVector2) + TreeDataKeys::kRunInfoPosition;
    if (!BinaryFind(load, map, position, span))
        BinaryFail("the required value " + position + " is missing");
    info->Position = BinaryTreeLoader::ReadVector2(*load.bytes, span.offset);
    bool present = false;
    info->Comment = BinaryReadStringAt(load, map, std::string(TreeDataKeys::kShortString) + TreeDataKeys::kRunInfoComment, present);
    const std::string b = TreeDataKeys::kShortBoolean;
    info->Breakpoint = BinaryReadBoolAt(load, map, b + TreeDataKeys::kRunInfoBreakpoint, true);
    info->Disabled = BinaryReadBoolAt(load, map, b + TreeDataKeys::kRunInfoDisabled, true);
    info->Collapsed = BinaryReadBoolAt(load, map, b + TreeDataKeys::kRunInfoCollapsed, true);
    if (BinaryFind(load, map, std::string(TreeDataKeys::kShortInt32) + TreeDataKeys::kRunInfoDisplayValue, span))
        info->DisplayValue = BinaryTreeLoader::ReadInt32(*load.bytes, span.offset);
    // A list of strings can go through the general path. It needs no holder or field, since those
    // serve only task fields.
    scripting::Value watched = BinaryLoadField(load, map, scripting::ClassOf<scripting::List<std::string>>(), TreeDataKeys::kRunInfoWatchedFields,
                                               nullptr, nullptr);
    if (!watched.IsNull())
    {
        info->WatchedFieldNames = scripting::List<std::string>::New();
        auto* names = static_cast<scripting::List<std::string>*>(watched.GetObject());
        // Watched fields are stored by name and looked up in the class the task has now; a name
        // that finds no field is skipped.
        for (const std::string& fieldName : *names)
            if (const scripting::ScriptField* found = TreeLoadFindInstanceField(task.GetClass(), fieldName))
                info->AddWatchedField(found);
    }
    task.SetRunInfo(info);
}

// Builds the task for the next position, which is the number of tasks built so far. LoadTree must
// therefore call it once for each type name, in order.
void BinaryLoadTask(BinaryLoad& load, const SerializedTreeData& data)
{
    const int32_t position = static_cast<int32_t>(load.tasks.size());
    load.where = "task " + std::to_string(position);
    const std::string& typeName = (*data.TaskTypeNames)[position];
    const scripting::ScriptClass* taskClass = TaskReflection::FindTaskTypeByName(typeName);
    if (taskClass == nullptr)
    {
        // A placeholder stands in for an unknown class, so the tree keeps its shape and later
        // positions do not shift. If some task names this position as its parent, the branch
        // placeholder is chosen, because BinaryLinkTasks attaches children only to branches.
        bool named = false;
        if (data.ParentIndexes != nullptr)
            for (int32_t parent : *data.ParentIndexes)
                named = named || parent == position;
        taskClass = named ? scripting::ClassOf<PlaceholderBranchTask>() : scripting::ClassOf<PlaceholderTask>();
    }
    else if (!taskClass->IsSubclassOf(scripting::ClassOf<TreeTask>()))
        BinaryFail("the class " + typeName + " is no task");
    scripting::Ref<TreeTask> task = TaskReflection::CreateInstanceOf<TreeTask>(taskClass);
    // LoadTree has made sure before this call that the tree has an owner.
    task->SetOwner(TreeLoadOwnerOf(*load.tree));
    load.tasks.push_back(task);

    const scripting::List<int32_t>& starts = *data.FieldStarts;
    if (position >= starts.Count())
        BinaryFail("the stored tree has no first entry for the task");
    // The entries run up to the next task's first entry, or for the last task to the end of them
    // all. With starts 10 and 25 and 40 entries, task 0 reads entries 10 to 24 and task 1 reads 25
    // to 39.
    const int32_t end = position + 1 < starts.Count() ? starts[position + 1] : load.fieldData->ValueIndexes->Count();
    BinaryPooledMap map;
    BinaryFillMap(load, *map, starts[position], end);

    BinaryValueSpan span;
    // The reference number and the instant flag must be stored; a missing name leaves the display
    // name empty.
    const std::string idKey = std::string(TreeDataKeys::kShortInt32) + TreeDataKeys::kTaskId;
    if (!BinaryFind(load, *map, idKey, span))
        BinaryFail("the required value " + idKey + " is missing");
    task->SetReferenceNumber(BinaryTreeLoader::ReadInt32(*load.bytes, span.offset));
    bool present = false;
    task->SetDisplayName(BinaryReadStringAt(load, *map, std::string(TreeDataKeys::kShortString) + TreeDataKeys::kTaskName, present));
    task->SetIsInstant(BinaryReadBoolAt(load, *map, std::string(TreeDataKeys::kShortBoolean) + TreeDataKeys::kTaskInstant, true));
    BinaryLoadRunInfo(load, *map, *task);
    if (taskClass == scripting::ClassOf<PlaceholderTask>() || taskClass == scripting::ClassOf<PlaceholderBranchTask>())
        MarkPlaceholderTask(*task);
    BinaryLoadFields(load, *map, task.Get(), taskClass, "");
}

// Parent links may not loop: a task that is its own ancestor would hold itself.
void BinaryCheckParentsAcyclic(const scripting::List<int32_t>& parents)
{
    // Follows each task up through its parents until the walk meets a task seen before or an index
    // that is not above 0. With parents -1, 0, 3, 2 the walk from task 2 marks 2 and 3 and comes
    // back to 2, which is still on the walk, so the load fails. Tasks of a finished walk are
    // marked 2 and not walked again, which keeps the work linear.
    const int32_t count = parents.Count();
    std::vector<uint8_t> state(static_cast<size_t>(count), 0); // 0 unseen, 1 on the current walk, 2 known good
    for (int32_t start = 0; start < count; ++start)
    {
        int32_t current = start;
        std::vector<int32_t> walk;
        while (current > 0 && current < count && state[static_cast<size_t>(current)] == 0)
        {
            state[static_cast<size_t>(current)] = 1;
            walk.push_back(current);
            current = parents[current];
        }
        if (current > 0 && current < count && state[static_cast<size_t>(current)] == 1)
            BinaryFail("task " + std::to_string(current) + " is its own ancestor");
        for (int32_t seen : walk)
            state[static_cast<size_t>(seen)] = 2;
    }
}

// Turns the parent indexes into links. With parents -1, 0, 1, 1, -1, task 0 becomes the entry,
// task 1 the root, tasks 2 and 3 the children of task 1 if it is a branch, and task 4 a detached
// task.
void BinaryLinkTasks(BinaryLoad& load, const SerializedTreeData& data, TreeSource& target)
{
    const scripting::List<int32_t>& parents = *data.ParentIndexes;
    const int32_t count = static_cast<int32_t>(load.tasks.size());
    if (parents.Count() != count)
    {
        // A differing count is reported instead of thrown. No task is linked then, and LoadTree
        // ends without writing references.
        TreeLoadReport(2, TreeLoadFormat(TreeDataKeys::kParentCountMismatch, parents.Count(), count));
        return;
    }
    // Checked before the first link is made, so a bad index does not leave half a tree in the
    // target, and the loop below can use a parent as an index into load.tasks.
    for (int32_t i = 0; i < count; ++i)
        if (parents[i] < -1 || parents[i] >= count)
            BinaryFail("task " + std::to_string(i) + " names the parent " + std::to_string(parents[i]) + ", outside the " + std::to_string(count) +
                       " tasks");
    BinaryCheckParentsAcyclic(parents);
    scripting::Ref<TaskList> detached;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t parent = parents[i];
        const scripting::Ref<TreeTask>& task = load.tasks[static_cast<size_t>(i)];
        if (parent == -1)
        {
            // The first task without a parent becomes the entry. Further ones go to the detached
            // list, which is made only when one turns up.
            if (target.GetEntryTask() == nullptr)
                target.SetEntryTask(task);
            else
            {
                if (detached == nullptr)
                {
                    detached = TaskList::New();
                    target.SetDetachedTasks(detached);
                }
                detached->Add(task);
            }
        }
        else if (parent == 0)
            target.SetRootTask(task);
        else if (auto* branch = dynamic_cast<TreeBranchTask*>(load.tasks[static_cast<size_t>(parent)].Get()))
            branch->InsertChild(task, branch->GetChildren() != nullptr ? branch->GetChildren()->Count() : 0);
    }
}

// Runs after all tasks are built, so a position can point forwards as well as back. The tree is
// told of each link first, before a bad position can stop the loop that writes them.
void BinaryResolveReferences(BinaryLoad& load)
{
    const int32_t count = static_cast<int32_t>(load.tasks.size());
    if (load.tree != nullptr)
        for (const PendingTaskReferences::Entry& entry : load.pending.GetEntries())
            load.tree->KeepTaskLink(entry.first.Target, entry.first.Field);
    for (const PendingTaskReferences::Entry& entry : load.pending.GetEntries())
    {
        std::vector<scripting::Ref<TreeTask>> tasks;
        for (int32_t position : entry.second)
        {
            // LoadTree catches this and passes it on as a FormatException, like the other
            // failures.
            if (position < 0 || position >= count)
                throw System::IndexOutOfRangeException("the field " + entry.first.Field->GetName() + " refers to task " + std::to_string(position) +
                                                       ", outside the " + std::to_string(count) + " tasks");
            tasks.push_back(load.tasks[static_cast<size_t>(position)]);
        }
        TreeLoadWriteTaskReferences(entry.first, tasks);
    }
}

// With "task 3" as the place, a text T becomes "task 3: T"; without a place the text stands alone.
std::string BinaryFailureText(const BinaryLoad& load, const std::exception& error)
{
    return load.where.empty() ? error.what() : load.where + ": " + error.what();
}
} // namespace

// Groups positions by field. The index finds the field's entry, and the entries keep the order in
// which their fields first appeared. Positions 4 and 7 from one list field end up in a single
// entry holding 4 and 7; a repeated position is kept.
void PendingTaskReferences::Append(const TaskFieldKey& key, int32_t position)
{
    auto found = m_Index.find(key);
    if (found == m_Index.end())
    {
        // The count before the insertion is the index the new entry is about to get, so the two
        // containers must grow together.
        found = m_Index.emplace(key, m_Entries.size()).first;
        m_Entries.emplace_back(key, std::vector<int32_t>());
    }
    m_Entries[found->second].second.push_back(position);
}

// Stores a field's complete list at once, even an empty one. The first record of a field stands: a
// second returns false and changes nothing.
bool PendingTaskReferences::Record(const TaskFieldKey& key, std::vector<int32_t> positions)
{
    if (m_Index.count(key) != 0)
        return false;
    m_Index.emplace(key, m_Entries.size());
    m_Entries.emplace_back(key, std::move(positions));
    return true;
}

void BinaryTreeLoader::LoadSource(TreeSource& source)
{
    LoadTree(source.GetSerializedData().Get(), source);
}

// Empties the target first, even when the data turns out to be null or without bytes. Tasks reach
// the target only at the linking step, so a failure while they are being read leaves it with its
// new variables and no tasks.
void BinaryTreeLoader::LoadTree(const SerializedTreeData* data, TreeSource& target)
{
    target.UnloadTasks();
    target.SetVariables(nullptr);
    if (data == nullptr)
        return;
    SerializedFieldData* fieldData = data->FieldData.Get();
    if (fieldData == nullptr)
        BinaryFail("the stored tree has no field data");
    // No bytes means an empty tree, not damage.
    if (fieldData->Bytes == nullptr || fieldData->Bytes->Count() == 0)
        return;
    if (fieldData->Keys == nullptr || fieldData->ValueIndexes == nullptr || fieldData->DataPositions == nullptr)
        BinaryFail("the stored tree lacks its keys or value positions");
    // The field data keeps this array, and load.bytes below is only a pointer to it.
    fieldData->ByteArray = fieldData->Bytes->ToArray();

    BinaryLoad load;
    load.fieldData = fieldData;
    load.bytes = fieldData->ByteArray.Get();
    load.tree = &target;
    load.variables = &target;
    try
    {
        if (data->VariableFieldStarts != nullptr && data->VariableFieldStarts->Count() > 0)
        {
            const scripting::List<int32_t>& starts = *data->VariableFieldStarts;
            // The entries of the tasks follow those of the variables in the same lists, so the
            // last variable ends where the first task begins, or at the end of the entries when
            // there are no tasks. Starts 0 and 6 with the first task at 10 give the ranges 0 to 5
            // and 6 to 9.
            const bool hasTasks = data->TaskTypeNames != nullptr && data->TaskTypeNames->Count() > 0 && data->FieldStarts != nullptr &&
                                  data->FieldStarts->Count() > 0;
            scripting::Ref<VariableList> variables = VariableList::New();
            for (int32_t i = 0; i < starts.Count(); ++i)
            {
                load.where = "variable " + std::to_string(i);
                const int32_t end = i + 1 < starts.Count() ? starts[i + 1] : hasTasks ? (*data->FieldStarts)[0] : fieldData->ValueIndexes->Count();
                BinaryPooledMap map;
                BinaryFillMap(load, *map, starts[i], end);
                if (scripting::Ref<SharedVariable> variable = BinaryReadSharedVariable(load, *map, false, ""))
                    variables->Add(variable);
            }
            // Must happen before the first task is read, because a shared field in a task looks
            // for its variable in the target.
            target.SetVariables(variables);
        }
        if (data->TaskTypeNames != nullptr && data->TaskTypeNames->Count() > 0)
        {
            if (data->FieldStarts == nullptr)
                BinaryFail("the stored tree has no first entries for its tasks");
            if (target.GetOwner() == nullptr)
                BinaryFail("the tree has no owner to give its tasks");
            for (int32_t i = 0; i < data->TaskTypeNames->Count(); ++i)
                BinaryLoadTask(load, *data);
        }
        // Linking and resolving concern the whole tree, so the last task read must not be named as
        // the place of their failures.
        load.where.clear();
        if (data->ParentIndexes != nullptr)
        {
            // Compared here as well because BinaryLinkTasks does not return whether it linked
            // anything. Data without parent indexes skips the linking but still has its references
            // resolved.
            const bool linked = data->ParentIndexes->Count() == static_cast<int32_t>(load.tasks.size());
            BinaryLinkTasks(load, *data, target);
            if (!linked)
                return;
        }
        BinaryResolveReferences(load);
    }
    catch (const System::Exception& error)
    {
        // Passed on as a format failure with its place in front, whatever class it had; the clause
        // below does the same for other standard exceptions.
        System::FormatException located(BinaryFailureText(load, error));
        throw located;
    }
    catch (const std::exception& error)
    {
        throw System::FormatException(BinaryFailureText(load, error));
    }
}

// Works like the variable part of LoadTree, with the asset in place of the target and no tree.
// Missing starts leave the asset without a variable list, while a start list with no entries gives
// it an empty one.
void BinaryTreeLoader::LoadGlobalVariables(GlobalVariableAsset* asset)
{
    if (asset == nullptr || QuarnEngine::Object::OperatorEqual(scripting::Ref<QuarnEngine::Object>(asset), nullptr))
        return;
    asset->SetVariables(nullptr);
    SerializedVariableData* data = asset->GetSerializedData().Get();
    if (data == nullptr)
        return;
    SerializedFieldData* fieldData = data->FieldData.Get();
    if (fieldData == nullptr)
        BinaryFail("the stored global variables have no field data");
    if (fieldData->Bytes == nullptr || fieldData->Bytes->Count() == 0)
        return;
    if (fieldData->Keys == nullptr || fieldData->ValueIndexes == nullptr || fieldData->DataPositions == nullptr)
        BinaryFail("the stored global variables lack their keys or value positions");
    fieldData->ByteArray = fieldData->Bytes->ToArray();
    if (data->VariableFieldStarts == nullptr)
        return;
    BinaryLoad load;
    load.fieldData = fieldData;
    load.bytes = fieldData->ByteArray.Get();
    load.variables = asset;
    try
    {
        const scripting::List<int32_t>& starts = *data->VariableFieldStarts;
        scripting::Ref<VariableList> variables = VariableList::New();
        for (int32_t i = 0; i < starts.Count(); ++i)
        {
            load.where = "global variable " + std::to_string(i);
            // No tasks follow the variables here, so the last one runs to the end of the entries.
            const int32_t end = i + 1 < starts.Count() ? starts[i + 1] : fieldData->ValueIndexes->Count();
            BinaryPooledMap map;
            BinaryFillMap(load, *map, starts[i], end);
            if (scripting::Ref<SharedVariable> variable = BinaryReadSharedVariable(load, *map, false, ""))
                variables->Add(variable);
        }
        asset->SetVariables(variables);
    }
    catch (const std::exception& error)
    {
        throw System::FormatException(BinaryFailureText(load, error));
    }
}

// The sign comes from reading the same bits as two's complement: FF FF FF FE gives -2.
int32_t BinaryTreeLoader::ReadInt32(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    return static_cast<int32_t>(BinaryBigEndian32(bytes, offset));
}

uint32_t BinaryTreeLoader::ReadUInt32(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    return BinaryBigEndian32(bytes, offset);
}

// Takes the bits as they stand: 3F 80 00 00 is 1.0. A single on its own is stored most significant
// byte first, unlike the singles inside a vector.
float BinaryTreeLoader::ReadSingle(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    const uint32_t bits = BinaryBigEndian32(bytes, offset);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Works like ReadSingle with eight bytes: 3F F0 followed by six zero bytes is 1.0.
double BinaryTreeLoader::ReadDouble(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    const uint64_t bits = BinaryBigEndian64(bytes, offset);
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

int64_t BinaryTreeLoader::ReadInt64(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    return static_cast<int64_t>(BinaryBigEndian64(bytes, offset));
}

// Any byte other than zero counts as true, so 2 reads the same as 1.
bool BinaryTreeLoader::ReadBool(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    return ReadByte(bytes, offset) != 0;
}

uint8_t BinaryTreeLoader::ReadByte(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    BinaryCheckSpan(bytes, offset, 1);
    return bytes[offset];
}

// The stored text has no length or terminator of its own; the caller takes the size from the next
// value's position. The bytes are copied unchanged, zero bytes included.
std::string BinaryTreeLoader::ReadString(const scripting::Array<uint8_t>& bytes, int32_t offset, int32_t size)
{
    BinaryCheckSpan(bytes, offset, size);
    // An empty string may start right at the end of the bytes, where there is no element whose
    // address could be taken.
    if (size == 0)
        return std::string();
    return std::string(reinterpret_cast<const char*>(&bytes[offset]), static_cast<size_t>(size));
}

// Takes 8 bytes, x before y, through BinaryLittleSingles like the other vector-like readers.
QuarnEngine::Vector2 BinaryTreeLoader::ReadVector2(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    float v[2];
    BinaryLittleSingles(bytes, offset, v, 2);
    return QuarnEngine::Vector2(v[0], v[1]);
}

QuarnEngine::Vector3 BinaryTreeLoader::ReadVector3(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    float v[3];
    BinaryLittleSingles(bytes, offset, v, 3);
    return QuarnEngine::Vector3(v[0], v[1], v[2]);
}

QuarnEngine::Vector4 BinaryTreeLoader::ReadVector4(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    float v[4];
    BinaryLittleSingles(bytes, offset, v, 4);
    QuarnEngine::Vector4 result;
    result.x = v[0];
    result.y = v[1];
    result.z = v[2];
    result.w = v[3];
    return result;
}

// The components are stored as x, y, z, w and are not normalised here.
QuarnEngine::Quaternion BinaryTreeLoader::ReadQuaternion(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    float v[4];
    BinaryLittleSingles(bytes, offset, v, 4);
    QuarnEngine::Quaternion result;
    result.x = v[0];
    result.y = v[1];
    result.z = v[2];
    result.w = v[3];
    return result;
}

// The four channels are passed on as stored and are not limited to the range 0 to 1 here.
QuarnEngine::Color BinaryTreeLoader::ReadColor(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    float v[4];
    BinaryLittleSingles(bytes, offset, v, 4);
    return QuarnEngine::Color(v[0], v[1], v[2], v[3]);
}

// The third and fourth singles are a width and a height, not an opposite corner.
QuarnEngine::Rect BinaryTreeLoader::ReadRect(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    float v[4];
    BinaryLittleSingles(bytes, offset, v, 4);
    QuarnEngine::Rect result;
    result.x = v[0];
    result.y = v[1];
    result.width = v[2];
    result.height = v[3];
    return result;
}

// Takes 64 bytes. The single for row 1 and column 2 is v[6], which starts 24 bytes into the value.
QuarnEngine::Matrix4x4 BinaryTreeLoader::ReadMatrix4x4(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    float v[16];
    BinaryLittleSingles(bytes, offset, v, 16);
    QuarnEngine::Matrix4x4 result;
    // Stored row by row: m00 m01 m02 m03 m10 ...
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            result.set_Item(row, column, v[row * 4 + column]);
    return result;
}

// The layout is a four-byte count, 20 bytes for each key, then two wrap modes of four bytes. Two
// keys take 4 + 40 + 8 = 52 bytes; at offset 100 the keys start at 104 and 124 and the wrap modes
// lie at 144 and 148.
scripting::Ref<QuarnEngine::AnimationCurve> BinaryTreeLoader::ReadAnimationCurve(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    // Four singles fill the first 16 bytes of a key; the last 4 are stepped over without being
    // read.
    constexpr int64_t kKeySize = 20;
    const int32_t count = static_cast<int32_t>(BinaryLittleEndian32(bytes, offset));
    // The count comes from the file: its keys and the two wrap modes after them must lie inside the
    // bytes before anything is made for them.
    const int64_t size = 4 + kKeySize * int64_t(count) + 8;
    // The size is worked out in 64 bits because a count of 200,000,000 already needs 4,000,000,000
    // bytes for its keys, more than a signed 32-bit number holds. Once this check passes, the
    // 32-bit offsets below stay within the stored bytes.
    if (count < 0 || size > int64_t(bytes.Length()) - offset)
        BinaryFail("a curve of " + std::to_string(count) + " keys at offset " + std::to_string(offset) + " runs past the " +
                   std::to_string(bytes.Length()) + " stored bytes");
    scripting::Ref<QuarnEngine::KeyframeArray> keys = QuarnEngine::KeyframeArray::New(count);
    for (int32_t k = 0; k < count; ++k)
    {
        float v[4];
        BinaryLittleSingles(bytes, offset + 4 + static_cast<int32_t>(kKeySize) * k, v, 4);
        (*keys)[k] = QuarnEngine::Keyframe(v[0], v[1], v[2], v[3]);
    }
    const int32_t wrapAt = offset + 4 + static_cast<int32_t>(kKeySize) * count;
    scripting::Ref<QuarnEngine::AnimationCurve> curve = scripting::MakeRef<QuarnEngine::AnimationCurve>(keys);
    curve->set_preWrapMode(static_cast<QuarnEngine::WrapMode>(BinaryLittleEndian32(bytes, wrapAt)));
    curve->set_postWrapMode(static_cast<QuarnEngine::WrapMode>(BinaryLittleEndian32(bytes, wrapAt + 4)));
    return curve;
}

// Stored like a plain integer, most significant byte first, and not like the vector types.
QuarnEngine::LayerMask BinaryTreeLoader::ReadLayerMask(const scripting::Array<uint8_t>& bytes, int32_t offset)
{
    QuarnEngine::LayerMask mask;
    mask.m_Mask = ReadInt32(bytes, offset);
    return mask;
}

// Engine objects are kept in a list beside the bytes, which hold only an index into it. A missing
// list, an index outside it and an object that compares equal to null each give an empty value
// instead of a failure, so a lost object does not stop the load.
scripting::Value BinaryTreeLoader::ReadEngineObject(const SerializedFieldData& fieldData, int32_t index)
{
    if (fieldData.EngineObjects == nullptr || index < 0 || index >= fieldData.EngineObjects->Count())
        return scripting::Value();
    const scripting::Ref<QuarnEngine::Object>& object = (*fieldData.EngineObjects)[index];
    if (QuarnEngine::Object::OperatorEqual(object, nullptr))
        return scripting::Value();
    return scripting::Value(object);
}
} // namespace Quarn::BehaviourTree
